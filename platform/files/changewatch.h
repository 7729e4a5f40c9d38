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

// The same for the folder's entries only: files made, removed or moved in or out, and the
// folder itself removed or replaced; what is written into a file, or its rights, do not count,
// nor the files the embedded engine makes and removes beside its databases in every
// transaction (`-journal`, `-wal`, `-shm`, a super-journal `-mj…`).
// For a folder whose files are written all the time by several processes (a data folder,
// where only files made or replaced matter), so that a write is reported to no one.
std::optional<quint64> folderEntriesGeneration(const QString& folder);

// A number that changes whenever a generation of either kind changes anywhere (a folder
// watched afresh included), the reports taken in as a generation takes them: while it stays,
// every generation asked before it was read stands. nullopt when nothing can be watched. For a
// cache of what several folders' files gave: one compare instead of a look per folder.
std::optional<quint64> changesSeen();

// One look over several folders: while one lives on a thread, the reports (of both kinds, by
// one system call) are taken in by the first generation asked on that thread only, and the
// folders asked after it are told as they stood then (or later, when another thread took reports in since). For a step that asks for
// the folders of what it is about to use (a connection's settings, data source and database
// files) before it acts: one system call instead of one per folder. A change made inside the
// look, by this or another thread, counts from the next look on. Looks nest; the outermost
// one counts.
class ChangeLook {
public:
    ChangeLook();
    ~ChangeLook();
    ChangeLook(const ChangeLook&) = delete;
    ChangeLook& operator=(const ChangeLook&) = delete;
};

}  // namespace platform::files
