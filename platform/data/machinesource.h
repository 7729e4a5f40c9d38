// The workstation's own data source, as the programs of this system find it: "mssql" listed
// among the machine's ODBC data sources, the user recorded as its "lastuser", an empty
// password. A machine without any ODBC definition of "mssql" uses the embedded data folder;
// one that defines it for a single user only, or without its "lastuser", has no data source.
// The main program and the updater both open their connections by this rule; each tells the
// user of a failure in its own words.
#pragma once
#include "platform/data/connection.h"

#include <memory>

namespace platform::data {

enum class MachineSourceState { Opened, NotDefined, Failed };

struct MachineSource {
    MachineSourceState state = MachineSourceState::NotDefined;
    std::shared_ptr<Connection> connection;  // open when state is Opened
    QString error;                           // Failed: what the road said (database, file, what is wrong)
};

MachineSource openMachineDataSource();

}  // namespace platform::data
