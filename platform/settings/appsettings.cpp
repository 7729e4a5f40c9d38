/*
 * Keeps text settings in one INI file per application under the user's config folder, finding
 * files, sections and keys without regard to case. Reads go through a cache of parsed files,
 * checked against the status of file and folder at each call and guarded by one mutex. Saves and
 * deletes empty that cache first and then work on a QSettings object of their own. Names are
 * escaped before every look-up, so escaped names are compared with escaped names.
 */
#include "platform/settings/appsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace platform::settings {
namespace {

// QSettings takes '/' and '\' as group separators; names keep them (and '%') escaped.
QString escapeName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        // '%' is escaped too, so that different names stay different: "a/b" becomes "a%2Fb", while
        // a literal "a%2Fb" becomes "a%252Fb".
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString fileNameFor(const QString& app)
{
    QString name = escapeName(app);
    // A leading dot would make the file hidden, and the listing in settingsFilePath leaves hidden
    // files out; ".app" is therefore stored as "%2Eapp.ini".
    if (name.startsWith(u'.'))
        name.replace(0, 1, QStringLiteral("%2E"));
    return name + QStringLiteral(".ini");
}

QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Fennrow");
}

// The exact name when present, else the first that differs only in case, else empty.
QString matchName(const QStringList& names, const QString& wanted)
{
    // The exact spelling goes first so that, with both "Width" and "width" present, each is still
    // reached by its own name whatever the list order.
    if (names.contains(wanted))
        return wanted;
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

std::unique_ptr<QSettings> openArea(const QString& app)
{
    auto s = std::make_unique<QSettings>(settingsFilePath(app), QSettings::IniFormat);
    s->setFallbacksEnabled(false);
    return s;
}

// The key is not checked here because deleteSetting accepts an empty one, meaning the whole
// section; reading and saving test it themselves.
bool validNames(const QString& app, const QString& section)
{
    return !app.isEmpty() && !section.isEmpty();
}

// What a file's status says of its content and place: a change of any field is a change.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // The change time shows a rewrite even when the modification time was set back afterwards.
    timespec modified{}, changed{};
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

Stamp stampOf(const QString& path)
{
    struct stat st {};
    // A failure of any kind gives the default stamp. Two failed looks compare equal, so a file
    // that stays absent is not searched for again at each read.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The settings file of each application as last read: its path (resolved against the folder
// as its stamp gives it) and its parsed content, read again when the folder or the file changed.
struct ReadArea {
    // The folder's stamp matters as well: a new file that matches the name better alters the
    // folder but not the file resolved before.
    Stamp folder, file;
    QString folderPath, path;
    std::unique_ptr<QSettings> settings;  // none when the file does not exist
};

// Guards g_read, g_fileReads and the open group inside each cached QSettings, so getSetting holds
// it to its end.
std::mutex g_readMutex;
std::map<QString, ReadArea> g_read;  // by application name
int g_fileReads = 0;

// Takes the mutex itself, which is not recursive: call it only without the lock held.
void forgetReadAreas()
{
    const std::lock_guard lock(g_readMutex);
    g_read.clear();
}

}  // namespace

QString settingsFilePath(const QString& app)
{
    const QString folder = settingsFolder();
    const QString wanted = fileNameFor(app);
    // An exact file name saves listing the folder. Otherwise "Shop" finds an existing "shop.ini",
    // and with no match the wanted name is returned for a file still to be made.
    if (QFileInfo::exists(folder + u'/' + wanted))
        return folder + u'/' + wanted;
    const QString existing = matchName(QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files), wanted);
    return folder + u'/' + (existing.isEmpty() ? wanted : existing);
}

QString getSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    if (!validNames(app, section) || key.isEmpty())
        return defaultValue;
    const std::lock_guard lock(g_readMutex);
    // An unknown application gets an empty entry here, whose empty path forces the first read.
    // Entries go by exact spelling, so "Shop" and "shop" are cached apart even when they share a
    // file.
    ReadArea& area = g_read[app];
    const QString folderPath = settingsFolder();
    // Both stamps are taken before what they describe is read. A change that slips in between then
    // differs from the stored stamp at the next call and causes another read, instead of going
    // unnoticed.
    const Stamp folder = stampOf(folderPath);
    if (area.path.isEmpty() || folderPath != area.folderPath || !(folder == area.folder) ||
        !(stampOf(area.path) == area.file)) {
        area.folderPath = folderPath;
        area.folder = folder;
        area.path = settingsFilePath(app);
        area.file = stampOf(area.path);
        // Dropped even when no file is left, so that a deleted file gives defaults and not its
        // former content.
        area.settings.reset();
        if (area.file.exists) {
            area.settings = openArea(app);
            ++g_fileReads;
        }
    }
    if (!area.settings)
        return defaultValue;
    QSettings* s = area.settings.get();
    // The returns below leave the group open. Without closing it here, childGroups would list the
    // groups inside the last section read.
    if (!s->group().isEmpty())
        s->endGroup();  // the group of the last read
    const QString group = matchName(s->childGroups(), escapeName(section));
    if (group.isEmpty())
        return defaultValue;
    s->beginGroup(group);
    const QString name = matchName(s->childKeys(), escapeName(key));
    if (name.isEmpty())
        return defaultValue;
    // An unquoted 10,20 in the file arrives as the list "10", "20" and is returned as "10,20".
    const QVariant v = s->value(name);
    // A hand-written value with commas comes back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool saveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    if (!validNames(app, section) || key.isEmpty())
        return false;
    forgetReadAreas();
    QDir().mkpath(settingsFolder());
    auto s = openArea(app);
    // An existing section keeps its spelling: saving to "main" when the file has [Main] writes
    // into [Main].
    QString group = matchName(s->childGroups(), escapeName(section));
    if (group.isEmpty())
        group = escapeName(section);
    s->beginGroup(group);
    const QString wanted = escapeName(key);
    const QStringList keys = s->childKeys();
    QString name = matchName(keys, wanted);
    if (name.isEmpty())
        name = wanted;
    for (const QString& k : keys)  // one entry per key, whatever case wrote it before
        if (k != name && k.compare(wanted, Qt::CaseInsensitive) == 0)
            s->remove(k);
    s->setValue(name, value);
    s->endGroup();
    // Writes at once, so that the status below includes a failure to write the file.
    s->sync();
    return s->status() == QSettings::NoError;
}

void deleteSetting(const QString& app, const QString& section, const QString& key)
{
    if (!validNames(app, section) || !QFileInfo::exists(settingsFilePath(app)))
        return;
    forgetReadAreas();
    auto s = openArea(app);
    const QString wantedGroup = escapeName(section);
    const QString wantedKey = escapeName(key);
    // Goes through every group instead of stopping at the first match, so sections that differ
    // only in case are all cleared. The list is a copy, which allows removal inside the loop.
    for (const QString& g : s->childGroups()) {
        if (g.compare(wantedGroup, Qt::CaseInsensitive) != 0)
            continue;
        if (key.isEmpty()) {
            s->remove(g);
            continue;
        }
        s->beginGroup(g);
        for (const QString& k : s->childKeys())
            if (k.compare(wantedKey, Qt::CaseInsensitive) == 0)
                s->remove(k);
        s->endGroup();
    }
    s->sync();
}

int settingsFileReads()
{
    const std::lock_guard lock(g_readMutex);
    return g_fileReads;
}

}  // namespace platform::settings
