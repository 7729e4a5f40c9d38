/*
 * Looks up machine-wide values by root, backslash-separated subkey and name. After normalizing, a
 * subkey under the ODBC prefix is answered by the ODBC installer library, and any other by an INI
 * file through IniDocument; writing concerns the file alone. Installer look-ups switch a
 * process-wide mode, so each holds a lock for just its own call. The full list of data sources
 * comes from a runtime module through a callback.
 */
#include "platform/settings/machine.h"

#include "platform/settings/inidocument.h"
#include "platform/settings/odbcsources_p.h"
#include "platform/runtime/modules.h"
#include "platform/text/gbk.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <mutex>
#include <optional>

#include <odbcinst.h>

namespace platform::settings {
namespace {

// Ends in a backslash, which normalizeSubkey strips from the end of a subkey; the bare
// "Software\ODBC\ODBC.INI" therefore does not match and is looked up in the file.
const QString kOdbcPrefix = QStringLiteral("software\\odbc\\odbc.ini\\");
const QString kDataSourceList = QStringLiteral("ODBC Data Sources");
constexpr qsizetype kMaxTextBytes = 254;

// The configuration mode of the ODBC installer library is process-wide.
std::mutex& odbcMutex()
{
    static std::mutex m;
    return m;
}

// Reads from the system data sources only, as the local machine's keys did (or, asked, from
// the user's own only).
class SystemDsnMode {
public:
    // The lock is taken before the old mode is read, so no other holder's temporary mode can be
    // saved as the previous one. Two of these objects must not be nested in one thread, since the
    // mutex is not recursive.
    explicit SystemDsnMode(UWORD mode = ODBC_SYSTEM_DSN) : lock_(odbcMutex())
    {
        SQLGetConfigMode(&previous_);
        SQLSetConfigMode(mode);
    }
    // The destructor's body runs before lock_ is released, so the mode is restored while others
    // still wait.
    ~SystemDsnMode() { SQLSetConfigMode(previous_); }
    SystemDsnMode(const SystemDsnMode&) = delete;
    SystemDsnMode& operator=(const SystemDsnMode&) = delete;

private:
    std::lock_guard<std::mutex> lock_;
    // Stays in force if SQLGetConfigMode does not fill it in.
    UWORD previous_ = ODBC_BOTH_DSN;
};

// Takes the first n bytes as texts each ended by a NUL: "a\0b\0" gives "a" and "b", and the empty
// piece after the last NUL is dropped. A negative n gives an empty list.
QStringList splitNulList(const QByteArray& buf, int n)
{
    QStringList out;
    for (const QByteArray& part : buf.left(qMax(0, n)).split('\0'))
        if (!part.isEmpty())
            out.append(QString::fromLocal8Bit(part));
    return out;
}

QStringList systemDsnNames(UWORD configMode = ODBC_SYSTEM_DSN)
{
    QByteArray buf(64 * 1024, '\0');
    int n = 0;
    {
        SystemDsnMode mode(configMode);
        // A null section asks for the names of all sections instead of a value.
        n = SQLGetPrivateProfileString(nullptr, nullptr, "", buf.data(), int(buf.size()), "odbc.ini");
    }
    QStringList names;
    // These two sections of odbc.ini hold general entries and the list of sources; they are not
    // data sources themselves.
    for (const QString& s : splitNulList(buf, n))
        if (s.compare(u"ODBC", Qt::CaseInsensitive) != 0 && s.compare(kDataSourceList, Qt::CaseInsensitive) != 0)
            names.append(s);
    return names;
}

// Returns the name as the configuration spells it, so that the following odbcEntry call asks for
// that exact section.
std::optional<QString> systemDsnName(const QString& name)
{
    for (const QString& s : systemDsnNames())
        if (s.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

std::optional<QString> odbcEntry(const QString& dsn, const QString& name)
{
    // Passed as the default value, so that a missing entry can be told from one that is present
    // but empty.
    static const char kAbsent[] = "\001\002absent\002\001";
    const QByteArray section = dsn.toLocal8Bit();
    const QByteArray key = name.toLocal8Bit();
    QByteArray buf(4096, '\0');
    int n = 0;
    {
        SystemDsnMode mode;
        n = SQLGetPrivateProfileString(section.constData(), key.constData(), kAbsent, buf.data(), int(buf.size()),
                                       "odbc.ini");
    }
    const QByteArray got = buf.left(qMax(0, n));
    if (n < 0 || got == kAbsent)
        return std::nullopt;
    return QString::fromLocal8Bit(got);
}

// Brings spellings of a subkey to one form: "\Software/Vendor\" becomes "Software\Vendor".
QString normalizeSubkey(const QString& subkey)
{
    QString s = subkey.trimmed();
    s.replace(u'/', u'\\');
    while (s.endsWith(u'\\'))
        s.chop(1);
    while (s.startsWith(u'\\'))
        s.remove(0, 1);
    return s;
}

std::optional<QString> odbcValue(const QString& rest, const QString& name)
{
    if (rest.compare(kDataSourceList, Qt::CaseInsensitive) == 0) {
        const auto dsn = systemDsnName(name);
        if (!dsn)
            return std::nullopt;
        // A known data source without a Driver entry still counts as found, with an empty text.
        return odbcEntry(*dsn, QStringLiteral("Driver")).value_or(QString());
    }
    // Data sources have no subkeys, so anything deeper than one level is not found.
    if (rest.isEmpty() || rest.contains(u'\\'))
        return std::nullopt;
    const auto dsn = systemDsnName(rest);
    if (!dsn)
        return std::nullopt;
    return odbcEntry(*dsn, name);
}

std::optional<QString> fileValue(const QString& subkey, const QString& name)
{
    detail::IniDocument doc;
    if (!doc.load(machineSettingsPath()))
        return std::nullopt;
    const int line = doc.findKey(doc.findSection(subkey), name);
    // An entry without text passes this test and is returned as an empty value, not as missing.
    if (line < 0)
        return std::nullopt;
    return doc.valueAt(line);
}

}  // namespace

QString machineSettingsPath()
{
    const QString env = qEnvironmentVariable("FENNROW_MACHINE_SETTINGS");
    return env.isEmpty() ? QStringLiteral("/etc/fennrow/machine.ini") : env;
}

long readMachineValue(RootKey root, const QString& subkey, const QString& name, QString& out)
{
    if (root != RootKey::LocalMachine)
        return machine_error::InvalidRoot;
    const QString key = normalizeSubkey(subkey);
    std::optional<QString> value;
    // The prefix alone decides the source: an ODBC value that is missing is not looked for in the
    // file. An empty subkey matches neither branch and ends as NotFound.
    if (key.startsWith(kOdbcPrefix, Qt::CaseInsensitive))
        value = odbcValue(key.mid(kOdbcPrefix.size()), name);
    else if (!key.isEmpty())
        value = fileValue(key, name);
    if (!value)
        return machine_error::NotFound;
    // The limit counts bytes, not characters: 127 two-byte characters make 254 and pass, 128 make
    // 256 and give MoreData.
    if (text::gbkByteLength(*value) > kMaxTextBytes)
        return machine_error::MoreData;
    out = *value;
    return machine_error::Success;
}

bool writeMachineValue(const QString& subkey, const QString& name, const QString& value)
{
    const QString key = normalizeSubkey(subkey);
    // A "]" in the key would end the header early, "=" in the name would move the split between
    // name and value, and a line break would start another line.
    if (key.isEmpty() || name.trimmed().isEmpty() || key.contains(u']') || name.contains(u'=')
        || key.contains(u'\n') || name.contains(u'\n') || value.contains(u'\n') || value.contains(u'\r'))
        return false;
    const QString path = machineSettingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    detail::IniDocument doc;
    // A file that exists but cannot be read stops the write; saving the empty document would
    // replace its content with this one entry.
    if (!doc.load(path))
        return false;
    doc.setValue(key, name.trimmed(), value);
    return doc.save(path);
}

bool dataSourceExists(const QString& name) { return systemDsnName(name).has_value(); }

bool userDataSourceExists(const QString& name)
{
    for (const QString& s : systemDsnNames(ODBC_USER_DSN))
        if (s.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<DataSource> listDataSources()
{
    QList<DataSource> out;
    const auto list = reinterpret_cast<detail::ListDataSources>(
        runtime::moduleEntry(detail::OdbcSourcesModule, detail::OdbcSourcesEntry));
    // Without the module's entry the result is an empty list, the same as when there are no data
    // sources.
    if (!list)
        return out;
    // The callback is a plain function pointer and cannot capture, so the list travels through
    // context. The texts are converted to QString at once, because the module reuses its buffers.
    list(
        [](void* context, const char* name, const char* driver) {
            const QString n = QString::fromLocal8Bit(name).trimmed();
            if (!n.isEmpty())
                static_cast<QList<DataSource>*>(context)->append({n, QString::fromLocal8Bit(driver)});
        },
        &out);
    return out;
}

}  // namespace platform::settings
