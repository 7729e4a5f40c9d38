// Whether anything in a folder may have changed since a look, told without looking at its
// files: the kernel reports every file made, written, moved or removed in a watched folder
// (inotify), and each call takes in the reports queued so far (one system call, no waiting).
// Reports are queued before the call that changed the file returns, so a change made before
// `generation` is asked (by this or another process) is always counted.
//
// A cache keeps the generation it read before reading its files and reads them again when the
// generation differs. nullopt: the folder cannot be watched (it does not exist, or the
// system's watch limit is reached); the caller then looks at the files itself.
#pragma once

#include <QString>
#include <optional>

namespace platform::files {

// The generation of a folder's contents: a number that changes whenever something in the
// folder changed (also when the folder itself was removed or replaced). Thread-safe.
std::optional<quint64> folderGeneration(const QString& folder);

}  // namespace platform::files
