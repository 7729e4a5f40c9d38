/*
 * Gives the workstation its registry values, its own database connection and the server's clock.
 * The connection comes from the machine's data source, while the clock is asked through the
 * gateway object and does not use OpenAdoConnection. Failures are shown to the user and end in a
 * plain result, a null pointer or the zero date, which callers have to test for.
 */
#include "workstation/core/database.h"

#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/data/errors.h"
#include "platform/data/machinesource.h"
#include "platform/data/recordset.h"
#include "platform/files/changewatch.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/messages.h"
#include "workstation/core/glbpublic.h"

namespace modReg {
long ReadRegistryValue(RootKey root, const QString& subkey, const QString& name, QString& out)
{
    return platform::settings::readMachineValue(root, subkey, name, out);
}
}  // namespace modReg

namespace Maint {

std::shared_ptr<platform::data::Connection> OpenAdoConnection()
{
    using platform::data::MachineSourceState;
    // the data source's folders and the database's: their reports taken in once
    const platform::files::ChangeLook look;
    platform::data::MachineSource source = platform::data::openMachineDataSource();
    if (source.state == MachineSourceState::Failed) {
        QString text = QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。配置odbc连接");
        if (!source.error.isEmpty()) {
            // what failed, for the site: the database, its file and what is wrong with it
            const QString detail = glbPublic::MaskLiterals(source.error);
            // The masked detail serves both the box and the log, so neither takes the raw error
            // text.
            text += QStringLiteral("\r\n\r\n") + detail;
            // Logged before the box opens, so the entry does not wait for the user to close it.
            glbPublic::WriteErrorLog(glbPublic::ErrorLogLine(
                glbPublic::ErrorRecord(platform::data::code::ConnectionFailed, Fennrow::programTitle(),
                                       detail),
                detail, QDateTime::currentDateTime()));
        }
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, QStringLiteral("提示"), text);
    }
    return source.connection;
}

}  // namespace Maint

namespace Common {

QDateTime GetServerDate(bool dateOnly)
{
    using namespace platform;
    try {
        automation::ObjectPtr gateway = automation::createObject(u"Quillet.SQLExcute");
        auto rs = std::dynamic_pointer_cast<data::Recordset>(
            automation::toObject(gateway->call(u"ExecuteSQLText", QStringLiteral("select getdate() as sysDate"))));
        // The cast gives null when the gateway's answer is not a recordset; that and an empty
        // result give the zero date without a report.
        if (!rs || rs->eof())
            return runtime::zeroDate();
        const QDateTime now = runtime::CDate(rs->text(u"sysDate"));
        rs->close();
        if (dateOnly)
            return QDateTime(now.date(), QTime(0, 0));
        // Rebuilding the time from its parts drops the milliseconds: 14:05:09.730 becomes
        // 14:05:09.
        return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    } catch (const automation::Error& e) {
        glbPublic::ReportError(e);
    } catch (const std::exception& e) {
        // A standard exception has no error number of its own, so it is reported under the general
        // failure code; both handlers then fall through to the zero date.
        glbPublic::ReportError(glbPublic::ErrorRecord(automation::hr::Fail, Fennrow::programTitle(),
                                                      QString::fromLocal8Bit(e.what())));
    }
    return runtime::zeroDate();
}

}  // namespace Common
