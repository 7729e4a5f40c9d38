// ExportPym of every input class against a demo data folder: the dictionary services (the
// common-dictionary service and the stand-ins of the outside services) to the file.
#include "dictinput/tests/testfiles.h"
#include "platform/automation/classstore.h"
#include "platform/files/fileops.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/errors.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

using namespace pellary::testfiles;
using platform::automation::Error;
using platform::automation::ObjectPtr;
using platform::automation::createObject;
using platform::testing::automationErrorOf;

namespace {

// Every line, the last included, must end in CR LF, so the split yields one empty string too many,
// which is dropped: "a", "b" and an empty rest become two lines. An empty file gives no lines at
// all. A missing file fails the check of the ending, because bytesOf returns a marker text for it.
// Decoding comes before splitting, so later lengths count characters and not GBK bytes.
QStringList linesOf(const QString& path)
{
    const QByteArray bytes = bytesOf(path);
    if (bytes.isEmpty())
        return {};
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = platform::text::decodeGbk(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Runs the export and returns the path where its file should be. The name comes from the layout of
// the class, so it follows the layout table and not the class name.
QString exportTo(const char* className, const QString& dir)
{
    ObjectPtr o = createObject(QStringLiteral("Pellary.") + QLatin1StringView(className));
    o->call(u"ExportPym", dir);
    return dir + u'/' + layoutOf(QString::fromLatin1(className)).fileName + QStringLiteral(".txt");
}

// An outside service's rows together with the complete file they must produce, line order
// included.
struct OutsideCase {
    const char* className;
    const char* database;
    const char* rows;  // statements putting the service's rows in place
    QStringList lines;
};

// Each expected line is built from the fields padded to their widths, input code first, so a shift
// in any width shows up as a different line.
std::vector<OutsideCase> outsideCases()
{
    const QString nk = QStringLiteral("内科");
    // The first case covers several rules at once. Y002 is inserted before Y001 but comes out
    // after it, the blanks around the name are removed before padding, an indicator of 0 is
    // written as "0" and a null one adds nothing, leaving that line a character shorter. Elsewhere
    // a null input code becomes eight blanks, the unit of the equipment keeps its trailing blanks,
    // and the cost item's name of 25 characters is cut to 20.
    return {
        {"LocalPhamNameInput", "phamstorenew",
         "delete from pham_name_dict; insert into pham_name_dict values ('Y002', '阿莫西林胶囊', null, 'AMXL');"
         "insert into pham_name_dict values ('Y001', ' 青霉素 ', 0, 'QMS');",
         {P("QMS", 8) + P("Y001", 10) + P("青霉素", 40) + "0", P("AMXL", 8) + P("Y002", 10) + P("阿莫西林胶囊", 40)}},
        {"LocalSupplyInput", "phamstorenew",
         "delete from pham_supplier_catalog; insert into pham_supplier_catalog values ('S01', '华北制药', 'HBZY');",
         {P("HBZY", 8) + P("S01", 10) + P("华北制药", 40)}},
        {"LocalLogistNameInput", "hiscomm",
         "insert into logist_name_dict values ('L01', '打印纸', 1, 'DYZ'); "
         "insert into logist_name_dict values ('L02', '墨盒', null, null);",
         {P("DYZ", 8) + P("L01", 10) + P("打印纸", 40) + "1", P("", 8) + P("L02", 10) + P("墨盒", 40)}},
        {"LocalLogistSupplierInput", "hiscomm",
         "insert into logist_supplier_catalog values ('G01', '办公用品公司', 'BGYP');",
         {P("BGYP", 8) + P("G01", 10) + P("办公用品公司", 40)}},
        {"LocalMaterialNameInput", "hiscomm",
         "insert into material_name_dict values ('M000000000001X', '一次性注射器', 1, 'YCXZSQ');",
         {P("YCXZSQ", 8) + P("M000000000001X", 14) + P("一次性注射器", 40) + "1"}},
        {"LocalMaterialSupplierInput", "hiscomm",
         "insert into material_supplier_catalog values ('C01', '医疗器械厂', 'YLQXC');",
         {P("YLQXC", 8) + P("C01", 10) + P("医疗器械厂", 40)}},
        {"LocalEquipSupplierInput", "hiscomm",
         "insert into equip_supplier_catalog values ('E01', '设备公司', 'SBGS');",
         {P("SBGS", 8) + P("E01", 10) + P("设备公司", 40)}},
        {"LocalEquipNameInput", "hiscomm",
         "insert into equip_dict values ('Q01', '监护仪', '台  ', 'JHY'); "
         "insert into equip_dict values ('Q02', '呼吸机', null, 'HXJ');",
         {P("JHY", 8) + P("Q01", 10) + P("监护仪", 40) + "台  ", P("HXJ", 8) + P("Q02", 10) + P("呼吸机", 40)}},
        {"LocalCostItemInput", "hiscomm",
         "insert into cost_item_dict values ('C001', '一二三四五六七八九十一二三四五六七八九十一二三四五', 'CBXM');",
         {P("CBXM", 8) + P("C001", 10) + QStringLiteral("一二三四五六七八九十一二三四五六七八九十")}},
        {"LocalCostSubjectInput", "hiscomm", "insert into cost_subject_dict values ('01', '人员经费', 'RYJF');",
         {P("RYJF", 8) + P("01", 4) + P("人员经费", 20)}},
        {"LocalCostCalcSchmInput", "hiscomm", "insert into cost_calc_schm_dict values ('1', '按收入分摊', 'ASRFT');",
         {P("ASRFT", 8) + P("1", 2) + P("按收入分摊", 20)}},
    };
}

}  // namespace

TEST(PellaryWriter, TheOutsideServicesRowsBecomeTheirFiles)
{
    const QString data = platform::testing::makeDataFolder(true);
    const QString dir = folder(QStringLiteral("PubTxt1"));
    for (const OutsideCase& k : outsideCases()) {
        SCOPED_TRACE(k.className);
        // Rows go in just before their own export. Whole files are compared, so a leftover row
        // would fail the test; this is why the statements for phamstorenew delete before they
        // insert.
        platform::testing::runOn(data, QString::fromLatin1(k.database), QString::fromUtf8(k.rows));
        const QString path = exportTo(k.className, dir);
        EXPECT_EQ(linesOf(path), k.lines);
    }
}

TEST(PellaryWriter, AServiceWithoutRowsLeavesAnEmptyFileInPlaceOfTheOld)
{
    platform::testing::makeDataFolder(false);
    const QString dir = folder(QStringLiteral("PubTxt2"));
    // The old line proves that an export without rows still replaces the file. Leaving it would
    // keep entries on offer that the dictionary no longer has.
    writeLines(dir + QStringLiteral("/CostItem.txt"), {QStringLiteral("old line")});
    const QString path = exportTo("LocalCostItemInput", dir);
    EXPECT_EQ(bytesOf(path), QByteArray());
}

TEST(PellaryWriter, AFailingServiceRaisesUnderTheClassSourceAndKeepsTheFile)
{
    platform::testing::makeDataFolder(false);
    const QString dir = folder(QStringLiteral("PubTxt3"));
    struct Case {
        const char* className;
        const char* file;
        const char* source;
    };
    // The source cannot be worked out from the class name: LocalPhamNameInput raises under
    // InputDept.ExportPym, as LocalDeptInput does, while LocalClinicNameInput uses its own name.
    // Callers may see these texts, so they are listed one by one.
    const Case cases[] = {
        {"LocalDeptInput", "Dept", "InputDept.ExportPym"},
        {"LocalClinicNameInput", "ClinicName", "LocalClinicNameInput.ExportPym"},
        {"LocalPhamNameInput", "PhamName", "InputDept.ExportPym"},
        {"LocalCostItemInput", "CostItem", "InputCostItem.ExportPym"},
        {"LocalCostSubjectInput", "CostSubject", "InputCostSubject.ExportPym"},
        {"LocalCostCalcSchmInput", "CostCalcSchm", "InputCostCalcSchm.ExportPym"},
    };
    // No class is installed: every service creation fails.
    const QString store = platform::automation::classstore::folder();
    // The objects under test are made while their classes can still be found. Created after the
    // switch, they would fail themselves, and the error would not come from ExportPym.
    ObjectPtr objects[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i)
        objects[i] = createObject(QStringLiteral("Pellary.") + QLatin1StringView(cases[i].className));
    platform::automation::classstore::setFolder(folder(QStringLiteral("noclasses")));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.className);
        const QString path = dir + u'/' + QLatin1StringView(k.file) + QStringLiteral(".txt");
        // Any text will do, as long as the export could not have written it. Finding it afterwards
        // shows that the file is not touched until the service has delivered.
        writeLines(path, {QStringLiteral("kept")});
        const Error e = automationErrorOf([&] { objects[i]->call(u"ExportPym", dir); });
        EXPECT_EQ(e.number(), platform::automation::hr::InvalidClassString);
        EXPECT_EQ(e.source(), QString::fromLatin1(k.source));
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_EQ(bytesOf(path), QByteArray("kept\r\n"));
    }
    platform::automation::classstore::setFolder(store);

    // A folder that does not exist.
    const Error e = automationErrorOf([] {
        // Here the services work and the folder is at fault, so the number is that of the file
        // error while the source stays that of the class.
        createObject(u"Pellary.LocalCostItemInput")->call(u"ExportPym", QStringLiteral("/no/such/folder"));
    });
    EXPECT_EQ(e.number(), 76);
    EXPECT_EQ(e.source(), QStringLiteral("InputCostItem.ExportPym"));
}

TEST(PellaryWriter, ARewriteIsDatedAfterTheFileItReplaces)
{
    platform::testing::makeDataFolder(false);
    const QString dir = folder(QStringLiteral("PubTxt4"));
    const QString path = exportTo("LocalCostSubjectInput", dir);
    // The first file dated in the future stands for one written within this same second.
    const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 30);
    platform::files::setModificationTime(path, first);
    exportTo("LocalCostSubjectInput", dir);
    // A rewrite that would not be later than the old file is dated one second after it. If the old
    // file says 12:00:30 and the clock 12:00:00, the new one gets 12:00:31. TransfersFile copies
    // when the times differ, so an equal time would hide the rewrite from it.
    EXPECT_EQ(*platform::files::modificationTime(path), first.addSecs(1));
    // Both exports are empty, so the time moves on even when the contents stay the same.
    EXPECT_EQ(bytesOf(path), QByteArray());
}

// The dictionaries of the common-dictionary service: a row of each test's own among the demo's.
struct QuilletCase {
    const char* className;
    const char* rows;
    QString line;  // the test row's line
};

// The codes are picked to stand apart from the demo rows, as the insert adds to a table that
// already has some.
std::vector<QuilletCase> quilletCases()
{
    // Edge cases are spread over the rows. The country name of 30 characters is cut to 28, while
    // the department name of 20 fills its field exactly. An operation code of blanks becomes a
    // field of 16 blanks. A null indicator adds nothing and 0 adds "0". The clinic and price lines
    // start with the item class in one character, and an empty class is written as a blank so that
    // the fields behind it keep their places.
    return {
        {"LocalAreaInput", "insert into Area_Dict (Area_code, Area_name, input_code) values ('990001', '测试地区', 'CSDQ')",
         P("CSDQ", 8) + P("990001", 6) + P("测试地区", 40)},
        {"LocalCountryInput",
         "insert into Country_Dict (country_code, country_name, input_code) values ('ZZ', "
         "'一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十', 'CSGJ')",
         P("CSGJ", 8) + P("ZZ", 2) + QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八")},
        {"LocalDeptInput",
         "insert into dept_dict (dept_code, dept_name, grade, input_code) values ('9901', "
         "'一二三四五六七八九十一二三四五六七八九十', 99, 'CSKS')",
         P("CSKS", 8) + P("9901", 12) + QStringLiteral("一二三四五六七八九十一二三四五六七八九十")},
        {"LocalDiagnosisICD10",
         "insert into diagnosis_dict1 (diag_code1, diag_code2, diag_name, input_code) values ('Z99', 'Z99.1', '测试诊断', 'CSZD')",
         P("CSZD", 8) + P("Z99", 8) + P("Z99.1", 8) + P("测试诊断", 40)},
        {"LocalDisgnosisInput",
         "insert into diagnosis_dict (diagnosis_code, diagnosis_name, std_indicator, input_code) values ('T99', '测试病', null, 'CSB')",
         P("CSB", 8) + P("T99", 16) + P("测试病", 40)},
        {"LocalNationInput", "insert into Nation_Dict (Nation_code, Nation_name, input_code) values ('99', '测试族', 'CSZ')",
         P("CSZ", 8) + P("99", 2) + P("测试族", 40)},
        {"LocalOperationInput",
         "insert into operation_dict (operation_code, operation_name, std_indicator, input_code) values ('  ', '测试手术', 0, 'CSSS')",
         P("CSSS", 8) + P("", 16) + P("测试手术", 40) + "0"},
        {"LocalUnitcontractInput",
         "insert into Unit_In_Contract (Unit_code, Unit_Name, input_code) values ('U9901', '测试单位', 'CSDW')",
         P("CSDW", 8) + P("U9901", 11) + P("测试单位", 80)},
        {"LocalClinicNameInput",
         "insert into clinic_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) "
         "values ('D', 'ZZ9901', '测试项目', 1, 'CSXM', '2999-12-30')",
         "D" + P("CSXM", 8) + P("ZZ9901", 10) + P("测试项目", 200) + "1"},
        {"LocalPriceNameInput",
         "insert into price_item_name_dict (item_class, item_code, item_name, std_indicator, input_code, stop_date) "
         "values ('', 'ZZ9902', '测试价表', 0, 'CSJB', '2999-12-30')",
         " " + P("CSJB", 8) + P("ZZ9902", 10) + P("测试价表", 200) + "0"},
    };
}

TEST(PellaryWriter, TheCommonDictionariesBecomeTheirFiles)
{
    const QString data = platform::testing::makeDataFolder(true);
    const QString dir = folder(QStringLiteral("PubTxt5"));
    for (const QuilletCase& k : quilletCases()) {
        SCOPED_TRACE(k.className);
        platform::testing::runOn(data, QStringLiteral("hiscomm"), QString::fromUtf8(k.rows));
        const QString path = exportTo(k.className, dir);
        const QStringList lines = linesOf(path);
        // The demo's own rows are in the file too, so the test looks for its line among them
        // instead of comparing the whole file.
        EXPECT_TRUE(lines.contains(k.line)) << lines.join(u'\n').toStdString();
        const int width = layoutOf(QString::fromLatin1(k.className)).recordWidth();
        for (const QString& l : lines)
            EXPECT_TRUE(l.size() == width || l.size() == width + 1) << l.toStdString();
        if (QLatin1StringView(k.className) == u"LocalClinicNameInput" ||
            QLatin1StringView(k.className) == u"LocalPriceNameInput") {
            QStringList codes;
            for (const QString& l : lines)
                codes << l.mid(9, 10);
            QStringList sorted = codes;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(codes, sorted);  // by item code
        }
    }
}

TEST(PellaryWriter, ANewContractUnitFileIsCompleteForTheCopyThatFollows)
{
    const QString data = platform::testing::makeDataFolder(true);
    const QString shared = folder(QStringLiteral("PubTxt6"));
    const QString local = folder(QStringLiteral("program"));
    platform::testing::runOn(data, QStringLiteral("hiscomm"),
                             QStringLiteral("insert into Unit_In_Contract (Unit_code, Unit_Name, input_code) "
                                            "values ('U9902', '新单位', 'XDW')"));
    // The export ends its name in .txt while the copy is looked for with .TXT, so the transfer
    // also has to find its source whatever the letter case.
    const QString path = exportTo("LocalUnitcontractInput", shared);
    createObject(u"Pellary.TransfersFile")->call(u"LocalCopyUnitContract", shared, local);
    EXPECT_EQ(bytesOf(local + QStringLiteral("/UnitContract.TXT")), bytesOf(path));
    ObjectPtr unit = createObject(u"Pellary.LocalUnitcontractInput");
    // The search ignores letter case, "xdw" finding XDW, and takes the folder to read from as its
    // second argument. The result is then read from the same object.
    EXPECT_TRUE(unit->call(u"FindByPym", QStringLiteral("xdw"), local).toBool());
    // The code comes back without the blanks that fill its field of 11 characters in the file.
    EXPECT_EQ(unit->get(u"ItemCode").toString(), QStringLiteral("U9902"));
}

TEST(PellaryWriter, ALookupHoldingTheFileSeesItsRewriteWithinTheSameSecond)
{
    const QString data = platform::testing::makeDataFolder(true);
    const QString shared = folder(QStringLiteral("PubTxt7"));
    const QString local = folder(QStringLiteral("program7"));
    platform::testing::runOn(data, QStringLiteral("hiscomm"),
                             QStringLiteral("insert into Unit_In_Contract (Unit_code, Unit_Name, input_code) "
                                            "values ('U9903', '旧单位', 'JDW')"));
    const QString path = exportTo("LocalUnitcontractInput", shared);
    // Dated ahead: the rewrite below falls within this file's second.
    const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 30);
    platform::files::setModificationTime(path, first);
    ObjectPtr transfers = createObject(u"Pellary.TransfersFile");
    transfers->call(u"LocalCopyUnitContract", shared, local);
    // Remembered to prove later that the rewrite cannot be told by its size.
    const qint64 size = *platform::files::fileSize(path);

    // Both objects live through the rewrite, one reading the shared folder and the other the local
    // one. New objects made afterwards would read the file afresh and prove nothing about contents
    // already held.
    ObjectPtr onShared = createObject(u"Pellary.LocalUnitcontractInput");
    ObjectPtr onLocal = createObject(u"Pellary.LocalUnitcontractInput");
    // The first lookup makes each object read the old file; without it there would be nothing
    // outdated to replace.
    EXPECT_TRUE(onShared->call(u"FindByPym", QStringLiteral("jdw"), shared).toBool());
    EXPECT_TRUE(onLocal->call(u"FindByPym", QStringLiteral("jdw"), local).toBool());
    EXPECT_EQ(onLocal->get(u"ItemCode").toString(), QStringLiteral("U9903"));

    // The same unit under another code of the same length: a file of the same size.
    platform::testing::runOn(data, QStringLiteral("hiscomm"),
                             QStringLiteral("update Unit_In_Contract set Unit_code = 'U9904' where Unit_code = 'U9903'"));
    exportTo("LocalUnitcontractInput", shared);
    // An assertion that stops the test: with a different size, the later lookups could succeed for
    // the wrong reason.
    ASSERT_EQ(*platform::files::fileSize(path), size);
    // With the size unchanged, this one second is what sets the new file apart from the old one.
    EXPECT_EQ(*platform::files::modificationTime(path), first.addSecs(1));
    EXPECT_TRUE(onShared->call(u"FindByPym", QStringLiteral("jdw"), shared).toBool());
    EXPECT_EQ(onShared->get(u"ItemCode").toString(), QStringLiteral("U9904"));

    // The copy brings it to the program folder, where the object read the old one.
    transfers->call(u"LocalCopyUnitContract", shared, local);
    EXPECT_TRUE(onLocal->call(u"FindByPym", QStringLiteral("jdw"), local).toBool());
    EXPECT_EQ(onLocal->get(u"ItemCode").toString(), QStringLiteral("U9904"));
}
