// fndemo: prepares this user's demo workstation.
//   fndemo where           prints "configured DIR" or "default DIR": the data folder the
//                          workstation opens, and whether a setting names it
//   fndemo prepare DIR     adds the demo hospital's working rows (demo/hospital.sql, the desk's
//                          fee items, the patients) to the data folder DIR made with
//                          `fnschema init DIR --demo`; registers today's visits when none is
//                          waiting today and today's laboratory samples; writes RQLOGIN.ini
//                          naming the laboratory stand-in where the workstation folder has none;
//                          writes the input-code files of every dictionary of DIR into the shared
//                          folder with the input library's own writer, writes the document
//                          window's default forms into the workstation folder where missing, and
//                          sets the shared folder, the demo's pharmacies and the critical-value
//                          poll (JdLIS) where those
//                          workstation settings are empty
//   fndemo gp DIR on|off   general-practice mode with the doctor's registration desk (the hospital
//                          parameters 门诊医生站使用全科 and 全科模式时是否门诊医生站挂号)
//   fndemo charge DIR on|off  the company-clinic edition, which charges on saving (门诊医生站连队卫生室版)
#include "dictinput/inputfile.h"
#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/data/connection.h"
#include "platform/files/folders.h"
#include "platform/settings/appsettings.h"
#include "workstation/records/doctemplates.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iterator>

namespace {

// The text goes through "%s" and never serves as the format itself, so a percent sign in a path or
// an error message prints as it stands. The bytes are in the local encoding.
void print(FILE* out, const QString& line) { std::fprintf(out, "%s\n", line.toLocal8Bit().constData()); }

// Returns the exit status 2 for a wrong command line, so callers can write "return usage()".
// Failures while working return 1 instead.
int usage()
{
    std::fputs("usage: fndemo where | fndemo prepare DIR | fndemo gp DIR on|off | fndemo charge DIR on|off\n", stderr);
    return 2;
}

// Reports the folder without opening or creating it. The first word tells a caller which case
// holds and the rest of the line is the path, which may itself contain spaces. Both cases end with
// 0.
int where()
{
    const QString configured = platform::files::dataFolderSetting();
    if (!configured.isEmpty())
        print(stdout, QStringLiteral("configured ") + configured);
    else
        print(stdout, QStringLiteral("default ") + platform::files::workstationFolder() + QStringLiteral("/data"));
    return 0;
}

// Fills one workstation setting unless it already has a value. A value of blanks only counts as
// empty, since it is trimmed before the test. This lets prepare run again and again without
// overwriting what the user has chosen.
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
    // Every statement must stand being run again on the same folder: the tables filled through
    // SELECT ... WHERE NOT EXISTS test for the row themselves, the others rely on INSERT OR
    // IGNORE, which skips a row only when it clashes with a unique key. A statement added here
    // needs one of the two forms.
    static const char* const rows[] = {
        // price_list has no key: the item is added once.
        "INSERT INTO hiscomm.price_list (item_class, item_code, item_name, item_spec, units, price, "
        "prefer_price, foreigner_price, performed_by, fee_type_mask, class_on_inp_rcpt, class_on_outp_rcpt, "
        "class_on_reckoning, subj_code, class_on_mr, memo, operator, enter_date, stop_date, MediCare_Class) SELECT "
        "'H', 'G0002', '专家诊查费', '次', '次', 10.0, 10.0, 10.0, '', 0, 'H', 'H', 'H', 'H', 'H', '', '系统', "
        "'2024-01-01 00:00:00', '2999-12-30 00:00:00', '甲' WHERE NOT EXISTS (SELECT 1 FROM hiscomm.price_list "
        "WHERE item_class = 'H' AND item_code = 'G0002')",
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
    // All rows go in under one transaction. The first failing statement throws past
    // commitTransaction, and cn is destroyed on leaving the block, before the handler prints the
    // reason. The false returned then makes prepare stop with 1.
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


// Runs the statements of a rows file (each ends with ';' at the end of a line) in one transaction.
void runRows(platform::data::Connection& cn, const QString& text)
{
    // Collects lines until one ends a statement. Only a semicolon at the end of a line counts, so
    // one in the middle of a line stays part of the text, while a quoted value must not have a
    // line that ends with a semicolon.
    QString statement;
    for (const QString& line : text.split(u'\n')) {
        // Only whole comment lines are dropped. A remark behind a statement's semicolon would hide
        // the line end looked for below and join the statement with the next one.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            // The trim removes the line break and any carriage return, so the last character is
            // the semicolon, and chopped(1) takes just that off.
            cn.executeBound(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    // The last statement of the file may lack its semicolon; blank lines left at the end are not
    // run.
    if (!statement.trimmed().isEmpty())
        cn.executeBound(statement.trimmed());
}

// A row of the patient table, kept as plain C strings. Name, sex and charge type hold Chinese text
// and have to be read with fromUtf8; the birthday and the phonetic code are ASCII.
struct DemoPatient {
    const char* name;
    const char* sex;
    // Must stay in the form yyyy-MM-dd: addPatients appends a time of day to it, and
    // addTodaysVisits parses it as an ISO date to work out the age.
    const char* birthday;
    const char* chargeType;
    const char* phonetic;
};

// personno = patient id 900001 + index, card K900001 + index.
const DemoPatient kPatients[] = {
    {"王小明", "男", "1980-05-01", "自费", "WXM"}, {"李小红", "女", "1994-03-12", "自费", "LXH"},
    {"张建国", "男", "1958-08-20", "医保", "ZJG"}, {"刘芳", "女", "1965-11-02", "医保", "LF"},
    {"陈伟", "男", "1988-01-15", "自费", "CW"},     {"杨丽", "女", "1990-07-23", "自费", "YL"},
    {"赵强", "男", "1975-09-30", "医保", "ZQ"},     {"黄敏", "女", "1983-04-18", "自费", "HM"},
    {"周杰", "男", "2001-12-05", "自费", "ZJ"},     {"吴静", "女", "1979-06-11", "医保", "WJ"},
    {"徐磊", "男", "1969-02-27", "自费", "XL"},     {"孙丽娟", "女", "1992-10-09", "自费", "SLJ"},
    {"马超", "男", "1985-03-03", "公费", "MC"},     {"朱红", "女", "1972-08-08", "自费", "ZH"},
    {"胡斌", "男", "1996-05-21", "自费", "HB"},     {"郭霞", "女", "1961-01-29", "医保", "GX"},
    {"林涛", "男", "1987-11-17", "自费", "LT"},     {"何琳", "女", "1999-09-14", "自费", "HL"},
    {"高飞", "男", "1982-06-06", "自费", "GF"},     {"罗佳", "女", "1995-02-02", "自费", "LJ"},
};

// The number depends on the position in kPatients, so new patients belong at the end. Inserting
// one in the middle would shift the later numbers away from rows already stored and make the
// indexes in kVisits point to other people.
int personNo(int index) { return 900001 + index; }
QString cardNo(int index) { return QStringLiteral("K") + QString::number(personNo(index)); }

// Adds each patient to three tables: the card program's master, the card table and the medical
// record's master. The same number and card link the rows. The caller holds the transaction.
void addPatients(platform::data::Connection& cn)
{
    for (int i = 0; i < int(std::size(kPatients)); ++i) {
        const DemoPatient& p = kPatients[i];
        const QString name = QString::fromUtf8(p.name), sex = QString::fromUtf8(p.sex);
        const QString birth = QString::fromLatin1(p.birthday) + QStringLiteral(" 00:00:00");
        const QString charge = QString::fromUtf8(p.chargeType), phonetic = QString::fromLatin1(p.phonetic);
        const QString id = QString::number(personNo(i)), card = cardNo(i);
        // A patient whose personno is already there is left alone. That is the case for index 0,
        // because addDeskDemo runs first and adds 900001: this row keeps the 200 of that insert,
        // while the others start with 500. The made-up id_no has 18 characters, 8 fixed ones and
        // the index padded to 10. The phone of 900001 becomes 13800000001.
        cn.executeBound(QStringLiteral("insert into outpadm.outp_patient_master (HCard_NO, patient_id, id_no, name, "
                                       "charge_type, sex, birthday, nation, unit, phone, address, prepayments, "
                                       "prepaymentsuse, operator, create_date, name_phonetic, personno, Gms, JWS) "
                                       "select ?, ?, ?, ?, ?, ?, ?, '汉族', '示范公司', ?, '示范市健康路' || ?, 500, 500, "
                                       "'zhangs', '2024-01-01 00:00:00', ?, ?, '无', '无' where not exists (select 1 "
                                       "from outpadm.outp_patient_master where personno = ?)"),
                        {card, id, QStringLiteral("11010119") + QString::number(i).rightJustified(10, u'0'), name,
                         charge, sex, birth, QStringLiteral("1380000") + id.right(4), QString::number(i + 1), phonetic,
                         personNo(i), personNo(i)});
        // This insert and the next do not depend on the one above: where the master row was there
        // before, a missing row in these tables is still added.
        cn.executeBound(QStringLiteral("insert or ignore into outpdoctor.CardMoney_Master (Card_No, Name, Sex, "
                                       "Brithday, Card_Position, personno) values (?, ?, ?, ?, '正常', ?)"),
                        {card, name, sex, birth, personNo(i)});
        cn.executeBound(QStringLiteral("insert or ignore into medrec.patient_master (patient_id, name, Name_phonetic, "
                                       "sex, Birth_date, nation, identity_name, charge_type, unit, home_address, "
                                       "home_phone, card_no) values (?, ?, ?, ?, ?, '汉族', '一般人员', ?, '示范公司', "
                                       "'示范市健康路' || ?, ?, ?)"),
                        {id, name, phonetic, sex, birth, charge, QString::number(i + 1),
                         QStringLiteral("1380000") + id.right(4), card});
    }
}

// One registration to make for today. It holds only what differs between visits; name, sex, age
// and charge type are taken from the patient at the given index.
struct DemoVisit {
    // Used without a range check, so it has to be below the number of entries in kPatients.
    int patient;  // index into kPatients
    const char* dept;
    const char* clinicId;
    const char* clinicType;
    const char* doctor;
};

// Patients 0 to 15 come once each, which makes 16 visits; patients 16 to 19 are not registered.
// The order of the rows is the order of the registration numbers.
const DemoVisit kVisits[] = {
    {0, "0101", "0101PT", "普通号", "张三"},  {1, "0101", "0101PT", "普通号", "张三"},
    {2, "0101", "0101PT", "普通号", "张三"},  {3, "0101", "0101PT", "普通号", "张三"},
    {4, "0101", "0101PT", "普通号", "张三"},  {5, "0101", "0101PT", "普通号", "张三"},
    {6, "0101", "0101ZJ", "专家号", "张三"},  {7, "0101", "0101ZJ", "专家号", "张三"},
    {8, "0101", "0101PT", "普通号", ""},      {9, "0101", "0101PT", "普通号", ""},
    {10, "0101", "0101PT", "普通号", ""},     {11, "0101", "0101PT", "普通号", ""},
    {12, "0101", "0101PT", "普通号", "郑十"}, {13, "0101", "0101PT", "普通号", "郑十"},
    {14, "0101", "0101PT", "普通号", "郑十"}, {15, "0102", "0102PT", "普通号", "李四"},
};

// Completed years of age. For a birth on 1980-05-01 the year difference in 2024 is 44; on
// 2024-04-30 the 44th birthday is still ahead, so the result is 43, and from 2024-05-01 on it is
// 44. For a birth on 29 February, Qt's addYears gives 28 February in a common year.
int ageOn(const QDate& day, const QDate& birth)
{
    int years = day.year() - birth.year();
    if (day < birth.addYears(years))
        --years;
    return years;
}

// Today's visits, numbered yyyyMMdd0001 on, after the numbers of today already taken; none
// when a visit of today is still waiting (status 0 or 2).
int addTodaysVisits(platform::data::Connection& cn, const QDate& today)
{
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString prefix = today.toString(QStringLiteral("yyyyMMdd"));
    const auto waiting = cn.executeBound(QStringLiteral("select count(*) from outpadm.clinic_master where visit_date = ? "
                                                        "and regist_status in (0, 2)"),
                                         {day});
    // The visits made below start with status 0, so a second prepare on the same day adds none
    // until all of them have moved on to a status other than 0 and 2.
    if (waiting->value(0).toInt() > 0)
        return 0;
    // The running number starts at character 9, behind the eight digits of the date. The length
    // test keeps out numbers of another shape that happen to begin with the same date.
    const auto last = cn.executeBound(QStringLiteral("select max(cast(substr(Regist_NO, 9) as integer)) from "
                                                     "outpadm.clinic_master where Regist_NO like ? and length(Regist_NO) = 12"),
                                      {prefix + u'%'});
    // max() over no rows still gives one row, holding null, so the first visit of a day gets 0001.
    // If 202405010007 is the highest number taken, the next one is 202405010008.
    int number = last->value(0).isNull() ? 0 : last->value(0).toInt();
    // The day comes from the parameter and only the time from the clock, so the date part agrees
    // with the visit date and the number prefix even if midnight passes meanwhile.
    const QString now = QDateTime(today, QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const DemoVisit& v : kVisits) {
        const DemoPatient& p = kPatients[v.patient];
        const QString id = QString::number(personNo(v.patient)), card = cardNo(v.patient);
        const QDate birth = QDate::fromString(QString::fromLatin1(p.birthday), Qt::ISODate);
        const QString registNo = prefix + QString::number(++number).rightJustified(4, u'0');
        // Counts the patient's visits of all days, so that Visit_No continues the patient's own
        // count: three stored visits give 4. It has to run before the insert, which would
        // otherwise be counted too.
        const auto visits = cn.executeBound(
            QStringLiteral("select count(*) from outpadm.clinic_master where patient_id = ?"), {id});
        cn.executeBound(
            QStringLiteral("insert into outpadm.clinic_master (Regist_NO, visit_date, Visit_No, clinic_id, Time_Desc, "
                           "patient_id, name, sex, age, charge_type, Unit_In_Contract, First_visit, visit_dept, doctor, "
                           "regist_status, regist_date, Operator, returned_date, returned_operator, Clinic_Type, "
                           "MR_PROVIDED_FLAG, Day_Of_Week, HCard_no, hcardno) values (?, ?, ?, ?, '白天', ?, ?, ?, ?, "
                           "?, '示范公司', '0', ?, ?, 0, '1905-06-21', 'zhangs', ?, '', ?, '0', ?, ?, ?)"),
            {registNo, day, visits->value(0).toInt() + 1, QString::fromLatin1(v.clinicId), id,
             QString::fromUtf8(p.name), QString::fromUtf8(p.sex), QString::number(ageOn(today, birth)),
             QString::fromUtf8(p.chargeType), QString::fromLatin1(v.dept), QString::fromUtf8(v.doctor), now,
             QString::fromUtf8(v.clinicType), QString::number(today.dayOfWeek()), card, card});
    }
    // The caller prints this count, and 0 means that nothing was registered.
    return int(std::size(kVisits));
}

// Today's samples in the laboratory stand-in: 王小明's critical 血钾 and 李小红's normal one.
void addTodaysLabSamples(platform::data::Connection& cn, const QDate& today)
{
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    struct Sample {
        const char *ybh, *time, *reported, *patient, *name, *diagnosis, *value;
        int sex, age;
    };
    // The values are to be read against the range 3.5-5.5 written with each result: 7.2 lies above
    // it and 4.1 inside. Ages are fixed here and not worked out from kPatients.
    const Sample samples[] = {{"MZ0001", "08:30:00", "09:10:00", "P0001", "王小明", "高血压", "7.2", 1, 45},
                              {"MZ0002", "08:40:00", "09:20:00", "P0002", "李小红", "体检", "4.1", 2, 32}};
    for (const Sample& s : samples) {
        // The time is fixed, not the clock's, so preparing twice on one day builds the same rows
        // again and a unique key can turn the second set away.
        const QString taken = day + u' ' + QString::fromLatin1(s.time);
        cn.executeBound(QStringLiteral("insert or ignore into lab_db.UT_Check_Patient (ybh, Date_test, Patient_Code, "
                                       "Name, sex, age, age_flag, kind, clinic_zd, Patient_Kind, date_report, "
                                       "require_doctor, require_bm, reporter, checker) values (?, ?, ?, ?, ?, ?, '岁', "
                                       "'门诊', ?, 1, ?, '张三', '0101', '检验员', '审核员')"),
                        {QString::fromLatin1(s.ybh), taken, QString::fromLatin1(s.patient), QString::fromUtf8(s.name),
                         s.sex, s.age, QString::fromUtf8(s.diagnosis), day + u' ' + QString::fromLatin1(s.reported)});
        cn.executeBound(QStringLiteral("insert or ignore into lab_db.UT_Check_Result (Test_Date, YBH, Item_Code, "
                                       "Test_Value, Text_range, Text_Danwei, Out_Order) values (?, ?, 'K', ?, "
                                       "'3.5-5.5', 'mmol/L', 1)"),
                        {taken, QString::fromLatin1(s.ybh), QString::fromLatin1(s.value)});
    }
    // The message for the critical value carries the number and time of the first sample. Its own
    // test for an existing row keeps a repeated run from adding a second message that day. If the
    // sample's number or time changes, these texts need the same change.
    cn.executeBound(QStringLiteral("insert into lab_db.ut_system_message (date_send, ybh, flag_level) select ?, "
                                   "'MZ0001', '2' where not exists (select 1 from lab_db.ut_system_message where "
                                   "ybh = 'MZ0001' and date_send = ?)"),
                    {day + QStringLiteral(" 08:30:00"), day + QStringLiteral(" 08:30:00")});
}

// The laboratory settings: the workstation's own data source, whose folder holds lab_db.
void writeLabSettings()
{
    const QString path = platform::files::workstationFolder() + QStringLiteral("/RQLOGIN.ini");
    // A file that exists is kept whatever it contains, so a workstation set up for a real
    // laboratory keeps its connection.
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Opened without the Text flag, so the line ends are written exactly as given on every
    // platform.
    if (f.open(QIODevice::WriteOnly))
        f.write("[LIS]\r\nSqlS=mssql\r\nSqlU=\r\nSQLP=\r\nSqlDB=lab_db\r\n");
}

// The steps share one connection and one transaction, so the rows of the file, the patients, the
// visits and the samples are committed together. The day is passed in once, which keeps visits and
// samples on the same date.
bool addHospitalDemo(const QString& dataFolder, const QDate& today)
{
    // The rows are read from a Qt resource built into the program, not from the disk, so the
    // command needs no demo folder beside it.
    QFile rows(QStringLiteral(":/demo/hospital.sql"));
    if (!rows.open(QIODevice::ReadOnly)) {
        print(stderr, QStringLiteral("demo rows: the rows file is missing"));
        return false;
    }
    try {
        platform::data::Connection cn;
        cn.openFolder(dataFolder);
        cn.beginTransaction();
        runRows(cn, QString::fromUtf8(rows.readAll()));
        addPatients(cn);
        const int added = addTodaysVisits(cn, today);
        // The laboratory database is optional. Without its file the lab_db statements would have
        // no tables to work on and their error would end the whole transaction, so the samples are
        // left out.
        if (QFileInfo::exists(dataFolder + QStringLiteral("/lab_db.db")))
            addTodaysLabSamples(cn, today);
        cn.commitTransaction();
        // Printed only after the commit, so the line never announces visits that were not stored.
        if (added > 0)
            print(stdout, QStringLiteral("%1 visits registered for %2").arg(added).arg(today.toString(Qt::ISODate)));
    } catch (const platform::automation::Error& e) {
        print(stderr, QStringLiteral("demo rows: %1").arg(e.description()));
        return false;
    }
    return true;
}

// Sets hospital parameters of the data folder to "1" or "0".
int setParameters(const QString& dataFolder, const QString& state, std::initializer_list<const char*> names)
{
    // Only the exact lower-case words are accepted. The test comes before any access to the
    // folder, so a mistyped state changes nothing.
    if (state != u"on" && state != u"off")
        return usage();
    // Looks for the main database file first, so that a mistyped path is reported as such and
    // never opened.
    if (!QFileInfo::exists(dataFolder + QStringLiteral("/hiscomm.db"))) {
        print(stderr, QStringLiteral("fndemo: %1 is no data folder").arg(dataFolder));
        return 1;
    }
    try {
        platform::data::Connection cn;
        cn.openFolder(dataFolder);
        cn.beginTransaction();
        for (const char* name : names) {
            const QVariantList values{QString::fromUtf8(name), state == u"on" ? QStringLiteral("1") : QStringLiteral("0")};
            // Deleting before inserting leaves exactly one row for the name, whether there was
            // none, one or several before.
            cn.executeBound(QStringLiteral("delete from hiscomm.global_parame_setup where parame_name = ?"), {values[0]});
            cn.executeBound(QStringLiteral("insert into hiscomm.global_parame_setup (parame_name, parame_value) "
                                           "values (?, ?)"),
                            values);
            print(stdout, QStringLiteral("%1 = %2").arg(values[0].toString(), values[1].toString()));
        }
        cn.commitTransaction();
    } catch (const platform::automation::Error& e) {
        print(stderr, QStringLiteral("fndemo: %1").arg(e.description()));
        return 1;
    }
    return 0;
}

// Tells the demo hospital by its code in hospital_config. An error while opening or asking counts
// as no, so a folder that cannot be read gets no demo rows.
bool isDemoHospital(const QString& dataFolder)
{
    try {
        platform::data::Connection cn;
        cn.openFolder(dataFolder);
        return cn.executeBound(QStringLiteral("select count(*) from hiscomm.hospital_config where hospital_code = 'SFYY'"))
                   ->value(0)
                   .toInt() > 0;
    } catch (const platform::automation::Error&) {
        return false;
    }
}

int prepare(const QString& dataFolder)
{
    // The file test stands first so that isDemoHospital only opens a folder that has the database.
    if (!QFileInfo::exists(dataFolder + QStringLiteral("/hiscomm.db")) || !isDemoHospital(dataFolder)) {
        print(stderr, QStringLiteral("fndemo: %1 holds no demo hospital (fnschema init DIR --demo); nothing added")
                          .arg(dataFolder));
        // Another hospital's folder is not treated as a failure: the command says so on stderr and
        // ends with 0, having changed nothing. A script that must know the difference has to read
        // the message.
        return 0;
    }
    // Has to come before the export below: the dictionary objects are handed only the target
    // folder and not the data folder they read from.
    platform::data::setDefaultDataFolder(dataFolder);
    // The desk rows and the hospital rows are two separate transactions. When the second fails,
    // the first is already stored; running prepare again skips its rows.
    if (!addDeskDemo(dataFolder) || !addHospitalDemo(dataFolder, QDate::currentDate()))
        return 1;
    writeLabSettings();
    const QString shared = platform::files::sharedFolder();
    // One object is created for each layout, by its class name behind "Pellary.". The first
    // failure ends the command with 1, before any of the settings below are written.
    for (const pellary::InputFileLayout& layout : pellary::inputFileLayouts()) {
        try {
            platform::automation::createObject(QStringLiteral("Pellary.") + layout.className)->call(u"ExportPym", shared);
        } catch (const platform::automation::Error& e) {
            print(stderr, QStringLiteral("%1: %2 (%3)").arg(layout.className, e.description(), e.source()));
            return 1;
        }
    }
    // Set only once all dictionary files are written, so a failed export does not leave the
    // setting pointing to an incomplete folder.
    presetWhereEmpty("PubTxt", shared);
    Records::InstallDefaultTemplates(platform::files::workstationFolder());
    presetWhereEmpty("JdLIS", QStringLiteral("1"));  // the laboratory's critical values polled
    const QString west = platform::settings::getSetting(QStringLiteral("Fennrow"), QStringLiteral("Setting"),
                                                        QStringLiteral("WestCode"));
    // Code and name belong together, so the code decides for both. Without this test a user's own
    // pharmacy code with an empty name would be given the demo pharmacy's name. The Chinese
    // pharmacy below follows the same rule.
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
    // Drops the program's name, so the sizes tested below count the command word and its operands.
    // They must match exactly: a missing or an extra argument falls through to usage().
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && args[0] == u"where")
        return where();
    if (args.size() == 2 && args[0] == u"prepare")
        return prepare(args[1]);
    // Both parameters are switched together, in one transaction. Whether the last argument is on
    // or off is checked in setParameters.
    if (args.size() == 3 && args[0] == u"gp")
        return setParameters(args[1], args[2], {"门诊医生站使用全科", "全科模式时是否门诊医生站挂号"});
    if (args.size() == 3 && args[0] == u"charge")
        return setParameters(args[1], args[2], {"门诊医生站连队卫生室版"});
    return usage();
}
