#include "workstation/core/database.h"

#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/glbpublic.h"

namespace modReg {
long ReadRegistryValue(RootKey root, const QString& subkey, const QString& name, QString& out)
{
    return platform::settings::readMachineValue(root, subkey, name, out);
}
}  // namespace modReg

namespace Maint {

namespace {
const QString kDsn = QStringLiteral("mssql");

// Defined anywhere in the ODBC configuration (a user's own definition included).
bool configuredAnywhere(const QString& dsn)
{
    for (const auto& ds : platform::settings::listDataSources())
        if (ds.name.compare(dsn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

std::shared_ptr<platform::data::Connection> OpenAdoConnection()
{
    QString driver;
    QString user;
    if (modReg::ReadRegistryValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources"),
                                  kDsn, driver) == 0) {
        if (modReg::ReadRegistryValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                                      QStringLiteral("lastuser"), user) != 0)
            return nullptr;
    } else if (configuredAnywhere(kDsn)) {
        return nullptr;  // defined for one user only: not the machine's data source
    }
    auto conn = std::make_shared<platform::data::Connection>();
    try {
        conn->open(kDsn, user, QString());
    } catch (const std::exception&) {
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, QStringLiteral("提示"),
                                    QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。配置odbc连接"));
        return nullptr;
    }
    return conn;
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
        if (!rs || rs->eof())
            return runtime::zeroDate();
        const QDateTime now = runtime::CDate(rs->text(u"sysDate"));
        rs->close();
        if (dateOnly)
            return QDateTime(now.date(), QTime(0, 0));
        return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    } catch (const automation::Error& e) {
        glbPublic::ReportError(e);
    } catch (const std::exception& e) {
        glbPublic::ReportError(glbPublic::ErrorRecord(automation::hr::Fail, QStringLiteral("Common.GetServerDate"),
                                                      QString::fromLocal8Bit(e.what())));
    }
    return runtime::zeroDate();
}

}  // namespace Common
