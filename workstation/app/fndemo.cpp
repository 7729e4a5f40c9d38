// fndemo: prepares this user's demo workstation.
//   fndemo where           prints "configured DIR" or "default DIR": the data folder the
//                          workstation opens, and whether a setting names it
//   fndemo prepare DIR     adds the desk's demo rows to the data folder DIR, writes the input-code
//                          files of every dictionary of DIR into the shared folder with the
//                          input library's own writer, writes the document window's default
//                          forms into the workstation folder where missing, and
//                          sets the shared folder and the demo's pharmacies where those
//                          workstation settings are empty
#include "dictinput/inputfile.h"
#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/files/folders.h"
#include "platform/settings/appsettings.h"
#include "workstation/records/doctemplates.h"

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

// The desk's demo: the fee items of the internal-medicine clinics, priced, and a patient of
// the card program with an account. Rows already there are left as they are.
bool addDeskDemo(const QString& dataFolder)
{
    static const char* const rows[] = {
        "INSERT OR IGNORE INTO hiscomm.price_list (item_class, item_code, item_name, item_spec, units, price, "
        "prefer_price, foreigner_price, performed_by, fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, "
        "class_on_reckoning, subj_code, class_on_mr, memo, operator, enter_date, stop_date, MediCare_Class) VALUES "
        "('H', 'G0002', '专家诊查费', '次', '次', 10.0, 10.0, 10.0, '', 0, 'H', 'H', 'H', 'H', 'H', '', '系统', "
        "'2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲')",
        "INSERT OR IGNORE INTO outpadm.Outp_Adm_Charge_Dict (CLinic_id, Charge_Item, Sub_No, Item_Class, Item_Code, "
        "Item_Name, Item_Spec) VALUES ('0101ZJ', '挂号费', 1, 'H', 'G0001', '普通挂号费', '次'), "
        "('0101ZJ', '诊查费', 2, 'H', 'G0002', '专家诊查费', '次'), ('0101PT', '挂号费', 1, 'H', 'G0001', '普通挂号费', '次')",
        "INSERT INTO outpadm.outp_patient_master (HCard_NO, patient_id, name, sex, birthday, charge_type, "
        "prepayments, prepaymentsuse, name_phonetic, personno) SELECT 'K900001', '900001', '王小明', '男', "
        "'1980-05-01 00:00:00', '自费', 200, 200, 'WXM', 900001 WHERE NOT EXISTS (SELECT 1 FROM "
        "outpadm.outp_patient_master WHERE personno = 900001)",
        "INSERT OR IGNORE INTO outpdoctor.CardMoney_Master (Card_No, Name, Sex, Card_Position, personno) VALUES "
        "('K900001', '王小明', '男', '正常', 900001)",
    };
    try {
        platform::data::Connection cn;
        cn.openFolder(dataFolder);
        cn.beginTransaction();
        for (const char* sql : rows)
            cn.executeBound(QString::fromUtf8(sql));
        cn.commitTransaction();
    } catch (const platform::automation::Error& e) {
        print(stderr, QStringLiteral("desk demo: %1").arg(e.description()));
        return false;
    }
    return true;
}

int prepare(const QString& dataFolder)
{
    platform::data::setDefaultDataFolder(dataFolder);
    if (!addDeskDemo(dataFolder))
        return 1;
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
    Records::InstallDefaultTemplates(platform::files::workstationFolder());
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
