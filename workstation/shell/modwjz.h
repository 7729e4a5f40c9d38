#pragma once
// What the main window's poll and the alert box need of the critical-value alert module.
// The module lives with the statistics windows and registers its checks here when it is
// built in; without a registration the main window starts no poll. The alert text, the
// shown flag and the two window helpers are the core's own.

#include <QString>

class QWidget;

namespace ModWjz {

class CriticalAlerts {
public:
    virtual ~CriticalAlerts() = default;
    // Minutes between two checks.
    virtual int GetCriticalPollInterval() = 0;
    // True when unread critical values wait; sets gCriticalAlertText and keeps the values
    // found for the acknowledgement.
    virtual bool HasCriticalValues() = 0;
    // Marks the examination values of the last check as read and empties gCriticalAlertText.
    virtual void AcknowledgeExamCritical() = 0;
};

// Registers the module (null: none). The caller keeps ownership.
void registerCriticalAlerts(CriticalAlerts* alerts);
CriticalAlerts* criticalAlerts();

extern QString gCriticalAlertText;
extern bool gAlarmShown;

// Keeps the window above all windows that are not kept on top.
void SetWindowTopMost(QWidget* window);
// Height in twips of the strip below the desktop work area.
short GetTaskbarHeight();
// Acknowledges through the registered module; does nothing without one.
void AcknowledgeExamCritical();

}  // namespace ModWjz
