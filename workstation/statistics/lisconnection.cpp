/*
 * Finds the laboratory system's settings, keeps them in four shared variables and opens a
 * connection from them. OpenLisConnection re-reads the file first, then uses the embedded database
 * when the server name resolves to one and an ODBC connection string otherwise. The string
 * builders only use what ReadLisConfig last stored, so it has to run before them. Connection
 * errors are shown with the password masked, and the caller still receives a connection object.
 */
#include "workstation/statistics/lisconnection.h"

#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/files/paths.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/machine.h"
#include "workstation/core/clinifilework.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"

#include <QFileInfo>

#include <algorithm>

namespace Common {

QString gLisServer;
QString gLisUser;
QString gLisPassword;
QString gLisDatabase;

namespace {

namespace settings = platform::settings;

// isFile also turns down a folder that happens to have the name of the file.
bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString readValue(const QString& file, const QString& key)
{
    clIniFileWork ini;
    return ini.GetINI(QStringLiteral("LIS"), key, file, QString(), 256).trimmed();
}

// An ODBC attribute value: in braces (a closing brace doubled) when it holds a character that
// would end or change the attribute, else as it is (some drivers keep braces in a file name).
QString braced(const QString& value)
{
    const bool plain = !value.isEmpty() && value.trimmed() == value &&
                       std::none_of(value.begin(), value.end(), [](QChar c) {
                           return c == u';' || c == u'{' || c == u'}' || c == u'=' || c == u'\'' || c == u'"';
                       });
    if (plain)
        return value;
    // Inner closing braces are doubled before the outer pair is added, so the final one still ends
    // the value: a}b becomes {a}}b}, a;b becomes {a;b} and an empty value becomes {}.
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

// Tells whether the machine has a data source of this name by trying to read its Driver value; a
// result of 0 means it was read, and the driver text itself is not used.
bool configuredDataSource(const QString& name)
{
    // Without this an empty name would query the ODBC.INI key itself instead of an entry below it.
    if (name.isEmpty())
        return false;
    QString driver;
    return settings::readMachineValue(settings::RootKey::LocalMachine,
                                      QStringLiteral("Software\\ODBC\\ODBC.INI\\") + name, QStringLiteral("Driver"),
                                      driver) == 0;
}

// The laboratory database on the embedded road: a data source of the machine whose driver is the
// embedded one, or the workstation's own "mssql" where the machine defines none (the workstation
// then runs on its data folder, which attaches the laboratory stand-in when it holds one).
bool embeddedLaboratory(const QString& name)
{
    const bool own = name.trimmed().compare(u"mssql", Qt::CaseInsensitive) == 0;
    // The name is resolved only if it is a defined data source or "mssql" in any case; another
    // server name stops at the first test and goes the ODBC way.
    return (configuredDataSource(name) || own) &&
           platform::data::resolveDataSource(name.trimmed()).road == platform::data::Road::Embedded;
}

QString masked(QString text)
{
    // Replacing an empty string would insert the asterisks between all the characters of the
    // message, so an empty password leaves the text alone.
    if (!gLisPassword.isEmpty())
        text.replace(gLisPassword, QStringLiteral("***"));
    return text;
}

}  // namespace

QString LisIniPath()
{
    const QString local = platform::files::joinPath(Fennrow::programFolder(), QStringLiteral("RQLOGIN.ini"));
    if (fileExists(local))
        return local;
    // The resolver may give no path, so its result is tested before it is dereferenced.
    const auto system = platform::files::resolvePath(QStringLiteral("C:\\windows\\RQLOGIN.ini"));
    if (system && fileExists(*system))
        return *system;
    return {};
}

void ReadLisConfig()
{
    const QString file = LisIniPath();
    if (file.isEmpty()) {
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, QStringLiteral("配置文件错误"),
                                    QStringLiteral("没有找到LIS配置文件RQLOGIN.ini"));
        // Returning does not stop OpenLisConnection, which goes on with the values already held.
        return;
    }
    gLisServer = readValue(file, QStringLiteral("SqlS"));
    gLisUser = readValue(file, QStringLiteral("SqlU"));
    gLisPassword = readValue(file, QStringLiteral("SQLP"));
    gLisDatabase = readValue(file, QStringLiteral("SqlDB"));
}

// Does not read the file itself; the values must have been loaded by ReadLisConfig.
QString LisConnectionString()
{
    return QStringLiteral("Provider=SQLOLEDB;Data Source =") + gLisServer + QStringLiteral(";User ID = ") + gLisUser +
           QStringLiteral(";Password=") + gLisPassword + QStringLiteral(";Initial Catalog=") + gLisDatabase;
}

QString LisOdbcConnectionString()
{
    const QString rest = QStringLiteral(";UID=") + braced(gLisUser) + QStringLiteral(";PWD=") + braced(gLisPassword) +
                         QStringLiteral(";DATABASE=") + braced(gLisDatabase);
    if (configuredDataSource(gLisServer))
        return QStringLiteral("DSN=") + braced(gLisServer) + rest;
    // The default covers a setting that does not exist; the isEmpty test below covers one that
    // exists but is blank.
    const QString driver = settings::getSetting(QString::fromUtf16(glbPublic::SettingsApp), QStringLiteral("LIS"),
                                                QStringLiteral("OdbcDriver"), QStringLiteral("FreeTDS"))
                               .trimmed();
    // With server lab1, user u, password p, database lis and no driver setting this gives
    // DRIVER=FreeTDS;SERVER=lab1;UID=u;PWD=p;DATABASE=lis.
    return QStringLiteral("DRIVER=") + braced(driver.isEmpty() ? QStringLiteral("FreeTDS") : driver) +
           QStringLiteral(";SERVER=") + braced(gLisServer) + rest;
}

std::shared_ptr<platform::data::Connection> OpenLisConnection()
{
    auto conn = std::make_shared<platform::data::Connection>();
    ReadLisConfig();
    conn->setCommandTimeout(30);
    try {
        if (embeddedLaboratory(gLisServer)) {
            conn->open(gLisServer.trimmed(), gLisUser, gLisPassword);
            // This way of opening takes no database name, so the database is selected by a
            // statement; the ODBC string carries it as DATABASE.
            if (!gLisDatabase.isEmpty())
                conn->execute(QStringLiteral("use ") + gLisDatabase);
        } else {
            conn->openConnectionString(LisOdbcConnectionString());
        }
    } catch (const platform::automation::Error& e) {
        // Also reached when the open succeeded but the use statement failed, so the caller never
        // gets a connection that is open on the wrong database. Exceptions of other types pass
        // through to the caller.
        conn->close();
        platform::seams::messageBox(nullptr, platform::seams::Icon::None, QString(),
                                    QStringLiteral("不期望的错误: ") + masked(e.description()));
    }
    return conn;
}

}  // namespace Common
