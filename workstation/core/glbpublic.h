#pragma once
#include "platform/automation/error.h"
#include "platform/data/literals.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The program's one error path and its text helpers.
//
// The road: a handler that catches an error hands it to ReportError, with CaughtError() taken
// inside the catch block: one log line, one critical box titled with the error's source. The
// data layer's writers hand theirs to outpdata::ReportFailure (the same road) and answer their
// failure value. A service library shows nothing: the service frame raises the call's failure
// (the automation error) to its caller, whose handler takes the road.
// When a box: a window's own box is for its own messages (a refusal, a question, a notice);
// a caught error goes to ReportError. The few windows whose error box has a form of its own
// (another icon or title, no log line) keep it and say so in their catch block.
// When a result: a function whose caller decides what follows answers a failure value (false,
// empty, -1) and says in its header comment whether it has reported; a block that only cleans
// up passes the error on with `throw;`.
// A catch-all that drops an error says in one line why; no catch block is empty
// (scripts/check-catches checks both).
namespace glbPublic {

// What an error handler caught: number, source, description.
struct ErrorRecord {
    qint32 Number = 0;
    QString Source;
    QString Description;

    ErrorRecord() = default;
    ErrorRecord(qint32 number, QString source, QString description)
        : Number(number), Source(std::move(source)), Description(std::move(description))
    {
    }
    ErrorRecord(const platform::automation::Error& e)  // NOLINT: every caught error converts
        : Number(e.number()), Source(e.source()), Description(e.description())
    {
    }
};

// Every apostrophe doubled; nothing else changes (platform::data::doubledQuotes).
inline QString EscapeQuotes(const QString& text) { return platform::data::doubledQuotes(text); }

// Logs the error (the caller's text, when given, in place of the description) and shows its
// description in a critical message box titled with its source. Never raises. The texts of
// failed statements carry names, identity numbers and secrets: in both, every string literal
// is replaced by its length (MaskLiterals) while the statement's shape and the database's
// message stay. The machine value [Software\Fennrow\Deployment] LogStatements=1 brings the
// literals back into the log only (for a site's support), with password values still masked
// (MaskSecrets).
void ReportError(const ErrorRecord& err, const std::optional<QString>& text = std::nullopt);

// Appends one record ("line" in double quotes, CR LF, code page 936) to the program's log;
// a log that cannot be written is skipped silently.
void WriteErrorLog(const QString& line);

// The log file: the program folder, a separator unless it ends with one, the program title
// and ".log".
QString ErrorLogPath();

// The log line of an error as ReportError writes it, at the given time.
QString ErrorLogLine(const ErrorRecord& err, const QString& description, const QDateTime& when);

// From here on a fatal signal (a crash, an abort) writes one line naming it to the log before
// the program ends: source the program title, the signal's number and the description
// "程序异常终止：SIGSEGV". False when the log cannot be opened.
bool InstallCrashLog();

// The text with the values of password columns in SQL literals replaced by "***": compared
// (`password = 'x'`, `[PassWord] <> N'x'`, `"pwd" like 'x'`, `password in ('x', 'y')`), by
// position (`insert ... (a, PassWord) values ('b', 'x')`) and every value of an insert without a
// column list. The message after a service's marker as in MaskLiterals.
QString MaskSecrets(const QString& text);

// The statements in the text with every SQL string literal ('x', apostrophes doubled inside)
// replaced by its length in characters: 'O''Neil' gives '…'(6). A literal that does not close
// stays as it is; a masked secret ('***') stays. Statements are the text when it begins with a
// statement's verb and what follows "Statement: "; other text stays as it is. The message after a
// service's marker (" Error:", a tab and "Error:", " SQLstr=") is masked on its own, read with
// single apostrophes when it has them doubled.
QString MaskLiterals(const QString& text);

// A caught description as a box shows it: the statements' literals by their lengths, passwords
// masked (what ReportError shows; for the boxes that show a caught error themselves).
QString ShownDescription(const QString& description);

// The machine value LogStatements of [Software\Fennrow\Deployment] is "1".
bool LogStatements();

}  // namespace glbPublic

namespace Fennrow {
// The program title: the application title, log file name and default message-box title.
inline constexpr char16_t ProgramTitle[] = u"门诊医生站";
// The title as a text: also the source of the errors that the program's own code raises.
inline QString programTitle() { return QString::fromUtf16(ProgramTitle); }
QString programFolder();
}  // namespace Fennrow
