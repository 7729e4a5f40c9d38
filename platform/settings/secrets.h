#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::settings {

// Secrets kept for the current user (a remembered password): sealed with a random key in
// a file of the user's config folder that only the user may read (mode 0600). A key file
// that others could read is not used: protecting makes a new key, unprotecting finds none.

// The sealed form (random nonce + authenticated ciphertext); empty when no key is usable.
QByteArray protectSecret(const QString& secret);
// The secret back, or nullopt when the value was not sealed with this user's key, was
// altered, or no key is usable.
std::optional<QString> unprotectSecret(const QByteArray& sealed);

// The sealed secret kept (as base64) in the application-settings area.
bool storeSecret(const QString& app, const QString& section, const QString& key, const QString& secret);
std::optional<QString> loadSecret(const QString& app, const QString& section, const QString& key);

// Where the key lives.
QString secretKeyPath();

}  // namespace platform::settings
