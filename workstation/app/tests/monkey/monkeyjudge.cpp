/*
 * Judges a random-input run in two independent ways: by matching the text of a message box against
 * patterns, and by running SQLite's integrity check on each database file of a folder. Neither
 * keeps state between calls apart from the compiled patterns. Failures met while checking files
 * are turned into entries of the returned list, so an empty list is the only good result.
 */
#include "workstation/app/tests/monkey/monkeyjudge.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QDir>
#include <QRegularExpression>

namespace monkey {

bool isInternalError(const QString& text)
{
    // Static, so the patterns are compiled on the first call only. One match is enough, and text
    // that matches none counts as the program's own message.
    static const QRegularExpression internal[] = {
        QRegularExpression(QStringLiteral("Item cannot be found|Invalid use of Null"), QRegularExpression::CaseInsensitiveOption),
        // a statement: a verb with its clause
        QRegularExpression(QStringLiteral("\\b(select\\b.+\\bfrom|insert\\s+into|update\\b.+\\bset|delete\\s+(from\\s+)?\\w+"
                                          "\\b.*\\bwhere|exec(ute)?\\s+\\w)"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption),
        // an error number: a HRESULT or a driver's negative code
        QRegularExpression(QStringLiteral("(0x[0-9a-f]{8}|-2147\\d{6}|错误号)"), QRegularExpression::CaseInsensitiveOption),
        // an English sentence: three words of letters in a row
        QRegularExpression(QStringLiteral("\\b[A-Za-z]{2,}\\s+[A-Za-z]{2,}\\s+[A-Za-z]{2,}\\b")),
    };
    for (const QRegularExpression& re : internal)
        if (re.match(text).hasMatch())
            return true;
    return false;
}

QStringList integrityProblems(const QString& dataFolder)
{
    // through the store's own connection: the files' indexes use its collations
    QStringList problems;
    // Sorted by name, so the problems come out in the same order on every run.
    const QFileInfoList files = QDir(dataFolder).entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return {QStringLiteral("%1: no database files").arg(dataFolder)};
    try {
        platform::data::Connection connection;
        connection.openFolder(dataFolder);
        for (const QFileInfo& file : files) {
            QStringList lines;
            // Caught per file, so a file whose check throws gets the error as its own line and the
            // remaining files are still checked.
            try {
                const platform::data::RecordsetPtr rs =
                    connection.executeBound(QStringLiteral("pragma %1.integrity_check").arg(file.completeBaseName()));
                for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext())
                    lines << rs->value(0).toString();
            } catch (const std::exception& e) {
                lines << QString::fromLocal8Bit(e.what());
            }
            // Sound means exactly one row reading "ok". A null or closed recordset leaves the list
            // empty and is therefore reported too.
            if (lines != QStringList{QStringLiteral("ok")})
                problems << QStringLiteral("%1: %2").arg(file.fileName(), lines.join(QStringLiteral("; ")));
        }
    } catch (const std::exception& e) {
        // Reached when the folder can't be opened; the entry then names the folder instead of a
        // file.
        problems << QStringLiteral("%1: %2").arg(dataFolder, QString::fromLocal8Bit(e.what()));
    }
    return problems;
}

}  // namespace monkey
