// fndemo: prepares this user's demo workstation.
//   fndemo where           prints "configured DIR" or "default DIR": the data folder the
//                          workstation opens, and whether a setting names it
//   fndemo prepare DIR     writes the input-code files of every dictionary of the data folder
//                          DIR into the shared folder with the input library's own writer, and
//                          sets the shared folder and the demo's pharmacies where those
//                          workstation settings are empty
#include "dictinput/inputfile.h"
#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/files/folders.h"
#include "platform/settings/appsettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

namespace {

void print(FILE* out, const QString& line) { std::fprintf(out, "%s\n", line.toLocal8Bit().constData()); }

int usage()
{
    std::fputs("usage: fndemo where | fndemo prepare DIR\n", stderr);
    return 2;
}

int where()
{
    // The setting of platform/files/folders.cpp, read without making the folder it names.
    const QString configured = QSettings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow"))
                                   .value(QStringLiteral("Folders/Data"))
                                   .toString();
    if (!configured.isEmpty())
        print(stdout, QStringLiteral("configured ") + configured);
    else
        print(stdout, QStringLiteral("default ") + platform::files::workstationFolder() + QStringLiteral("/data"));
    return 0;
}

void presetWhereEmpty(const char* key, const QString& value)
{
    const QString app = QStringLiteral("Fennrow"), section = QStringLiteral("Setting");
    if (platform::settings::getSetting(app, section, QString::fromLatin1(key)).trimmed().isEmpty())
        platform::settings::saveSetting(app, section, QString::fromLatin1(key), value);
}

int prepare(const QString& dataFolder)
{
    platform::data::setDefaultDataFolder(dataFolder);
    const QString shared = platform::files::sharedFolder();
    for (const pellary::InputFileLayout& layout : pellary::inputFileLayouts()) {
        try {
            platform::automation::createObject(QStringLiteral("Pellary.") + layout.className)->call(u"ExportPym", shared);
        } catch (const platform::automation::Error& e) {
            print(stderr, QStringLiteral("%1: %2 (%3)").arg(layout.className, e.description(), e.source()));
            return 1;
        }
    }
    presetWhereEmpty("PubTxt", shared);
    const QString west = platform::settings::getSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"),
                                                        QStringLiteral("WestCode"));
    if (west.trimmed().isEmpty()) {
        presetWhereEmpty("WestCode", QStringLiteral("0201"));
        presetWhereEmpty("WestName", QStringLiteral("西药房"));
    }
    const QString chinese = platform::settings::getSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"),
                                                           QStringLiteral("ChineseCode"));
    if (chinese.trimmed().isEmpty()) {
        presetWhereEmpty("ChineseCode", QStringLiteral("0202"));
        presetWhereEmpty("ChineseName", QStringLiteral("中药房"));
    }
    print(stdout, QStringLiteral("dictionary files written to ") + shared);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && args[0] == u"where")
        return where();
    if (args.size() == 2 && args[0] == u"prepare")
        return prepare(args[1]);
    return usage();
}
