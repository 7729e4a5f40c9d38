/*
 * Opens connections over the embedded or the ODBC road and runs statements and procedures on them.
 * A source name is resolved to a DataSource through caches that lapse when the configuration
 * changes, and a backend is opened for it. Where open() or openFolder() finds an ambient
 * automation transaction, connections with the same resource key share one backend enlisted in it,
 * and that transaction, not the connection, commits or rolls back. Statements and transaction
 * calls first pass require(), which refuses a closed connection. The state shared between threads
 * is guarded by mutexes or atomics, and the last resolved name is kept per thread.
 */
#include "platform/data/connection.h"

#include "platform/automation/context.h"
#include "platform/data/backend.h"
#include "platform/data/embedded.h"
#include "platform/data/errors.h"
#include "platform/data/odbcorigin.h"
#include "platform/data/procedures.h"
#include "platform/files/changewatch.h"
#include "platform/files/folders.h"
#include "platform/settings/machine.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace platform::data {
namespace {

// The Driver value that marks a configured source as embedded; readConfigured compares it without
// regard to case or outer blanks, and takes another driver for ODBC.
const QString kEmbeddedDriver = QStringLiteral("Fennrow Embedded");

// Guards g_defaultFolder. The counter is atomic, so resolveDataSource can read it without this
// lock.
std::mutex g_folderMutex;
QString g_defaultFolder;  // set for tests, or the workstation's folder once read
std::atomic<quint64> g_defaultFolderSet{0};  // counts the settings of g_defaultFolder

// True while the default folder is read afresh on each ask (none set, the workstation's empty).
bool defaultFolderUnknown()
{
    std::lock_guard lock(g_folderMutex);
    return g_defaultFolder.isEmpty();
}

// One physical connection of a data source inside the ambient transaction.
class AmbientConnection final : public automation::TransactionResource {
public:
    explicit AmbientConnection(std::shared_ptr<detail::Backend> b) : backend(std::move(b)) {}
    void commit() override
    {
        // The backend is moved out first, so it is let go even when commit throws, and a later
        // commit or rollback finds nothing to do. The null left behind tells open() that this
        // resource is spent.
        auto b = std::move(backend);
        if (b && b->inTransaction())
            b->commit();
    }
    void rollback() noexcept override
    {
        auto b = std::move(backend);
        // rollback is noexcept, so an exception that got out of here would end the program.
        try {
            if (b && b->inTransaction())
                b->rollback();
        } catch (...) {
            // rollback() does not raise: the backend is released either way
        }
    }
    std::shared_ptr<detail::Backend> backend;
};

std::shared_ptr<detail::Backend> openBackend(const DataSource& ds, const QString& user, const QString& password)
{
    if (ds.road == Road::Embedded)
        return detail::EmbeddedBackend::acquire(ds.folder);
    return detail::openOdbc(ds.name, user, password);
}

// Two opens share a backend only when their keys are equal. A folder is reduced to its clean
// absolute path, so "/d/a/../b" and "/d/b" agree. The line break keeps name and user apart:
// without it "ab" with "c" and "a" with "bc" would give the same key.
QString resourceKey(const DataSource& ds, const QString& user)
{
    if (ds.road == Road::Embedded)
        return QStringLiteral("platform.data:embedded:") + QDir::cleanPath(QDir(ds.folder).absolutePath());
    return QStringLiteral("platform.data:odbc:") + ds.name.toLower() + u'\n' + user.toLower();
}

// A NUL would end the statement early on both roads, and a lone surrogate (half of a
// character) has no form in the database's text but a "?": both are refused before anything
// runs, and the message repeats none of the text (it may hold a password).
void refuseNul(QStringView text, const QString& source)
{
    if (text.contains(QChar(u'\0')))
        raise(code::StatementFailed, QStringLiteral("The statement holds a NUL character; it was not run."), source);
    if (!text.isValidUtf16())
        raise(code::StatementFailed,
              QStringLiteral("The statement holds a text that is not valid (a lone surrogate); it was not run."), source);
}

// Bound texts travel whole (a NUL included), but a lone surrogate would still become "?".
void refuseInvalidValues(const QVariantList& params, const QString& source)
{
    for (const QVariant& v : params)
        if (v.typeId() == QMetaType::QString && !QStringView(v.toString()).isValidUtf16())
            raise(code::StatementFailed,
                  QStringLiteral("A value holds a text that is not valid (a lone surrogate); it was not run."), source);
}

// The word must be followed by white space, so neither "executeAll" nor a bare "exec" matches.
bool startsWithExec(QStringView text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*exec(ute)?\s)"), QRegularExpression::CaseInsensitiveOption);
    return re.match(text.toString()).hasMatch();
}

// True when the text plainly begins with a word no procedure call begins with (a select, an
// update ...): such a text is not parsed as a call.
bool beginsAsStatement(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    const qsizetype from = i;
    while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z')))
        ++i;
    // When in doubt the answer is false, which only means that the text is tried as a call.
    // "update_all" may name a procedure, so a word that runs on into such a character does not
    // count, nor does a text that starts with something other than a letter.
    if (i == from || (i < text.size() && (text[i].isLetterOrNumber() || text[i] == u'_' || text[i] == u'#' ||
                                          text[i] == u'$' || text[i].unicode() >= 0x80)))
        return false;
    const QStringView word = text.mid(from, i - from);
    for (const char* w : {"select", "insert", "update", "delete", "create", "alter", "drop", "with", "set", "declare",
                          "if", "truncate", "use"})
        if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void raise(qint32 number, const QString& description, const QString& source)
{
    throw automation::Error(number, description, source);
}

namespace detail {
Backend::~Backend() = default;
QString Backend::quoteName(const QString& name) const
{
    // Inner quotes are doubled so that the name stays one identifier: a"b becomes "a""b".
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}
}  // namespace detail

// ---- data sources --------------------------------------------------------------------------

QString defaultDataFolder()
{
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_defaultFolder.isEmpty())
            return g_defaultFolder;
    }
    // Read without holding the lock, so others do not wait for it. The second check below keeps a
    // folder that another thread has set meanwhile. An empty answer is not kept as known, and the
    // next call asks again.
    const QString folder = files::dataFolder();
    std::lock_guard lock(g_folderMutex);
    if (g_defaultFolder.isEmpty())
        g_defaultFolder = folder;
    return g_defaultFolder;
}

void setDefaultDataFolder(const QString& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_defaultFolder = folder;
    // Counts even when the same folder is set again. A thread's last resolved name carries the old
    // count, so its next resolution is made afresh.
    g_defaultFolderSet.fetch_add(1, std::memory_order_acq_rel);
}

void releaseIdleConnections(const QString& folder) { detail::EmbeddedBackend::releaseIdle(folder); }

namespace {
// How a configured data source reads in the ODBC configuration.
struct Configured {
    bool found = false;     // a driver is set
    bool embedded = false;  // the driver is the embedded road
    QString folder;         // its Database, trimmed
};

Configured readConfigured(const QString& name)
{
    Configured c;
    const QString key = QStringLiteral("Software\\ODBC\\ODBC.INI\\") + name;
    QString driver;
    // A name without a Driver value counts as not configured, and resolveAfresh then falls back to
    // the default folder.
    if (settings::readMachineValue(settings::RootKey::LocalMachine, key, QStringLiteral("Driver"), driver) != 0)
        return c;
    c.found = true;
    c.embedded = driver.trimmed().compare(kEmbeddedDriver, Qt::CaseInsensitive) == 0;
    QString folder;
    // Database is read for the embedded road only. If that fails, the folder stays empty, which
    // also leads to the default folder.
    if (c.embedded &&
        settings::readMachineValue(settings::RootKey::LocalMachine, key, QStringLiteral("Database"), folder) == 0)
        c.folder = folder.trimmed();
    return c;
}

// Data sources as last read, per name; read again when the configuration file or its
// environment changed.
std::mutex g_configuredMutex;
// The origin under which the entries of g_configured were read. Both change together under the
// mutex, so the map does not mix answers from two states of the configuration.
detail::OdbcOrigin g_configuredOrigin;
QHash<QString, Configured> g_configured;

// standing: set when the answer stands while no watched folder changes (odbcOrigin).
Configured configured(const QString& name, bool& standing)
{
    // Taken before the values are read. If the configuration changes during the read, the answer
    // is filed under the earlier origin, and a later call that sees another origin clears it.
    const detail::OdbcOrigin origin = detail::odbcOrigin(&standing);
    standing = standing && origin.trusted();
    {
        std::lock_guard lock(g_configuredMutex);
        if (!(origin == g_configuredOrigin)) {
            g_configured.clear();
            g_configuredOrigin = origin;
        }
        if (origin.trusted()) {
            const auto it = g_configured.constFind(name);
            if (it != g_configured.cend())
                return it.value();
        }
    }
    const Configured c = readConfigured(name);
    if (origin.trusted()) {
        std::lock_guard lock(g_configuredMutex);
        // The read above ran without the lock, so another thread may have moved on to a newer
        // origin; an answer from the old one must not enter the new map.
        if (origin == g_configuredOrigin)
            g_configured.insert(name, c);
    }
    return c;
}
}  // namespace

namespace {
DataSource resolveAfresh(const QString& name, bool& standing)
{
    DataSource ds;
    ds.name = name;
    // An empty name depends on no configuration, so its answer stands from the start; for a named
    // source configured() decides.
    standing = true;
    if (!name.isEmpty()) {
        const Configured c = configured(name, standing);
        if (c.found && !c.embedded) {
            ds.road = Road::Odbc;
            return ds;
        }
        if (c.found && !c.folder.isEmpty()) {
            ds.folder = c.folder;
            return ds;
        }
    }
    // Reached with an empty name, an unconfigured one, and an embedded source without a usable
    // Database.
    ds.folder = defaultDataFolder();
    return ds;
}

// The environment that names the ODBC configuration's files, as a resolution last saw it.
struct OdbcFilesNamed {
    std::string system, user;
    static OdbcFilesNamed now()
    {
        const char* system = std::getenv("ODBCSYSINI");
        const char* user = std::getenv("ODBCINI");
        // An unset variable is kept as an empty text, so unset and set to nothing compare as equal
        // here and in sameNow().
        return {system ? system : "", user ? user : ""};
    }
    bool sameNow() const
    {
        const char* s = std::getenv("ODBCSYSINI");
        const char* u = std::getenv("ODBCINI");
        return system == (s ? s : "") && user == (u ? u : "");
    }
};

// The last name this thread resolved from its watched configuration: it stands while no
// watched folder changed (files::changesSeen), the environment names the same files and the
// default data folder is the one it was.
struct LastResolved {
    QString name;
    DataSource ds;
    quint64 changes = 0;
    quint64 defaultFolder = 0;
    OdbcFilesNamed files;
};
// One per thread, so it needs no lock. It holds a single name: a thread that alternates between
// two sources misses each time and goes on to the shared map.
thread_local std::optional<LastResolved> t_lastResolved;
}  // namespace

DataSource resolveDataSource(const QString& name)
{
    // Both counts are taken before anything is resolved. A change that arrives during the
    // resolution makes the stored counts old, so the next call resolves again instead of keeping a
    // mixed answer.
    const std::optional<quint64> changes = files::changesSeen();
    const quint64 defaultFolder = g_defaultFolderSet.load(std::memory_order_acquire);
    if (changes && t_lastResolved && t_lastResolved->changes == *changes &&
        t_lastResolved->defaultFolder == defaultFolder && t_lastResolved->name == name && t_lastResolved->files.sameNow())
        return t_lastResolved->ds;
    const OdbcFilesNamed named = OdbcFilesNamed::now();  // before the files are looked at
    bool standing = false;
    const DataSource ds = resolveAfresh(name, standing);
    // An answer is kept only if the folders are watched, the configuration's answer stands and the
    // default folder is known. A default folder still empty may be filled in later without a new
    // count, so such an answer must not be kept.
    if (changes && standing && !defaultFolderUnknown())
        t_lastResolved = LastResolved{name, ds, *changes, defaultFolder, named};
    else
        t_lastResolved.reset();
    return ds;
}

// ---- StatementRecording --------------------------------------------------------------------

namespace {
// The recording in force, or null. It is not owned, and a newer recording takes the place of an
// older one.
std::atomic<StatementRecording*> g_recording{nullptr};

void record(QStringView text)
{
    if (StatementRecording* r = g_recording.load(std::memory_order_acquire))
        r->add(text);
}
}  // namespace

StatementRecording::StatementRecording() { g_recording.store(this, std::memory_order_release); }
StatementRecording::~StatementRecording()
{
    // The exchange clears the pointer only while it still names this recording, so the end of an
    // older one does not switch off a newer one. It needs a variable of its own because a failed
    // exchange writes the value found into it.
    StatementRecording* self = this;
    g_recording.compare_exchange_strong(self, nullptr);
}
QStringList StatementRecording::statements() const
{
    // The list is copied under the lock, so the caller can walk it while other threads go on
    // adding.
    std::lock_guard lock(mutex_);
    return statements_;
}
void StatementRecording::clear()
{
    std::lock_guard lock(mutex_);
    statements_.clear();
}
void StatementRecording::add(QStringView text)
{
    std::lock_guard lock(mutex_);
    statements_ << text.toString();
}

// ---- Connection ----------------------------------------------------------------------------

Connection::Connection() = default;
Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        // a destructor does not raise: close() has released the backend either way
    }
}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

void Connection::open(const QString& dataSource, const QString& user, const QString& password)
{
    // Closing comes first, so when the open fails the connection is closed and not still on its
    // old source.
    close();
    const DataSource ds = resolveDataSource(dataSource);
    if (automation::Transaction* tx = automation::Transaction::current()) {
        const QString key = resourceKey(ds, user);
        auto joined = std::dynamic_pointer_cast<AmbientConnection>(tx->resource(key));
        // A resource without a backend has already been committed or rolled back; it is treated
        // like none, and a new one is enlisted.
        if (!joined || !joined->backend) {
            auto backend = openBackend(ds, user, password);
            // The transaction is begun before the resource is enlisted. If begin() throws, nothing
            // has been enlisted and the new backend is released with the local pointer.
            backend->begin();
            joined = std::make_shared<AmbientConnection>(backend);
            tx->enlist(key, joined);
        }
        backend_ = joined->backend;
        // From here on close() leaves the backend's transaction alone, and begin and commit on
        // this connection only count levels.
        joined_ = true;
        joinedLevel_ = 0;
        return;
    }
    backend_ = openBackend(ds, user, password);
    joined_ = false;
}

void Connection::openConnectionString(const QString& text)
{
    close();
    // Qt's ODBC driver takes a text naming a driver or server as it is and puts "DSN=" before
    // any other, so a data source's text goes without its own "DSN=".
    QString given = text;
    const bool whole = text.contains(QStringLiteral("DRIVER="), Qt::CaseInsensitive) ||
                       text.contains(QStringLiteral("SERVER="), Qt::CaseInsensitive) ||
                       text.contains(QStringLiteral(".dsn"), Qt::CaseInsensitive);
    // Only the four characters of the prefix are cut: "DSN=Stock;UID=x" is passed on as
    // "Stock;UID=x".
    if (!whole && text.startsWith(QStringLiteral("DSN="), Qt::CaseInsensitive))
        given = text.mid(4);
    // Opened apart from the ambient transaction, so begin, commit and rollback act directly on
    // this backend.
    backend_ = detail::openOdbc(given, {}, {});
    joined_ = false;
}

void Connection::openFolder(const QString& folder)
{
    // No configuration is looked up: the folder given is the source itself.
    DataSource ds;
    ds.folder = folder;
    ds.name = folder;
    close();
    if (automation::Transaction* tx = automation::Transaction::current()) {
        // A source name that open() resolves to the same folder gives the same key, so the two
        // share one backend inside the transaction.
        const QString key = resourceKey(ds, {});
        auto joined = std::dynamic_pointer_cast<AmbientConnection>(tx->resource(key));
        if (!joined || !joined->backend) {
            auto backend = openBackend(ds, {}, {});
            backend->begin();
            joined = std::make_shared<AmbientConnection>(backend);
            tx->enlist(key, joined);
        }
        backend_ = joined->backend;
        joined_ = true;
        return;
    }
    backend_ = openBackend(ds, {}, {});
}

void Connection::close()
{
    if (!backend_)
        return;
    // Taken out of the member first, so the connection counts as closed whatever the rollback
    // does; the local pointer holds the backend until the end of this method.
    auto backend = std::move(backend_);
    backend_.reset();
    // Work left uncommitted is undone here, except on a joined backend, whose outcome belongs to
    // the ambient transaction.
    if (!joined_ && backend->inTransaction()) {
        try {
            backend->rollback();
        } catch (...) {
            // the backend closes either way, and what it did not commit with it
        }
    }
    joined_ = false;
    joinedLevel_ = 0;
}

void Connection::require() const
{
    if (!backend_)
        raise(code::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."),
              QStringLiteral("Fennrow.Connection"));
    // Handed over at each use and not once at opening, since joined connections share a backend
    // and each may have its own time-out.
    backend_->setCommandTimeout(commandTimeout_);
}

Road Connection::road() const
{
    require();
    return backend_->road();
}

RecordsetPtr Connection::execute(QStringView text, qint64* rowsAffected)
{
    require();
    // Recorded before the checks, so a recording also holds a statement that is then refused.
    record(text);
    refuseNul(text, backend_->source());
    if (backend_->road() == Road::Embedded && !beginsAsStatement(text)) {
        // A call to a known procedure runs here. For an unknown one, "exec Foo" or "Foo 1" can
        // only be meant as a call and raises an error, while "vacuum" goes on to the engine.
        if (const auto call = dialect::parseProcedureCall(text)) {
            if (findProcedure(call->database, call->procedure, backend_->currentDatabase())) {
                // A procedure call has no row count of its own to report here, so the caller gets
                // 0 and not whatever the variable held.
                if (rowsAffected)
                    *rowsAffected = 0;
                return callProcedure(*call);
            }
            // A bare word (commit, vacuum ...) is left to the engine.
            if (!call->database.isEmpty() || !call->arguments.isEmpty() || startsWithExec(text))
                raise(code::StatementFailed,
                      QStringLiteral("Could not find stored procedure '%1'.").arg(call->procedure),
                      backend_->source());
        }
    }
    // a text with a form of its own, outside any transaction whose writes the form might not see
    if (backend_->road() == Road::Embedded && !joined_ && !backend_->inTransaction())
        if (const StatementForm form = findStatementForm(text))
            if (RecordsetPtr rs = form(*this, text)) {
                if (rowsAffected)
                    *rowsAffected = 0;
                return rs;
            }
    // Reached by ordinary statements, bare words that name no procedure, texts for the ODBC road,
    // and texts whose form declined by giving null.
    RecordsetPtr rs = backend_->execute(text, rowsAffected);
    if (rs->isOpen())
        rs->attach(backend_);
    return rs;
}

RecordsetPtr Connection::executeProcedure(QStringView text)
{
    require();
    record(text);
    refuseNul(text, backend_->source());
    // On the ODBC road the procedure lives in the database, so the registered procedures are not
    // searched and the text goes out as a call escape.
    if (backend_->road() == Road::Odbc)
        return backend_->execute(detail::odbcProcedureText(text, true), nullptr);
    const auto call = dialect::parseProcedureCall(text);
    if (!call)
        raise(code::StatementFailed, QStringLiteral("Not a procedure call: %1").arg(text.toString()),
              backend_->source());
    if (!findProcedure(call->database, call->procedure, backend_->currentDatabase()))
        raise(code::StatementFailed, QStringLiteral("Could not find stored procedure '%1'.").arg(call->procedure),
              backend_->source());
    return callProcedure(*call);
}

RecordsetPtr Connection::callProcedure(const dialect::ProcedureCall& call)
{
    const RegisteredProcedure proc = lookupProcedure(call.database, call.procedure, backend_->currentDatabase());
    // The procedure gets a transaction of its own only when none is open, and then takes effect as
    // a whole or not at all. Inside another transaction it neither commits nor rolls back but
    // leaves that to the owner.
    const bool own = !backend_->inTransaction();
    if (own) {
        if (proc.access == ProcedureAccess::Reads)
            backend_->beginRead();
        else
            backend_->begin();
    }
    RecordsetPtr rs;
    // Saved because a procedure may call another on the same connection. The inner call finds the
    // transaction open, so own is false and the flag is off while it runs; the outer value must
    // come back afterwards, on success and on failure.
    const bool readsAlone = readsAlone_;
    readsAlone_ = own && proc.access == ProcedureAccess::Reads;
    try {
        rs = proc.run(*this, call.arguments);
        readsAlone_ = readsAlone;
        if (own)
            backend_->commit();
    } catch (...) {
        readsAlone_ = readsAlone;
        // The transaction may have ended already, for example inside the procedure, and then there
        // is nothing to roll back.
        if (own && backend_->inTransaction()) {
            try {
                backend_->rollback();
            } catch (...) {
                // the statement's own error is the one passed on
            }
        }
        throw;
    }
    // A procedure without a result yields a closed recordset, so callers need not check for null.
    return rs ? rs : Recordset::closed();
}

RecordsetPtr Connection::executeBound(QStringView sql, const QVariantList& params, qint64* rowsAffected)
{
    require();
    refuseNul(sql, backend_->source());  // bound values travel whole
    refuseInvalidValues(params, backend_->source());
    RecordsetPtr rs = backend_->executeBound(sql, params, rowsAffected);
    if (rs->isOpen())
        rs->attach(backend_);
    return rs;
}

RecordsetPtr Connection::executeNamed(QStringView sql, const NamedValues& values, qint64* rowsAffected)
{
    require();
    // Names are bound before anything runs, so a parameter without a value raises while the
    // database is still untouched.
    const NamedStatement b = bindNamed(sql, values);
    return executeBound(b.sql, b.values, rowsAffected);
}

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past the literal that opens at i ('...' with '' inside).
qsizetype pastLiteral(QStringView s, qsizetype i)
{
    // Starts on the opening quote and steps over doubled quotes as pairs: for 'a''b' followed by a
    // blank, from index 0, the result is 6. A literal that is not closed runs to the end of the
    // text.
    for (++i; i < s.size(); ++i) {
        if (s[i] == u'\'') {
            if (i + 1 < s.size() && s[i + 1] == u'\'')
                ++i;
            else
                return i + 1;
        }
    }
    return s.size();
}
}  // namespace

// One pass from left to right copies literals untouched and puts a "?" for each parameter, adding
// its value at the same moment, so marks and values stay in the same order. "a = :x and b = :x"
// gives two marks and the value twice, while the ':x' of a quoted text stays as it is.
NamedStatement bindNamed(QStringView text, const NamedValues& values)
{
    NamedStatement b;
    b.sql.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\'') {
            const qsizetype end = pastLiteral(text, i);
            b.sql += text.mid(i, end - i);
            i = end;
        } else if (c == u':' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == u'_') &&
                   (i == 0 || !isNameChar(text[i - 1]))) {
            // A colon gets here only before a letter or underscore and not directly after a name
            // character, so "12:30" and "a:b" are copied as they stand.
            qsizetype j = i + 1;
            while (j < text.size() && isNameChar(text[j]))
                ++j;
            const QStringView name = text.mid(i + 1, j - i - 1);
            // Case is ignored and the first match wins when a name is given twice. A value that
            // the text does not name is passed over without an error.
            const auto v = std::find_if(values.begin(), values.end(), [&](const auto& nv) {
                return QStringView(nv.first).compare(name, Qt::CaseInsensitive) == 0;
            });
            if (v == values.end())
                raise(code::StatementFailed, QStringLiteral("The parameter :%1 has no value.").arg(name),
                      QStringLiteral("Fennrow.Connection"));
            b.values << v->second;
            b.sql += u'?';
            i = j;
        } else {
            b.sql += c;
            ++i;
        }
    }
    return b;
}

void Connection::beginTransaction()
{
    require();
    if (joined_) {
        // The backend's transaction was begun when it was enlisted, so a begin here only adds a
        // level.
        ++joinedLevel_;
        return;
    }
    backend_->begin();
}

void Connection::commitTransaction()
{
    require();
    if (joined_) {
        // The check keeps an extra commit from taking the level below zero. Nothing is made
        // permanent here; that waits for the ambient transaction.
        if (joinedLevel_ > 0)
            --joinedLevel_;
        return;
    }
    backend_->commit();
}

void Connection::rollbackTransaction()
{
    require();
    if (joined_) {
        if (joinedLevel_ > 0)
            --joinedLevel_;
        // The joined connections share one backend transaction, so this part cannot be undone
        // alone. The whole is doomed instead, and its root rolls it back.
        if (automation::Transaction* tx = automation::Transaction::current())
            tx->doom();
        return;
    }
    backend_->rollback();
}

bool Connection::inTransaction() const
{
    require();
    // A joined connection answers for its own begins only: false right after open(), although the
    // backend is in a transaction, and true after beginTransaction().
    return joined_ ? joinedLevel_ > 0 : backend_->inTransaction();
}

qint64 Connection::lastIdentity()
{
    require();
    return backend_->lastIdentity();
}

qint64 Connection::lastRowCount() const
{
    require();
    return backend_->lastRowCount();
}

QString Connection::currentDatabase() const
{
    require();
    return backend_->currentDatabase();
}

}  // namespace platform::data
