// Fennrow: the outpatient doctor workstation.
//   Fennrow [--offscreen]
// --offscreen runs the start-up on the offscreen platform with the login taken from the
// environment (offscreen.h) and ends with 0 once the main window is shown.
#include "workstation/app/offscreen.h"
#include "workstation/app/windows.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/appearance.h"
#include "platform/seams/seams.h"
#include "workstation/core/frmmain.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/startup.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLibrary>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int kOffscreenTimeoutMs = 60000;

// Why the embedded data folder cannot serve the workstation; empty when it can, or when the
// workstation's data source is not the embedded one.
QString dataFolderProblem()
{
    namespace data = platform::data;
    const data::DataSource source = data::resolveDataSource(QStringLiteral("mssql"));
    if (source.road != data::Road::Embedded)
        return {};
    const QString folder = source.folder;
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("数据文件夹不存在：") + folder;
    QStringList missing;
    for (const QString& database : data::dialect::knownDatabases())
        if (!QFileInfo(folder + u'/' + database + QStringLiteral(".db")).isFile())
            missing << database + QStringLiteral(".db");
    if (!missing.isEmpty())
        return QStringLiteral("数据文件夹 %1 中缺少数据库文件：%2").arg(folder, missing.join(QStringLiteral(", ")));
    try {
        data::Connection connection;
        connection.openFolder(folder);
        connection.execute(QStringLiteral("select count(*) from hiscomm.dbo.users"));
    } catch (const platform::automation::Error& e) {
        return QStringLiteral("无法打开数据文件夹 %1：%2").arg(folder, e.description());
    }
    return {};
}

// What the start-up needs soon and what does not depend on the data folder, done while the
// folder is checked, each on a thread of its own: the component libraries of the first objects
// (loading them is most of what their first creation costs) and the fonts of the first window's
// Chinese texts. Creating the objects, and reporting a library that cannot be loaded, stay with
// the start-up. Both threads are joined when the check ends.
struct Preload {
    std::jthread libraries{[] {
        try {
            for (const char16_t* progId : {u"Quillet.SQLExcute", u"Pellary.TransfersFile"}) {
                const auto entry = platform::automation::classstore::findProgId(progId);
                if (entry && !entry->libraryPath.isEmpty())
                    QLibrary(entry->libraryPath).load();
            }
        } catch (const std::exception&) {
            // the start-up meets the failure again and reports it
        }
    }};
    std::jthread fonts{[] {
        (void)QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("科室姓名密码"));
    }};
};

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
    QCoreApplication::setOrganizationName(QStringLiteral("Fennrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Fennrow"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FENNROW_VERSION));
    platform::desktop::setUpApplication(frmMain::programIcon());

    OffscreenRun run;
    if (offscreen) {
        if (!run.takeLoginFromEnvironment())
            return OffscreenRun::NoLogin;
        run.start(kOffscreenTimeoutMs);
    }

    QString problem;
    {
        const Preload preload;
        problem = dataFolderProblem();
    }
    if (!problem.isEmpty()) {
        if (offscreen)
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        else
            platform::seams::messageBox(nullptr, platform::seams::Icon::Critical,
                                        QString::fromUtf16(Fennrow::ProgramTitle), problem);
        return 1;
    }

    App::InstallWindows();
    Maint::Main();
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
