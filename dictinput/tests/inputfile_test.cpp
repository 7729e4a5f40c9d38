// The dictionary input-code files: layouts, the fixed-width codec and the file names.
#include "dictinput/inputfile.h"
#include "platform/automation/variant.h"
#include "platform/testing/testenv.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using pellary::InputFileLayout;
using platform::automation::null;

namespace {

// Turns an unknown class name into an exception that carries the name, so a misspelling in a test
// stops it with that name shown instead of ending in a null dereference. Callers can therefore use
// the reference without checking it.
const InputFileLayout& layoutOf(const char* className)
{
    const InputFileLayout* l = pellary::findInputFileLayout(QString::fromLatin1(className));
    if (!l)
        throw std::runtime_error(className);
    return *l;
}

// text filled with blanks to width characters (the expectation is written with it).
QString P(const char* text, int width) { return QString::fromUtf8(text).leftJustified(width, u' '); }

// A file that cannot be opened gives a marker text and not an empty array, because an empty array
// is also what an existing file of zero bytes gives. A byte comparison thus fails visibly when
// nothing was written.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Creates the folder on each call, which does nothing if it already stands. The tests share it, so
// a file written by one may be overwritten by the next.
QString folder()
{
    const QString dir = platform::testing::homeDir() + QStringLiteral("/PubTxt");
    QDir().mkpath(dir);
    return dir;
}

// Goes through the same name resolution as the code under test, with the layout's writer name. If
// no path comes back, the result is an empty string.
QString pathOf(const InputFileLayout& l)
{
    return pellary::inputFilePath(folder(), l.fileName, QStringLiteral(".txt")).value_or(QString());
}

// One row per layout: values go in as the layout orders its fields, with the trailing value last
// where one is given. The expected line and the expected reading are kept apart because trimming,
// cutting and the width of the trailing column make them differ.
struct LayoutCase {
    const char* className;
    QVariantList values;
    QString line;          // as it stands in the file, decoded
    QStringList readBack;  // what the look-up reads from it
    // May be shorter than what was written. The equipment unit goes into the line with all six
    // characters, blank included, but only the first four are read back.
    QString trailing;
};

// 35 characters, chosen to lie between the 28 columns in which the country name is written and the
// 40 in which it is read, so that both widths show in the results.
const QString k35 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五");

// The expected lines are put together from literal widths and not from the layout table, so a
// wrong width in the table cannot confirm itself.
std::vector<LayoutCase> layoutCases()
{
    // Five characters longer than the 200 columns of the name field, so the clinic case also shows
    // the cut and that the flag still lands directly behind it.
    const QString name200 = QString(205, u'药');
    return {
        {"LocalAreaInput", {"BJ", 110000, "北京"}, P("BJ", 8) + "110000" + P("北京", 40), {"BJ", "110000", "北京"}, ""},
        {"LocalClinicNameInput", {" a ", "ZLF", "C001", name200, "1"},
         "a" + P("ZLF", 8) + P("C001", 10) + name200.left(200) + "1", {"a", "ZLF", "C001", name200.left(200)}, "1"},
        {"LocalCountryInput", {"ZG", "CN", k35}, P("ZG", 8) + "CN" + k35.left(28), {"ZG", "CN", k35.left(28)}, ""},
        {"LocalDeptInput", {"  NK", "0101  ", "  内 科  "}, P("NK", 8) + P("0101", 12) + P("内 科", 20),
         {"NK", "0101", "内 科"}, ""},
        {"LocalDiagnosisICD10", {"GXY", "I10", "I10.x01", "高血压"},
         P("GXY", 8) + P("I10", 8) + P("I10.x01", 8) + P("高血压", 40), {"GXY", "I10", "I10.x01", "高血压"}, ""},
        {"LocalDisgnosisInput", {"GXY", "D001", "高血压", null()}, P("GXY", 8) + P("D001", 16) + P("高血压", 40),
         {"GXY", "D001", "高血压"}, ""},
        {"LocalLogistNameInput", {"BZ", "L01", "白纸", "0"}, P("BZ", 8) + P("L01", 10) + P("白纸", 40) + "0",
         {"BZ", "L01", "白纸"}, "0"},
        {"LocalLogistSupplierInput", {"HX", "S01", "华兴"}, P("HX", 8) + P("S01", 10) + P("华兴", 40),
         {"HX", "S01", "华兴"}, ""},
        {"LocalMaterialNameInput", {"SS", "M0000000000001", "纱布", " "},
         P("SS", 8) + "M0000000000001" + P("纱布", 40) + " ", {"SS", "M0000000000001", "纱布"}, " "},
        {"LocalMaterialSupplierInput", {"YL", "S02", "医疗器械厂"}, P("YL", 8) + P("S02", 10) + P("医疗器械厂", 40),
         {"YL", "S02", "医疗器械厂"}, ""},
        {"LocalNationInput", {"HZ", "01", "汉族"}, P("HZ", 8) + "01" + P("汉族", 40), {"HZ", "01", "汉族"}, ""},
        {"LocalOperationInput", {"LWQC", null(), "阑尾切除术", "1"}, P("LWQC", 8) + P("", 16) + P("阑尾切除术", 40) + "1",
         {"LWQC", "", "阑尾切除术"}, "1"},
        {"LocalPhamNameInput", {"ASPL", "P0001", "阿司匹林", "1"}, P("ASPL", 8) + P("P0001", 10) + P("阿司匹林", 40) + "1",
         {"ASPL", "P0001", "阿司匹林"}, "1"},
        {"LocalPriceNameInput", {"", "GHF", "G01", "挂号费", "0"}, " " + P("GHF", 8) + P("G01", 10) + P("挂号费", 200) + "0",
         {"", "GHF", "G01", "挂号费"}, "0"},
        {"LocalSupplyInput", {"GY", "D01", "国药"}, P("GY", 8) + P("D01", 10) + P("国药", 40), {"GY", "D01", "国药"}, ""},
        {"LocalUnitcontractInput", {"ZGYD", "U0000000001", "中国移动"}, P("ZGYD", 8) + "U0000000001" + P("中国移动", 80),
         {"ZGYD", "U0000000001", "中国移动"}, ""},
        {"LocalEquipSupplierInput", {"YY", "E0001", "医仪"}, P("YY", 8) + P("E0001", 10) + P("医仪", 40),
         {"YY", "E0001", "医仪"}, ""},
        {"LocalEquipNameInput", {"XDTJ", "E01", "心电图机", " 台套件组件"},
         P("XDTJ", 8) + P("E01", 10) + P("心电图机", 40) + " 台套件组件", {"XDTJ", "E01", "心电图机"}, " 台套件"},
        {"LocalCostItemInput", {"RGF", "C01", "人工费"}, P("RGF", 8) + P("C01", 10) + P("人工费", 20),
         {"RGF", "C01", "人工费"}, ""},
        {"LocalCostSubjectInput", {"ZJ", "0001", "折旧"}, P("ZJ", 8) + "0001" + P("折旧", 20), {"ZJ", "0001", "折旧"}, ""},
        {"LocalCostCalcSchmInput", {"JC", "01", "基础方案"}, P("JC", 8) + "01" + P("基础方案", 20),
         {"JC", "01", "基础方案"}, ""},
    };
}

}  // namespace

// The record width is the sum of the fixed fields without the trailing one. For the clinic names
// that is 1 + 8 + 10 + 200 = 219, although a line with its flag has 220 characters.
TEST(PellaryInputFile, TwentyOneLayoutsWithTheirWidths)
{
    const auto& all = pellary::inputFileLayouts();
    ASSERT_EQ(all.size(), 21u);
    struct Width {
        const char* className;
        int record;
    };
    for (const Width& w : {Width{"LocalAreaInput", 54}, Width{"LocalClinicNameInput", 219},
                           Width{"LocalCountryInput", 38}, Width{"LocalDeptInput", 40},
                           Width{"LocalDiagnosisICD10", 64}, Width{"LocalDisgnosisInput", 64},
                           Width{"LocalLogistNameInput", 58}, Width{"LocalMaterialNameInput", 62},
                           Width{"LocalPriceNameInput", 219}, Width{"LocalUnitcontractInput", 99},
                           Width{"LocalEquipNameInput", 58}, Width{"LocalCostSubjectInput", 32},
                           Width{"LocalCostCalcSchmInput", 30}})
        EXPECT_EQ(layoutOf(w.className).recordWidth(), w.record) << w.className;
    // Asking for the index one past the last fixed field gives the start of the trailing column,
    // counted from 0. Four fields end at 219 characters, so the flag has offset 219.
    EXPECT_EQ(layoutOf("LocalClinicNameInput").startOf(4), 219);  // std_indicator in column 220
    EXPECT_EQ(layoutOf("LocalDisgnosisInput").startOf(3), 64);    // column 65
}

// Checks each layout in three steps: the encoded text, the bytes on disk and the records read
// back. Two equal records are written so that the line end between them and the one after the last
// are both covered.
TEST(PellaryInputFile, EachLayoutIsWrittenAndReadByteExact)
{
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.className);
        const InputFileLayout& l = layoutOf(c.className);
        EXPECT_EQ(pellary::encodeRecord(l, c.values), c.line);

        const QString path = pathOf(l);
        ASSERT_TRUE(pellary::writeInputFile(path, l, {c.values, c.values}));
        // Each record ends in CR LF, the last one too. The expectation is encoded separately, so
        // the comparison also covers the step from characters to GBK bytes.
        const QByteArray line = platform::text::encodeGbk(c.line) + "\r\n";
        EXPECT_EQ(fileBytes(path), line + line);

        const auto records = pellary::readInputFile(path, l);
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), 2u);
        EXPECT_EQ(records->at(0).fields, c.readBack);
        EXPECT_EQ(records->at(0).trailing, c.trailing);
    }
}

// Widths count characters, not bytes. The line has 52 ASCII characters and two Chinese ones of two
// bytes each, so 52 + 4 = 56 bytes; padding by bytes would shift the columns for a reader that
// counts characters.
TEST(PellaryInputFile, AreaLineIsFiftyFourCharactersAndFiftySixBytes)
{
    const InputFileLayout& l = layoutOf("LocalAreaInput");
    const QString line = pellary::encodeRecord(l, {"BJ", "110000", "北京"});
    EXPECT_EQ(line.size(), 54);
    EXPECT_EQ(platform::text::encodeGbk(line).size(), 56);
    EXPECT_EQ(line, QStringLiteral("BJ      110000北京") + QString(38, u' '));
}

TEST(PellaryInputFile, NullBlankAndTrailingRules)
{
    const InputFileLayout& diag = layoutOf("LocalDisgnosisInput");
    // A Null trailing value and one left out of the list must both end the line at column 64.
    // Writing a blank instead would make 65 characters, and the look-up tells a blank flag from no
    // flag.
    EXPECT_EQ(pellary::encodeRecord(diag, {"GXY", "D001", "高血压", null()}).size(), 64);
    EXPECT_EQ(pellary::encodeRecord(diag, {"GXY", "D001", "高血压"}).size(), 64);  // left out
    const QString with1 = pellary::encodeRecord(diag, {"GXY", "D001", "高血压", "1"});
    EXPECT_EQ(with1.size(), 65);
    EXPECT_EQ(with1.back(), u'1');
    EXPECT_EQ(pellary::decodeRecord(diag, with1).trailing, QStringLiteral("1"));
    // The trailing value is written as given, neither trimmed nor cut.
    EXPECT_EQ(pellary::encodeRecord(diag, {"GXY", "D001", "高血压", " 10 "}).mid(64), QStringLiteral(" 10 "));

    // A whole row of Nulls is a line of blanks of the record's width.
    const InputFileLayout& op = layoutOf("LocalOperationInput");
    // The three fixed fields are still padded to 8 + 16 + 40 = 64 columns, while the Null flag
    // adds nothing.
    EXPECT_EQ(pellary::encodeRecord(op, {null(), null(), null(), null()}), QString(64, u' '));
    // Blanks inside a value stay; an empty text is a blank field.
    EXPECT_EQ(pellary::fitField(QStringLiteral(" a b "), 4), QStringLiteral("a b "));
    // A null string must give the full width too, or every field after it would move to the left.
    // The next check shows the opposite case, where six characters are cut to three.
    EXPECT_EQ(pellary::fitField(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(pellary::fitField(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
}

TEST(PellaryInputFile, ReadingShortAndEmptyLines)
{
    const InputFileLayout& area = layoutOf("LocalAreaInput");
    // The line ends inside the second field: two of its six columns are there and are read as they
    // stand. The name, which starts past the end, reads as empty, and the list still has one entry
    // per field.
    EXPECT_EQ(pellary::decodeRecord(area, u"BJ      11").fields, QStringList({"BJ", "11", ""}));
    EXPECT_EQ(pellary::decodeRecord(area, u"").fields, QStringList({"", "", ""}));
    // Characters behind the last field are ignored.
    EXPECT_EQ(pellary::decodeRecord(area, QString(P("BJ", 8) + "110000" + P("北京", 40) + "XYZ")).fields,
              QStringList({"BJ", "110000", "北京"}));
    // The country name is read 40 wide: whatever follows its 28 columns belongs to it.
    const InputFileLayout& country = layoutOf("LocalCountryInput");
    // Here the line holds all 35 characters of the name, more than the writer would put there.
    // Reading 40 columns returns them whole, where the written width would give only 28.
    EXPECT_EQ(pellary::decodeRecord(country, QString(P("ZG", 8) + "CN" + k35)).fields.at(2), k35);
    // A flag column past the end reads empty.
    EXPECT_EQ(pellary::decodeRecord(layoutOf("LocalPhamNameInput"), u"ASPL").trailing, QString());
}

// The emoji takes two UTF-16 units in a QString but must become a single question mark. Otherwise
// the field would come out one column too wide or the padding one too short.
TEST(PellaryInputFile, CharactersGbkCannotHoldTakeOneColumnEach)
{
    const InputFileLayout& dept = layoutOf("LocalDeptInput");
    const QString line = pellary::encodeRecord(dept, {"NK", "01", QStringLiteral("内😀科")});
    EXPECT_EQ(line, P("NK", 8) + P("01", 12) + P("内?科", 20));
    // The replacement happens while the record is built, so the line already holds only what GBK
    // can carry and survives the round trip unchanged.
    EXPECT_EQ(platform::text::decodeGbk(platform::text::encodeGbk(line)), line);
}

TEST(PellaryInputFile, NoRowsGiveAnEmptyFileAndAWholeReplacement)
{
    const InputFileLayout& l = layoutOf("LocalDeptInput");
    const QString path = pathOf(l);
    ASSERT_TRUE(pellary::writeInputFile(path, l, {{"NK", "01", "内科"}, {"WK", "02", "外科"}}));
    // Writing no rows over two existing ones shows that the file is replaced and not appended to,
    // and that it stays on disk with zero bytes.
    ASSERT_TRUE(pellary::writeInputFile(path, l, {}));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
    const auto records = pellary::readInputFile(path, l);
    // An empty file is a successful read with no records, whereas the file that cannot be opened,
    // at the end of this test, gives no value at all. Callers can tell the two apart.
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->empty());

    QString error;
    // The writer does not create the folder it lacks: it returns false and fills the error text.
    EXPECT_FALSE(pellary::writeInputFile(folder() + QStringLiteral("/missing/Dept.txt"), l, {{"NK", "01", "内科"}},
                                         &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(pellary::readInputFile(folder() + QStringLiteral("/missing/Dept.txt"), l));
}

// The file is written first under the writer's name. The look-up's name, the copier's name and an
// upper-cased one, each with a differently cased extension, must then all resolve to that same
// path.
TEST(PellaryInputFile, WriterLookupAndCopierNamesMeetInOneFile)
{
    for (const InputFileLayout& l : pellary::inputFileLayouts()) {
        SCOPED_TRACE(l.className.toStdString());
        const QString written = pathOf(l);
        ASSERT_TRUE(pellary::writeInputFile(written, l, {}));
        // Removes the four characters of the extension, so AREAS.TXT becomes AREAS and the
        // extension can be passed separately.
        const QString copyBase = l.copyName.left(l.copyName.size() - 4);
        EXPECT_EQ(pellary::inputFilePath(folder(), l.lookupName, QStringLiteral(".txt")), written);
        EXPECT_EQ(pellary::inputFilePath(folder(), copyBase, QStringLiteral(".TXT")), written);
        EXPECT_EQ(pellary::inputFilePath(folder(), l.fileName.toUpper(), QStringLiteral(".Txt")), written);
    }
    // One file per layout: no two layouts share a name, and no other spelling has left a second
    // file. Files from earlier tests do not disturb the count, since those use the same paths.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 21);
    EXPECT_EQ(layoutOf("LocalDiagnosisICD10").lookupName, QStringLiteral("DiagnosisIcd10"));
    EXPECT_EQ(layoutOf("LocalAreaInput").copyName, QStringLiteral("AREAS.TXT"));
}
