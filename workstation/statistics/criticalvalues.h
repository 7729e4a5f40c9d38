#pragma once
// The critical-value check behind the main window's alert: today's outpatient laboratory
// values of the user's department from the laboratory system, and the unread examination
// values from the examination database. Registered with the core (ModWjz::CriticalAlerts)
// by statistics::RegisterForms.

#include "workstation/shell/modwjz.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace ModWjz {

// Examination number and item number of each examination value the last check found.
extern std::vector<std::pair<QString, QString>> gCriticalExamList;

// The laboratory statement for the period (texts as the server compares them) and the
// requesting department (no condition without one; an empty code is a condition too).
QString LabCriticalStatement(const QString& startText, const QString& endText, const std::optional<QString>& deptCode);
// The unread outpatient examination values of the day for the department.
QString ExamCriticalStatement(const QString& startText, const QString& endText, const QString& deptCode);

bool HasCriticalValues();
bool HasLabCriticalValues();
bool HasExamCriticalValues();
int GetCriticalPollInterval();
void AcknowledgeExam();

// The module as the core sees it.
class CriticalValueModule : public CriticalAlerts {
public:
    int GetCriticalPollInterval() override { return ModWjz::GetCriticalPollInterval(); }
    bool HasCriticalValues() override { return ModWjz::HasCriticalValues(); }
    void AcknowledgeExamCritical() override { AcknowledgeExam(); }
};

// Registers the one module with the core.
void RegisterCriticalValueModule();

}  // namespace ModWjz
