#pragma once
// The consultation screen as the windows outside consultation/ see it: the queue opens a visit
// on it and brings a tab to the front, the past-prescription window imports lines into it. The
// screen is the form "frmCF" (Forms, in the main window's area); screenPort() finds this port
// on a form. Its controls stay with the screen and its tabs: a test outside finds them as the
// form's children by their names.
//
// Before the form is opened the program's start-up (or a test's set-up) registers it and the
// owners of the tabs it wants; each owner then serves every screen made from then on.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QDialog;
class QWidget;

namespace Consultation {

// The "Tag" text every control and form carries.
inline QString Tag(const QObject* control) { return control ? control->property("Tag").toString() : QString(); }
inline void setTag(QObject* control, const QString& tag)
{
    if (control)
        control->setProperty("Tag", tag);
}

// Registers frmCF with Forms.
void RegisterForms();
// The owners of the tabs: the patient panel and the record tab; the prescription tab; the
// treatment items and requests; the printing; the insurance tab.
void InstallVisitTabs();
void InstallPrescriptionTab();
void InstallOrdersTab();
void InstallPrintPart();
void InstallInsuranceTab();

// The agent-data dialog (FrmMzJs) a narcotic or psychotropic prescription asks for, with the
// visit's patient, number and phone set; the caller shows it modally.
std::unique_ptr<QDialog> NewAgentDataDialog(QWidget* parent, const QString& patientId, const QString& registNo,
                                            const QString& phone);

class Screen {
public:
    // The work tabs, in the order of the tab strip.
    enum TabIndex { TabRecord = 0, TabClinic, TabPresc, TabHisPresc, TabHisClinic, TabExam, TabLab, TabInsurance };

    virtual ~Screen() = default;

    // Opens a registered visit on the screen; errors are reported, never raised.
    virtual void GetVisitPatient(const QString& VisitNo, const QVariant& OldPat) = 0;
    // The patient of the visit open on the panel; empty when none.
    virtual QString PatientId() const = 0;
    // Brings a work tab to the front, as a click on it does.
    virtual void ShowTab(TabIndex tab) = 0;
    // Lays the screen out for a client area of xw by xy twips.
    virtual void ContralSize(float xw, float xy) = 0;

    // One ticked line of an earlier prescription into the drug grid: its herbal instruction,
    // when it has one, into the instruction box first. RefreshWin after the last line.
    virtual void ImportHisLine(const QString& memo, const QString& lRow, const QString& Sheetid,
                               const QString& PerFormBy, const QString& sheetName) = 0;
    virtual void RefreshWin() = 0;
};

// The screen behind a form; null when the form is none.
inline Screen* screenPort(QObject* form) { return dynamic_cast<Screen*>(form); }

}  // namespace Consultation
