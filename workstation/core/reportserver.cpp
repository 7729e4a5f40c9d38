/*
 * Builds the address from a machine-wide setting, taking localhost when the read fails or gives
 * nothing but blanks.
 */
#include "workstation/core/reportserver.h"

#include "platform/settings/machine.h"

namespace Maint {

QString DefaultRisReportUrl()
{
    QString host;
    if (platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine,
                                             QStringLiteral("Software\\Fennrow\\Deployment"),
                                             QStringLiteral("ReportServer"), host) != 0 ||
        host.trimmed().isEmpty())
        host = QStringLiteral("localhost");
    // Trimmed again here, since the blank test above leaves host itself unchanged.
    return QStringLiteral("http://") + host.trimmed() +
           QStringLiteral(":8080/remoteweb/remoteAction.action?ColID0=3078&ColValue0=");
}

}  // namespace Maint
