#pragma once
#include <QString>

namespace platform::files {

// The folders of a workstation: section [Folders] of the workstation settings (Fennrow.ini),
// else, for desks set up before, the same keys in Fennrow.conf. Each getter creates its folder
// on first use; an empty setter argument goes back to the default (removing both entries).

// Workstation folder: setting "Workstation", default $XDG_DATA_HOME/Fennrow.
QString workstationFolder();
void setWorkstationFolder(const QString& folder);

// Data folder (embedded databases): setting "Data", default <workstation folder>/data.
QString dataFolder();
void setDataFolder(const QString& folder);
// The data folder as set, or empty: the folder is not made.
QString dataFolderSetting();

// Shared server folder: setting "PubTxt", default <workstation folder>/PubTxt.
QString sharedFolder();
void setSharedFolder(const QString& folder);

}  // namespace platform::files
