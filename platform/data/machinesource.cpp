#include "platform/data/machinesource.h"

#include "platform/automation/error.h"
#include "platform/data/odbcorigin.h"
#include "platform/settings/machine.h"

#include <mutex>
#include <optional>

namespace platform::data {

namespace {
const QString kDsn = QStringLiteral("mssql");

// Defined anywhere in the ODBC configuration (a user's own definition included); read from
// the configuration files, without an environment of the driver manager.
bool configuredAnywhere(const QString& dsn)
{
    return settings::dataSourceExists(dsn) || settings::userDataSourceExists(dsn);
}

// What the ODBC configuration says of the machine's data source.
struct Definition {
    bool usable = false;  // opened as "mssql" with the user below
    QString user;
};

Definition readDefinition()
{
    using settings::RootKey;
    Definition d;
    QString driver;
    if (settings::readMachineValue(RootKey::LocalMachine, QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources"),
                                   kDsn, driver) == 0) {
        d.usable = settings::readMachineValue(RootKey::LocalMachine, QStringLiteral("Software\\ODBC\\ODBC.INI\\mssql"),
                                              QStringLiteral("lastuser"), d.user) == 0;
        if (!d.usable)
            d.user.clear();
    } else {
        d.usable = !configuredAnywhere(kDsn);  // defined for one user only: not the machine's data source
    }
    return d;
}

// The definition as last read; read again when the configuration files or their environment
// changed (odbcorigin.h), so that opening a connection reads no file.
Definition definition()
{
    static std::mutex mutex;
    static detail::OdbcOrigin seen;
    static std::optional<Definition> kept;
    const detail::OdbcOrigin origin = detail::odbcOrigin();
    {
        std::lock_guard lock(mutex);
        if (kept && origin.trusted() && origin == seen)
            return *kept;
    }
    const Definition d = readDefinition();
    std::lock_guard lock(mutex);
    if (origin.trusted()) {
        seen = origin;
        kept = d;
    } else {
        kept.reset();
    }
    return d;
}
}  // namespace

MachineSource openMachineDataSource()
{
    MachineSource result;
    const Definition d = definition();
    if (!d.usable)
        return result;
    auto conn = std::make_shared<Connection>();
    try {
        conn->open(kDsn, d.user, QString());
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
