#pragma once
// What a random-input run is judged by, apart from the run itself: the text of an error box that
// is not one of the program's own messages, and the integrity of a data folder's files.

#include <QString>
#include <QStringList>

namespace monkey {

// True when a box's text is an internal failure rather than a message of the program: a
// statement, an error number, the runtime's "Item cannot be found" or "Invalid use of Null", or
// an English sentence (the program speaks Chinese; a driver's or library's text does not).
bool isInternalError(const QString& text);

// The files of the data folder whose integrity_check is not "ok", each with what it said; empty
// when every file is sound.
QStringList integrityProblems(const QString& dataFolder);

}  // namespace monkey
