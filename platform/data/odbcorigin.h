// What the ODBC configuration files looked like, for caches of what was read from them
// (internal to the data layer): the system data sources' file as the driver manager finds it
// ($ODBCSYSINI, else /etc) and the user's own ($ODBCINI, else ~/.odbc.ini of the process's
// user), each by its stat. Not by its folder's changes alone: the installer library opens the
// user's file for appending at every read, which reports the folder as changed. A cache reads
// the origin before the files and keeps what it read only while the origin stays the same and
// is trusted: each file changed well before the look, so that a later change is told apart,
// and long enough ago (or before the process first looked) that the installer library, which
// keeps what it read for a while, cannot answer with what the file said before.
// A trusted look stands without a stat while the generations of both files' folders
// (platform/files/changewatch.h) stay as they were before it, unless a file is a link or in a
// folder that is one (a change through another name would not show in the folder).
#pragma once
#include <QByteArray>

#include <array>

namespace platform::data::detail {

struct ConfigFileLook {
    std::array<qint64, 7> file{};  // inode, device, size, change times; [0] == -1: no file
    bool trusted = false;          // a change after the look will be told apart
    bool operator==(const ConfigFileLook& o) const { return file == o.file; }
};

struct OdbcOrigin {
    QByteArray sysIni, userIni;  // $ODBCSYSINI, $ODBCINI
    ConfigFileLook system, user;
    bool trusted() const { return system.trusted && user.trusted; }
    bool operator==(const OdbcOrigin& o) const
    {
        return sysIni == o.sysIni && userIni == o.userIni && system == o.system && user == o.user;
    }
};

// standing (when given): set when the look stands while the generations of both files'
// folders, asked before it, stay (files::changesSeen unchanged tells as much).
OdbcOrigin odbcOrigin(bool* standing = nullptr);

}  // namespace platform::data::detail
