#pragma once
#include <QString>

namespace platform::files {

// The folders of a workstation (settings group "Folders"). Each getter creates its
// folder on first use; an empty setter argument goes back to the default.

// Workstation folder: setting "Workstation", default $XDG_DATA_HOME/Fennrow.
QString workstationFolder();
void setWorkstationFolder(const QString& folder);

// Data folder (embedded databases): setting "Data", default <workstation folder>/data.
QString dataFolder();
void setDataFolder(const QString& folder);

// Shared server folder: setting "PubTxt", default <workstation folder>/PubTxt.
QString sharedFolder();
void setSharedFolder(const QString& folder);

}  // namespace platform::files
