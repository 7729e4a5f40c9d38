// Merge fields: reading and writing the code, the value with its before- and after-text and
// letter case, and the field chooser.
#include "workstation/records/tests/recordsfixture.h"

#include "platform/automation/error.h"
#include "platform/richtext/fields.h"
#include "workstation/records/mergefield.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

namespace recordstest {
namespace {

namespace rich = platform::richtext;
using Records::MergeField;

// Owns a text document and puts fields into it. A MergeField from bound() keeps a plain pointer to
// that document, so the Doc must outlive it.
struct Doc {
    QTextDocument doc;
    // Inserts at the end of the document and returns the id that bound() needs to find the field
    // again.
    int add(int type, const QString& code, const QString& text = QStringLiteral("x"))
    {
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        return rich::insertField(c, {0, type, code, {}, 0, text});
    }
    MergeField bound(int id)
    {
        MergeField m;
        m.TextControl = &doc;
        m.FieldID = qint16(id);
        return m;
    }
};

TEST(MergeFieldCode, ReadingCodes)
{
    // The table pins down how strict reading is. Switch words are case-sensitive, so "Upper" gives
    // format 1 but "upper" gives 0, and a lower-case keyword yields no name. Quotes around the
    // before-text are dropped. Both MERGEFORMAT and \v turn preserve on. A field of a type other
    // than 7 yields nothing even when its code is well formed.
    const struct {
        int type;
        QString code;
        QString name, before, after;
        bool mapped, preserve;
        // Letter case: 0 leaves the text alone, 1 is upper, 2 lower, 3 first letter of the text, 4
        // first letter of each word.
        int format;
    } cases[] = {
        {7, "MERGEFIELD\t姓名\t\\* MERGEFORMAT", "姓名", "", "", false, true, 0},
        {7, "MERGEFIELD\t姓名\t\\* upper", "姓名", "", "", false, false, 0},
        {7, "MERGEFIELD\t年龄\t\\* Upper\t\\f 岁", "年龄", "", "岁", false, false, 1},
        {7, "MERGEFIELD\t姓名\t\\b \"患者\"", "姓名", "患者", "", false, false, 0},
        {7, "MERGEFIELD\t姓名\t\\* Caps \\m", "姓名", "", "", true, false, 0},
        {7, "MERGEFIELD\t住址\t\\m\t\\v\t\\* FirstCap", "住址", "", "", true, true, 3},
        {7, "mergefield\t姓名", "", "", "", false, false, 0},
        {0, "MERGEFIELD\t姓名", "", "", "", false, false, 0},
        {7, "PRINTDATE\t\\@ yyyy", "", "", "", false, false, 0},
    };
    for (const auto& c : cases) {
        Doc d;
        MergeField m = d.bound(d.add(c.type, c.code));
        m.GetParameters();
        const std::string what = c.code.toStdString();
        EXPECT_EQ(m.MergeFieldName(), c.name) << what;
        EXPECT_EQ(m.TextBefore(), c.before) << what;
        EXPECT_EQ(m.TextAfter(), c.after) << what;
        EXPECT_EQ(m.Mapped(), c.mapped) << what;
        EXPECT_EQ(m.PreserveFormatting(), c.preserve) << what;
        EXPECT_EQ(m.TextFormat(), c.format) << what;
        EXPECT_EQ(rich::field(d.doc, m.FieldID)->code, c.code) << "reading leaves the code";
    }
}

TEST(MergeFieldCode, PropertyWritesRewriteTheCode)
{
    Doc d;
    // The field starts with type 0 and no code; setting the name is what turns it into a merge
    // field of type 7.
    MergeField m = d.bound(d.add(0, {}));
    m.setMergeFieldName(QStringLiteral("年龄"));
    EXPECT_EQ(rich::field(d.doc, m.FieldID)->type, 7);
    EXPECT_EQ(rich::field(d.doc, m.FieldID)->code, u"MERGEFIELD\t年龄");
    m.setTextBefore(QStringLiteral("患者"));
    m.setTextAfter(QStringLiteral("岁"));
    m.setMapped(true);
    m.setTextFormat(4);
    m.setPreserveFormatting(true);
    // The order of the switches is fixed and does not follow the order of the calls: the
    // before-text was set first, yet \f comes ahead of \b.
    EXPECT_EQ(rich::field(d.doc, m.FieldID)->code,
              u"MERGEFIELD\t年龄\t\\m\t\\f 岁\t\\b 患者\t\\* Caps\t\\* MERGEFORMAT");
    // UnLoad clears the object's own values and leaves the code in the document, which is why
    // GetParameters can bring them back.
    m.UnLoad();
    EXPECT_TRUE(m.MergeFieldName().isEmpty() && m.TextBefore().isEmpty() && !m.Mapped() && m.TextFormat() == 0);
    m.GetParameters();
    EXPECT_EQ(m.MergeFieldName(), u"年龄");
    EXPECT_EQ(m.TextBefore(), u"患者");
    EXPECT_EQ(m.TextFormat(), 4);
}

TEST(MergeFieldCode, WritingAndReadingValues)
{
    // Letter case applies to the before-text too: "Name: " and "zhang san" in format 1 are stored
    // as "NAME: ZHANG SAN". Reading strips the before-text regardless of case but cannot restore
    // the value's own case. A value that already carries the before- or after-text, such as "35岁",
    // does not get it twice. Format 4 also lowers the remaining letters, so "tWO" becomes "Two".
    const struct {
        QString before, after;
        int format;
        QString value, shown, read;
    } cases[] = {
        {"Name: ", "", 1, "zhang san", "NAME: ZHANG SAN", "ZHANG SAN"},
        {"name: ", "", 0, "NAME: li", "NAME: li", "li"},
        {"", "岁", 0, "35", "35岁", "35"},
        {"", "岁", 0, "35岁", "35岁", "35"},
        {"", "", 3, "", "", ""},
        {"", "", 3, "two words", "Two words", "Two words"},
        {"", "", 4, "tWO wORDS here", "Two Words Here", "Two Words Here"},
        {"", "", 2, "ABC", "abc", "abc"},
    };
    for (const auto& c : cases) {
        Doc d;
        MergeField m = d.bound(d.add(7, QStringLiteral("MERGEFIELD\tx")));
        m.GetParameters();
        m.setTextBefore(c.before);
        m.setTextAfter(c.after);
        m.setTextFormat(c.format);
        m.setText(c.value);
        EXPECT_EQ(rich::field(d.doc, m.FieldID)->text, c.shown) << c.value.toStdString();
        EXPECT_EQ(m.Text(), c.read) << c.value.toStdString();
    }
}

TEST(MergeFieldCode, AFieldIdThatNamesNoFieldRaises)
{
    Doc d;
    // Nothing was inserted, so id 7 names no field, and both reading and writing must raise an
    // error instead of passing silently.
    MergeField m = d.bound(7);
    EXPECT_THROW(m.GetParameters(), platform::automation::Error);
    EXPECT_THROW(m.setText(QStringLiteral("x")), platform::automation::Error);
}

TEST(FieldChooser, NamesByKindAndTheChoice)
{
    // The constructor argument selects which set of names is offered: kind 0 has three, kind 2 has
    // fifteen.
    Records::Dialog sheet(0);
    EXPECT_EQ(sheet.windowTitle(), u"对话框标题");
    QStringList names;
    for (int i = 0; i < sheet.CobField->count(); ++i)
        names << sheet.CobField->itemText(i);
    EXPECT_EQ(names, (QStringList{"姓名", "编号", "体检日期"}));

    // The chosen name is program-wide state. This marker shows that Cancel leaves an earlier
    // choice untouched.
    Mod_Field::gChosenFieldName = QStringLiteral("earlier");
    Records::Dialog record(2);
    EXPECT_EQ(record.CobField->count(), 15);
    EXPECT_EQ(record.CobField->itemText(14), u"科室");
    record.CancelButton->click();
    EXPECT_FALSE(record.OK);
    EXPECT_EQ(Mod_Field::gChosenFieldName, u"earlier");
    Records::Dialog again(1);
    // Selecting an entry is not enough; the name reaches the global through OK.
    again.CobField->setCurrentIndex(8);
    again.OKButton->click();
    EXPECT_TRUE(again.OK);
    EXPECT_EQ(Mod_Field::gChosenFieldName, u"病人主诉");
}

}  // namespace
}  // namespace recordstest
