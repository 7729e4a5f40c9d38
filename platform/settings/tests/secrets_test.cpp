/*
 * Checks that a secret can be sealed and opened again, and that anything not sealed with the
 * current key reads as absent instead of giving wrong text. The tests share one key file per user,
 * at secretKeyPath, and one of them makes it readable to others so that it is replaced. Each test
 * therefore seals its own values and relies on none from another test. The last one goes through
 * the settings area and looks at the raw file.
 */
#include "platform/settings/appsettings.h"
#include "platform/settings/secrets.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform::settings;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Gives only the permission bits, so they compare directly with 0600. A file that cannot be
// examined gives 0, which matches no expected mode.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}
}  // namespace

TEST(Secrets, RoundTripWithARandomNonce)
{
    // The empty string is a secret as well: its sealed form is not empty, and it opens to an empty
    // string, not to nullopt.
    for (const QString& secret : {u"secret-pw"_qs, u"密码123"_qs, QString()}) {
        const QByteArray sealed = protectSecret(secret);
        ASSERT_FALSE(sealed.isEmpty());
        // The check on emptiness is needed because every byte array contains the empty one.
        EXPECT_FALSE(sealed.contains(secret.toUtf8()) && !secret.isEmpty());
        EXPECT_EQ(unprotectSecret(sealed), std::optional<QString>(secret));
    }
    EXPECT_NE(protectSecret(u"same"_qs), protectSecret(u"same"_qs));
    EXPECT_EQ(modeOf(secretKeyPath()), mode_t(0600));
}

TEST(Secrets, AlteredOrForeignValuesReadAsAbsent)
{
    const QByteArray sealed = protectSecret(u"secret-pw"_qs);
    // Flips a single bit at the start, inside and at the very end; one is enough for the whole
    // value to be rejected.
    for (qsizetype i : {qsizetype(0), qsizetype(30), sealed.size() - 1}) {
        QByteArray tampered = sealed;
        tampered[i] = char(tampered[i] ^ 0x01);
        EXPECT_FALSE(unprotectSecret(tampered).has_value()) << i;
    }
    EXPECT_FALSE(unprotectSecret(sealed.left(sealed.size() - 1)).has_value());
    EXPECT_FALSE(unprotectSecret(QByteArray()).has_value());
    EXPECT_FALSE(unprotectSecret(QByteArray("secret-pw")).has_value());
    EXPECT_FALSE(unprotectSecret(QByteArray(64, 'x')).has_value());
}

TEST(Secrets, AKeyFileOthersCanReadIsNotUsed)
{
    const QByteArray before = protectSecret(u"secret-pw"_qs);
    ASSERT_EQ(modeOf(secretKeyPath()), mode_t(0600));
    // Becomes mode 0644. The key itself is unchanged, so the failure below comes from the
    // permissions alone.
    ASSERT_TRUE(QFile::setPermissions(secretKeyPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                           | QFile::ReadOther));
    EXPECT_FALSE(unprotectSecret(before).has_value());

    const QByteArray after = protectSecret(u"secret-pw"_qs);  // makes a fresh key
    EXPECT_EQ(modeOf(secretKeyPath()), mode_t(0600));
    EXPECT_EQ(unprotectSecret(after), std::optional<QString>(u"secret-pw"_qs));
    // The fresh key replaced the old one, so a value sealed earlier stays lost even though the
    // file has the right mode again.
    EXPECT_FALSE(unprotectSecret(before).has_value());
}

TEST(Secrets, StoredInTheSettingsAreaOnlyInSealedForm)
{
    const QString app = u"门诊医生站"_qs;
    ASSERT_TRUE(storeSecret(app, u"Setting"_qs, u"Pwd"_qs, u"secret-pw"_qs));
    EXPECT_EQ(loadSecret(app, u"setting"_qs, u"PWD"_qs), std::optional<QString>(u"secret-pw"_qs));

    // Searches the raw bytes of the file, since loadSecret would hide how the value is stored.
    QFile file(settingsFilePath(app));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret-pw"));

    EXPECT_FALSE(loadSecret(app, u"Setting"_qs, u"Missing"_qs).has_value());
    // Overwrites the sealed entry through the ordinary settings function, first with plain text
    // and then with text that is not base64. Both must read as no secret.
    saveSetting(app, u"Setting"_qs, u"Pwd"_qs, u"secret-pw"_qs);  // a value in clear is no secret
    EXPECT_FALSE(loadSecret(app, u"Setting"_qs, u"Pwd"_qs).has_value());
    saveSetting(app, u"Setting"_qs, u"Pwd"_qs, u"!!not base64!!"_qs);
    EXPECT_FALSE(loadSecret(app, u"Setting"_qs, u"Pwd"_qs).has_value());
}
