// The installer or the publisher as a process of its own, for the tests that kill them:
//   updater_child install <data folder> <program folder>
//   updater_child publish <data folder> <program folder> <file>
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "updater/actdownload.h"
#include "updater/actuploadfrm.h"
#include "updater/globals.h"
#include "updater/mdlcommon.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4)
        return 2;
    platform::seams::TestSession session;  // boxes answered, starts recorded
    platform::data::setDefaultDataFolder(args[2]);
    download::SetProgramFolder(args[3]);
    download::gProjectName = QStringLiteral("hiscomm");
    bool ok = false;
    if (args[1] == u"install") {
        download::gCommandLine = QStringLiteral("ravod");
        Act_Download w;
        w.Timer1->stop();
        ok = w.InstallFiles();
    } else if (args[1] == u"publish" && args.size() > 4) {
        Act_UploadFrm wizard;
        ok = wizard.UploadFile(args[4], Mdl_common::GetFileProperties(args[4]), QStringLiteral("killed?"));
    }
    std::printf("%s\n", ok ? "ok" : "failed");
    return ok ? 0 : 1;
}
