#include "workstation/app/workstation.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/automation/library.h"
#include "platform/data/connection.h"
#include "platform/runtime/fatalsignals.h"
#include "platform/data/dialect/dialect.h"
#include "workstation/shell/frmmain.h"
#include "workstation/shell/startup.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/followup/followupforms.h"
#include "workstation/pickers/pickerforms.h"
#include "workstation/queue/queueforms.h"
#include "workstation/records/recordforms.h"
#include "workstation/templates/templateforms.h"
#include "workstation/registration/frmregister.h"
#include "workstation/statistics/statforms.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibrary>
#include <thread>

namespace Fennrow {

namespace {

// What the start-up needs soon and what does not depend on the data folder, done while the
// folder is checked, each on a thread of its own: the component libraries of the first objects
// (loading them and building their class tables, which their entry does once, is most of what
// their first creation costs) and the font database (the font configuration read and every
// font listed; a font engine made there would stay with that thread's own font cache, so the
// faces are left to the window that draws them) with the image format plugins, which the menu
// bar's first icon otherwise loads. Creating the objects, and reporting a library that cannot be
// loaded, stay with the start-up. Both threads are joined when the check ends.
struct Preload {
    std::jthread libraries{[] {
        const platform::runtime::ThreadSignalStack signalStack;
        try {
            for (const char16_t* progId : {u"Quillet.SQLExcute", u"Pellary.TransfersFile"}) {
                const auto entry = platform::automation::classstore::findProgId(progId);
                if (!entry || entry->libraryPath.isEmpty())
                    continue;
                QLibrary library(entry->libraryPath);
                if (!library.load())
                    continue;
                if (const auto info = reinterpret_cast<platform::automation::LibraryEntry>(
                        library.resolve("fennrowAutomationLibrary")))
                    (void)info();
            }
        } catch (const std::exception&) {
            // the start-up meets the failure again and reports it
        }
    }};
    std::jthread fonts{[] {
        const platform::runtime::ThreadSignalStack signalStack;
        (void)QFontDatabase::families();
        (void)QImageReader::supportedImageFormats();
    }};
};

}  // namespace

void setUpApplication(double pointSize)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Fennrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Fennrow"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FENNROW_VERSION));
    platform::desktop::setUpApplication(frmMain::programIcon(), pointSize);
}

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

void registerSubsystems()
{
    Maint::RegisterCoreForms();
    Consultation::RegisterForms();
    Consultation::InstallVisitTabs();
    Consultation::InstallPrescriptionTab();
    Consultation::InstallOrdersTab();
    Consultation::InstallPrintPart();
    Consultation::InstallInsuranceTab();
    Pickers::RegisterForms();
    Queue::RegisterForms();
    Templates::RegisterForms();
    FollowUp::RegisterForms();
    Records::RegisterForms();
    Registration::RegisterForms();
    statistics::RegisterForms();
}

QString startWorkstation()
{
    QString problem;
    {
        const Preload preload;
        problem = dataFolderProblem();
    }
    if (!problem.isEmpty())
        return problem;
    registerSubsystems();
    Maint::Main();
    return {};
}

}  // namespace Fennrow
