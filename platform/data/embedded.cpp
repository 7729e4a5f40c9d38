#include "platform/data/embedded.h"

#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/errors.h"
#include "platform/data/sqlfunctions.h"
#include "platform/data/textcompare.h"
#include "platform/files/changewatch.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QScopeGuard>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform::data::detail {
namespace {

const QString kSource = QStringLiteral("Fennrow Embedded");
// How long a statement waits for a lock when its connection sets no command time-out.
constexpr int kLockWaitSeconds = 30;
constexpr std::size_t kIdlePerFolder = 8;
// The bytes of each database file that reads see through a memory map instead of copies.
constexpr qint64 kMappedBytes = qint64(1) << 30;

// ---- the pool -------------------------------------------------------------------------------

struct Pool {
    std::mutex mutex;
    std::unordered_map<QString, std::vector<std::unique_ptr<EmbeddedBackend>>> idle;
    // Per folder, the files a look found at a stamp: a handle that holds the same files needs no
    // look of its own while the folder stays at that stamp (each save's journals move it, and
    // every pooled handle would look again).
    struct Look {
        FolderStamp stamp;
        quint64 main = 0;
        std::vector<std::pair<QString, quint64>> files;
    };
    std::unordered_map<QString, Look> looked;
};

Pool& pool()
{
    static Pool* p = new Pool;  // lives to the end of the process
    return *p;
}

quint64 fileId(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino) ^ (quint64(st.st_dev) << 40);
#else
    return QFileInfo(path).exists() ? 1 : 0;
#endif
}

// The folder's own stat: any file made, renamed or removed in it changes its time of change.
// A stamp is trusted only when that time lies well before the look, since a change within
// the file system's clock step could keep the same time.
FolderStamp folderStamp(const QString& folder)
{
    FolderStamp s;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return s;
    s.id = {qint64(st.st_ino), qint64(st.st_dev), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
            qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto ns = [](qint64 sec, qint64 nsec) { return sec * 1000000000 + nsec; };
    constexpr qint64 kClockStep = 1000000000;  // 1 s: coarser than any local file system's clock
    s.trusted = ns(now.tv_sec, now.tv_nsec) - std::max(ns(s.id[2], s.id[3]), ns(s.id[4], s.id[5])) > kClockStep;
#else
    Q_UNUSED(folder);
#endif
    return s;
}

QString mainFile(const QString& folder) { return folder + QStringLiteral("/.main.db"); }

QString outsideFile(const QString& folder, const QString& name) { return folder + u'/' + name + QStringLiteral(".db"); }

constexpr char kMakeFolder[] = "Run \"fnschema init\" to make the data folder.";
// fnschema init stops at a damaged file: it is restored or set aside first.
constexpr char kRestoreFile[] =
    "Restore the file from a backup, or move it out of the folder and run \"fnschema init\" to make it anew.";

// What keeps a database file from being used, seen without opening it (empty: nothing seen):
// missing, empty, unreadable or read-only. A damaged or truncated file is found by the engine
// when its schema is read. The file is never opened here: closing any descriptor of a file
// drops every POSIX lock this process holds on it, the engine's included, and another process
// could then write under a transaction of ours.
QString fileProblem(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("the file is missing");
    if (!fi.isFile())
        return QStringLiteral("it is not a file");
    if (fi.size() == 0)
        return QStringLiteral("the file is empty");
    if (!fi.isReadable())
        return QStringLiteral("the file cannot be read");
    if (!fi.isWritable())
        return QStringLiteral("the file cannot be written");
    return {};
}

[[noreturn]] void refuseFile(const QString& database, const QString& path, const QString& problem)
{
    raise(code::ConnectionFailed,
          QStringLiteral("Database %1, file %2: %3. %4").arg(database, path, problem, QLatin1StringView(kMakeFolder)),
          kSource);
}

// True when an outside database's file came into the folder after the handle was opened.
bool missesOutsideDatabase(sqlite3* db, const QString& folder)
{
    for (const QString& name : dialect::outsideDatabases())
        if (!sqlite3_db_filename(db, name.toUtf8().constData()) && QFileInfo(outsideFile(folder, name)).isFile())
            return true;
    return false;
}

// The road reads no memory statistics, and keeping them takes a process-wide lock on every
// allocation: thousands of them when a handle reads the folder's schema. Set before the first
// handle; without effect (and harmless) once SQLite has been started by other code.
void configureLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

void bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: sqlite3_bind_int64(st, i, v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(st, i, v.toDouble()); return;
    case QMetaType::QDateTime: {
        const QByteArray t = dateTimeText(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QString: {
        // a short text encoded on the stack: the engine copies it
        const QString& text = *static_cast<const QString*>(v.constData());
        char room[1024];
        if (text.size() * 3 <= qsizetype(sizeof room)) {
            QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            const char* end = encoder.appendToBuffer(room, text);
            sqlite3_bind_text(st, i, room, int(end - room), SQLITE_TRANSIENT);
            return;
        }
        const QByteArray t = text.toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

bool isIntegerType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::TinyInt;
}
bool isRealType(FieldType t)
{
    return t == FieldType::Double || t == FieldType::Single || t == FieldType::Currency || t == FieldType::Numeric;
}

// What a UTF-8 text of SQLite's gives, made once per thread from the text and shared after:
// a schema has few declared types and names. At most `most` kept.
template <typename T, typename Make>
T madeOnce(QHash<QByteArray, T>& known, const char* utf8, qsizetype most, Make make)
{
    const QByteArray key = QByteArray::fromRawData(utf8, qsizetype(std::strlen(utf8)));
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    if (known.size() >= most)
        known.clear();
    T made = make(QString::fromUtf8(key));
    known.insert(QByteArray(key.constData(), key.size()), made);
    return made;
}

FieldInfo fieldOfDeclaration(const char* decl)
{
    thread_local QHash<QByteArray, FieldInfo> known;
    return madeOnce(known, decl, 512, [](const QString& d) { return fieldTypeFromDeclaration(d); });
}

// The names of columns, tables and databases.
QString nameOf(const char* utf8)
{
    if (!utf8)
        return {};
    thread_local QHash<QByteArray, QString> known;
    return madeOnce(known, utf8, 4096, [](const QString& n) { return n; });
}

// The fields of a statement's columns, from their declared types and origins.
std::vector<FieldInfo> fieldsOf(sqlite3_stmt* st)
{
    const int n = sqlite3_column_count(st);
    std::vector<FieldInfo> fields(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        FieldInfo& f = fields[std::size_t(i)];
        if (const char* decl = sqlite3_column_decltype(st, i))
            f = fieldOfDeclaration(decl);
        else
            f.type = FieldType::Empty;
        const char* name = sqlite3_column_name(st, i);
        bool named = false;
        if (const char* t = sqlite3_column_table_name(st, i)) {
            f.table = nameOf(t);
            f.database = nameOf(sqlite3_column_database_name(st, i));
            const char* origin = sqlite3_column_origin_name(st, i);
            f.column = nameOf(origin);
            // a column named as in its table shares that name: no look-up of the statement's copy
            named = name && origin && std::strcmp(name, origin) == 0;
            if (named)
                f.name = f.column;
        }
        if (!named)
            f.name = nameOf(name);
    }
    return fields;
}

// The most cells and text bytes a recordset is given room for before its rows are read.
constexpr qsizetype kReservedCells = qsizetype(1) << 20;
constexpr qsizetype kReservedTextBytes = qsizetype(1) << 24;

// The rows of a statement. Its columns are read after the first step: a statement prepared
// before another connection changed the table is prepared again by that step. A shape keeps
// its fields while SQLite has not prepared it again.
RecordsetPtr readRows(sqlite3_stmt* st, PreparedShape* shape, int* rc)
{
    *rc = sqlite3_step(st);
    std::shared_ptr<const std::vector<FieldInfo>> fields;
    if (shape) {
        const int prepares = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (!shape->fields || shape->prepares != prepares) {
            shape->fields = std::make_shared<const std::vector<FieldInfo>>(fieldsOf(st));
            shape->prepares = prepares;
        }
        fields = shape->fields;
    } else {
        fields = std::make_shared<const std::vector<FieldInfo>>(fieldsOf(st));
    }
    const int n = int(fields->size());
    std::vector<FieldType> kinds(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        kinds[std::size_t(i)] = (*fields)[std::size_t(i)].type;
    auto rs = std::make_shared<Recordset>();
    rs->openWith(std::move(fields));
    if (shape) {  // room for as many rows and texts as the last run gave
        rs->reserveRows(std::min<qsizetype>(shape->rowsSeen, kReservedCells / qMax(n, 1)));
        rs->reserveTextBytes(std::min<qsizetype>(shape->textBytesSeen, kReservedTextBytes));
    }
    // The connection's mutex is held over the whole read: each cell is then read from its
    // value, its column looked up once, without locking the connection per call.
    sqlite3_mutex* const mutex = sqlite3_db_mutex(sqlite3_db_handle(st));
    sqlite3_mutex_enter(mutex);
    const auto unlock = qScopeGuard([mutex] { sqlite3_mutex_leave(mutex); });
    for (; *rc == SQLITE_ROW; *rc = sqlite3_step(st)) {
        rs->appendNullRow();
        for (int i = 0; i < n; ++i) {
            sqlite3_value* const value = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_value_int64(value);
                const FieldType k = kinds[std::size_t(i)];
                if (k == FieldType::Boolean)
                    rs->setBool(i, v != 0);
                else if (isRealType(k))
                    rs->setDouble(i, double(v));
                else if ((isIntegerType(k) || k == FieldType::Empty) && v >= INT_MIN && v <= INT_MAX)
                    rs->setInt(i, int(v));
                else
                    rs->setLongLong(i, v);
                break;
            }
            case SQLITE_FLOAT: rs->setDouble(i, sqlite3_value_double(value)); break;
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(value));
                rs->setText(i, t, sqlite3_value_bytes(value));
                break;
            }
            case SQLITE_BLOB: {
                const auto* b = static_cast<const char*>(sqlite3_value_blob(value));
                rs->setBlob(i, b, sqlite3_value_bytes(value));
                break;
            }
            default: break;  // Null
            }
        }
    }
    rs->finishRows();
    if (shape) {
        shape->rowsSeen = rs->recordCount();
        shape->textBytesSeen = rs->textBytes();
    }
    return rs;
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The column rules' refusals (datafolder.h) as the truncation and overflow errors: the rule's
// message (naming the table and column) and the statement.
void raiseIfRefusedByRule(sqlite3* db, const std::function<QString()>& statement)
{
    if (sqlite3_extended_errcode(db) != SQLITE_CONSTRAINT_TRIGGER)
        return;
    const char* message = sqlite3_errmsg(db);
    const qint32 number = startsWith(message, kTruncatedMessage)   ? code::Truncated
                          : startsWith(message, kOverflowMessage) ? code::ConversionFailed
                                                                  : 0;
    if (number != 0)
        raise(number,
              QStringLiteral("%1 Statement: %2").arg(QString::fromUtf8(message), statement()),
              kSource);
}

// The schema and table a statement makes or widens ("create table db.t", "alter table db.t
// add ..."), as the dialect writes them; nothing for other statements.
struct MadeTable {
    QString schema, table;
    bool ifNotExists = false;  // "create table if not exists"
};
std::optional<MadeTable> tableMadeBy(sqlite3_stmt* st)
{
    const char* sql = sqlite3_sql(st);
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')
        ++sql;
    if (sqlite3_strnicmp(sql, "create", 6) != 0 && sqlite3_strnicmp(sql, "alter", 5) != 0)
        return std::nullopt;
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*(?:create\s+table(\s+if\s+not\s+exists)?|alter\s+table)\s+)re"
                       R"re((?:(?:"([^"]+)"|\[([^\]]+)\]|(\w+))\s*\.\s*)?(?:"([^"]+)"|\[([^\]]+)\]|(\w+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromUtf8(sql));
    if (!m.hasMatch())
        return std::nullopt;
    MadeTable made;
    made.ifNotExists = m.capturedLength(1) > 0;
    made.schema = m.captured(2) + m.captured(3) + m.captured(4);
    made.table = m.captured(5) + m.captured(6) + m.captured(7);
    if (made.schema.isEmpty() || made.schema.compare(u"main", Qt::CaseInsensitive) == 0 ||
        made.schema.compare(u"temp", Qt::CaseInsensitive) == 0)
        return std::nullopt;
    made.schema = made.schema.toLower();
    return made;
}

bool tableExists(sqlite3* db, const MadeTable& t)
{
    return sqlite3_table_column_metadata(db, t.schema.toUtf8().constData(), t.table.toUtf8().constData(), nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A statement that makes, changes or drops a table, an index, a view or a trigger.
bool changesSchema(sqlite3_stmt* st)
{
    const char* sql = sqlite3_sql(st);
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')
        ++sql;
    return sqlite3_strnicmp(sql, "create", 6) == 0 || sqlite3_strnicmp(sql, "alter", 5) == 0 ||
           sqlite3_strnicmp(sql, "drop", 4) == 0;
}

// A column SQLite names by the text of its expression shows that text, and a shape's column
// names its parameters (@_1) where the text's own shows the literals; any other name, the
// declared type and the table a column comes from do not depend on a value in a parameter's
// place. A name with "@_" anywhere (an alias of the text's own too) runs the text.
bool namesShowNoParameter(sqlite3_stmt* st)
{
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(st, i);
        if (!name || std::strstr(name, "@_"))
            return false;
    }
    return true;
}

// Texts longer than this run as text: their shapes would not repeat.
constexpr qsizetype kLongestShape = 8192;

}  // namespace

// ---- EmbeddedBackend ------------------------------------------------------------------------

EmbeddedBackend::~EmbeddedBackend()
{
    shapes_.clear();
    for (const Prepared& p : prepared_)
        sqlite3_finalize(p.st);
    for (sqlite3_stmt* st : controls_)
        sqlite3_finalize(st);
    if (db_ && sqlite3_get_autocommit(db_) && statementsRun_ >= kOptimizeAfter) {
        // the planner's statistics of the tables a long-lived connection used, as SQLite
        // advises; skipped at once when another writer holds the files
        sqlite3_busy_handler(db_, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA analysis_limit=1000; PRAGMA optimize", nullptr, nullptr, nullptr);
    }
    if (db_)
        sqlite3_close_v2(db_);
}

QString EmbeddedBackend::source() const { return kSource; }

void EmbeddedBackend::registerExtensions(sqlite3* db) { registerSqlFunctions(db); }

bool upgradeFile(sqlite3* db, const QByteArray& schema)
{
    const QByteArray quotedSchema = '"' + QByteArray(schema).replace('"', "\"\"") + '"';
    std::vector<QByteArray> tables;
    {
        Statement q;
        const QByteArray sql = "select name from " + quotedSchema +
                               ".sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &q.st, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(q.st)) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.st, 0)));
        if (rc != SQLITE_DONE)
            return false;
    }
    for (const QByteArray& table : tables) {
        const QByteArray sql = "REINDEX " + quotedSchema + ".\"" + QByteArray(table).replace('"', "\"\"") + '"';
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        applyTableRules(db, QString::fromUtf8(schema), QString::fromUtf8(table));
    }
    const QByteArray stamp = "PRAGMA " + quotedSchema + ".user_version = " + QByteArray::number(kFileVersion);
    return sqlite3_exec(db, stamp.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<EmbeddedBackend> EmbeddedBackend::open(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        raise(code::ConnectionFailed,
              QStringLiteral("The data folder \"%1\" does not exist. %2").arg(folder, QLatin1StringView(kMakeFolder)),
              kSource);
    QStringList attached = dialect::knownDatabases();
    for (const QString& name : dialect::outsideDatabases())
        if (QFileInfo(outsideFile(folder, name)).isFile())
            attached << name;
    // Every file is looked at before anything is opened, so a missing one is never created.
    for (const QString& name : attached)
        if (const QString problem = fileProblem(outsideFile(folder, name)); !problem.isEmpty())
            refuseFile(name, outsideFile(folder, name), problem);
    if (!QFileInfo(folder).isWritable())
        raise(code::ConnectionFailed,
              QStringLiteral("The data folder \"%1\" cannot be written (its journals are made there). %2")
                  .arg(folder, QLatin1StringView(kMakeFolder)),
              kSource);

    std::unique_ptr<EmbeddedBackend> b(new EmbeddedBackend);
    b->folder_ = folder;
    b->shapes_.watch(folder);
    const QString main = mainFile(folder);
    configureLibraryOnce();
    // The main database is the road's own empty file, the anchor of commits across the files.
    const int rc = sqlite3_open_v2(QFile::encodeName(main).constData(), &b->db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = b->db_ ? QString::fromUtf8(sqlite3_errmsg(b->db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        raise(code::ConnectionFailed, QStringLiteral("Cannot open the data folder \"%1\": %2").arg(folder, msg),
              kSource);
    }
    b->busy_.folder = folder;
    b->busy_.turn = &b->turn_;
    b->startWait();
    sqlite3_busy_handler(b->db_, busyHandler, &b->busy_);
    // A statement is planned once: otherwise a value bound to a `like ?` (the shape cache lifts
    // literal patterns into such values) has SQLite plan the statement again at every run. No
    // plan here could use the value (no partial index, no NOCASE column for the LIKE shortcut).
    sqlite3_db_config(b->db_, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    registerExtensions(b->db_);
    QString current;  // the database being attached, for the message
    QStringList earlier;  // files of an earlier version
    try {
        b->exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
        const auto number = [&](const QByteArray& query) {
            Statement q;
            if (sqlite3_prepare_v2(b->db_, query.constData(), -1, &q.st, nullptr) != SQLITE_OK ||
                sqlite3_step(q.st) != SQLITE_ROW)
                b->fail(sqlite3_errcode(b->db_));
            return sqlite3_column_int64(q.st, 0);
        };
        for (const QString& name : attached) {
            current = name;
            Statement attach;
            const QByteArray sql = "ATTACH DATABASE ? AS " + name.toUtf8();
            if (sqlite3_prepare_v2(b->db_, sql.constData(), -1, &attach.st, nullptr) != SQLITE_OK)
                b->fail(sqlite3_errcode(b->db_));
            // mode=rw: a file that went away since the look is not made afresh
            const QByteArray uri =
                QUrl::fromLocalFile(outsideFile(folder, name)).toString(QUrl::FullyEncoded).toUtf8() + "?mode=rw";
            sqlite3_bind_text(attach.st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(attach.st) != SQLITE_DONE)
                b->fail(sqlite3_errcode(b->db_));
            // reading the schema finds a damaged first page; a file of the schema tool is
            // stamped, one of an older tool holds tables
            if (number("PRAGMA " + name.toUtf8() + ".application_id") != kSchemaStamp &&
                number("select count(*) from " + name.toUtf8() + ".sqlite_master where type = 'table'") == 0)
                refuseFile(name, outsideFile(folder, name), QStringLiteral("the file holds none of the schema's tables"));
            // Reads through a map of the file: a year's statistics read each page many times.
            const QByteArray pragmas = "PRAGMA " + name.toUtf8() + ".journal_mode=DELETE; PRAGMA " + name.toUtf8() +
                                       ".synchronous=FULL; PRAGMA " + name.toUtf8() + ".mmap_size=" +
                                       QByteArray::number(kMappedBytes);
            b->exec(pragmas.constData());
            b->files_.push_back({outsideFile(folder, name), fileId(outsideFile(folder, name))});
            if (number("PRAGMA " + name.toUtf8() + ".user_version") < kFileVersion)
                earlier << name;
        }
        if (!earlier.isEmpty()) {
            // files of an earlier version: brought up to date once, under the write lock
            // (another process may have done it meanwhile), in the folder's writers' turn: a
            // save in its turn reads a file before it writes it, and a writer that came between
            // would make that write fail at once
            current.clear();
            b->takeTurn();
            b->exec("BEGIN IMMEDIATE");
            auto rollback = qScopeGuard([&] {
                sqlite3_exec(b->db_, "ROLLBACK", nullptr, nullptr, nullptr);
                b->turn_.release();
            });
            for (const QString& name : earlier) {
                current = name;
                if (number("PRAGMA " + name.toUtf8() + ".user_version") < kFileVersion && !upgradeFile(b->db_, name.toUtf8()))
                    b->fail(sqlite3_errcode(b->db_));
            }
            current.clear();
            b->exec("COMMIT");
            rollback.dismiss();
            b->turn_.release();
        }
    } catch (const automation::Error& e) {
        if (e.number() == code::ConnectionFailed || e.number() == code::Timeout)
            throw;
        if (current.isEmpty())
            raise(code::ConnectionFailed,
                  QStringLiteral("Cannot open the data folder \"%1\": %2").arg(folder, e.description()), kSource);
        raise(code::ConnectionFailed,
              QStringLiteral("Database %1, file %2: the file is damaged or truncated (%3). %4")
                  .arg(current, outsideFile(folder, current), e.description(), QLatin1StringView(kRestoreFile)),
              kSource);
    }
    // The pages the schemas were read from would stay in the page cache, which the reads through
    // the map do not need: about a megabyte per connection, given back.
    sqlite3_db_release_memory(b->db_);
    b->mainInode_ = fileId(main);
    return b;
}

std::shared_ptr<EmbeddedBackend> EmbeddedBackend::acquire(const QString& folderIn)
{
    // the clean form of the folder last asked for on this thread (an absolute path's clean
    // form depends on nothing else)
    thread_local QString lastAsked, lastClean;
    QString folder;
    if (!folderIn.isEmpty() && folderIn == lastAsked) {
        folder = lastClean;
    } else {
        folder = QDir::cleanPath(QDir(folderIn).absolutePath());
        if (QDir::isAbsolutePath(folderIn)) {
            lastAsked = folderIn;
            lastClean = folder;
        }
    }
    std::unique_ptr<EmbeddedBackend> b;
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        auto it = p.idle.find(folder);
        if (it != p.idle.end() && !it->second.empty()) {
            b = std::move(it->second.back());
            it->second.pop_back();
        }
    }
    // A folder made afresh under the same name, one given an outside database since, or one
    // whose file was replaced or deleted (the handle would write to the unlinked file) must not
    // be served by old handles.
    // Files are made, replaced or deleted only by changing the folder, so a folder unchanged
    // since a look of the handle that could tell (a trusted stamp) needs no look at its files.
    // Its entries are watched, not its writes: each save would be reported to every process.
    FolderStamp stamp;
    stamp.generation = files::folderEntriesGeneration(folder);
    if (!stamp.generation)
        stamp = folderStamp(folder);
    if (b && !(stamp == b->folderSeen_ && (stamp.generation || b->folderSeen_.trusted))) {
        const auto sameFiles = [&b](const Pool::Look& look) {
            return look.main == b->mainInode_ &&
                   std::equal(look.files.begin(), look.files.end(), b->files_.begin(), b->files_.end(),
                              [](const auto& seen, const AttachedFile& f) {
                                  return seen.first == f.path && seen.second == f.id;
                              });
        };
        bool seen = false;
        if (stamp.generation) {
            Pool& p = pool();
            std::lock_guard lock(p.mutex);
            const auto it = p.looked.find(folder);
            seen = it != p.looked.end() && it->second.stamp == stamp && sameFiles(it->second);
        }
        if (seen) {
            // another handle of the same files looked at this stamp
        } else if (fileId(mainFile(folder)) != b->mainInode_ || missesOutsideDatabase(b->db_, folder) ||
                   std::any_of(b->files_.begin(), b->files_.end(),
                               [](const AttachedFile& f) { return fileId(f.path) != f.id; })) {
            b.reset();
            releaseIdle(folder);
        } else if (stamp.generation) {
            Pool::Look look{stamp, b->mainInode_, {}};
            for (const AttachedFile& f : b->files_)
                look.files.emplace_back(f.path, f.id);
            Pool& p = pool();
            std::lock_guard lock(p.mutex);
            p.looked[folder] = std::move(look);
        }
    }
    if (!b)
        b = open(folder);
    b->folderSeen_ = stamp;
    return std::shared_ptr<EmbeddedBackend>(b.release(), [](EmbeddedBackend* raw) {
        std::unique_ptr<EmbeddedBackend> owned(raw);
        if (!owned->reset())
            return;
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        auto& list = p.idle[owned->folder_];
        if (list.size() < kIdlePerFolder)
            list.push_back(std::move(owned));
    });
}

void EmbeddedBackend::releaseIdle(const QString& folder)
{
    std::vector<std::unique_ptr<EmbeddedBackend>> closing;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    if (folder.isEmpty()) {
        for (auto& [k, list] : p.idle)
            for (auto& b : list)
                closing.push_back(std::move(b));
        p.idle.clear();
    } else {
        auto it = p.idle.find(QDir::cleanPath(QDir(folder).absolutePath()));
        if (it != p.idle.end()) {
            closing = std::move(it->second);
            p.idle.erase(it);
        }
    }
}

bool EmbeddedBackend::reset()
{
    if (!db_)
        return false;
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    turn_.release();
    readOnly_ = false;
    currentDb_.clear();
    sqlite3_set_last_insert_rowid(db_, 0);  // @@identity belongs to the caller that inserted
    identity_ = 0;
    rowCount_ = 0;
    return true;
}

void EmbeddedBackend::fail(int rc) const
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT: raise(code::IntegrityViolation, msg, kSource);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: raise(code::Timeout, msg, kSource);
    case SQLITE_INTERRUPT: raise(code::Timeout, QStringLiteral("Query timeout expired"), kSource);
    default: raise(code::StatementFailed, msg, kSource);
    }
}

void EmbeddedBackend::exec(const char* sql)
{
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

void EmbeddedBackend::control(Control which)
{
    static constexpr const char* kText[] = {"BEGIN IMMEDIATE", "BEGIN DEFERRED", "COMMIT", "ROLLBACK"};
    sqlite3_stmt*& st = controls_[std::size_t(which)];
    if (!st) {
        const int rc = sqlite3_prepare_v3(db_, kText[int(which)], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    const auto done = qScopeGuard([st] { sqlite3_reset(st); });
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE)
        fail(rc);
}

void EmbeddedBackend::startStatements()
{
    if (timeoutSeconds_ > 0) {
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
        sqlite3_progress_handler(
            db_, 4096,
            [](void* self) -> int {
                return std::chrono::steady_clock::now() > static_cast<EmbeddedBackend*>(self)->deadline_ ? 1 : 0;
            },
            this);
    } else {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    startWait();
    ++statementsRun_;
}

void EmbeddedBackend::step(sqlite3_stmt* st, RecordsetPtr& result, qint64& changed,
                           const std::function<QString()>& shown, PreparedShape* shape)
{
    const bool writes = !sqlite3_stmt_readonly(st);
    if (writes) {
        if (readOnly_)
            raise(code::StatementFailed,
                  QStringLiteral("A procedure that only reads ran a statement that writes; it was not run."), kSource);
        if (sqlite3_get_autocommit(db_))
            takeTurn();
    }
    // A statement that makes, changes or drops a schema object empties the folder's kept
    // shapes, and a table it makes or widens gets the column rules. A `create table if not
    // exists` of a table that is there does neither: SQLite makes it a program that only checks
    // the schema, which it prepares again (counted) when the schema is no longer the one seen.
    const bool ddl = writes && changesSchema(st);
    std::optional<MadeTable> made = ddl ? tableMadeBy(st) : std::nullopt;
    const bool mayKeepSchema = made && made->ifNotExists && tableExists(db_, *made);
    const int preparesBefore = mayKeepSchema ? sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
    int rc = SQLITE_OK;
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    const int cols = sqlite3_column_count(st);
    if (cols > 0 && !result) {
        result = readRows(st, shape, &rc);
        if (rc != SQLITE_DONE) {
            raiseIfRefusedByRule(db_, shown);
            fail(rc);
        }
        rowCount_ = result->recordCount();
    } else {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            raiseIfRefusedByRule(db_, shown);
            fail(rc);
        }
        const bool keptSchema =
            mayKeepSchema && sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) == preparesBefore;
        // a table made or widened here gets the column rules of a schema-made one
        if (made && !keptSchema)
            applyTableRules(db_, made->schema, made->table);
        if (ddl && !keptSchema)
            ShapeCache::schemaChanged(folder_);
    }
    if (cols == 0) {
        // the statement's own rows, not those of the column rules' rounding
        const qint64 delta = sqlite3_total_changes64(db_) != before ? qint64(sqlite3_changes64(db_)) : 0;
        changed += delta;
        rowCount_ = delta;
    }
}

RecordsetPtr EmbeddedBackend::finish(RecordsetPtr result, qint64 changed, qint64* rowsAffected)
{
    identity_ = qint64(sqlite3_last_insert_rowid(db_));
    if (rowsAffected)
        *rowsAffected = changed;
    if (!result)
        return Recordset::closed();
    result->inferTypes();
    return result;
}

RecordsetPtr EmbeddedBackend::run(const QByteArray& utf8, const QVariantList* params, qint64* rowsAffected)
{
    startStatements();
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    RecordsetPtr result;
    qint64 changed = 0;
    while (p < end) {
        const auto turnEnds = qScopeGuard([this] { endTurnIfIdle(); });
        Statement s;
        Prepared kept;
        const char* tail = end;
        if (params && p == utf8.constData()) {
            kept = takePrepared(utf8);
            s.st = kept.st;
        }
        if (!s.st) {
            const int rc = sqlite3_prepare_v2(db_, p, int(end - p), &s.st, &tail);
            if (rc != SQLITE_OK)
                fail(rc);
        }
        const bool whole = p == utf8.constData() && (tail == end || QByteArray(tail, int(end - tail)).trimmed().isEmpty());
        p = tail;
        if (!s.st)
            continue;  // blanks or a comment
        const auto keep = qScopeGuard([&] {
            if (params && whole) {
                if (kept.st != s.st)
                    kept = Prepared{utf8, s.st, {}};
                keepPrepared(std::move(kept));
                s.st = nullptr;
            }
        });
        if (params) {
            const int count = sqlite3_bind_parameter_count(s.st);
            for (int i = 0; i < count && i < params->size(); ++i)
                bindValue(s.st, i + 1, (*params)[i]);
        }
        sqlite3_stmt* const st = s.st;
        step(st, result, changed, [st] { return QString::fromUtf8(sqlite3_sql(st)); },
             params && whole ? &kept.rows : nullptr);
    }
    return finish(std::move(result), changed, rowsAffected);
}

RecordsetPtr EmbeddedBackend::execute(QStringView text, qint64* rowsAffected)
{
    if (statementShapes() && text.size() <= kLongestShape) {
        const std::optional<StatementShape>* shape = nullptr;
        std::optional<StatementShape> read;
        bool modelled = false;  // read against a model, which is the first now
        if (text.size() <= kLongestKeptText) {
            const std::size_t hash = qHash(text);
            const auto kept = shapeOfText_.constFind(hash);
            if (kept != shapeOfText_.cend() && kept->text == text) {
                shape = &kept->shape;
            } else if (read = shapeLikeAModel(text); read) {
                shape = &read;
                modelled = true;
            } else if (std::find(runOnce_.begin(), runOnce_.end(), hash) != runOnce_.end()) {
                if (kept == shapeOfText_.cend() && shapeOfText_.size() >= kShapesOfTexts)
                    shapeOfText_.clear();
                ShapeOfText& entry = shapeOfText_[hash];  // in place of another text of the same hash
                entry.text = text.toString();
                entry.shape = shapeOf(text);
                shape = &entry.shape;
            } else {
                runOnce_[runOnceNext_++ % runOnce_.size()] = hash;
                read = shapeOf(text);
                shape = &read;
            }
        } else {
            read = shapeOf(text);
            shape = &read;
        }
        if (*shape) {
            const StatementShape held = **shape;  // shares the kept one's data; a nested run may replace it
            bool firstMeeting = false;
            if (RecordsetPtr rs = runShape(held, text, rowsAffected, &firstMeeting)) {
                if (!modelled)
                    keepShapeModel(held);
                return rs;
            }
            if (firstMeeting)  // its next run is by its shape: the text's rewrite is not kept
                return run(dialect::rewriteUncached(text, &currentDb_).toUtf8(), nullptr, rowsAffected);
        }
    }
    const QString sql = dialect::rewrite(text, &currentDb_);
    return run(sql.toUtf8(), nullptr, rowsAffected);
}

std::optional<StatementShape> EmbeddedBackend::shapeLikeAModel(QStringView text)
{
    for (std::size_t i = 0; i < shapeModels_.size(); ++i)
        if (std::optional<StatementShape> shape = sameShapeAs(shapeModels_[i], text)) {
            if (i > 0)
                std::rotate(shapeModels_.begin(), shapeModels_.begin() + qsizetype(i), shapeModels_.begin() + qsizetype(i) + 1);
            return shape;
        }
    return std::nullopt;
}

void EmbeddedBackend::keepShapeModel(const StatementShape& shape)
{
    if (shape.marks.empty())
        return;  // no literal: its text is kept as it is
    const auto at = std::find_if(shapeModels_.begin(), shapeModels_.end(),
                                 [&](const StatementShape& m) { return m.text == shape.text; });
    if (at == shapeModels_.begin() && at != shapeModels_.end())
        return;
    if (at != shapeModels_.end()) {
        std::rotate(shapeModels_.begin(), at, at + 1);
        return;
    }
    if (shapeModels_.size() >= kShapeModels)
        shapeModels_.pop_back();
    shapeModels_.insert(shapeModels_.begin(), shape);
}

RecordsetPtr EmbeddedBackend::executeBound(QStringView sql, const QVariantList& params, qint64* rowsAffected)
{
    return run(sql.toUtf8(), &params, rowsAffected);
}

RecordsetPtr EmbeddedBackend::runShape(const StatementShape& shape, QStringView text, qint64* rowsAffected,
                                       bool* firstMeeting)
{
    // made in the room of the last run's key: a kept shape's run allocates none
    QString& key = shapeKey_;
    key.truncate(0);
    key += currentDb_;
    key += u'\n';
    key += shape.text;
    PreparedShape* p = shapes_.find(key);
    const bool again = p;
    if (!again && !shapes_.metBefore(key)) {
        countShape(&ShapeStatistics::asText);
        *firstMeeting = true;
        return nullptr;
    }
    startStatements();
    if (again)
        countShape(&ShapeStatistics::reused);
    else
        p = prepareShape(key, shape, text);
    if (!p || !p->st || p->running) {
        countShape(&ShapeStatistics::asText);
        return nullptr;
    }
    sqlite3_stmt* const st = p->st;
    p->running = true;
    const auto done = qScopeGuard([this, p, st] {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        p->running = false;
        endTurnIfIdle();
    });
    for (std::size_t i = 0; i < p->literalOf.size(); ++i)
        bindValue(st, int(i) + 1, shape.values[p->literalOf[i]]);
    RecordsetPtr result;
    qint64 changed = 0;
    step(st, result, changed, [p, &shape] { return withLiterals(p->rewritten, shape.literals); }, p);
    return finish(std::move(result), changed, rowsAffected);
}

PreparedShape* EmbeddedBackend::prepareShape(const QString& key, const StatementShape& shape, QStringView text)
{
    PreparedShape prepared;
    QString shapeDb = currentDb_;
    QString textDb = currentDb_;
    prepared.rewritten = dialect::rewrite(shape.text, &shapeDb);
    // the text itself runs by its shape from now on: its rewrite is not kept
    const QString rewrittenText = dialect::rewriteUncached(text, &textDb);
    // the shape must rewrite as the text does, with the literals in their places
    if (shapeDb != currentDb_ || textDb != currentDb_ || withLiterals(prepared.rewritten, shape.literals) != rewrittenText)
        return shapes_.insert(key, std::move(prepared));
    enum class Prepared { Failed, One, Several };
    const auto prepareOne = [this](const QString& sql, sqlite3_stmt** st) {
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, st, &tail) !=
                SQLITE_OK ||
            !*st)
            return Prepared::Failed;
        if (!QByteArray(tail, int(utf8.constData() + utf8.size() - tail)).trimmed().isEmpty())
            return Prepared::Several;
        return Prepared::One;
    };
    Statement byShape;
    const Prepared made = prepareOne(prepared.rewritten, &byShape.st);
    if (made == Prepared::Failed)
        return nullptr;  // the text's own run gives the error
    if (made == Prepared::Several)
        return shapes_.insert(key, std::move(prepared));
    // every value bound, each once, to a parameter of its own
    const int count = sqlite3_bind_parameter_count(byShape.st);
    std::vector<bool> bound(std::size_t(shape.values.size()), false);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(byShape.st, i);
        bool ok = name && name[0] == '@' && name[1] == '_';
        const int k = ok ? QByteArray(name + 2).toInt(&ok) : 0;
        if (!ok || k < 1 || k > int(bound.size()) || bound[std::size_t(k - 1)])
            return shapes_.insert(key, std::move(prepared));
        bound[std::size_t(k - 1)] = true;
        prepared.literalOf.push_back(k - 1);
    }
    if (std::find(bound.begin(), bound.end(), false) != bound.end())
        return shapes_.insert(key, std::move(prepared));
    // and the columns the text itself gives: a literal of a column's name stays in the shape
    if (!namesShowNoParameter(byShape.st))
        return shapes_.insert(key, std::move(prepared));
    prepared.st = byShape.st;
    byShape.st = nullptr;
    countShape(&ShapeStatistics::prepared);
    return shapes_.insert(key, std::move(prepared));
}

void EmbeddedBackend::begin()
{
    startWait();
    const auto turnEnds = qScopeGuard([this] { endTurnIfIdle(); });
    if (sqlite3_get_autocommit(db_))
        takeTurn();
    // Under the machine's turn no other writer of the road comes between, so each file joins the
    // transaction when it is first written: a save that writes one file commits it alone (no
    // super-journal), and its commit locks only the files it wrote against readers.
    control(turn_.machineWide() ? Control::BeginRead : Control::BeginWrite);
}

void EmbeddedBackend::beginRead()
{
    startWait();
    control(Control::BeginRead);
    readOnly_ = true;  // until the connection is idle again (endTurnIfIdle)
}

void EmbeddedBackend::commit()
{
    if (sqlite3_get_autocommit(db_))
        raise(code::TransactionState, QStringLiteral("No transaction is active."), kSource);
    startWait();
    const auto turnEnds = qScopeGuard([this] { endTurnIfIdle(); });
    control(Control::Commit);
}

void EmbeddedBackend::rollback()
{
    if (sqlite3_get_autocommit(db_))
        raise(code::TransactionState, QStringLiteral("No transaction is active."), kSource);
    const auto turnEnds = qScopeGuard([this] { endTurnIfIdle(); });
    control(Control::Rollback);
}

bool EmbeddedBackend::inTransaction() const { return !sqlite3_get_autocommit(db_); }

EmbeddedBackend::Prepared EmbeddedBackend::takePrepared(const QByteArray& sql)
{
    for (auto it = prepared_.rbegin(); it != prepared_.rend(); ++it)
        if (it->sql == sql) {
            Prepared taken = std::move(*it);
            prepared_.erase(std::next(it).base());
            return taken;
        }
    return {};
}

void EmbeddedBackend::keepPrepared(Prepared prepared)
{
    constexpr std::size_t kKept = 32;
    sqlite3_reset(prepared.st);  // ends its read, whatever the step left
    sqlite3_clear_bindings(prepared.st);
    if (prepared_.size() >= kKept) {
        sqlite3_finalize(prepared_.front().st);
        prepared_.erase(prepared_.begin());
    }
    prepared_.push_back(std::move(prepared));
}

void EmbeddedBackend::startWait()
{
    busy_.deadline = std::chrono::steady_clock::now() +
                      std::chrono::seconds(timeoutSeconds_ > 0 ? timeoutSeconds_ : kLockWaitSeconds);
}

void EmbeddedBackend::takeTurn()
{
    // A turn the calling thread holds on another connection is that connection's save: it stays
    // the folder's one writer (before its first write too), as the engine's locks refuse it.
    if (turn_.take(folder_, busy_.deadline) != WriteTurn::Wait::Taken)
        raise(code::Timeout, QStringLiteral("database is locked"), kSource);
}

void EmbeddedBackend::endTurnIfIdle()
{
    if (!sqlite3_get_autocommit(db_))
        return;
    readOnly_ = false;
    if (turn_.held())
        turn_.release();
}

QString EmbeddedBackend::quotedTable(const QString& database, const QString& table) const
{
    if (database.isEmpty() || database == u"main")
        return quoteName(table);
    return quoteName(database) + u'.' + quoteName(table);
}

QStringList EmbeddedBackend::primaryKey(const QString& database, const QString& table)
{
    const QVariantList params{table, database.isEmpty() ? QStringLiteral("main") : database};
    const RecordsetPtr rs =
        run(QByteArrayLiteral("select name from pragma_table_info(?, ?) where pk > 0 order by pk"), &params, nullptr);
    QStringList key;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        key << rs->value(0).toString();
    return key;
}

}  // namespace platform::data::detail
