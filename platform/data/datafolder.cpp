#include "platform/data/datafolder.h"

#include "platform/data/embedded.h"
#include "platform/data/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <sqlite3.h>

namespace platform::data {
namespace {

const QString kSource = QStringLiteral("Fennrow Embedded");

struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

void openHandle(Handle& h, const QString& path, int flags)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, flags, nullptr) != SQLITE_OK)
        raise(code::ConnectionFailed,
              QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(h.db))), kSource);
    sqlite3_busy_timeout(h.db, 10000);
    detail::EmbeddedBackend::registerExtensions(h.db);
}

void exec(sqlite3* db, const QByteArray& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        raise(code::StatementFailed, msg, kSource);
    }
}

// Tables and their columns (lower-case) of a database handle.
QMap<QString, QStringList> tables(sqlite3* db)
{
    QMap<QString, QStringList> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "select lower(m.name), lower(p.name) from sqlite_master m, pragma_table_info(m.name) p "
                       "where m.type = 'table' and m.name not like 'sqlite_%' order by m.name, p.cid",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))]
            << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return out;
}

}  // namespace

void runScript(const QString& folder, const QString& database, const QString& script)
{
    Handle h;
    openHandle(h, folder + u'/' + database + QStringLiteral(".db"),
               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    exec(h.db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    exec(h.db, script.toUtf8());
    exec(h.db, "COMMIT");
}

QStringList checkDatabase(const QString& folder, const QString& database, const QString& script)
{
    const QString path = folder + u'/' + database + QStringLiteral(".db");
    if (!QFileInfo::exists(path))
        return {database + QStringLiteral(": the file is missing")};
    QStringList problems;
    Handle h;
    openHandle(h, path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h.db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        problems << database + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(h.db));
        return problems;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line != u"ok")
            problems << database + QStringLiteral(": ") + line;
    }
    sqlite3_finalize(st);

    Handle expected;
    openHandle(expected, QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    exec(expected.db, script.toUtf8());
    const auto want = tables(expected.db);
    const auto have = tables(h.db);
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        if (!have.contains(it.key())) {
            problems << database + QStringLiteral(": table %1 is missing").arg(it.key());
            continue;
        }
        const QStringList& cols = have[it.key()];
        for (const QString& c : it.value())
            if (!cols.contains(c))
                problems << database + QStringLiteral(": column %1.%2 is missing").arg(it.key(), c);
    }
    return problems;
}

}  // namespace platform::data
