#include "workstation/core/glbpublic.h"

#include "platform/files/folders.h"
#include "platform/runtime/fatalsignals.h"
#include "platform/seams/seams.h"
#include "platform/text/gbk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Fennrow {
QString programFolder() { return platform::files::workstationFolder(); }
}  // namespace Fennrow

namespace glbPublic {

QString EscapeQuotes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        out.append(c);
        if (c == u'\'')
            out.append(c);
    }
    return out;
}

QString MaskSecrets(const QString& text)
{
    // password = 'x', pwd='x', passwd = N'x' (a doubled apostrophe stays inside the literal).
    static const QRegularExpression re(
        QStringLiteral(R"(((?:[A-Za-z_0-9]*pass(?:word|wd)[A-Za-z_0-9]*|[A-Za-z_0-9]*pwd[A-Za-z_0-9]*)\s*=\s*N?)'(?:[^']|'')*')"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1'***'"));
    return out;
}

QString ErrorLogPath()
{
    const QString folder = Fennrow::programFolder().trimmed();
    const bool ends = folder.endsWith(u'/') || folder.endsWith(u'\\');
    return folder + (ends ? QString() : QStringLiteral("/")) + QString::fromUtf16(Fennrow::ProgramTitle) +
           QStringLiteral(".log");
}

namespace {
QString logLine(const ErrorRecord& err, const QString& description, const QString& when)
{
    return QStringLiteral("错误Source:") + err.Source + QStringLiteral(" 时间:") + when + QStringLiteral("错误号:") +
           QString::number(err.Number) + QStringLiteral(" 错误描述:") + description;
}
QByteArray logRecord(const QString& line) { return "\"" + platform::text::encodeGbk(line) + "\"\r\n"; }
}  // namespace

QString ErrorLogLine(const ErrorRecord& err, const QString& description, const QDateTime& when)
{
    return logLine(err, description, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void WriteErrorLog(const QString& line)
{
    QFile f(ErrorLogPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(logRecord(line));
}

bool InstallCrashLog()
{
    const QString path = ErrorLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return platform::runtime::installFatalSignalLog(path, [](int signal, const char* name) {
        ErrorRecord err;
        err.Number = signal;
        err.Source = QString::fromUtf16(Fennrow::ProgramTitle);
        return logRecord(logLine(err, QStringLiteral("程序异常终止：") + QLatin1String(name),
                                 QString::fromLatin1(platform::runtime::kTimeMark)));
    });
}

void ReportError(const ErrorRecord& err, const std::optional<QString>& text)
{
    try {
        const QString description = MaskSecrets(err.Description);
        WriteErrorLog(ErrorLogLine(err, text ? MaskSecrets(*text) : description, QDateTime::currentDateTime()));
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, err.Source, description);
    } catch (...) {
        // The error path itself never raises.
    }
}

}  // namespace glbPublic
