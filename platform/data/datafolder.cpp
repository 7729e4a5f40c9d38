#include "platform/data/datafolder.h"

#include "platform/data/embedded.h"
#include "platform/data/errors.h"
#include "platform/data/literals.h"
#include "platform/data/recordset.h"
#include "platform/data/sqlfunctions.h"
#include "platform/data/writequeue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <sqlite3.h>

#include <chrono>

namespace platform::data {
namespace {

const QString kSource = QStringLiteral("Fennrow Embedded");

struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

// How long the tool waits for the folder's other writers.
constexpr std::chrono::seconds kWriterWait(10);

void openHandle(Handle& h, const QString& path, int flags)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, flags, nullptr) != SQLITE_OK)
        raise(code::ConnectionFailed,
              QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(h.db))), kSource);
    sqlite3_busy_timeout(h.db, int(std::chrono::milliseconds(kWriterWait).count()));
    detail::EmbeddedBackend::registerExtensions(h.db);
}

// Runs statements; a failure rolls the script's transaction back (not the road's: its caller
// owns the transaction).
void exec(sqlite3* db, const QByteArray& sql, bool rollback = true)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        if (rollback)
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

qint64 scalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

// ---- column rules -----------------------------------------------------------------------------

QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString text(sqlite3_stmt* st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}

void bindText(sqlite3_stmt* st, int i, const QString& value)
{
    const QByteArray t = value.toUtf8();
    sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}


struct RuleColumn {
    QString name;
    QString declared;
    qint64 length = -1;  // text: the declared length
    bool unicode = false;
    int places = -1;     // decimals: the declared places
    int precision = -1;  // and digits
    const char* whole = nullptr;  // int, smallint, tinyint: the type's name, with its range
    qint64 low = 0, high = 0;
};

// The range of SQL Server's whole-number types as written ("int", not SQLite's "integer").
bool wholeRange(const QString& declared, RuleColumn& c)
{
    const QString first = declared.section(u' ', 0, 0).section(u'(', 0, 0).toLower();
    if (first == u"int")
        c.whole = "int", c.low = -2147483648LL, c.high = 2147483647LL;
    else if (first == u"smallint")
        c.whole = "smallint", c.low = -32768, c.high = 32767;
    else if (first == u"tinyint")
        c.whole = "tinyint", c.low = 0, c.high = 255;
    return c.whole != nullptr;
}

// The columns of a table that have a rule: text with a declared length, decimals.
std::vector<RuleColumn> ruleColumns(sqlite3* db, const QString& schema, const QString& table)
{
    std::vector<RuleColumn> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name, type from pragma_table_info(?, ?)", -1, &st, nullptr);
    bindText(st, 1, table);
    bindText(st, 2, schema);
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
        case FieldType::Currency:
            c.places = f.numericScale;
            c.precision = f.precision;
            break;
        default: wholeRange(c.declared, c); break;
        }
        if (c.length > 0 || c.places >= 0 || c.whole)
            out.push_back(c);
    }
    sqlite3_finalize(st);
    return out;
}

QString fitsTest(const RuleColumn& c, const QString& prefix)
{
    return QStringLiteral("tsql_fits(%1%2, %3, %4) = 0").arg(prefix, quoted(c.name)).arg(c.length).arg(c.unicode ? 1 : 0);
}

// A number past its column's range (SQL Server's arithmetic overflow): a decimal with more
// whole digits than it keeps once rounded to its places; a whole number outside its type once
// its fraction is cut off (2147483647.5 is kept in an int as 2147483647).
QString overflowTest(const RuleColumn& c)
{
    if (c.whole)
        return QStringLiteral("typeof(new.%1) in ('integer', 'real') and (new.%1 <= %2 or new.%1 >= %3)")
            .arg(quoted(c.name))
            .arg(c.low - 1)
            .arg(c.high + 1);
    return QStringLiteral("abs(tsql_decimal(new.%1, %2)) >= 1e%3").arg(quoted(c.name)).arg(c.places).arg(c.precision - c.places);
}

QString overflowMessage(const RuleColumn& c)
{
    return c.whole ? QStringLiteral("%1 expression to data type %2").arg(QLatin1StringView(detail::kOverflowMessage),
                                                                           QLatin1StringView(c.whole))
                   : QStringLiteral("%1 numeric to data type numeric").arg(QLatin1StringView(detail::kOverflowMessage));
}

// The refusal of one column: the engine's message, the table and the column.
QString refusal(const QString& message, const QString& table, const RuleColumn& c, const QString& test)
{
    return QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2; ")
        .arg(textLiteral(QStringLiteral("%1 in table %2, column %3.").arg(message, table, c.name)), test);
}

// The forms of the refusing rules' text. Call: one statement, fnrule_refuse of the SQL
// extension (sqlfunctions.h) given the table, the list of the columns' rules and their values,
// one rule refusing an insert for the texts and the numbers together, and a whole-number
// column's fraction cut by fnrule_whole; CallApart: the same with the texts' and the numbers'
// insert rules apart and the fraction cut by a case of cast (as the Steps forms cut it).
// Steps: a statement per column, SELECT RAISE(ABORT, ...) WHERE its test; StepsWithWhen: the
// same under a WHEN of all the tests.
// Every connection parses every trigger when it reads the schema; the Call form takes about
// half of the time the Steps take, and a WHEN repeating the steps' tests about a third more;
// each rule fewer saves a good part of a rule's memory and time. The four refuse the same
// statements with the same error and message (the first failing column in the table's order,
// the numbers before the texts); files made before keep the earlier forms, which the check
// takes as current and the schema tool's next run rewrites.
using detail::RuleForm;

// The rule of a column in fnrule_refuse's list: kind, two numbers, the name's byte length, the name.
QString refuseEntry(const RuleColumn& c)
{
    QString head;
    if (c.length > 0)
        head = QStringLiteral("%1%2,0,").arg(QChar(c.unicode ? u'N' : u'L')).arg(c.length);
    else if (c.whole)
        head = QStringLiteral("%1").arg(QLatin1Char(c.whole[0])) + QStringLiteral("0,0,");
    else
        head = QStringLiteral("D%1,%2,").arg(c.places).arg(c.precision - c.places);
    return head + QString::number(c.name.toUtf8().size()) + u':' + c.name;
}

// The rule triggers of a table, by name, as the schema keeps their text (unqualified): text
// past its declared length and numbers past their range are refused (BEFORE insert/update,
// naming the column), decimals are rounded to their places and whole-number columns lose the
// fraction of a real value, as SQL Server converts a numeric value to int (AFTER insert/update).
QMap<QString, QString> rulesOf(sqlite3* db, const QString& schema, const QString& table, RuleForm form = RuleForm::Call)
{
    QStringList fits, texts, unrounded, decimals, rounding, overflows, ranged;
    QString refuseText, refuseDecimal;
    QString textList, rangeList;
    QStringList textValues, rangeValues;
    for (const RuleColumn& c : ruleColumns(db, schema, table)) {
        const QString q = quoted(c.name);
        if (c.length > 0) {
            fits << fitsTest(c, QStringLiteral("new."));
            texts << q;
            refuseText += refusal(QLatin1StringView(detail::kTruncatedMessage), table, c, fits.back());
            textList += refuseEntry(c);
            textValues << QStringLiteral("new.") + q;
        } else if (c.whole) {
            overflows << overflowTest(c);
            ranged << q;
            refuseDecimal += refusal(overflowMessage(c), table, c, overflows.back());
            rangeList += refuseEntry(c);
            rangeValues << QStringLiteral("new.") + q;
            unrounded << QStringLiteral("typeof(new.%1) = 'real'").arg(q);
            decimals << q;
            rounding << (form == RuleForm::Call
                             ? QStringLiteral("%1 = fnrule_whole(%1)").arg(q)
                             : QStringLiteral("%1 = case when typeof(%1) = 'real' then cast(%1 as integer) else %1 end").arg(q));
        } else {
            unrounded << QStringLiteral("new.%1 <> tsql_decimal(new.%1, %2)").arg(q).arg(c.places);
            decimals << q;
            rounding << QStringLiteral("%1 = tsql_decimal(%1, %2)").arg(q).arg(c.places);
            if (c.precision > c.places) {
                overflows << overflowTest(c);
                ranged << q;
                refuseDecimal += refusal(overflowMessage(c), table, c, overflows.back());
                rangeList += refuseEntry(c);
                rangeValues << QStringLiteral("new.") + q;
            }
        }
    }
    const auto call = [&](const QString& list, const QStringList& values) {
        return QStringLiteral("SELECT fnrule_refuse(%1, %2, %3); ")
            .arg(textLiteral(table), textLiteral(list), values.join(QStringLiteral(", ")));
    };
    if (form == RuleForm::Call || form == RuleForm::CallApart) {
        refuseText = call(textList, textValues);
        refuseDecimal = call(rangeList, rangeValues);
    }
    QMap<QString, QString> rules;
    const QString t = quoted(table);
    const QString base = QStringLiteral("fnrule_") + table;
    const auto add = [&](const QString& suffix, const QString& head, const QString& when, const QString& body) {
        const QString name = base + suffix;
        rules[name] = QStringLiteral("CREATE TRIGGER ") + quoted(name) + head +
                      (when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when) + QStringLiteral(" BEGIN ") + body +
                      QStringLiteral("END");
    };
    const bool withWhen = form == RuleForm::StepsWithWhen;
    // The present form refuses an insert in one rule, the numbers' entries first (the order in
    // which the two rules of the earlier forms fire when both refuse).
    const bool oneInsertRule = form == RuleForm::Call && !fits.isEmpty() && !overflows.isEmpty();
    if (!fits.isEmpty()) {
        const QString when = withWhen ? fits.join(QStringLiteral(" OR ")) : QString();
        add(QStringLiteral("_fits_insert"), QStringLiteral(" BEFORE INSERT ON ") + t, when,
            oneInsertRule ? call(rangeList + textList, rangeValues + textValues) : refuseText);
        add(QStringLiteral("_fits_update"),
            QStringLiteral(" BEFORE UPDATE OF %1 ON %2").arg(texts.join(QStringLiteral(", ")), t), when, refuseText);
    }
    if (!overflows.isEmpty()) {
        const QString when = withWhen ? overflows.join(QStringLiteral(" OR ")) : QString();
        if (!oneInsertRule)
            add(QStringLiteral("_range_insert"), QStringLiteral(" BEFORE INSERT ON ") + t, when, refuseDecimal);
        add(QStringLiteral("_range_update"),
            QStringLiteral(" BEFORE UPDATE OF %1 ON %2").arg(ranged.join(QStringLiteral(", ")), t), when,
            refuseDecimal);
    }
    if (!decimals.isEmpty()) {
        const QString when = unrounded.join(QStringLiteral(" OR "));
        const QString body =
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = new.rowid; ").arg(t, rounding.join(QStringLiteral(", ")));
        add(QStringLiteral("_places_insert"), QStringLiteral(" AFTER INSERT ON ") + t, when, body);
        add(QStringLiteral("_places_update"),
            QStringLiteral(" AFTER UPDATE OF %1 ON %2").arg(decimals.join(QStringLiteral(", ")), t), when, body);
    }
    return rules;
}

QStringList tableNames(sqlite3* db, const QString& schema)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "select name from " + quoted(schema).toUtf8() +
                           ".sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\' order by name";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << text(st, 0);
    sqlite3_finalize(st);
    return out;
}

// The rule triggers there are, by name (of one table when given).
QMap<QString, QString> existingRules(sqlite3* db, const QString& schema, const QString& table = {})
{
    QMap<QString, QString> out;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "select name, sql from " + quoted(schema).toUtf8() +
                           ".sqlite_master where type = 'trigger' and name like 'fnrule\\_%' escape '\\' and "
                           "(?1 = '' or tbl_name = ?1 collate nocase)";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    bindText(st, 1, table.isNull() ? QStringLiteral("") : table);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out[text(st, 0)] = text(st, 1);
    sqlite3_finalize(st);
    return out;
}

QMap<QString, QString> wantedRules(sqlite3* db, const QString& schema, RuleForm form = RuleForm::Call)
{
    QMap<QString, QString> want;
    for (const QString& table : tableNames(db, schema))
        want.insert(rulesOf(db, schema, table, form));
    return want;
}

// Makes the rule triggers match the declared types: `have` become `want`. A trigger is made in
// its schema under its unqualified text, which is how the schema keeps it.
void replaceRules(sqlite3* db, const QString& schema, const QMap<QString, QString>& have,
                  const QMap<QString, QString>& want, bool rollback = true)
{
    const QByteArray prefix = quoted(schema).toUtf8() + '.';
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        if (want.value(it.key()) != it.value())
            exec(db, "DROP TRIGGER " + prefix + quoted(it.key()).toUtf8(), rollback);
    static const QString head = QStringLiteral("CREATE TRIGGER ");
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (have.value(it.key()) != it.value())
            exec(db, (head + QString::fromUtf8(prefix) + it.value().mid(head.size())).toUtf8(), rollback);
}

void applyColumnRules(sqlite3* db)
{
    const QString main = QStringLiteral("main");
    replaceRules(db, main, existingRules(db, main), wantedRules(db, main));
}

}  // namespace

namespace detail {
void applyTableRules(sqlite3* db, const QString& schema, const QString& table)
{
    replaceRules(db, schema, existingRules(db, schema, table), rulesOf(db, schema, table), false);
}

void rewriteColumnRules(sqlite3* db, RuleForm form)
{
    const QString main = QStringLiteral("main");
    replaceRules(db, main, existingRules(db, main), wantedRules(db, main, form), false);
}
}  // namespace detail

void runScript(const QString& folder, const QString& database, const QString& script)
{
    // In the folder's writers' turn, released after the handle is closed: a save in its turn
    // reads a file before it writes it, and a writer that came between would make that write
    // fail at once. A thread holding the turn on a connection meets the engine's lock as before.
    detail::WriteTurn turn;
    if (turn.take(QDir::cleanPath(QDir(folder).absolutePath()),
                  std::chrono::steady_clock::now() + kWriterWait) == detail::WriteTurn::Wait::TimedOut)
        raise(code::Timeout, QStringLiteral("database is locked"), kSource);
    Handle h;
    openHandle(h, folder + u'/' + database + QStringLiteral(".db"),
               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    exec(h.db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    // the stamp the road looks for: a file this tool made
    exec(h.db, "PRAGMA application_id = " + QByteArray::number(detail::kSchemaStamp));
    // a file of an earlier version is brought up to date (its indexes in the present text order)
    if (scalar(h.db, "PRAGMA user_version") < detail::kFileVersion && !detail::upgradeFile(h.db, "main")) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(h.db));
        sqlite3_exec(h.db, "ROLLBACK", nullptr, nullptr, nullptr);
        raise(code::StatementFailed, msg, kSource);
    }
    // The rules name the columns, so a script that alters or drops tables runs without them.
    static const QRegularExpression ddl(QStringLiteral("\\b(alter|drop)\\s+table\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (script.contains(ddl)) {
        const QMap<QString, QString> rules = existingRules(h.db, QStringLiteral("main"));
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
    // an index out of its collation's order misses rows: one line per index, not per row
    static const QRegularExpression indexLine(
        QStringLiteral("^(?:row \\d+ missing from index|wrong # of entries in index|non-unique entry in index) (\\S+)$"));
    QStringList outOfOrder;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (const auto m = indexLine.match(line); m.hasMatch()) {
            if (!outOfOrder.contains(m.captured(1)))
                outOfOrder << m.captured(1);
        } else if (line != u"ok") {
            problems << database + QStringLiteral(": ") + line;
        }
    }
    sqlite3_finalize(st);
    for (const QString& index : outOfOrder)
        problems << database +
                        QStringLiteral(": index %1 does not match its table (out of its collation's order or damaged); "
                                       "REINDEX %1 rebuilds it")
                            .arg(index);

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

    // each table's rules as one of the forms writes them; else those of the closest form
    const auto haveRules = existingRules(h.db, QStringLiteral("main"));
    QStringList stale;
    for (const QString& table : tableNames(h.db, QStringLiteral("main"))) {
        QStringList closest;
        for (const RuleForm form : {RuleForm::Call, RuleForm::CallApart, RuleForm::Steps, RuleForm::StepsWithWhen}) {
            QStringList wrong;
            const auto formRules = rulesOf(h.db, QStringLiteral("main"), table, form);
            for (auto it = formRules.cbegin(); it != formRules.cend(); ++it)
                if (haveRules.value(it.key()) != it.value())
                    wrong << it.key();
            if (form == RuleForm::Call || wrong.size() < closest.size())
                closest = wrong;
            if (closest.isEmpty())
                break;
        }
        stale << closest;
    }
    if (!stale.isEmpty())
        problems << database + QStringLiteral(": column rules missing or out of date (fnschema init makes them): ") +
                        stale.join(QStringLiteral(", "));

    for (const QString& table : tableNames(h.db, QStringLiteral("main"))) {
        for (const RuleColumn& c : ruleColumns(h.db, QStringLiteral("main"), table)) {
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
