// The look-ups by input code of every input class over real files, with the pick list
// answered through the modal seam.
#include "dictinput/picklist.h"
#include "dictinput/tests/testfiles.h"
#include "platform/automation/classstore.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/files/fileops.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/seams/testsession.h"
#include "platform/testing/errors.h"
#include "platform/text/gbk.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pellary;
using namespace pellary::testfiles;
using platform::automation::Error;
using platform::automation::ObjectPtr;
using platform::automation::createObject;
using platform::automation::missing;
using platform::seams::TestSession;
using platform::testing::automationErrorOf;

namespace {

// Tells apart the forms of call and result. Standard takes a code and a folder; Diagnosis returns
// two codes; Equipment returns a unit as well; Comm takes an optional class after the code and
// returns the class; ClassCode takes the class before the code.
enum class Shape { Standard, Diagnosis, Equipment, Comm, ClassCode };

// One dictionary entry, spread over whichever fields a layout has.
struct Entry {
    // Used only by layouts with an item_class field; for the others valuesOf drops it, so one set
    // of entries can serve every layout.
    QString cls;
    QString input;
    QString code;
    QString name;
    QString code2;  // ICD-10 second code
    QString tail;   // the standard flag or the equipment unit; empty: none (Null)
};

// Orders an entry's parts as the layout wants them. Class, input code and second code are
// recognised by field name; of the remaining fields the last takes the name and any other takes
// the code. For fields input code, code, name, the entry BJ, 1, 甲 gives exactly that order.
QVariantList valuesOf(const InputFileLayout& l, const Entry& e)
{
    QVariantList v;
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
        const QString& name = l.fields[i].name;
        if (name == u"item_class")
            v << e.cls;
        else if (name == u"INPUT_CODE")
            v << e.input;
        else if (name == u"Diag_Code2")
            v << e.code2;
        else if (i + 1 == l.fields.size())
            v << e.name;
        else
            v << e.code;
    }
    // Layouts without a trailing column get no extra value. Where there is one, an empty tail
    // becomes Null, so the line ends at the record width and carries no flag at all.
    if (!l.trailingField.isEmpty())
        v << (e.tail.isEmpty() ? platform::automation::null() : QVariant(e.tail));
    return v;
}

// Encodes with the library's own writer, so these tests depend on the codec that the layout tests
// check against literal lines.
QString lineOf(const QString& className, const Entry& e)
{
    const InputFileLayout& l = layoutOf(className);
    return encodeRecord(l, valuesOf(l, e));
}

// Kept apart from the folders used for absent files and for drive letters, so that what a look-up
// finds here comes from the dictionaries the tests wrote.
QString dictFolder() { return folder(QStringLiteral("dicts")); }

// Writes className's file (as the look-up spells it) in the dictionary folder.
QString writeDictionary(const QString& className, const std::vector<Entry>& entries)
{
    // The whole file is rebuilt from the entries, so a later call for the same class replaces the
    // earlier dictionary. Tests that run several classes or rounds rely on this.
    QStringList lines;
    for (const Entry& e : entries)
        lines << lineOf(className, e);
    const InputFileLayout& l = layoutOf(className);
    const QString path = dictFolder() + u'/' + l.lookupName + QStringLiteral(".txt");
    writeLines(path, lines);
    return path;
}

// Uses EXPECT because gtest's fatal assertions can only stand in functions returning void, and
// this one has to hand back the list.
PickList* pickListOf(QDialog* d)
{
    auto* p = qobject_cast<PickList*>(d);
    EXPECT_TRUE(p) << "not a pick list";
    return p;
}

// The key goes to the grid inside the dialog and not to the dialog itself, so the list's own
// handling of Return, Escape and the arrow keys is what gets exercised.
void press(QDialog* d, Qt::Key key)
{
    QTest::keyClick(pickListOf(d)->lvListView(), key);
}

// What differs from one look-up to the next: the way it is called, the list it opens and the error
// it raises when its file is absent.
struct LookupCase {
    const char* className;
    const char* method;
    Shape shape;
    const char* listName;
    const char* caption;
    const char* missingText;  // null: the standard text under the library's name
    // Null together with missingText for the two look-ups that add nothing of their own to an
    // error; the test then expects the library's name and the standard text.
    const char* source;
};

// Each class appears once, except the clinic names, which have two look-up methods with different
// shapes, lists and error handling. The list name also decides behaviour in the tests: the
// frmCode1 rows are the ones whose list opens even for a single match.
const LookupCase kLookups[] = {
    {"LocalAreaInput", "FindByPym", Shape::Standard, "frmCode", "请选择地区",
     "地区输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalClinicNameInput", "FindByPymComm", Shape::Comm, "frmCodeComm", "请选择诊疗项目",
     "诊疗项目输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPymComm"},
    {"LocalClinicNameInput", "FindByPym", Shape::ClassCode, "frmCode", "请选择诊疗项目", nullptr, nullptr},
    {"LocalCountryInput", "FindByPym", Shape::Standard, "frmCode", "请选择国家",
     "国家输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalDeptInput", "FindByPym", Shape::Standard, "frmCode", "请选择科室",
     "科室名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalDiagnosisICD10", "FindByPym", Shape::Diagnosis, "frmCode", "请选择诊断",
     "诊断名称输入法文件没有找到,请重新进入系统!!", "LocalDiagnosisInput.FindByPym"},
    {"LocalDisgnosisInput", "FindByPym", Shape::Standard, "frmCode", "请选择诊断",
     "诊断名称输入法文件没有找到,请重新进入系统!!", "LocalDiagnosisInput.FindByPym"},
    {"LocalLogistNameInput", "FindByPym", Shape::Standard, "frmCode1", "请选择物资",
     "物资名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalLogistSupplierInput", "FindByPym", Shape::Standard, "frmCode", "请选择厂商",
     "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalMaterialNameInput", "FindByPym", Shape::Standard, "frmCode1", "请选择材料",
     "材料名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalMaterialSupplierInput", "FindByPym", Shape::Standard, "frmCode", "请选择厂商",
     "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalNationInput", "FindByPym", Shape::Standard, "frmCode", "请选择民族",
     "民族输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalOperationInput", "FindByPym", Shape::Standard, "frmCode", "请选择诊断",
     "诊断名称输入法文件没有找到,请重新进入系统!!", "LocalDiagnosisInput.FindByPym"},
    {"LocalPhamNameInput", "FindByPym", Shape::Standard, "frmCode1", "请选择药品",
     "药品名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalPriceNameInput", "FindByPym", Shape::ClassCode, "frmCode", "请选择价表", nullptr, nullptr},
    {"LocalSupplyInput", "FindByPym", Shape::Standard, "frmCode", "请选择厂商",
     "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalUnitcontractInput", "FindByPym", Shape::Standard, "frmCode", "请选择单位",
     "单位输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalEquipSupplierInput", "FindByPym", Shape::Standard, "frmCode", "请选择厂商",
     "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalEquipNameInput", "FindByPym", Shape::Equipment, "frmCode1", "请选择设备",
     "设备名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym"},
    {"LocalCostItemInput", "FindByPym", Shape::Standard, "frmCode", "请选择成本项目",
     "成本项目输入法文件没有找到,请重新进入系统!!", "InputCostItem.FindByPym"},
    {"LocalCostSubjectInput", "FindByPym", Shape::Standard, "frmCode", "请选择成本核算类别（科目）",
     "成本核算类别（科目）字典输入法文件没有找到,请重新进入系统!!", "InputCostSubject.FindByPym"},
    {"LocalCostCalcSchmInput", "FindByPym", Shape::Standard, "frmCode", "请选择成本分解计算方案",
     "成本分解计算方案字典输入法文件没有找到,请重新进入系统!!", "InputCostCalcSchm.FindByPym"},
};

// Objects are created by name as an outside caller would do it, for example
// Pellary.LocalAreaInput.
QString progIdOf(const LookupCase& c) { return QStringLiteral("Pellary.") + QLatin1StringView(c.className); }

// The arguments of a call in the case's form, the folder always given.
QVariantList argsOf(const LookupCase& c, const QString& typed, const QString& folderPath)
{
    // The folder stands third for the two forms that know a class and second otherwise. For Comm
    // the class is passed as missing and not as an empty text, which leaves the search open to all
    // classes.
    switch (c.shape) {
    case Shape::ClassCode: return {QStringLiteral("A"), typed, folderPath};
    case Shape::Comm: return {typed, missing(), folderPath};
    default: return {typed, folderPath};
    }
}

// Calls by method name, so the table can drive every class through one function. The result is
// true only when the look-up settled on an entry.
bool find(ObjectPtr& o, const LookupCase& c, const QString& typed, const QString& folderPath)
{
    QVariantList args = argsOf(c, typed, folderPath);
    return o->call(QString::fromLatin1(c.method), args).toBool();
}

// Only a standard flag colours rows and sets Alias. Equipment names also have a trailing column,
// but it holds the unit and must not be taken for a flag.
bool flagged(const LookupCase& c)
{
    return layoutOf(QString::fromLatin1(c.className)).trailingField == u"std_indicator";
}

// The result properties after settling on e.
std::vector<std::pair<QString, QString>> expectedProperties(const LookupCase& c, const Entry& e)
{
    // Comm is the odd one: its InputCode property returns the class of the chosen entry and not
    // the code that was matched.
    switch (c.shape) {
    case Shape::Diagnosis:
        return {{"DiagCode1", e.code}, {"DiagCode2", e.code2}, {"ItemName", e.name}, {"InputCode", e.input}};
    case Shape::Equipment:
        return {{"ItemCode", e.code}, {"ItemName", e.name}, {"InputCode", e.input}, {"Unit", e.tail}};
    case Shape::Comm: return {{"ItemCode", e.code}, {"ItemName", e.name}, {"InputCode", e.cls}};
    default: return {{"ItemCode", e.code}, {"ItemName", e.name}, {"InputCode", e.input}};
    }
}

// The alias argument counts only for layouts with a standard flag; for the others it is ignored,
// so callers can pass it for every case.
void expectSettledOn(ObjectPtr& o, const LookupCase& c, const Entry& e, int alias)
{
    for (const auto& [name, value] : expectedProperties(c, e))
        EXPECT_EQ(o->get(name).toString(), value) << name.toStdString();
    if (flagged(c)) {
        EXPECT_EQ(o->get(u"Alias").toInt(), alias);
    }
}

// The generic dictionary: two entries with "BJ" in their code (the second flagged "0") and one
// with "ZZ". Equipment units take the flag's place.
std::vector<Entry> genericEntries(const LookupCase& c)
{
    // The codes are made for three searches: QQ matches nothing, ZZ one entry, and BJ three, one
    // of them with BJ in the middle and one in class B. A look-up that asks for class A therefore
    // sees two of the three.
    const bool unit = c.shape == Shape::Equipment;
    return {
        {"A", "BJ", "c1", "北京", "d1", unit ? QStringLiteral("台  ") : QStringLiteral("1")},
        {"A", "XBJS", "c2", "西北京市", "d2", unit ? QStringLiteral("套") : QStringLiteral("0")},
        {"A", "ZZ", "c3", "郑州", "d3", unit ? QString() : QString()},
        {"B", "BJB", "c4", "other class", "d4", {}},
    };
}

}  // namespace

// Takes every look-up through no match, one match, a choice from several and a cancelled list. The
// session holds the prepared answers to the dialogs and records which ones opened.
TEST(PellaryLookup, EveryLookupFindsNoneOneOrManyOverItsFile)
{
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        const std::vector<Entry> entries = genericEntries(c);
        writeDictionary(QString::fromLatin1(c.className), entries);
        TestSession session;
        const bool listFromOne = QLatin1StringView(c.listName) == u"frmCode1";
        const bool byClass = c.shape == Shape::ClassCode;

        // No match: False, the entry's properties emptied, no list.
        ObjectPtr o = createObject(progIdOf(c));
        // The properties are filled first, because on a new object they could be empty already and
        // the check below would prove nothing.
        for (const auto& [name, value] : expectedProperties(c, entries[0]))
            o->put(name, QStringLiteral("old"));
        EXPECT_FALSE(find(o, c, QStringLiteral("QQ"), dictFolder()));
        for (const auto& [name, value] : expectedProperties(c, entries[0]))
            EXPECT_EQ(o->get(name).toString(), QString()) << name.toStdString();
        EXPECT_TRUE(session.modals().isEmpty());

        // One match: settled at once, except in the four lists shown from one row.
        o = createObject(progIdOf(c));
        // The answer is prepared only where a list is expected. The number of recorded dialogs,
        // checked below, catches both a list too many and one that did not open.
        if (listFromOne)
            session.answerModal([](QDialog* d) {
                EXPECT_EQ(pickListOf(d)->rowCount(), 1);
                press(d, Qt::Key_Return);
                return 1;
            });
        // Typed in small letters against ZZ on file. The entry has no flag, and a line without one
        // counts as 1, hence the alias expected below.
        EXPECT_TRUE(find(o, c, QStringLiteral("zz"), dictFolder()));
        EXPECT_EQ(session.modals().size(), listFromOne ? 1 : 0);
        expectSettledOn(o, c, entries[2], 1);
        // Forgets the dialog of the single match, so that the count after the next search covers
        // just that search.
        session.clearRecords();

        // Several: the list in file order (the other class left out where a class is asked),
        // the flagged row red; Down and Enter take the second row.
        o = createObject(progIdOf(c));
        // Class A is passed for the class forms, which leaves out BJB of class B. The other forms
        // show all three.
        const qsizetype expectedRows = byClass ? 2 : 3;
        session.answerModal([&](QDialog* d) {
            PickList* list = pickListOf(d);
            EXPECT_EQ(d->objectName(), QLatin1StringView(c.listName));
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(list->rowCount(), expectedRows);
            auto* grid = list->lvListView();
            // Row 0 of the grid holds the headings, so the first entry is grid row 1. The list's
            // own selectedRow and isRed count entries from 0, which makes isRed(1) the second
            // entry.
            EXPECT_EQ(grid->textMatrix(1, 0), entries[0].input);
            EXPECT_EQ(grid->textMatrix(1, 1), entries[0].name);
            EXPECT_EQ(grid->textMatrix(1, c.shape == Shape::Diagnosis ? 2 : 2), entries[0].code);
            EXPECT_EQ(list->selectedRow(), 0);
            // The second entry carries 0 in its trailing value, which is a flag only in layouts
            // that have that column. Elsewhere the same entry has to stay uncoloured.
            EXPECT_EQ(list->isRed(1), flagged(c));
            EXPECT_FALSE(list->isRed(0));
            press(d, Qt::Key_Down);
            press(d, Qt::Key_Return);
            return 1;
        });
        EXPECT_TRUE(find(o, c, QStringLiteral("bj"), dictFolder()));
        ASSERT_EQ(session.modals().size(), 1);
        // The second entry is expected although the first was selected when the list opened, so
        // the Down key must have reached the grid. Its flag 0 gives Alias 0.
        expectSettledOn(o, c, entries[1], 0);

        // Escape: False.
        session.answerModal([](QDialog* d) {
            press(d, Qt::Key_Escape);
            return 0;
        });
        // The object still holds the entry chosen before; the result alone tells the caller that
        // nothing was chosen this time.
        EXPECT_FALSE(find(o, c, QStringLiteral("bj"), dictFolder()));
    }
}

TEST(PellaryLookup, AMissingFileRaisesError53WithTheLookupsSourceAndText)
{
    // A folder of its own, because the shared dictionary folder may hold files from other tests
    // and the look-ups would then succeed.
    const QString empty = folder(QStringLiteral("empty"));
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        ObjectPtr o = createObject(progIdOf(c));
        const Error e = automationErrorOf([&] { find(o, c, QStringLiteral("bj"), empty); });
        // The number is the same for every look-up, the usual one for a file not found, so callers
        // can rely on it whatever source and text go with it.
        EXPECT_EQ(e.number(), 53);
        if (c.source) {
            EXPECT_EQ(e.source(), QString::fromUtf8(c.source));
            EXPECT_EQ(e.description(), QString::fromUtf8(c.missingText));
        } else {
            // These two handle nothing: the plain error under the library's name.
            EXPECT_EQ(e.source(), QStringLiteral("Pellary"));
            EXPECT_EQ(e.description(), QStringLiteral("文件未找到"));
        }
    }
}

// The entries separate the rules: a code in small letters, one with the match inside, one with a
// blank in it, an empty one and one that shares nothing with the others.
TEST(PellaryLookup, CodesMatchUpperCasedAnywhereAndALeadingPercentIsDropped)
{
    writeDictionary(QStringLiteral("LocalAreaInput"), {{{}, "BJ", "1", "甲", {}, {}},
                                                       {{}, "bjs", "2", "乙", {}, {}},
                                                       {{}, "XBJ", "3", "丙", {}, {}},
                                                       {{}, "B J", "4", "丁", {}, {}},
                                                       {{}, "", "5", "无码", {}, {}},
                                                       {{}, "ZZ", "6", "戊", {}, {}}});
    struct Case {
        const char* typed;
        QStringList codes;  // the candidate rows' codes
    };
    // BJ followed by a blank finds nothing, so typed blanks count. Of two percent signs only the
    // first goes, leaving %BJ, which no code contains. An empty text or a lone percent sign
    // matches every entry whose code is not empty, which leaves out entry 5.
    const Case cases[] = {
        {"bj", {"1", "2", "3"}},   {"BJ", {"1", "2", "3"}},           {"%BJ", {"1", "2", "3"}},
        {"BJ ", {}},               {"%%BJ", {}},                      {"", {"1", "2", "3", "4", "6"}},
        {"%", {"1", "2", "3", "4", "6"}}, {"B J", {"4"}},             {"z", {"6"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        TestSession session;
        QStringList seen;
        if (k.codes.size() > 1)
            session.answerModal([&](QDialog* d) {
                auto* grid = pickListOf(d)->lvListView();
                // Starts at 1 to pass over the headings; column 2 holds the item code.
                for (int r = 1; r < grid->rows(); ++r)
                    seen << grid->textMatrix(r, 2);
                // Closes the list without a choice, so a search with several matches returns
                // false, just like one with none. The collected codes tell the two apart.
                return 0;
            });
        ObjectPtr o = createObject(u"Pellary.LocalAreaInput");
        const bool found = o->call(u"FindByPym", QString::fromUtf8(k.typed), dictFolder()).toBool();
        EXPECT_EQ(session.modals().size(), k.codes.size() > 1 ? 1 : 0);
        // A single match must settle without a dialog, so the code is read from the object and not
        // from the rows of a list.
        if (k.codes.size() == 1) {
            EXPECT_TRUE(found);
            EXPECT_EQ(o->get(u"ItemCode").toString(), k.codes.front());
        } else {
            EXPECT_FALSE(found);  // no match, or the list cancelled
            EXPECT_EQ(seen, k.codes);
        }
    }
}

// The last optional argument is a name prefix to leave out. Without it, names beginning with five
// asterisks are dropped; when it is given it takes the place of that default, so the asterisk
// names come back.
TEST(PellaryLookup, ItemClassIsExactAndTSFlagExcludesANamePrefix)
{
    // Price names: class "A" only, letter case included.
    writeDictionary(QStringLiteral("LocalPriceNameInput"), {{"A", "QMS", "p1", "青霉素", {}, "1"},
                                                            {"a", "QMS", "p2", "青霉素小写", {}, "1"},
                                                            {"B", "QMS", "p3", "青霉素乙", {}, "1"},
                                                            {"A", "QMS", "p4", "*****青霉素", {}, "1"},
                                                            {"A", "QMS", "p5", "停青霉素", {}, "1"}});
    struct Case {
        const char* className;
        // An empty text marks the folder's place where a prefix follows it; the loop fills it in.
        QVariantList args;  // without the folder
        QStringList codes;
    };
    // The same lines serve the drug file (no class column) and the clinic file.
    writeDictionary(QStringLiteral("LocalPhamNameInput"), {{{}, "QMS", "p1", "青霉素", {}, "1"},
                                                           {{}, "QMS", "p4", "*****青霉素", {}, "1"},
                                                           {{}, "QMS", "p5", "停青霉素", {}, "1"},
                                                           {{}, "QMS", "p6", "tingQMS", {}, "1"}});
    // A class in small letters stands beside the same letter in capitals, so a search that ignored
    // case in the class would return one entry too many.
    writeDictionary(QStringLiteral("LocalClinicNameInput"), {{"A", "QMS", "p1", "青霉素", {}, "1"},
                                                             {"a", "QMS", "p2", "青霉素小写", {}, "1"},
                                                             {"B", "QMS", "p3", "青霉素乙", {}, "1"},
                                                             {"A", "QMS", "p4", "*****青霉素", {}, "1"}});
    // With 停, p5 goes because its name begins so, while p4 appears. The prefix ignores letter
    // case: TING removes the name tingQMS. In the last case the only entry of class B begins with
    // 青, so nothing is left.
    const Case cases[] = {
        {"LocalPriceNameInput", {"A", "qms"}, {"p1", "p5"}},
        {"LocalPriceNameInput", {"a", "qms"}, {"p2"}},
        {"LocalPriceNameInput", {"A", "qms", QString(), QStringLiteral("停")}, {"p1", "p4"}},
        {"LocalPriceNameInput", {"C", "qms"}, {}},
        {"LocalPhamNameInput", {"qms"}, {"p1", "p5", "p6"}},
        {"LocalPhamNameInput", {"qms", QString(), QStringLiteral("停")}, {"p1", "p4", "p6"}},
        {"LocalPhamNameInput", {"qms", QString(), QStringLiteral("TING")}, {"p1", "p4", "p5"}},
        {"LocalClinicNameInput", {"A", "qms"}, {"p1"}},
        {"LocalClinicNameInput", {"B", "qms", QString(), QStringLiteral("青")}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.className) + " " + k.args.front().toString().toStdString());
        TestSession session;
        QStringList seen;
        const bool listFromOne = QLatin1StringView(k.className) == u"LocalPhamNameInput";
        // The drug list opens for a single match too, so it needs an answer whenever at least one
        // entry is expected.
        if (k.codes.size() > 1 || (listFromOne && !k.codes.isEmpty()))
            session.answerModal([&](QDialog* d) {
                auto* grid = pickListOf(d)->lvListView();
                for (int r = 1; r < grid->rows(); ++r)
                    seen << grid->textMatrix(r, 2);
                return 0;
            });
        QVariantList args = k.args;
        // Four arguments, or three for the drug class that takes no item class, mean that a prefix
        // is given and the folder is next to last. For A, qms, empty, 停 the folder goes to index
        // 2. Otherwise the folder is simply appended.
        if (args.size() == 4 || (args.size() == 3 && listFromOne))
            args[args.size() - 2] = dictFolder();
        else
            args << dictFolder();
        ObjectPtr o = createObject(QStringLiteral("Pellary.") + QLatin1StringView(k.className));
        const bool found = o->call(u"FindByPym", args).toBool();
        if (k.codes.size() == 1 && !listFromOne) {
            EXPECT_TRUE(found);
            EXPECT_EQ(o->get(u"ItemCode").toString(), k.codes.front());
        } else {
            // Covers both outcomes without a choice: no match, where no list opens and the
            // collected codes stay empty, and a list closed by returning 0.
            EXPECT_FALSE(found);
            EXPECT_EQ(seen, k.codes);
        }
    }
}

TEST(PellaryLookup, ClinicItemsAcrossClassesGiveTheClassAsInputCode)
{
    // CG occurs in all three codes, so the later search with class D can find a single entry only
    // if the class really narrows it.
    writeDictionary(QStringLiteral("LocalClinicNameInput"), {{"A", "XCG", "c1", "血常规", {}, "1"},
                                                             {"C", "XCG", "c2", "血常规检查", {}, "0"},
                                                             {"D", "NCG", "c3", "尿常规", {}, {}}});
    TestSession session;
    ObjectPtr o = createObject(u"Pellary.LocalClinicNameInput");
    // Without a class every class is searched; the list shows the class in its fourth column.
    session.answerModal([](QDialog* d) {
        PickList* list = pickListOf(d);
        EXPECT_EQ(list->rowCount(), 2);
        // Grid row 2 is the second entry. Its class column has no width, so the user does not see
        // it, yet it is the source of InputCode after the choice.
        EXPECT_EQ(list->lvListView()->textMatrix(2, 3), QStringLiteral("C"));
        EXPECT_EQ(list->lvListView()->colWidth(3), 0);
        QTest::keyClick(list->lvListView(), Qt::Key_Down);
        // The keypad's Enter, where the other tests press Return; both have to take the selected
        // row.
        QTest::keyClick(list->lvListView(), Qt::Key_Enter);
        return 1;
    });
    EXPECT_TRUE(o->call(u"FindByPymComm", QStringLiteral("xcg"), missing(), dictFolder()).toBool());
    EXPECT_EQ(o->get(u"ItemCode").toString(), QStringLiteral("c2"));
    EXPECT_EQ(o->get(u"InputCode").toString(), QStringLiteral("C"));
    EXPECT_EQ(o->get(u"Alias").toInt(), 0);
    // With a class: only its lines; one match settles at once.
    EXPECT_TRUE(o->call(u"findbypymcomm", QStringLiteral("CG"), QStringLiteral("D"), dictFolder()).toBool());
    EXPECT_EQ(o->get(u"ItemCode").toString(), QStringLiteral("c3"));
    EXPECT_EQ(o->get(u"InputCode").toString(), QStringLiteral("D"));
    // The chosen entry before this one left Alias at 0. This entry has no flag, so the search has
    // to set it back to 1.
    EXPECT_EQ(o->get(u"Alias").toInt(), 1);
    // The folder left out: the library's folder, which has no file.
    EXPECT_EQ(automationErrorOf([&] { o->call(u"FindByPymComm", QStringLiteral("xcg")); }).number(), 53);
}

TEST(PellaryLookup, TheFlagSetsAliasPerMatchingLineAndAfterAChoice)
{
    const QString className = QStringLiteral("LocalDisgnosisInput");
    // The widths 8 + 16 + 40 make exactly 64 characters, so whatever is appended starts in the
    // flag column.
    const QString base = P(QStringLiteral("GXY"), 8) + P(QStringLiteral("I10"), 16) + P(QStringLiteral("高血压"), 40);
    struct Case {
        QString tail;  // what follows column 64
        int before;
        int after;
    };
    // The value before the search shows whether Alias was set or left alone. A blank flag leaves
    // the 0 in place, so it is not the same as an absent flag, which would give 1.
    const Case cases[] = {
        {QString(), 0, 1},           // a line of 64 characters: no flag counts as 1
        {QStringLiteral("1"), 0, 1},
        {QStringLiteral("0"), 1, 0},
        {QStringLiteral("x"), 1, 1},  // any other character leaves Alias
        {QStringLiteral("x"), 0, 0},
        {QStringLiteral(" "), 0, 0},
    };
    const InputFileLayout& l = layoutOf(className);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tail.toStdString());
        writeLines(dictFolder() + u'/' + l.lookupName + QStringLiteral(".txt"), {base + k.tail});
        ObjectPtr o = createObject(u"Pellary.LocalDisgnosisInput");
        // Set by the caller beforehand, since a character other than 0 or 1 must leave this very
        // value.
        o->put(u"Alias", k.before);
        EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("gxy"), dictFolder()).toBool());
        EXPECT_EQ(o->get(u"Alias").toInt(), k.after);
    }

    // In a list the "0" row is red; choosing it gives 0, another row 1.
    writeLines(dictFolder() + u'/' + l.lookupName + QStringLiteral(".txt"), {base, base + u'0', base + u'x'});
    TestSession session;
    for (int row = 0; row < 3; ++row) {
        session.answerModal([row](QDialog* d) {
            PickList* list = pickListOf(d);
            EXPECT_FALSE(list->isRed(0));
            EXPECT_TRUE(list->isRed(1));
            EXPECT_EQ(list->lvListView()->cellForeColor(2, 1), QColor(255, 0, 0));
            EXPECT_FALSE(list->isRed(2));
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list->lvListView(), Qt::Key_Down);
            QTest::keyClick(list->lvListView(), Qt::Key_Return);
            return 1;
        });
        ObjectPtr o = createObject(u"Pellary.LocalDisgnosisInput");
        // A value that no choice produces, so an Alias that was left untouched would show.
        o->put(u"Alias", 5);
        EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("GXY"), dictFolder()).toBool());
        // After a choice from the list the x entry gives 1, whereas the same line as a single
        // match leaves Alias as it was. Only the red row gives 0.
        EXPECT_EQ(o->get(u"Alias").toInt(), row == 1 ? 0 : 1) << row;
    }
}

// In this look-up the leading percent sign stays part of the code. %gx matches %GX and X%GXB but
// not GXY; if the sign were dropped, all three would match and the row count below would be 3.
TEST(PellaryLookup, DiagnosisCodesKeepTheirPercentAndUseTheirOwnColumns)
{
    writeDictionary(QStringLiteral("LocalDiagnosisICD10"), {{{}, "GXY", "I10", "高血压", "I10.x", {}},
                                                            {{}, "%GX", "I11", "高血压心脏病", "I11.9", {}},
                                                            {{}, "X%GXB", "I12", "肾病", "I12.0", {}}});
    TestSession session;
    ObjectPtr o = createObject(u"Pellary.LocalDiagnosisICD10");
    session.answerModal([](QDialog* d) {
        PickList* list = pickListOf(d);
        auto* grid = list->lvListView();
        EXPECT_EQ(grid->cols(), 4);
        EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral(" 输入码 "));
        EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("名称"));
        EXPECT_EQ(grid->textMatrix(0, 2), QStringLiteral("主码"));
        EXPECT_EQ(grid->textMatrix(0, 3), QStringLiteral("付码"));
        // Its own shares of the list's width, kept by the resize rule: all four columns, 付码
        // too, lie inside the list.
        const int w = list->widthTwips();
        // The shares 1/5 + 1/3 + 1/5 + 1/6 add up to 9/10, so a tenth of the width stays free. The
        // tolerance of 20 twips allows for rounding to whole pixels.
        EXPECT_NEAR(grid->colWidth(0), w / 5, 20);
        EXPECT_NEAR(grid->colWidth(1), w / 3, 20);
        EXPECT_NEAR(grid->colWidth(2), w / 5, 20);
        EXPECT_NEAR(grid->colWidth(3), w / 6, 20);
        // Both sizes are worked out before the loop begins, so the second is one and a half times
        // the original width even though the first pass has already called resize.
        for (const QSize size : {QSize(d->width(), d->height()), QSize(d->width() * 3 / 2, d->height())}) {
            d->resize(size);
            int used = 0;
            for (int c = 0; c < grid->cols(); ++c)
                used += grid->columnWidth(c);
            // Compared in pixels against the visible area, where a column too wide would push the
            // last one out of sight or call for a horizontal scroll bar.
            EXPECT_LE(used, grid->viewport()->width()) << size.width();
            EXPECT_NEAR(grid->colWidth(1), list->widthTwips() / 3, 20) << size.width();
        }
        EXPECT_EQ(list->rowCount(), 2);
        EXPECT_EQ(grid->textMatrix(2, 3), QStringLiteral("I12.0"));
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        return 1;
    });
    EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("%gx"), dictFolder()).toBool());
    EXPECT_EQ(o->get(u"DiagCode1").toString(), QStringLiteral("I12"));
    EXPECT_EQ(o->get(u"DiagCode2").toString(), QStringLiteral("I12.0"));
    EXPECT_EQ(o->get(u"ItemName").toString(), QStringLiteral("肾病"));
    EXPECT_EQ(o->get(u"InputCode").toString(), QStringLiteral("X%GXB"));
    // Shows that the prepared answer was used. Had the list not opened, the checks inside it would
    // never have run.
    EXPECT_EQ(session.pendingModalAnswers(), 0);
}

// Guards against state carried from one list to the next, such as columns, colours, size,
// selection or the OK mark, and against two open lists sharing one window.
TEST(PellaryLookup, EachListStandsAsANewOneAndOneOpenWithinAnotherIsItsOwn)
{
    writeDictionary(QStringLiteral("LocalDiagnosisICD10"), {{{}, "GXY", "I10", "高血压", "I10.x", {}},
                                                            {{}, "GXB", "I11", "高血压心脏病", "I11.9", "0"},
                                                            {{}, "GXC", "I12", "肾病", "I12.0", {}}});
    writeDictionary(QStringLiteral("LocalDisgnosisInput"), {{{}, "TNB", "E11", "糖尿病", {}, {}},
                                                            {{}, "TNX", "E12", "糖尿病肾病", {}, {}}});
    TestSession session;
    QSize firstSize;
    // The diagnosis list: four columns of its own, a red row, another size.
    session.answerModal([&](QDialog* d) {
        PickList* list = pickListOf(d);
        EXPECT_EQ(list->lvListView()->cols(), 4);
        EXPECT_EQ(list->rowCount(), 3);
        // Taken before the list is moved and enlarged, because this is the size the next list must
        // open with.
        firstSize = d->size();
        list->placeTwips(100, 100, 9000, 5000);
        press(d, Qt::Key_Escape);
        return 0;
    });
    ObjectPtr icd = createObject(u"Pellary.LocalDiagnosisICD10");
    EXPECT_FALSE(icd->call(u"FindByPym", QStringLiteral("gx"), dictFolder()).toBool());

    // The next list of that kind: as a new one, whatever the last one showed.
    session.answerModal([&](QDialog* d) {
        PickList* list = pickListOf(d);
        auto* grid = list->lvListView();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("请选择诊断"));
        // The ordinary layout has three columns with other headings than the diagnosis list, so
        // columns left over from that one would show here.
        EXPECT_EQ(grid->cols(), 3);
        EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("助记符"));
        EXPECT_EQ(list->rowCount(), 2);
        EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("糖尿病肾病"));
        EXPECT_FALSE(list->isRed(1));
        EXPECT_NE(grid->cellForeColor(2, 1), QColor(255, 0, 0));
        EXPECT_EQ(d->size(), firstSize);
        EXPECT_EQ(list->selectedRow(), 0);
        EXPECT_FALSE(list->OK);

        // A look-up while this list is open gets a list of its own.
        session.answerModal([d](QDialog* inner) {
            EXPECT_NE(inner, d);
            EXPECT_EQ(pickListOf(inner)->rowCount(), 2);
            press(inner, Qt::Key_Return);
            return 1;
        });
        ObjectPtr nested = createObject(u"Pellary.LocalDisgnosisInput");
        EXPECT_TRUE(nested->call(u"FindByPym", QStringLiteral("tn"), dictFolder()).toBool());
        EXPECT_EQ(nested->get(u"ItemCode").toString(), QStringLiteral("E11"));
        // The outer list must still have its own rows after the inner one has closed. The keys
        // that follow then choose its second entry, while the inner look-up took the first.
        EXPECT_EQ(list->rowCount(), 2);
        press(d, Qt::Key_Down);
        press(d, Qt::Key_Return);
        return 1;
    });
    ObjectPtr o = createObject(u"Pellary.LocalDisgnosisInput");
    EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("tn"), dictFolder()).toBool());
    EXPECT_EQ(o->get(u"ItemCode").toString(), QStringLiteral("E12"));
    EXPECT_EQ(session.pendingModalAnswers(), 0);
}

TEST(PellaryLookup, TheEquipmentUnitIsFourCharactersAsTheyStand)
{
    const QString line = P(QStringLiteral("SBA"), 8) + P(QStringLiteral("E001"), 10) + P(QStringLiteral("监护仪"), 40);
    // The fixed fields fill 8 + 10 + 40 = 58 characters and the unit follows. One line holds all
    // four characters with their blanks, the other ends after a single one.
    writeLines(dictFolder() + QStringLiteral("/EquipName.txt"), {line + QStringLiteral("台   "), line + u'套'});
    TestSession session;
    session.answerModal([](QDialog* d) {
        PickList* list = pickListOf(d);
        EXPECT_EQ(list->lvListView()->textMatrix(1, 3), QStringLiteral("台   "));
        EXPECT_EQ(list->lvListView()->colWidth(3), 0);
        QTest::keyClick(list->lvListView(), Qt::Key_Return);
        return 1;
    });
    ObjectPtr o = createObject(u"Pellary.LocalEquipNameInput");
    EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("sb"), dictFolder()).toBool());
    // The three blanks must come back, unlike those of the fixed fields, which are trimmed when
    // read.
    EXPECT_EQ(o->get(u"Unit").toString(), QStringLiteral("台   "));
    EXPECT_FALSE(o->call(u"FindByPym", QStringLiteral("none"), dictFolder()).toBool());
    // A search without a match clears the unit along with the other results, so the caller cannot
    // take the previous item's unit for the new one.
    EXPECT_EQ(o->get(u"Unit").toString(), QString());
}

// Position and size are given in twips. A width or height of 0 means the default of 5925 by 3315,
// and the property holds that value afterwards.
TEST(PellaryLookup, TheListOpensWhereTheGeometryPropertiesSay)
{
    writeDictionary(QStringLiteral("LocalDeptInput"), {{{}, "NK", "0101", "内科", {}, {}},
                                                       {{}, "NKMZ", "0102", "内科门诊", {}, {}}});
    struct Case {
        int left, top, width, height;
        int wantWidth, wantHeight;  // the properties afterwards
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5925, 3315},
        {1000, 0, 0, 0, 5925, 3315},
        {1500, 750, 9000, 4500, 9000, 4500},
        {0, 0, 7500, 0, 7500, 3315},  // not moved: the list keeps its own size
    };
    // The last case has a width but no position: the window opens at its own size, while mWidth
    // keeps the 7500 it was given. Size is applied only together with a left or top other than 0.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.left);
        TestSession session;
        QPoint pos;
        QSize size;
        QSize listSize;
        // The geometry is read while the list is open, since the dialog is no longer there to ask
        // once the call has returned.
        session.answerModal([&](QDialog* d) {
            pos = d->pos();
            size = d->size();
            listSize = pickListOf(d)->lvListView()->size();
            return 0;
        });
        ObjectPtr o = createObject(u"Pellary.LocalDeptInput");
        o->put(u"mLeft", k.left);
        o->put(u"mTop", k.top);
        o->put(u"mWidth", k.width);
        o->put(u"mHeight", k.height);
        EXPECT_FALSE(o->call(u"FindByPym", QStringLiteral("nk"), dictFolder()).toBool());
        EXPECT_EQ(o->get(u"mLeft").toInt(), k.left);
        EXPECT_EQ(o->get(u"mTop").toInt(), k.top);
        EXPECT_EQ(o->get(u"mWidth").toInt(), k.wantWidth);
        EXPECT_EQ(o->get(u"mHeight").toInt(), k.wantHeight);
        using namespace platform::desktop;
        // Without a given position nothing is promised about where the window appears, so it is
        // compared only when the caller moved it.
        if (k.left != 0 || k.top != 0) {
            EXPECT_EQ(pos, QPoint(twipsToPixelsX(k.left), twipsToPixelsY(k.top)));
        }
        const bool moved = k.left != 0 || k.top != 0;
        EXPECT_EQ(size, QSize(twipsToPixelsX(moved ? k.wantWidth : 5925), twipsToPixelsY(moved ? k.wantHeight : 3315)));
        EXPECT_EQ(listSize, size);  // the list fills the window
    }
}

TEST(PellaryLookup, FoldersAreWindowsStyleAndNamesIgnoreLetterCase)
{
    const QString dir = folder(QStringLiteral("His"));
    // Written in capitals and below with ICD10 in capitals, both different from the look-up's own
    // spelling, so a plain comparison of names on a case-sensitive file system would not find
    // them.
    writeLines(dir + QStringLiteral("/DEPT.TXT"), {lineOf(QStringLiteral("LocalDeptInput"), {{}, "NK", "0101", "内科", {}, {}})});
    writeLines(dir + QStringLiteral("/DiagnosisICD10.txt"),
               {lineOf(QStringLiteral("LocalDiagnosisICD10"), {{}, "GXY", "I10", "高血压", "I10.x", {}})});
    // Maps drive C to the test's home folder, so a path with drive letter and backslashes has to
    // lead to the same folder as the native one.
    platform::files::setDriveMapping(u'C', platform::testing::homeDir());
    // With and without the closing backslash, in small letters, and as a native path: each has to
    // reach both files.
    for (const QString& f : {QStringLiteral("C:\\His"), QStringLiteral("C:\\His\\"), QStringLiteral("c:\\his"), dir}) {
        SCOPED_TRACE(f.toStdString());
        ObjectPtr dept = createObject(u"Pellary.LocalDeptInput");
        EXPECT_TRUE(dept->call(u"FindByPym", QStringLiteral("nk"), f).toBool());
        EXPECT_EQ(dept->get(u"ItemName").toString(), QStringLiteral("内科"));
        ObjectPtr icd = createObject(u"Pellary.LocalDiagnosisICD10");
        EXPECT_TRUE(icd->call(u"FindByPym", QStringLiteral("gxy"), f).toBool());
    }
    // Left out: the library's folder (the workstation folder).
    writeLines(platform::files::workstationFolder() + QStringLiteral("/Dept.txt"),
               {lineOf(QStringLiteral("LocalDeptInput"), {{}, "WK", "0201", "外科", {}, {}})});
    // The code WK exists only in the file just written to the workstation folder, so finding it
    // shows that this folder was searched.
    ObjectPtr dept = createObject(u"Pellary.LocalDeptInput");
    EXPECT_TRUE(dept->call(u"FindByPym", QStringLiteral("wk")).toBool());
    EXPECT_EQ(dept->get(u"ItemCode").toString(), QStringLiteral("0201"));
}

TEST(PellaryLookup, AnEmptyFileOrEmptyLinesFindNothing)
{
    const QString path = dictFolder() + QStringLiteral("/Nations.txt");
    writeLines(path, {});
    EXPECT_EQ(bytesOf(path).size(), 0);
    ObjectPtr o = createObject(u"Pellary.LocalNationInput");
    // An empty code would match any entry with a code, so false here means that the empty file
    // gave no entries, not that the search was too narrow.
    EXPECT_FALSE(o->call(u"FindByPym", QString(), dictFolder()).toBool());
    // The empty lines have no input code and are skipped, which leaves one entry that settles
    // without a list. Its line stops after the item code, so the name is empty.
    writeLines(path, {QString(), QStringLiteral("HZ      01"), QString()});
    EXPECT_TRUE(o->call(u"FindByPym", QString(), dictFolder()).toBool());
    EXPECT_EQ(o->get(u"ItemCode").toString(), QStringLiteral("01"));
    EXPECT_EQ(o->get(u"ItemName").toString(), QString());
}

// Size and modification time are both held equal through every rewrite, so a kept copy checked
// against these two alone would return the old code.
TEST(PellaryLookup, AChangedFileIsReadAgainEvenWithTheSameSizeAndTime)
{
    const QString path = writeDictionary(QStringLiteral("LocalDeptInput"), {{{}, "NK", "0101", "内科", {}, {}}});
    // Whole seconds, so that every rewrite below gets exactly the same time.
    const QDateTime time = *platform::files::modificationTime(path);
    platform::files::setModificationTime(path, time);
    const qint64 size = *platform::files::fileSize(path);
    ObjectPtr o = createObject(u"Pellary.LocalDeptInput");
    EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("nk"), dictFolder()).toBool());
    EXPECT_EQ(o->get(u"ItemCode").toString(), QStringLiteral("0101"));
    for (int round = 0; round < 3; ++round) {
        // The codes run 0102, 0103, 0104: a new value each round with the same number of bytes.
        const QString code = QStringLiteral("010%1").arg(round + 2);
        writeDictionary(QStringLiteral("LocalDeptInput"), {{{}, "NK", code, "内科", {}, {}}});
        // A precondition of the test: with another size the reload would no longer show what is
        // meant to be shown.
        ASSERT_EQ(*platform::files::fileSize(path), size);
        platform::files::setModificationTime(path, time);
        EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("nk"), dictFolder()).toBool());
        EXPECT_EQ(o->get(u"ItemCode").toString(), code);
    }
    // A kept copy must not outlive its file either: after removal the look-up raises the error and
    // does not answer from memory.
    platform::files::removeFile(path);
    EXPECT_EQ(automationErrorOf([&] { o->call(u"FindByPym", QStringLiteral("nk"), dictFolder()); }).number(), 53);
}

TEST(PellaryLookup, MoreThan32766MatchesStillOpenTheList)
{
    // An empty code over a large price file: every line matches.
    QStringList lines;
    // Well above the count in the test's name, so a row counter limited to that range would show a
    // wrong number or fail.
    const int count = 40000;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << lineOf(QStringLiteral("LocalPriceNameInput"),
                        {"A", QStringLiteral("YP%1").arg(i), QStringLiteral("%1").arg(i), QStringLiteral("药品%1").arg(i),
                         {}, "1"});
    writeLines(dictFolder() + QStringLiteral("/PriceName.txt"), lines);
    TestSession session;
    int rows = 0;
    session.answerModal([&](QDialog* d) {
        rows = pickListOf(d)->rowCount();
        // Return takes the first of the rows, which is enough for the look-up to return true after
        // filling the whole list.
        QTest::keyClick(pickListOf(d)->lvListView(), Qt::Key_Return);
        return 1;
    });
    ObjectPtr o = createObject(u"Pellary.LocalPriceNameInput");
    EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("A"), QString(), dictFolder()).toBool());
    EXPECT_EQ(rows, count);
}

// Runs one look-up that lets errors through and one that raises them again under its own source.
// Number and description must come through unchanged in both; only the source differs.
TEST(PellaryLookup, AFailureWhileTheListIsOpenClosesItAndIsRaised)
{
    for (const char* className : {"LocalPriceNameInput", "LocalDeptInput"}) {
        SCOPED_TRACE(className);
        const bool price = QLatin1StringView(className) == u"LocalPriceNameInput";
        const QString path = writeDictionary(QString::fromLatin1(className), {{"A", "NK", "1", "一", {}, "1"},
                                                                              {"A", "NK", "2", "二", {}, "1"}});
        TestSession session;
        // A QPointer turns null when its object is destroyed, so the check below can tell a
        // deleted dialog from one that is merely hidden.
        QPointer<QDialog> shown;
        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as returning void.
        session.answerModal([&](QDialog* d) -> int {
            shown = d;
            throw Error(1234, QStringLiteral("broken"), QStringLiteral("Elsewhere"));
        });
        ObjectPtr o = createObject(QStringLiteral("Pellary.") + QLatin1StringView(className));
        const Error e = automationErrorOf([&] {
            if (price)
                o->call(u"FindByPym", QStringLiteral("A"), QStringLiteral("nk"), dictFolder());
            else
                o->call(u"FindByPym", QStringLiteral("nk"), dictFolder());
        });
        EXPECT_EQ(e.number(), 1234);
        EXPECT_EQ(e.description(), QStringLiteral("broken"));
        EXPECT_EQ(e.source(), price ? QStringLiteral("Elsewhere") : QStringLiteral("InputDept.FindByPym"));
        EXPECT_TRUE(shown.isNull());  // the list is gone
        // The file is closed: it can be replaced at once and is read again.
        writeDictionary(QString::fromLatin1(className), {{"A", "NK", "3", "三", {}, "1"}});
        if (price) {
            EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("A"), QStringLiteral("nk"), dictFolder()).toBool());
        } else {
            EXPECT_TRUE(o->call(u"FindByPym", QStringLiteral("nk"), dictFolder()).toBool());
        }
        // The new dictionary has a single entry, so it settles without a list and no second answer
        // is needed.
        EXPECT_EQ(o->get(u"ItemCode").toString(), QStringLiteral("3"));
        Q_UNUSED(path);
    }
}

// Three departments are joined with different line ends, then searched all together and one by
// one. A wrong split would change the number of rows or leave a neighbour's text in a field.
TEST(PellaryLookup, CrLfAndCrAloneEndLinesAlike)
{
    const QString path = dictFolder() + QStringLiteral("/Dept.txt");
    const QByteArray lines[] = {
        platform::text::encodeGbk(lineOf(QStringLiteral("LocalDeptInput"), {{}, "NK", "0101", "内科", {}, {}})),
        platform::text::encodeGbk(lineOf(QStringLiteral("LocalDeptInput"), {{}, "EK", "0102", "儿科", {}, {}})),
        platform::text::encodeGbk(lineOf(QStringLiteral("LocalDeptInput"), {{}, "WK", "0201", "外科", {}, {}})),
    };
    struct Case {
        const char* name;
        const char* endings[3];  // after each line; the last may be none
    };
    const Case cases[] = {
        {"CR LF", {"\r\n", "\r\n", "\r\n"}}, {"LF", {"\n", "\n", "\n"}},   {"CR", {"\r", "\r", "\r"}},
        {"mixed", {"\r", "\n", "\r\n"}},     {"CR, none last", {"\r", "\r", ""}},
        {"LF CR", {"\n\r", "\n", ""}},  // LF then CR: an empty line between
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QByteArray bytes;
        for (int i = 0; i < 3; ++i)
            bytes += lines[i] + k.endings[i];
        {
            // The block closes the file, and so writes out its buffer, before it is renamed over
            // the dictionary. The look-up then meets only the complete new contents.
            QFile f(path + QStringLiteral(".new"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        ASSERT_TRUE(platform::files::renameFile(path + QStringLiteral(".new"), path));

        TestSession session;
        QStringList shown;
        session.answerModal([&](QDialog* d) {
            for (int r = 1; r <= pickListOf(d)->rowCount(); ++r)
                shown << pickListOf(d)->lvListView()->textMatrix(r, 2);
            return 0;
        });
        ObjectPtr o = createObject(u"Pellary.LocalDeptInput");
        // An empty code lists every entry that has a code. The empty line in the LF CR case has
        // none, so the list still shows three rows.
        EXPECT_FALSE(o->call(u"FindByPym", QString(), dictFolder()).toBool());
        EXPECT_EQ(shown, QStringList({"0101", "0102", "0201"}));
        for (const auto& [typed, code] : {std::pair{"nk", "0101"}, {"ek", "0102"}, {"wk", "0201"}}) {
            EXPECT_TRUE(o->call(u"FindByPym", QString::fromLatin1(typed), dictFolder()).toBool()) << typed;
            EXPECT_EQ(o->get(u"ItemCode").toString(), QString::fromLatin1(code));
            EXPECT_EQ(o->get(u"ItemName").toString().size(), 2);  // no line ending read into the name
        }
        const auto records = readInputFile(path, layoutOf(QStringLiteral("LocalDeptInput")));
        ASSERT_TRUE(records);
        // The plain reader keeps the empty line as a record of its own, hence four in that case,
        // whereas the look-up leaves it out.
        EXPECT_EQ(records->size(), QLatin1StringView(k.name) == u"LF CR" ? 4u : 3u);
    }
}

// Six threads load and scan the file while it is replaced 40 times. The two contents give
// different match counts, so a mixture of them or a cut-off file would show as some other number.
TEST(PellaryLookup, ThreadsShareTheKeptFilesWhileTheyAreReplaced)
{
    // Two contents of one file: look-ups running meanwhile see the one or the other, whole.
    const InputFileLayout& l = layoutOf(QStringLiteral("LocalPhamNameInput"));
    const QString path = dictFolder() + QStringLiteral("/PhamNameThreads.txt");
    QStringList small, large;
    for (int i = 0; i < 2000; ++i) {
        // The code's last digit runs from 0 to 9, so one row in ten has QMS3: 50 of the 500 small
        // rows and 200 of the 2000 large ones.
        const QVariantList row{QStringLiteral("QMS%1").arg(i % 10), QStringLiteral("Y%1").arg(i), QStringLiteral("青霉素"), "1"};
        (i < 500 ? small : large) << encodeRecord(l, row);
        // The first 500 rows go into both lists, so the large contents begin with the small ones
        // and have 2000 rows in all.
        if (i < 500)
            large << encodeRecord(l, row);
    }
    writeLines(path, small);
    MatchRule rule;
    rule.code = QStringLiteral("QMS3");
    // Failures are counted in an atomic and judged once after the threads have ended, so the
    // readers share nothing but this counter, the stop mark and the library's kept files.
    std::atomic<int> wrong{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&] {
            while (!stop) {
                IndexStatus status = IndexStatus::Ok;
                const auto index = loadInputFileIndex(path, l, &status);
                // A load that fails counts as wrong too: while the file is being replaced there
                // must be no moment at which a reader finds it absent or unreadable.
                if (status != IndexStatus::Ok) {
                    ++wrong;
                    continue;
                }
                // Only the returned count matters, so the callback ignores the records. The scan
                // works on the index this thread holds, even if the file has been replaced since.
                const qint64 n = scanInputFile(*index, rule, [](const InputRecord&) {});
                if (n != 50 && n != 200)
                    ++wrong;
            }
        });
    // Even rounds write the large contents and odd ones the small. The last round is 39, so the
    // file ends with the small contents and the final scan must give 50.
    for (int round = 0; round < 40; ++round)
        writeLines(path, round % 2 ? small : large);
    stop = true;
    // All readers are joined before the result is checked, because they hold references to the
    // local variables of this test.
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(wrong, 0);
    IndexStatus status = IndexStatus::Ok;
    EXPECT_EQ(scanInputFile(*loadInputFileIndex(path, l, &status), rule, [](const InputRecord&) {}), 50);
}
