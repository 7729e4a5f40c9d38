#pragma once
#include "platform/automation/error.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The program's one error path and its text helpers.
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

// Every apostrophe doubled; nothing else changes.
QString EscapeQuotes(const QString& text);

// Logs the error (the caller's text, when given, in place of the description) and shows its
// description in a critical message box titled with its source. Never raises. Password
// literals in failed statements are masked in both.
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

// The text with the values of password columns in SQL literals replaced by "***".
QString MaskSecrets(const QString& text);

}  // namespace glbPublic

namespace Fennrow {
// The program title: the application title, log file name and default message-box title.
inline constexpr char16_t ProgramTitle[] = u"门诊医生站";
QString programFolder();
}  // namespace Fennrow
