/*
 * Builds throwaway databases for tests by running the checkout's SQL scripts into a new folder,
 * one script per name in a fixed list. The new folder then becomes the process's default, so the
 * last call decides where code without an explicit folder works.
 */
#include "platform/testing/datafolder.h"

#include "platform/data/connection.h"
#include "platform/data/datafolder.h"
#include "platform/testing/testenv.h"

#include <QDir>
#include <QFile>
#include <atomic>

namespace platform::testing {
namespace {
const QStringList kDatabases = {QStringLiteral("hiscomm"),      QStringLiteral("outpdoctor"), QStringLiteral("outpadm"),
                                QStringLiteral("outpbill"),     QStringLiteral("phamstorenew"), QStringLiteral("medrec"),
                                QStringLiteral("exam"),         QStringLiteral("ordadm"),     QStringLiteral("member")};

// A missing file reads as empty text, which is how a database without demo rows gets skipped.
QString readScript(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
}  // namespace

QString makeDataFolder(bool demo)
{
    static std::atomic<int> counter{0};
    // The counter starts at 1 and is atomic, giving data1, data2 and so on even across threads.
    const QString folder = homeDir() + QStringLiteral("/data%1").arg(++counter);
    QDir().mkpath(folder);
    const QString schema = sourceDir() + QStringLiteral("/schema");
    for (const QString& db : kDatabases) {
        // The schema runs first because the demo rows need its tables.
        platform::data::runScript(folder, db, readScript(schema + u'/' + db + QStringLiteral(".sql")));
        if (demo) {
            const QString rows = readScript(schema + QStringLiteral("/demo/") + db + QStringLiteral(".sql"));
            if (!rows.isEmpty())
                platform::data::runScript(folder, db, rows);
        }
    }
    platform::data::setDefaultDataFolder(folder);
    return folder;
}

void runOn(const QString& folder, const QString& database, const QString& script)
{
    platform::data::runScript(folder, database, script);
}

}  // namespace platform::testing
