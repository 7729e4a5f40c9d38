/*
 * Opens the connection first, then picks the one window to show from the outcome and the
 * lower-cased arguments. A failed connection is looked at before the arguments, and the logon
 * dialog keeps in InstallMode whether the program was started with any.
 */
#include "updater/startup.h"

#include "platform/seams/seams.h"
#include "updater/actdownload.h"
#include "updater/actupdatefrm.h"
#include "updater/frmodbclogon.h"
#include "updater/globals.h"
#include "updater/modcnn.h"

namespace download {

QWidget* Main(const QString& commandLine)
{
    gProjectName = QStringLiteral("hiscomm");
    platform::seams::setApplicationTitle(QString::fromUtf16(ProgramTitle));
    Mod_cnn::OpenConnection();
    const QString lowered = commandLine.toLower();
    QWidget* window = nullptr;
    if (!Mod_cnn::gConnected) {
        auto* logon = new frmODBCLogon;
        logon->setAttribute(Qt::WA_DeleteOnClose);
        logon->InstallMode = !lowered.trimmed().isEmpty();
        // A start without arguments leaves gCommandLine untouched.
        if (logon->InstallMode)
            gCommandLine = lowered;
        window = logon;
    } else if (lowered.trimmed().isEmpty()) {
        window = new Act_UpdateFrm;
    } else {
        gCommandLine = lowered;
        window = new Act_Download;
    }
    window->show();
    return window;
}

}  // namespace download
