#pragma once
#include <QString>

namespace platform::settings {

// The per-user application-settings area: application -> section -> key -> text.
// Each application has its own file in the user's config folder. Application, section
// and key names are matched without regard to letter case: a value saved as "PpaperHeight"
// is read as "PPaperHeight", and saving under another case rewrites the same entry.

QString getSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
bool saveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
// Removes the key, or the whole section when key is empty.
void deleteSetting(const QString& app, const QString& section, const QString& key = QString());

// The file that holds app's settings (it may not exist yet).
QString settingsFilePath(const QString& app);

// How many times getSetting has read a settings file in this process: a file is read again
// only when it or its folder changed (or this process saved or deleted a setting).
int settingsFileReads();

}  // namespace platform::settings
