#include "platform/data/machinesource.h"

#include "platform/settings/machine.h"

namespace platform::data {

namespace {
const QString kDsn = QStringLiteral("mssql");

// Defined anywhere in the ODBC configuration (a user's own definition included).
bool configuredAnywhere(const QString& dsn)
{
    for (const auto& ds : settings::listDataSources())
        if (ds.name.compare(dsn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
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
    } catch (const std::exception&) {
        result.state = MachineSourceState::Failed;
        return result;
    }
    result.state = MachineSourceState::Opened;
    result.connection = std::move(conn);
    return result;
}

}  // namespace platform::data
