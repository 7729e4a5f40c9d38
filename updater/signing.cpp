/*
 * Signs files and checks signatures with libsodium's multi-part Ed25519, which signs a hash of the
 * content, so a file is read in pieces and not held whole. The secret key goes from MakeKeyPair
 * through the user's secret store to SignatureComment. Verify takes the public key as raw bytes,
 * the form ConfiguredPublicKey returns. Whatever uses libsodium here has to pass ready first.
 */
#include "updater/signing.h"

#include "platform/settings/machine.h"
#include "platform/settings/secrets.h"

#include <QFile>

#include <sodium.h>

namespace Signing {

namespace {
const QString kApp = QStringLiteral("UpDate");
const QString kSection = QStringLiteral("signing");
const QString kKey = QStringLiteral("SecretKey");
const QByteArray kPrefix = QByteArrayLiteral("ed25519ph:");

// sodium_init returns 1 when the library is already initialised, so repeated calls pass; only -1
// is a failure.
bool ready() { return sodium_init() >= 0; }

// The file's pre-hashed signing state, read in pieces.
bool hashFile(const QString& path, crypto_sign_state& state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    crypto_sign_init(&state);
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 16);
        // An empty piece alone is no failure; only a read error is.
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return false;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(piece.constData()), quint64(piece.size()));
    }
    return file.error() == QFileDevice::NoError;
}
}  // namespace

QString MakeKeyPair()
{
    if (!ready())
        return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QString secret = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sk), sizeof sk).toBase64());
    // The raw key is wiped from the stack once its base64 text exists.
    sodium_memzero(sk, sizeof sk);
    if (!platform::settings::storeSecret(kApp, kSection, kKey, secret))
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
}

QByteArray SignatureComment(const QString& path)
{
    if (!ready())
        return {};
    const std::optional<QString> secret = platform::settings::loadSecret(kApp, kSection, kKey);
    if (!secret)
        return {};
    QByteArray sk = QByteArray::fromBase64(secret->toLatin1());
    // libsodium reads a fixed number of bytes from the pointer, so a stored key of another length
    // must stop here.
    if (sk.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state state;
    unsigned char sig[crypto_sign_BYTES];
    // hashFile initialises the state, so it has to run and succeed before the signature is made;
    // the decoded key is wiped either way.
    const bool ok = hashFile(path, state) &&
                    crypto_sign_final_create(&state, sig, nullptr, reinterpret_cast<const unsigned char*>(sk.constData())) == 0;
    sodium_memzero(sk.data(), size_t(sk.size()));
    if (!ok)
        return {};
    return kPrefix + QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64();
}

std::optional<QByteArray> ConfiguredPublicKey()
{
    QString text;
    if (platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine, QString::fromUtf16(MachineKey),
                                             QString::fromUtf16(PublicKeyValue), text) != 0 ||
        text.trimmed().isEmpty())
        return std::nullopt;
    // A malformed value is still a configured key: it yields bytes that Verify refuses when their
    // length is wrong, unlike a missing or blank value, which gives none.
    return QByteArray::fromBase64(text.trimmed().toLatin1());
}

bool Verify(const QString& path, const QByteArray& comment, const QByteArray& publicKey)
{
    if (!ready() || publicKey.size() != crypto_sign_PUBLICKEYBYTES || !comment.startsWith(kPrefix))
        return false;
    QByteArray sig = QByteArray::fromBase64(comment.mid(kPrefix.size()));
    if (sig.size() != crypto_sign_BYTES)
        return false;
    crypto_sign_state state;
    return hashFile(path, state) &&
           crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(sig.data()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

}  // namespace Signing
