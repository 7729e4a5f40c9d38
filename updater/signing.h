#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Signed program files. A publisher that has a signing key (made by the tool download-keys,
// kept sealed in the publisher's own secret store) signs each program file it publishes; the
// signature travels as the archive's comment. A workstation whose machine settings hold the
// publisher's public key installs only a file whose signature verifies. Without a configured
// key the archive's own checks (one entry, size, CRC) are all that hold.
namespace Signing {

// The machine settings' key and value of the publisher's public key (base64).
inline constexpr char16_t MachineKey[] = u"Software\\Fennrow\\UpDate";
inline constexpr char16_t PublicKeyValue[] = u"PublicKey";

// A new key pair: the secret key is stored sealed for the current user, the public key
// returned as base64 (empty when it could not be stored).
QString MakeKeyPair();

// The archive comment that signs the file with this user's signing key; empty when the user
// has none.
QByteArray SignatureComment(const QString& path);

// The public key the machine settings hold (raw bytes), or none.
std::optional<QByteArray> ConfiguredPublicKey();

// Whether the comment is a valid signature of the file by the key.
bool Verify(const QString& path, const QByteArray& comment, const QByteArray& publicKey);

}  // namespace Signing
