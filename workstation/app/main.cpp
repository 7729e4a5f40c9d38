// Fennrow: the outpatient doctor workstation.
//   Fennrow [--offscreen]
// --offscreen runs the start-up on the offscreen platform with the login taken from the
// environment (offscreen.h) and ends with 0 once the main window is shown.
#include "workstation/app/offscreen.h"

#include "workstation/app/workstation.h"

#include "platform/data/connection.h"
#include "platform/seams/seams.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/glbpublic.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kOffscreenTimeoutMs = 60000;

}  // namespace

int main(int argc, char** argv)
{
    bool offscreen = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
    if (offscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    Fennrow::setUpApplication();
    glbPublic::InstallCrashLog();  // a crash from here on leaves its line in the error log

    OffscreenRun run;
    if (offscreen) {
        if (!run.takeLoginFromEnvironment())
            return OffscreenRun::NoLogin;
        run.start(kOffscreenTimeoutMs);
    }

    const QString problem = Fennrow::startWorkstation();
    if (!problem.isEmpty()) {
        if (offscreen)
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        else
            platform::seams::messageBox(nullptr, platform::seams::Icon::Critical,
                                        QString::fromUtf16(Fennrow::ProgramTitle), problem);
        return 1;
    }
    if (offscreen) {
        const bool shown = run.mainWindowShown();
        delete frmMain::instance();
        if (!shown)
            std::fprintf(stderr, "the start-up ended without a main window\n");
        return shown ? 0 : 1;
    }
    const int code = app.exec();
    platform::data::releaseIdleConnections();  // closes the pooled connections (and keeps their statistics)
    return code;
}
