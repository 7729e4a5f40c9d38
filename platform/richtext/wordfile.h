#pragma once
// Word 97-2003 files (.doc) through LibreOffice's headless converter ("soffice", Debian's
// libreoffice-writer-nogui): a document goes out as RTF converted to .doc and comes in as .doc
// converted to RTF, so the RTF layer stays the one reader and writer of documents.
//
// Each conversion runs the converter with an argument list (no shell) through the outside-
// program seam, in a temporary folder of its own (the input, the output and the converter's
// TMPDIR, home, settings, cache and runtime folders), under a time limit past which the converter and what it started are killed. The
// converter keeps its profile in this user's cache folder so that later conversions start
// warm; a conversion that finds that profile in use (another conversion running) takes a fresh
// one in its temporary folder, and a failed conversion drops the shared profile so the next one
// starts clean. A failure leaves the target as it was and no temporary file behind, and says
// why with the converter's own message.
#include <QByteArray>
#include <QString>

namespace platform::richtext {

// The converter program found on the PATH ("soffice", else "libreoffice"), or the one set;
// empty when none is installed (a program set that is not there counts as none).
QString wordConverter();
// For tests and sites with the converter elsewhere: the program to run; empty: search again.
void setWordConverter(const QString& program);
// The time limit of one conversion in milliseconds (60 s unless set; 0 restores it).
void setWordTimeLimit(int milliseconds);

struct WordResult {
    bool ok = false;
    QString message;  // why not, for the user
};

// Writes RTF text as a Word 97-2003 file at target; the target is replaced only on success.
WordResult writeWordFile(const QByteArray& rtf, const QString& target);
// Reads a Word 97-2003 file as RTF text into *rtf (*rtf stays as it was on failure). A source
// that is not a non-empty regular file (a link is judged by its target) is refused unread.
WordResult readWordFile(const QString& source, QByteArray* rtf);

}  // namespace platform::richtext
