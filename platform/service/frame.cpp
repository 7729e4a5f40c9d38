#include "platform/service/frame.h"

#include "platform/automation/context.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/files/changewatch.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/secrets.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace platform::service {

using namespace platform;
using automation::Error;

namespace {
const QString kSection = QStringLiteral("Connection");

QString failureText(Failure form, const QString& sql, const QString& message)
{
    const auto doubled = [&] { return platform::data::doubledQuotes(message); };  // never throws
    switch (form) {
    case Failure::Statement: return sql;
    case Failure::StatementAndMessage: return sql + QStringLiteral(" Error:") + doubled();
    case Failure::StatementTabMessage: return sql + QStringLiteral("\tError:") + doubled();
    case Failure::StatementSqlStr: return sql + QStringLiteral(" SQLstr=") + doubled();
    case Failure::Message: return message;
    case Failure::MessageOrUnknown: return message.isEmpty() ? QStringLiteral("Unknown Error") : message;
    case Failure::MessageThenStatement: return message + sql;
    }
    return message;
}

// The number and text of whatever a failing call threw.
struct Caught {
    qint32 number = automation::hr::Fail;
    QString message;
};
Caught caught(std::exception_ptr p)
{
    try {
        std::rethrow_exception(p);
    } catch (const Error& e) {
        return {e.number(), e.description()};
    } catch (const std::exception& e) {
        return {automation::hr::Fail, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        // of no known kind: the call fails with the general number and no text
        return {};
    }
}

thread_local QString t_lastStatement;

const QString kSerializable = QStringLiteral("set transaction isolation level serializable");
// Back to the session's usual isolation; the work is done (or undone) already, so a failure
// here changes nothing the caller is told.
void readCommitted(data::Connection& conn) noexcept
{
    try {
        conn.execute(QStringLiteral("set transaction isolation level read committed"));
    } catch (...) {
        // the work is done already: nothing the caller is told changes
    }
}
}  // namespace

// ---- settings and connection -----------------------------------------------------------------

ConnectionSettings ConnectionSettings::load(const ConnectionProfile& profile)
{
    const QString app = QString::fromLatin1(profile.application);
    ConnectionSettings s;
    s.commandTimeout = profile.commandTimeout;
    if (!QFileInfo::exists(settings::settingsFilePath(app))) {  // nothing set: every value its default
        s.dataSource = QStringLiteral("MSSQL");
        return s;
    }
    s.dataSource = settings::getSetting(app, kSection, QStringLiteral("DataSource"), QStringLiteral("MSSQL"));
    s.userName = settings::getSetting(app, kSection, QStringLiteral("UserName"), QString());
    s.password = settings::loadSecret(app, kSection, QStringLiteral("Password")).value_or(QString());
    if (profile.commandTimeoutSetting) {
        bool ok = false;
        const int t = settings::getSetting(app, kSection, QStringLiteral("CommandTimeout"),
                                           QString::number(profile.commandTimeout))
                          .toInt(&ok);
        if (ok && t >= 0)
            s.commandTimeout = t;
    }
    return s;
}

void ConnectionSettings::save(const ConnectionProfile& profile, const ConnectionSettings& s)
{
    const QString app = QString::fromLatin1(profile.application);
    settings::saveSetting(app, kSection, QStringLiteral("DataSource"), s.dataSource);
    settings::saveSetting(app, kSection, QStringLiteral("UserName"), s.userName);
    settings::storeSecret(app, kSection, QStringLiteral("Password"), s.password);
    if (profile.commandTimeoutSetting)
        settings::saveSetting(app, kSection, QStringLiteral("CommandTimeout"), QString::number(s.commandTimeout));
}

namespace {
// What a profile's settings were read from: the stat of the settings file, of its folder (a
// file made, renamed or removed) and of the secret key file, and the file's text while the
// file is fresh (changed within a second: a same-length edit in the same clock step keeps its
// stat; null when the file is older, or there is none).
struct SettingsOrigin {
    QString path;
    QByteArray text;
    std::array<qint64, 6> file{};
    std::array<qint64, 6> folder{};
    std::array<qint64, 6> key{};
    bool operator==(const SettingsOrigin&) const = default;
};

std::array<qint64, 6> statOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, 0, 0, 0, 0, 0};
    return {qint64(st.st_ino), qint64(st.st_dev), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
            qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_nsec) ^ (qint64(st.st_ctim.tv_sec) << 30)};
}

// True when a file of this stat (statOf) was changed less than a second ago.
bool fresh(const std::array<qint64, 6>& file)
{
    if (file[0] < 0)
        return false;  // missing: a file made later changes the stat
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - file[3]) * 1000000000 + (qint64(now.tv_nsec) - file[4]) < 1000000000;
}

SettingsOrigin originAt(const QString& path)
{
    SettingsOrigin o;
    o.path = path;
    o.file = statOf(path);
    o.folder = statOf(QFileInfo(path).absolutePath());
    o.key = statOf(settings::secretKeyPath());
    if (fresh(o.file)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            o.text = f.readAll();
    }
    return o;
}

// The settings of each profile as last read, with where they came from. A call compares the
// files (their text, a stat or two) instead of parsing them and unsealing the password again.
// A profile is told by its application (without regard to case) and its time-out rule.
struct KnownSettings {
    QByteArray application;
    bool commandTimeoutSetting = false;
    int commandTimeout = 0;
    SettingsOrigin origin;
    ConnectionSettings settings;
    std::optional<std::pair<quint64, quint64>> generations;  // of its folders, when watched
    QString fileFolder, keyFolder, keyPath;                  // the folders watched for them, the key
    bool of(const ConnectionProfile& p) const
    {
        return commandTimeoutSetting == p.commandTimeoutSetting && commandTimeout == p.commandTimeout &&
               qstricmp(application.constData(), p.application) == 0;
    }
};
std::mutex g_settingsMutex;
std::vector<KnownSettings> g_knownSettings;  // one per profile: a handful

// The generations (changewatch.h) of the folders of the settings file and the secret key,
// when both can be watched.
// A folder not made yet is watched through the nearest folder above it that is: making it
// changes that one. The folder found is kept per file while its generation stays.
std::optional<quint64> generationAt(const QString& file, QString* watched = nullptr)
{
    struct Found {
        QString folder;
        quint64 generation = 0;
    };
    static std::mutex mutex;
    static QHash<QString, Found> found;
    {
        std::unique_lock lock(mutex);
        const auto it = found.constFind(file);
        if (it != found.cend()) {
            const Found f = it.value();
            lock.unlock();
            if (files::folderGeneration(f.folder) == f.generation) {
                if (watched)
                    *watched = f.folder;
                return f.generation;
            }
        }
    }
    QString folder = QFileInfo(file).absolutePath();
    for (int up = 0; up < 4; ++up) {
        if (const auto g = files::folderGeneration(folder)) {
            std::lock_guard lock(mutex);
            found.insert(file, Found{folder, *g});
            if (watched)
                *watched = folder;
            return g;
        }
        if (QFileInfo(folder).isDir())
            return std::nullopt;  // there, but not to be watched
        folder = QFileInfo(folder).absolutePath();
    }
    return std::nullopt;
}

// The two generations, with the folders watched for them and the key's path.
struct Generations {
    std::optional<std::pair<quint64, quint64>> both;
    QString fileFolder, keyFolder, keyPath;
};

Generations generationsOf(const QString& settingsFile)
{
    Generations g;
    const auto file = generationAt(settingsFile, &g.fileFolder);
    if (!file)
        return g;
    g.keyPath = settings::secretKeyPath();
    const auto key = generationAt(g.keyPath, &g.keyFolder);
    if (key)
        g.both = std::make_pair(*file, *key);
    return g;
}

// The environment the settings' and the key's files are found by (settings folder,
// secretKeyPath), as a call last saw it.
struct PathsNamedBy {
    std::string config, home;
    bool testMode = false;
    bool operator==(const PathsNamedBy&) const = default;
};
std::optional<PathsNamedBy> pathsNamedBy()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return std::nullopt;  // the system's home is looked up: nothing to compare
    return PathsNamedBy{config ? config : "", home, QStandardPaths::isTestModeEnabled()};
}
bool sameAs(const std::optional<PathsNamedBy>& kept)
{
    if (!kept)
        return false;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return home && kept->home == home && kept->config == (config ? config : "") &&
           kept->testMode == QStandardPaths::isTestModeEnabled();
}

// The last settings this thread was given per profile from its watched folders, with the
// count of changes (files::changesSeen) before they were asked: while no change is seen and
// the environment names the same files, they stand without a look at any folder.
struct LastSettings {
    KnownSettings known;
    quint64 changes = 0;
    std::optional<PathsNamedBy> paths;
};
thread_local std::vector<LastSettings> t_lastSettings;  // a handful

void rememberForThread(const KnownSettings& k, quint64 changes, std::optional<PathsNamedBy> paths)
{
    for (LastSettings& l : t_lastSettings)
        if (l.known.of(ConnectionProfile{k.application.constData(), k.commandTimeoutSetting, k.commandTimeout})) {
            l = {k, changes, std::move(paths)};
            return;
        }
    t_lastSettings.push_back({k, changes, std::move(paths)});
}

// The profile's settings as they stand now: read again only when a file they come from changed.
ConnectionSettings currentSettings(const ConnectionProfile& profile)
{
    const std::optional<quint64> changes = files::changesSeen();
    if (changes)
        for (const LastSettings& l : t_lastSettings)
            if (l.changes == *changes && l.known.of(profile) && sameAs(l.paths))
                return l.known.settings;
    const std::optional<PathsNamedBy> paths = pathsNamedBy();  // before the key's path is made
    const QString keyPath = settings::secretKeyPath();
    std::optional<KnownSettings> kept;
    {
        std::lock_guard lock(g_settingsMutex);
        for (const KnownSettings& k : g_knownSettings)
            if (k.of(profile)) {
                // nothing changed in the folders watched since the settings were read, the key
                // is where it was: no file is looked at
                if (k.generations && k.keyPath == keyPath &&
                    files::folderGeneration(k.fileFolder) == k.generations->first &&
                    files::folderGeneration(k.keyFolder) == k.generations->second) {
                    if (changes && paths)
                        rememberForThread(k, *changes, paths);
                    return k.settings;
                }
                kept = k;
                break;
            }
    }
    if (kept && kept->generations && generationsOf(kept->origin.path).both == kept->generations)
        return kept->settings;
    if (kept && originAt(kept->origin.path) == kept->origin)
        return kept->settings;
    const QString path = settings::settingsFilePath(QString::fromLatin1(profile.application));
    const Generations generations = generationsOf(path);  // before the files are read
    const SettingsOrigin origin = originAt(path);
    KnownSettings known{QByteArray(profile.application), profile.commandTimeoutSetting, profile.commandTimeout,
                        origin, ConnectionSettings::load(profile), generations.both,
                        generations.fileFolder, generations.keyFolder, generations.keyPath};
    // kept only when nothing changed while it was read
    if (originAt(origin.path) == origin) {
        std::lock_guard lock(g_settingsMutex);
        const auto at = std::find_if(g_knownSettings.begin(), g_knownSettings.end(),
                                     [&](const KnownSettings& k) { return k.of(profile); });
        if (at != g_knownSettings.end())
            *at = known;
        else
            g_knownSettings.push_back(known);
    }
    return known.settings;
}
}  // namespace

std::shared_ptr<data::Connection> GetConnection(const ConnectionProfile& profile)
{
    // the settings' folders, the data source's and the database's: their reports taken in once
    const files::ChangeLook look;
    const ConnectionSettings s = currentSettings(profile);
    auto conn = std::make_shared<data::Connection>();
    conn->open(s.dataSource, s.userName, s.password);
    conn->setCommandTimeout(s.commandTimeout);
    return conn;
}

QString maskSecretLiterals(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(platform::data::textLiteral(secret), QStringLiteral("'***'"));
    return text;
}

// ---- optional arguments ----------------------------------------------------------------------

QString optionalText(const QVariant& v)
{
    if (!v.isValid() || automation::isNull(v))
        return QString();
    return automation::coerce(v, automation::Type::Text).toString();
}

short optionalShort(const QVariant& v) { return automation::coerce(v, automation::Type::Int16).value<short>(); }
int optionalLong(const QVariant& v) { return automation::coerce(v, automation::Type::Int32).value<int>(); }

QString checkedDate(const QDateTime& value)
{
    const QDate d = value.date();
    if (!value.isValid() || d < QDate(100, 1, 1) || d > QDate(9999, 12, 31))
        throw Error(automation::hr::Overflow, QStringLiteral("Out of present range."));
    return SqlDate(value);
}

QDateTime optionalDate(const QVariant& v)
{
    const QDateTime d = automation::coerce(v, automation::Type::Date).toDateTime();
    checkedDate(d);
    return d;
}

runtime::Currency optionalCurrency(const QVariant& v)
{
    return automation::coerce(v, automation::Type::Currency).value<runtime::Currency>();
}

// ---- statement builders ----------------------------------------------------------------------

Conditions& Conditions::add(const QVariant& arg, const QString& first, const QString& later, const QString& close)
{
    if (!given(arg))
        return *this;
    return addLiteral(arg, first, later, SqlText(optionalText(arg)), close);
}

Conditions& Conditions::addLiteral(const QVariant& arg, const QString& first, const QString& later,
                                   const QString& literal, const QString& close)
{
    if (!given(arg))
        return *this;
    if (!any_)
        sql_ += where_ + first;
    else
        sql_ += later;
    sql_ += literal + close;
    any_ = true;
    return *this;
}

Conditions& Conditions::addText(const QString& first, const QString& later)
{
    sql_ += any_ ? later : where_ + first;
    any_ = true;
    return *this;
}

SetClauses& SetClauses::add(const QVariant& arg, const QString& first, const QString& later, const QString& close)
{
    if (!given(arg))
        return *this;
    return addLiteral(arg, first, later, SqlText(optionalText(arg)), close);
}

SetClauses& SetClauses::addLiteral(const QVariant& arg, const QString& first, const QString& later,
                                   const QString& literal, const QString& close)
{
    if (!given(arg))
        return *this;
    text_ += (any_ ? later : first) + literal + close;
    any_ = true;
    return *this;
}

// ---- class tables ----------------------------------------------------------------------------

namespace {
std::mutex g_tablesMutex;
std::vector<const ClassTable*>& tables()
{
    static std::vector<const ClassTable*> all;
    return all;
}

// A registered class whose members come later.
class PendingClass : public automation::Object {
public:
    explicit PendingClass(const automation::ClassInfo* info) : info_(info) {}
    const automation::ClassInfo& classInfo() const override { return *info_; }

private:
    const automation::ClassInfo* info_;
};
}  // namespace

ClassTable::ClassTable(ConnectionProfile profile, std::span<const ClassId> classes)
    : profile_(profile), classes_(classes)
{
    std::lock_guard lock(g_tablesMutex);
    tables().push_back(this);
}

const ClassTable* ClassTable::forProgId(QStringView progId)
{
    const QStringView prefix = progId.left(progId.indexOf(u'.'));
    std::lock_guard lock(g_tablesMutex);
    for (const ClassTable* t : tables())
        if (prefix.compare(QLatin1StringView(t->profile_.application), Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

const ClassId& ClassTable::classId(const char* name) const
{
    for (const ClassId& c : classes_)
        if (qstricmp(c.name, name) == 0)
            return c;
    qFatal("unknown %s class %s", profile_.application, name);
}

std::vector<const char*> ClassTable::classNames() const
{
    std::vector<const char*> names;
    for (const ClassId& c : classes_)
        names.push_back(c.name);
    return names;
}

const automation::ClassInfo& ClassTable::plainClass(const char* name) const
{
    for (const auto& ci : plain_)
        if (ci->className().compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return *ci;
    const ClassId& id = classId(name);
    auto ci = std::make_unique<automation::ClassInfo>();
    ci->progId = prefix() + u'.' + QString::fromLatin1(id.name);
    ci->clsid = QUuid::fromString(QLatin1StringView(id.clsid));
    ci->iid = QUuid::fromString(QLatin1StringView(id.iid));
    ci->interfaceName = QStringLiteral("I") + ci->className();
    ci->transaction = id.transaction;
    const automation::ClassInfo* p = ci.get();
    ci->factory = [p] { return std::static_pointer_cast<automation::Object>(std::make_shared<PendingClass>(p)); };
    plain_.push_back(std::move(ci));
    return *plain_.back();
}

// ---- the method frame ------------------------------------------------------------------------

const QString& lastStatement() { return t_lastStatement; }

const ConnectionProfile& ServiceObject::profile() const
{
    // the class of this thread's last call: its table is found once (a class's information
    // and its table live as long as the library)
    thread_local const automation::ClassInfo* lastClass = nullptr;
    thread_local const ClassTable* lastTable = nullptr;
    if (&classInfo() == lastClass)
        return lastTable->profile();
    const ClassTable* table = ClassTable::forProgId(classInfo().progId);
    if (!table)
        qFatal("no class table for %s", qPrintable(classInfo().progId));
    lastClass = &classInfo();
    lastTable = table;
    return table->profile();
}

RecordsetPtr ServiceObject::run(const QString& sql, Failure form, Kind kind, qint64* rows, const QStringList& secrets)
{
    t_lastStatement = sql;
    automation::ObjectContext ctx(classInfo().transaction);
    std::shared_ptr<data::Connection> conn;
    RecordsetPtr rs;
    Caught failure;
    try {
        conn = GetConnection(profile());
        const bool procedure = kind == Kind::Procedure || kind == Kind::ProcedureConnected;
        rs = procedure ? conn->executeProcedure(sql) : conn->execute(sql, rows);
        switch (kind) {
        case Kind::Finder:
        case Kind::Procedure:
            rs->disconnect();
            conn->close();
            ctx.setComplete();
            return rs;
        case Kind::Connected:
        case Kind::ProcedureConnected:
            rs->keepAlive(conn);
            ctx.setComplete();
            return rs;
        case Kind::Writer:
            rs.reset();
            ctx.setComplete();
            conn->close();
            return nullptr;
        }
        return rs;
    } catch (...) {
        // the call's failure: raised below once the connection is released
        failure = caught(std::current_exception());
    }
    if (rs)
        rs->close();
    if (conn)
        conn->close();
    ctx.setAbort();
    raise(automation::failureNumber(failure.number), maskSecretLiterals(failureText(form, sql, failure.message), secrets));
}

ObjectPtr ServiceObject::find(const QString& sql, Failure form, const QStringList& secrets)
{
    return run(sql, form, Kind::Finder, nullptr, secrets);
}
ObjectPtr ServiceObject::findConnected(const QString& sql, Failure form)
{
    return run(sql, form, Kind::Connected, nullptr);
}
ObjectPtr ServiceObject::findProcedure(const QString& call, Failure form, bool connected)
{
    return run(call, form, connected ? Kind::ProcedureConnected : Kind::Procedure, nullptr);
}
void ServiceObject::write(const QString& sql, Failure form, const QStringList& secrets)
{
    run(sql, form, Kind::Writer, nullptr, secrets);
}
qint64 ServiceObject::writeCounted(const QString& sql, Failure form, const QStringList& secrets)
{
    qint64 rows = 0;
    run(sql, form, Kind::Writer, &rows, secrets);
    return rows;
}

short ServiceObject::writeNumbered(const QString& numberSql, const QString& field,
                                   const std::function<QString(short)>& insert, Failure form)
{
    QString sql = numberSql;
    t_lastStatement = sql;
    automation::ObjectContext ctx(classInfo().transaction);
    std::shared_ptr<data::Connection> conn;
    Caught failure;
    try {
        conn = GetConnection(profile());
        // An own transaction on ODBC reads the highest number serializable, so that a second
        // caller cannot insert the same one; on the embedded road beginTransaction writes at once.
        const bool serializable = !conn->isJoined() && conn->road() == data::Road::Odbc;
        if (serializable) {
            sql = kSerializable;
            conn->execute(sql);
            sql = numberSql;
        }
        conn->beginTransaction();  // joined: the ambient transaction holds it
        const short number = automation::coerce(conn->execute(sql)->value(field), automation::Type::Int16).value<short>();
        sql = insert(number);
        t_lastStatement = sql;
        conn->execute(sql);
        conn->commitTransaction();
        if (serializable)
            readCommitted(*conn);
        conn->close();
        ctx.setComplete();
        return number;
    } catch (...) {
        // the call's failure: raised below once the transaction is undone
        failure = caught(std::current_exception());
    }
    if (conn) {
        try {
            if (conn->isOpen() && conn->inTransaction())
                conn->rollbackTransaction();
        } catch (...) {
            // the call's own error is raised below; a failed rollback adds nothing
        }
        if (conn->isOpen() && !conn->isJoined() && conn->road() == data::Road::Odbc)
            readCommitted(*conn);
        conn->close();
    }
    ctx.setAbort();
    raise(automation::failureNumber(failure.number), failureText(form, sql, failure.message));
}

void ServiceObject::refuse(const QString& text)
{
    automation::ObjectContext ctx(classInfo().transaction);
    ctx.setAbort();
    raise(automation::hr::Exception, text);
}

void ServiceObject::completeWithoutStatement()
{
    automation::ObjectContext ctx(classInfo().transaction);
    ctx.setComplete();
}

}  // namespace platform::service
