/*
 * Keeps the process-wide alert text and flag plus one non-owning pointer to the alert module,
 * which receives acknowledgements while it is registered.
 */
#include "workstation/shell/modwjz.h"

#include "platform/desktop/screen.h"

#include <algorithm>
#include <cmath>

namespace ModWjz {

QString gCriticalAlertText;
bool gAlarmShown = false;

namespace {
CriticalAlerts* registered = nullptr;
}

void registerCriticalAlerts(CriticalAlerts* alerts)
{
    registered = alerts;
}

CriticalAlerts* criticalAlerts()
{
    return registered;
}

void SetWindowTopMost(QWidget* window)
{
    platform::desktop::setStayOnTop(window);
}

short GetTaskbarHeight()
{
    const double h = platform::desktop::screenMetrics().taskBarHeight;
    // Clamped before the narrowing cast, so 40000 becomes 32767 instead of a negative short.
    return short(std::clamp(std::lround(h), 0L, 32767L));
}

void AcknowledgeExamCritical()
{
    if (registered)
        registered->AcknowledgeExamCritical();
}

}  // namespace ModWjz
