#include "platform/data/datafolder.h"

#include "platform/data/embedded.h"
#include "platform/data/errors.h"
#include "platform/data/recordset.h"
#include "platform/data/sqlfunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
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

// Declared types (lower-case) by "table.column" (lower-case).
QMap<QString, QString> declaredTypes(sqlite3* db)
{
    QMap<QString, QString> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "select lower(m.name) || '.' || lower(p.name), lower(p.type) from sqlite_master m, "
                       "pragma_table_info(m.name) p where m.type = 'table' and m.name not like 'sqlite_%'",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))] =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return out;
}

// ---- column rules -----------------------------------------------------------------------------

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString text(sqlite3_stmt* st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

struct RuleColumn {
    QString name;
    QString declared;
    qint64 length = -1;  // text: the declared length
    bool unicode = false;
    int places = -1;     // decimals: the declared places
};

// The columns of a table that have a rule: text with a declared length, decimals.
std::vector<RuleColumn> ruleColumns(sqlite3* db, const QString& table)
{
    std::vector<RuleColumn> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name, type from pragma_table_info(?)", -1, &st, nullptr);
    const QByteArray t = table.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        RuleColumn c{text(st, 0), text(st, 1)};
        const FieldInfo f = fieldTypeFromDeclaration(c.declared);
        const bool sized = c.declared.contains(u'(') && !c.declared.contains(QStringLiteral("max"), Qt::CaseInsensitive);
        switch (f.type) {
        case FieldType::Char:
        case FieldType::VarChar: c.length = sized ? f.definedSize : -1; break;
        case FieldType::WChar:
        case FieldType::VarWChar:
            c.length = sized ? f.definedSize : -1;
            c.unicode = true;
            break;
        case FieldType::Numeric:
        case FieldType::Currency: c.places = f.numericScale; break;
        default: break;
        }
        if (c.length > 0 || c.places >= 0)
            out.push_back(c);
    }
    sqlite3_finalize(st);
    return out;
}

QString fitsTest(const RuleColumn& c, const QString& prefix)
{
    return QStringLiteral("tsql_fits(%1%2, %3, %4) = 0").arg(prefix, quoted(c.name)).arg(c.length).arg(c.unicode ? 1 : 0);
}

// The rule triggers of a table, by name: text past its declared length is refused
// (BEFORE insert/update), decimals are rounded to their places (AFTER insert/update).
QMap<QString, QString> rulesOf(sqlite3* db, const QString& table)
{
    QStringList fits, texts, unrounded, decimals, rounding;
    for (const RuleColumn& c : ruleColumns(db, table)) {
        const QString q = quoted(c.name);
        if (c.length > 0) {
            fits << fitsTest(c, QStringLiteral("new."));
            texts << q;
        } else {
            unrounded << QStringLiteral("new.%1 <> tsql_decimal(new.%1, %2)").arg(q).arg(c.places);
            decimals << q;
            rounding << QStringLiteral("%1 = tsql_decimal(%1, %2)").arg(q).arg(c.places);
        }
    }
    QMap<QString, QString> rules;
    const QString t = quoted(table);
    const QString base = QStringLiteral("fnrule_") + table;
    const QString refuse =
        QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END").arg(QLatin1StringView(detail::kTruncatedMessage));
    if (!fits.isEmpty()) {
        const QString when = QStringLiteral(" WHEN ") + fits.join(QStringLiteral(" OR "));
        rules[base + QStringLiteral("_fits_insert")] =
            QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2").arg(quoted(base + QStringLiteral("_fits_insert")), t) +
            when + refuse;
        rules[base + QStringLiteral("_fits_update")] =
            QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3")
                .arg(quoted(base + QStringLiteral("_fits_update")), texts.join(QStringLiteral(", ")), t) +
            when + refuse;
    }
    if (!decimals.isEmpty()) {
        const QString when = QStringLiteral(" WHEN ") + unrounded.join(QStringLiteral(" OR "));
        const QString body =
            QStringLiteral(" BEGIN UPDATE %1 SET %2 WHERE rowid = new.rowid; END").arg(t, rounding.join(QStringLiteral(", ")));
        rules[base + QStringLiteral("_places_insert")] =
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2").arg(quoted(base + QStringLiteral("_places_insert")), t) +
            when + body;
        rules[base + QStringLiteral("_places_update")] =
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3")
                .arg(quoted(base + QStringLiteral("_places_update")), decimals.join(QStringLiteral(", ")), t) +
            when + body;
    }
    return rules;
}

QStringList tableNames(sqlite3* db)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\' "
                       "order by name",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << text(st, 0);
    sqlite3_finalize(st);
    return out;
}

// The rule triggers there are, by name.
QMap<QString, QString> existingRules(sqlite3* db)
{
    QMap<QString, QString> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name, sql from sqlite_master where type = 'trigger' and name like 'fnrule\\_%' escape '\\'",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[text(st, 0)] = text(st, 1);
    sqlite3_finalize(st);
    return out;
}

QMap<QString, QString> wantedRules(sqlite3* db)
{
    QMap<QString, QString> want;
    for (const QString& table : tableNames(db))
        want.insert(rulesOf(db, table));
    return want;
}

// Makes the rule triggers match the tables' declared types.
void applyColumnRules(sqlite3* db)
{
    const QMap<QString, QString> want = wantedRules(db);
    const QMap<QString, QString> have = existingRules(db);
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (want.value(it.key()) != it.value())
            exec(db, "DROP TRIGGER " + quoted(it.key()).toUtf8());
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (have.value(it.key()) != it.value())
            exec(db, it.value().toUtf8());
}

}  // namespace

void runScript(const QString& folder, const QString& database, const QString& script)
{
    Handle h;
    openHandle(h, folder + u'/' + database + QStringLiteral(".db"),
               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    exec(h.db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    // The rules name the columns, so a script that alters or drops tables runs without them.
    static const QRegularExpression ddl(QStringLiteral("\\b(alter|drop)\\s+table\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (script.contains(ddl)) {
        const QMap<QString, QString> rules = existingRules(h.db);
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            exec(h.db, "DROP TRIGGER " + quoted(it.key()).toUtf8());
    }
    exec(h.db, script.toUtf8());
    applyColumnRules(h.db);
    exec(h.db, "ANALYZE");  // the planner's statistics, kept current by the road's PRAGMA optimize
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
    const auto wantTypes = declaredTypes(expected.db);
    const auto haveTypes = declaredTypes(h.db);
    for (auto it = wantTypes.cbegin(); it != wantTypes.cend(); ++it)
        if (haveTypes.contains(it.key()) && haveTypes[it.key()] != it.value())
            problems << database + QStringLiteral(": column %1 is declared %2, the schema declares %3")
                                       .arg(it.key(), haveTypes[it.key()], it.value());

    const auto wantRules = wantedRules(h.db);
    const auto haveRules = existingRules(h.db);
    QStringList stale;
    for (auto it = wantRules.cbegin(); it != wantRules.cend(); ++it)
        if (haveRules.value(it.key()) != it.value())
            stale << it.key();
    if (!stale.isEmpty())
        problems << database + QStringLiteral(": column rules missing or out of date (fnschema init makes them): ") +
                        stale.join(QStringLiteral(", "));

    for (const QString& table : tableNames(h.db)) {
        for (const RuleColumn& c : ruleColumns(h.db, table)) {
            if (c.length <= 0)
                continue;
            const QByteArray sql = QStringLiteral("select count(*) from %1 where %2")
                                       .arg(quoted(table), fitsTest(c, QString()))
                                       .toUtf8();
            sqlite3_stmt* q = nullptr;
            if (sqlite3_prepare_v2(h.db, sql.constData(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW &&
                sqlite3_column_int64(q, 0) > 0)
                problems << database + QStringLiteral(": %1.%2 is longer than %3 in %4 row(s)")
                                           .arg(table, c.name, c.declared)
                                           .arg(sqlite3_column_int64(q, 0));
            sqlite3_finalize(q);
        }
    }
    return problems;
}

}  // namespace platform::data
