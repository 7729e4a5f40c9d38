#include "platform/data/machinesource.h"

#include "platform/automation/error.h"
#include "platform/settings/machine.h"

namespace platform::data {

namespace {
const QString kDsn = QStringLiteral("mssql");

// Defined anywhere in the ODBC configuration (a user's own definition included); read from
// the configuration files, without an environment of the driver manager.
bool configuredAnywhere(const QString& dsn)
{
    return settings::dataSourceExists(dsn) || settings::userDataSourceExists(dsn);
}
}  // namespace

MachineSource openMachineDataSource()
{
    using settings::RootKey;
    QString driver;
    QString user;
    MachineSource result;
    if (settings::readMachineValue(RootKey::LocalMachine, QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources"), kDsn,
                                   driver) == 0) {
        if (settings::readMachineValue(RootKey::LocalMachine, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                                       QStringLiteral("lastuser"), user) != 0)
            return result;
    } else if (configuredAnywhere(kDsn)) {
        return result;  // defined for one user only: not the machine's data source
    }
    auto conn = std::make_shared<Connection>();
    try {
        conn->open(kDsn, user, QString());
    } catch (const automation::Error& e) {
        result.state = MachineSourceState::Failed;
        result.error = e.description();
        return result;
    } catch (const std::exception& e) {
        result.state = MachineSourceState::Failed;
        result.error = QString::fromLocal8Bit(e.what());
        return result;
    }
    result.state = MachineSourceState::Opened;
    result.connection = std::move(conn);
    return result;
}

}  // namespace platform::data
