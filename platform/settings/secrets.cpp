/*
 * Encrypts texts with a key kept in a file of the user's config folder and stores them as Base64
 * settings. storeSecret goes through protectSecret to saveSetting, and loadSecret returns from
 * getSetting through unprotectSecret. Only sealing may create the key file; opening needs the
 * existing one. Once the key is replaced, texts sealed with the old one can no longer be opened.
 */
#include "platform/settings/secrets.h"

#include "platform/settings/appsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::settings {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
    Key key{};
    bool valid = false;
    KeyHolder() = default;
    // Copying is ruled out so that the key has one place in memory to wipe.
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

std::mutex& keyMutex()
{
    static std::mutex m;
    return m;
}

bool sodiumReady()
{
    // Initialized once, even with several threads; sodium_init returns 1 when the library was
    // already set up, which counts as success. It must come before the other libsodium calls here.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key when the file is a regular file of ours, not reachable by anyone else.
// Returns false for a missing file, and also sets unsafe for one that must not be trusted.
bool readKey(const QByteArray& path, KeyHolder& out, bool& unsafe)
{
    unsafe = false;
    // With O_NOFOLLOW a symbolic link at this path fails to open, and the error is not ENOENT, so
    // it is reported as unsafe and not as missing.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unsafe = errno != ENOENT;
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor, so the tests and the read concern the same file even if the
    // path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
              && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && st.st_size == qint64(out.key.size());
    if (ok)
        ok = ::read(fd, out.key.data(), out.key.size()) == ssize_t(out.key.size());
    ::close(fd);
    unsafe = !ok;
    out.valid = ok;
    return ok;
}

// Makes a new key file atomically with mode 0600; another process's key made at the same
// moment wins and is read instead.
bool createKey(const QByteArray& path, KeyHolder& out)
{
    // The process id keeps processes apart, and loadKey's mutex keeps threads apart. A leftover
    // from an earlier process with the same id is removed, or O_EXCL would refuse the name.
    const QByteArray temp = path + ".new." + QByteArray::number(qint64(::getpid()));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    randombytes_buf(out.key.data(), out.key.size());
    // fchmod sets the mode whatever the umask, and fsync comes before the link, so the final name
    // is not given to a key still unwritten.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0
                         && ::write(fd, out.key.data(), out.key.size()) == ssize_t(out.key.size())
                         && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(temp.constData());
        return false;
    }
    // link fails when the name exists, where a rename would overwrite a key another process may
    // already have used.
    const bool linked = ::link(temp.constData(), path.constData()) == 0;
    // Saved because the unlink that follows may change errno.
    const int linkErrno = errno;
    ::unlink(temp.constData());
    if (linked) {
        out.valid = true;
        return true;
    }
    bool unsafe = false;
    return linkErrno == EEXIST && readKey(path, out, unsafe);
}

bool loadKey(KeyHolder& key, bool create)
{
    if (!sodiumReady())
        return false;
    std::lock_guard lock(keyMutex());
    const QByteArray path = QFile::encodeName(secretKeyPath());
    bool unsafe = false;
    if (readKey(path, key, unsafe))
        return true;
    if (!create)
        return false;
    // If the old file stayed, the link in createKey would fail with EEXIST and readKey would
    // refuse the same file again.
    if (unsafe && ::unlink(path.constData()) != 0)  // a key others could read is spent
        return false;
    QDir().mkpath(QFileInfo(secretKeyPath()).absolutePath());
    return createKey(path, key);
}

}  // namespace

QString secretKeyPath()
{
    // The config folder follows $XDG_CONFIG_HOME, $HOME and Qt's test mode alone, so the path
    // is made again only when one of them changed (without a home the system's is looked up).
    struct Made {
        std::string config, home;
        bool testMode = false;
        QString path;
    };
    static std::mutex mutex;
    static std::optional<Made> made;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const bool testMode = QStandardPaths::isTestModeEnabled();
    // Without a home in the environment the path is worked out at every call and not kept.
    const bool kept = home && *home;
    if (kept) {
        std::lock_guard lock(mutex);
        if (made && made->home == home && made->config == (config ? config : "") && made->testMode == testMode)
            return made->path;
    }
    // Worked out without the lock; two threads may both do it, and the later result simply
    // replaces the earlier.
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Fennrow/secret.key");
    if (kept) {
        std::lock_guard lock(mutex);
        made = Made{config ? config : "", home, testMode, path};
    }
    return path;
}

QByteArray protectSecret(const QString& secret)
{
    KeyHolder key;
    if (!loadKey(key, true))
        return {};
    QByteArray plain = secret.toUtf8();
    // The layout is nonce, authentication code, encrypted text: 24 + 16 bytes plus the UTF-8
    // length, so "hello" gives 45. Even an empty secret gives 40, which leaves an empty result
    // free to mean failure.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A new nonce each time makes the same text seal differently. It is not secret and travels in
    // front for unprotectSecret to use.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce, key.key.data());
    sodium_memzero(plain.data(), std::size_t(plain.size()));
    return sealed;
}

std::optional<QString> unprotectSecret(const QByteArray& sealed)
{
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything under 40 bytes would make the text length below negative; exactly 40 can open to an
    // empty text.
    if (sealed.size() < overhead)
        return std::nullopt;
    KeyHolder key;
    if (!loadKey(key, false))
        return std::nullopt;
    QByteArray plain(sealed.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    // Fails when the data was altered or sealed with another key, so no partly decoded text gets
    // out.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce, key.key.data())
        != 0)
        return std::nullopt;
    QString result = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), std::size_t(plain.size()));
    return result;
}

bool storeSecret(const QString& app, const QString& section, const QString& key, const QString& secret)
{
    const QByteArray sealed = protectSecret(secret);
    if (sealed.isEmpty())
        return false;
    return saveSetting(app, section, key, QString::fromLatin1(sealed.toBase64()));
}

// A missing setting, broken Base64 and a text that does not open all give nullopt, so the caller
// cannot tell them apart.
std::optional<QString> loadSecret(const QString& app, const QString& section, const QString& key)
{
    const QString stored = getSetting(app, section, key);
    if (stored.isEmpty())
        return std::nullopt;
    // Stops at an invalid character, where the default decoding would skip it and go on with
    // different bytes.
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return unprotectSecret(decoded.decoded);
}

}  // namespace platform::settings
