#include "workstation/core/glbpublic.h"

#include "platform/files/folders.h"
#include "platform/runtime/fatalsignals.h"
#include "platform/seams/messages.h"
#include "platform/settings/machine.h"
#include "platform/text/gbk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <utility>
#include <vector>

namespace Fennrow {
QString programFolder() { return platform::files::workstationFolder(); }
}  // namespace Fennrow

namespace glbPublic {

namespace {

const QString kSecretMask = QStringLiteral("'***'");

bool isSecretName(QStringView name)
{
    static const QRegularExpression re(QStringLiteral(R"(^\W*(?:\w*pass(?:word|wd)\w*|\w*pwd\w*)\W*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// Where the literal that starts at `at` (an apostrophe) ends: past its closing apostrophe, a
// doubled one staying inside; -1 when it does not close.
qsizetype literalEnd(QStringView text, qsizetype at)
{
    for (qsizetype i = at + 1; i < text.size(); ++i)
        if (text[i] == u'\'') {
            if (i + 1 < text.size() && text[i + 1] == u'\'') {
                ++i;
                continue;
            }
            return i + 1;
        }
    return -1;
}

// The items of a parenthesised list starting after `open`, split at top-level commas (literals
// and nested parentheses kept whole): their [begin, end) ranges; `close` gets the position of the
// closing parenthesis, -1 when there is none.
std::vector<std::pair<qsizetype, qsizetype>> listItems(const QString& text, qsizetype open, qsizetype* close)
{
    std::vector<std::pair<qsizetype, qsizetype>> items;
    int depth = 0;
    qsizetype begin = open + 1;
    *close = -1;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            const qsizetype e = literalEnd(text, i);
            if (e < 0)
                return {};
            i = e - 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (c == u')' || (c == u',' && depth == 0)) {
            items.emplace_back(begin, i);
            begin = i + 1;
            if (c == u')') {
                *close = i;
                return items;
            }
        }
    }
    return {};
}

// The list item in [begin, end), blanks around it aside, read as '***' when it is a literal.
void maskLiteralItem(QString& text, qsizetype begin, qsizetype end)
{
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    const QStringView item = QStringView(text).mid(begin, end - begin);
    if (item.size() >= 2 && item.back() == u'\'' && (item.front() == u'\'' || item.startsWith(u"N'", Qt::CaseInsensitive)))
        text.replace(begin, end - begin, kSecretMask);
}

// insert ... (a, password, c) values (x, 'secret', z): the literals under secret column names.
QString maskPositionalSecrets(QString text)
{
    static const QRegularExpression values(QStringLiteral(R"(\)\s*values\s*\()"), QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    for (;;) {
        const auto m = values.match(text, from);
        if (!m.hasMatch())
            return text;
        const qsizetype columnsClose = m.capturedStart();
        const qsizetype valuesOpen = m.capturedEnd() - 1;
        from = m.capturedEnd();
        const qsizetype columnsOpen = text.lastIndexOf(u'(', columnsClose);
        if (columnsOpen < 0)
            continue;
        const QStringList columns = text.mid(columnsOpen + 1, columnsClose - columnsOpen - 1).split(u',');
        qsizetype close = -1;
        const auto items = listItems(text, valuesOpen, &close);
        if (close < 0 || qsizetype(items.size()) != columns.size())
            continue;
        for (qsizetype i = qsizetype(items.size()) - 1; i >= 0; --i) {
            if (!isSecretName(columns[i].trimmed()))
                continue;
            maskLiteralItem(text, items[i].first, items[i].second);
        }
        from = valuesOpen + 1;
    }
}

// The failure texts of the services: a statement, one of these markers and the provider's
// message with its apostrophes doubled.
constexpr QStringView kMessageMarkers[] = {u" Error:", u"\tError:", u" SQLstr="};

// Where the first marker outside the text's literals begins, and its length; -1 when none.
qsizetype messageMarker(const QString& text, qsizetype* length)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            const qsizetype e = literalEnd(text, i);
            if (e > 0)
                i = e - 1;
            continue;
        }
        for (const QStringView marker : kMessageMarkers)
            if (QStringView(text).mid(i).startsWith(marker)) {
                *length = marker.size();
                return i;
            }
    }
    return -1;
}

// Every run of apostrophes in the text is of even length: the text can be one whose
// apostrophes were doubled.
bool readsDoubled(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'\'') {
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i < text.size() && text[i] == u'\'') {
            ++run;
            ++i;
        }
        if (run % 2 != 0)
            return false;
    }
    return true;
}

// `mask` over the text up to a service's message marker, and over the message after it at its
// own level: a doubled message is read with single apostrophes and doubled again after masking.
QString maskLevels(const QString& text, const std::function<QString(const QString&)>& mask)
{
    qsizetype length = 0;
    const qsizetype at = messageMarker(text, &length);
    if (at < 0)
        return mask(text);
    const QString message = text.mid(at + length);
    QString rest;
    if (readsDoubled(message)) {
        QString single = message;
        single.replace(QStringLiteral("''"), QStringLiteral("'"));
        rest = platform::data::doubledQuotes(maskLevels(single, mask));
    } else {
        rest = maskLevels(message, mask);
    }
    return mask(text.left(at)) + text.mid(at, length) + rest;
}

// A value compared with a secret column: name = 'x', [name] <> N'x', "name" like 'x%'.
QString maskNamedSecrets(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(((?:[A-Za-z_0-9]*pass(?:word|wd)[A-Za-z_0-9]*|[A-Za-z_0-9]*pwd[A-Za-z_0-9]*)[\]"]?\s*)"
                       R"((?:=|<>|!=|\blike\b)\s*N?)'(?:[^']|'')*')"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1'***'"));
    return out;
}

// Every literal of each parenthesised list whose opening parenthesis ends a match of `re`.
QString maskListsAfter(QString text, const QRegularExpression& re)
{
    qsizetype from = 0;
    for (;;) {
        const auto m = re.match(text, from);
        if (!m.hasMatch())
            return text;
        const qsizetype open = m.capturedEnd() - 1;
        qsizetype close = -1;
        const auto items = listItems(text, open, &close);
        for (qsizetype i = qsizetype(items.size()) - 1; i >= 0; --i)
            maskLiteralItem(text, items[i].first, items[i].second);
        from = open + 1;
    }
}

// name in ('x', N'y'): every literal of the list.
QString maskSecretLists(QString text)
{
    static const QRegularExpression re(
        QStringLiteral(R"((?:[A-Za-z_0-9]*pass(?:word|wd)[A-Za-z_0-9]*|[A-Za-z_0-9]*pwd[A-Za-z_0-9]*)[\]"]?\s*)"
                       R"(\bin\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    return maskListsAfter(std::move(text), re);
}

// insert into t values (...): which value goes to a secret column is not written, so every
// literal is one.
QString maskUnlistedInserts(QString text)
{
    static const QRegularExpression re(QStringLiteral(R"(\binsert\s+(?:into\s+)?[\w.\[\]"#]+\s*values\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    return maskListsAfter(std::move(text), re);
}

QString maskSecretsAtOneLevel(const QString& text)
{
    return maskUnlistedInserts(maskSecretLists(maskPositionalSecrets(maskNamedSecrets(text))));
}

// Where statements start: at the text's beginning (a statement verb first) and after the
// embedded engine's "Statement: ".
bool startsWithStatement(const QString& text)
{
    static const QRegularExpression verb(
        QStringLiteral(R"(^\s*(?:select|insert|update|delete|exec|execute|with|set|declare|create|alter|drop|)"
                       R"(truncate|merge|if|begin)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return verb.match(text).hasMatch();
}

QString maskLiteralsOf(QStringView statement)
{
    QString out;
    out.reserve(statement.size());
    for (qsizetype i = 0; i < statement.size();) {
        const qsizetype end = statement[i] == u'\'' ? literalEnd(statement, i) : -1;
        if (end < 0) {
            out += statement[i++];
            continue;
        }
        const QStringView literal = statement.mid(i, end - i);
        if (literal == kSecretMask)
            out += literal;
        else {
            const QStringView inner = literal.mid(1, literal.size() - 2);
            out += QStringLiteral("'…'(%1)").arg(inner.size() - inner.count(QStringLiteral("''")));
        }
        i = end;
    }
    return out;
}

QString maskStatementLiterals(const QString& text)
{
    static const QString kStatement = QStringLiteral("Statement: ");
    if (startsWithStatement(text))
        return maskLiteralsOf(text);
    const qsizetype at = text.indexOf(kStatement);
    if (at < 0)
        return text;
    const qsizetype from = at + kStatement.size();
    return text.left(from) + maskLiteralsOf(QStringView(text).mid(from));
}

}  // namespace

QString MaskSecrets(const QString& text) { return maskLevels(text, maskSecretsAtOneLevel); }

QString MaskLiterals(const QString& text) { return maskLevels(text, maskStatementLiterals); }

QString ShownDescription(const QString& description) { return MaskLiterals(MaskSecrets(description)); }

bool LogStatements()
{
    QString value;
    return platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine,
                                                QStringLiteral("Software\\Fennrow\\Deployment"),
                                                QStringLiteral("LogStatements"), value) == 0 &&
           value.trimmed() == u"1";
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
        const QString logged = MaskSecrets(text ? *text : err.Description);
        WriteErrorLog(ErrorLogLine(err, LogStatements() ? logged : MaskLiterals(logged), QDateTime::currentDateTime()));
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, err.Source,
                                    ShownDescription(err.Description));
    } catch (...) {
        // The error path itself never raises.
    }
}

}  // namespace glbPublic
