// fnschema: makes and checks a data folder of the embedded road.
//   fnschema init DIR [--demo] [--schema SCHEMADIR]
//   fnschema check DIR [--schema SCHEMADIR]
// The schema folder holds <database>.sql (tables) and demo/<database>.sql (demo rows); it is
// found beside the program (../share/fennrow/schema) or in the source tree it was built from.
// The stand-ins of outside systems' databases (lab_db) are made with --demo only, and checked
// when the folder holds them.
#include "platform/automation/error.h"
#include "platform/data/datafolder.h"
#include "platform/data/dialect/dialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// Returns 2, so that a script can tell a wrong command line from a failed run, which gives 1.
int usage()
{
    std::fputs("usage: fnschema init DIR [--demo] [--schema SCHEMADIR]\n"
               "       fnschema check DIR [--schema SCHEMADIR]\n",
               stderr);
    return 2;
}

// A folder given by the user is taken as it is, without a look inside. The installed folder counts
// only if it holds hiscomm.sql; otherwise the path compiled into the program is used.
QString findSchemaFolder(const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/fennrow/schema");
    if (QFileInfo::exists(installed + QStringLiteral("/hiscomm.sql")))
        return QDir::cleanPath(installed);
    return QStringLiteral(FENNROW_SCHEMA_SOURCE_DIR);
}

bool readFile(const QString& path, QString* text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

// Converts to the local 8-bit encoding, since the C stream takes bytes and paths may hold
// non-ASCII characters.
void print(FILE* out, const QString& line) { std::fprintf(out, "%s\n", line.toLocal8Bit().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString schemaDir;
    const qsizetype s = args.indexOf(QStringLiteral("--schema"));
    // The options are taken out of the list first, so they may stand anywhere: "init --schema S d
    // --demo" leaves "init d". A second --schema stays in the list and ends in the usage text,
    // because more than two arguments remain.
    if (s >= 0) {
        if (s + 1 >= args.size())
            return usage();
        schemaDir = args[s + 1];
        args.remove(s, 2);
    }
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    // Demo rows belong to init alone, so check with --demo is refused.
    if (args.size() != 2 || (args[0] != u"init" && args[0] != u"check") || (demo && args[0] != u"init"))
        return usage();
    const QString folder = QDir::cleanPath(QDir(args[1]).absolutePath());
    schemaDir = findSchemaFolder(schemaDir);

    try {
        if (args[0] == u"init") {
            if (!QDir().mkpath(folder)) {
                print(stderr, QStringLiteral("fnschema: cannot create %1").arg(folder));
                return 1;
            }
            QStringList databases = platform::data::dialect::knownDatabases();
            if (demo)
                databases += platform::data::dialect::outsideDatabases();
            for (const QString& db : databases) {
                QString script;
                if (!readFile(schemaDir + u'/' + db + QStringLiteral(".sql"), &script)) {
                    print(stderr, QStringLiteral("fnschema: %1/%2.sql is missing").arg(schemaDir, db));
                    return 1;
                }
                platform::data::runScript(folder, db, script);
                QString rows;
                // Demo rows run after the script that makes their tables. The file is optional: a
                // database without one is still reported as ok.
                if (demo && readFile(schemaDir + QStringLiteral("/demo/") + db + QStringLiteral(".sql"), &rows))
                    platform::data::runScript(folder, db, rows);
                print(stdout, QStringLiteral("%1: ok").arg(db));
            }
            return 0;
        }
        QStringList problems;
        QStringList databases = platform::data::dialect::knownDatabases();
        // Outside databases join the check only if their .db file exists, whereas the known ones
        // are checked in any case.
        for (const QString& db : platform::data::dialect::outsideDatabases())
            if (QFileInfo::exists(folder + u'/' + db + QStringLiteral(".db")))
                databases << db;
        for (const QString& db : databases) {
            QString script;
            if (!readFile(schemaDir + u'/' + db + QStringLiteral(".sql"), &script)) {
                print(stderr, QStringLiteral("fnschema: %1/%2.sql is missing").arg(schemaDir, db));
                return 1;
            }
            // Problems are gathered and not returned at once, so one run covers all the databases.
            // Those without problems are reported on stdout at once; the problems follow on stderr
            // at the end and turn the exit code to 1.
            const QStringList p = platform::data::checkDatabase(folder, db, script);
            if (p.isEmpty())
                print(stdout, QStringLiteral("%1: ok").arg(db));
            problems += p;
        }
        for (const QString& p : problems)
            print(stderr, p);
        return problems.isEmpty() ? 0 : 1;
    } catch (const platform::automation::Error& e) {
        print(stderr, QStringLiteral("fnschema: %1").arg(e.description()));
        return 1;
    }
}
