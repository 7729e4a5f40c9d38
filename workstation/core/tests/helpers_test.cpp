/*
 * Covers the shared helpers: statement wrappers and list fillers that need the test database, and
 * text, number and date functions that work on their arguments alone. The database tests get their
 * connection and session from DictTest. Tests of date and number functions that may show a message
 * create a session of their own, and the count of its messages tells whether input was accepted
 * silently or reported. Most of the others are tables of input and expected result, traced by
 * their input on failure. The moc file included at the end is needed because a Q_OBJECT class is
 * defined in this source file.
 */
#include "workstation/core/helpers.h"

#include "workstation/core/database.h"
#include "workstation/core/tests/dicttest.h"

#include <QListWidget>

using namespace Common;
using namespace glbPublic;
using coretest::DictTest;
using platform::data::RecordsetPtr;

namespace {

// A multi-choice list control with the two methods the filler calls by name.
class GroupBox : public QListWidget {
    Q_OBJECT
public:
    // The filler looks the method up by name at run time, so the capital spelling matters. The
    // compiler would not notice a renaming.
    Q_INVOKABLE void Clear() { clear(); }
    // Because of the default argument, moc also registers a form with one parameter. A call by
    // name can pass the text alone or with a second value, which is dropped.
    Q_INVOKABLE void AddList(const QString& text, const QVariant& unused = {})
    {
        Q_UNUSED(unused);
        addItem(text);
    }
};

}  // namespace

TEST_F(DictTest, WrappersRunTheirStatementsAsWritten)
{
    // No table has this column, so the server rejects the statement and the error message quotes
    // it. That is how the test gets to see the exact text a wrapper sends.
    const QString bad = QStringLiteral("no_such_column = 1");
    const struct {
        RecordsetPtr (*wrapper)(const QString&);
        // Value of gOneCardMode for the case. It matters for SelectClinicMasters, which at 1 joins
        // the patient table and limits the result to ten rows.
        float oneCard;
        const char* statement;
    } cases[] = {
        {&SelectOutpPatients, 0, "select * from outpadm.dbo.outp_patient_master where no_such_column = 1"},
        {&SelectPatientMasters, 0, "select * from medrec.dbo.patient_master where no_such_column = 1"},
        {&SelectPrescMasters, 0, "select * from outpdoctor.dbo.presc_master where no_such_column = 1"},
        {&SelectPrescDetails, 0, "select * from outpdoctor.dbo.presc_detail where no_such_column = 1"},
        {&SelectClinicMasters, 0, "select * from outpadm.dbo.clinic_master a where no_such_column = 1"},
        {&SelectClinicMasters, 1,
         "select top 10  a.*,b.id_no,b.Nation,b.Unit,b.address as home_address,b.BirthDay,b.Gms,b.JWS from "
         "outpadm.dbo.clinic_master a,outpadm.dbo.outp_patient_master b where a.HCard_No=b.HCard_No and no_such_column = 1"},
        {&SelectMrModels, 0, "select * from OutpDoctor.dbo.Outp_Mr_Model where  no_such_column = 1 order by model_name"},
        {&SelectBillItemClasses, 0, "select * from hiscomm.dbo.bill_item_class_dict where  no_such_column = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Drops the message of the previous case, so that the count of one below belongs to this
        // wrapper.
        session.clearRecords();
        gOneCardMode = c.oneCard;
        // These wrappers report a failed statement themselves and return null, so callers have to
        // test the pointer.
        EXPECT_EQ(c.wrapper(bad), nullptr);
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_TRUE(session.messages()[0].text.startsWith(QString::fromUtf8(c.statement) + QStringLiteral(" Error:")))
            << session.messages()[0].text.toStdString();
        // A sound condition gives the rows.
        RecordsetPtr rs = c.wrapper(QStringLiteral("1=1"));
        // Not null shows that the rest of the statement is valid and that the bad column alone
        // caused the failure above.
        ASSERT_NE(rs, nullptr);
    }
    // The mode is a global and would otherwise carry over into later tests.
    gOneCardMode = 0;

    session.clearRecords();
    // SelectOutpMedRecs is the exception: it shows no message and passes the error on, so its
    // callers need a handler where those of the other wrappers need a null check.
    try {
        (void)SelectOutpMedRecs(bad);
        FAIL() << "no error";
    } catch (const platform::automation::Error& e) {
        EXPECT_TRUE(e.description().startsWith(
            QStringLiteral("select * from outpdoctor.dbo.outp_Med_rec where no_such_column = 1 Error:")));
    }
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DictTest, ExamPartsAndPerformingDepartmentTakeTypedTextQuoted)
{
    // Pasted between apostrophes without doubling them, this text would become a condition true
    // for each row. Quoted properly it is an ordinary class name, and the row stored under it must
    // be found.
    const QString evil = QStringLiteral("x' or '1'='1");
    // The doubled apostrophes store exactly the text of evil as the class name. The blanks around
    // 0301 are there to be trimmed by GetExamPerformDept.
    run(QStringLiteral("hiscomm"),
        QStringLiteral("insert into SQD_Class (exam_class_code, Exam_class, PerFormBy) values ('Q1', 'x'' or ''1''=''1', ' 0301 ');"
                       "insert into SQD_Part_dict (exam_class_code, PartName) values ('Q1', '左手'), ('Q1', '右手');"));
    GroupBox parts;
    // An entry from an earlier filling. It has to disappear, or the count below would be three.
    parts.addItem(QStringLiteral("旧"));
    // The blank in front shows that the typed name is trimmed before the comparison.
    FillExamPartList(&parts, QStringLiteral(" ") + evil);
    ASSERT_EQ(parts.count(), 2);
    // The order of the parts is left open: two names of two characters and one separator give 5
    // either way round.
    EXPECT_EQ(QStringList({parts.item(0)->text(), parts.item(1)->text()}).join(u'|').size(), 5);
    EXPECT_NE(parts.findItems(QStringLiteral("左手"), Qt::MatchExactly).size(), 0);
    // "x" is just the beginning of the stored name, so it matches nothing. The list is still
    // cleared and ends up empty.
    FillExamPartList(&parts, QStringLiteral("x"));
    EXPECT_EQ(parts.count(), 0);
    // A name of blanks means no filter, and the list shows the parts of every class.
    FillExamPartList(&parts, QStringLiteral("  "));
    EXPECT_EQ(parts.count(), coretest::scalar(QStringLiteral("select count(*) from hiscomm.dbo.SQD_Part_dict")).toInt());
    EXPECT_EQ(GetExamPerformDept(evil), u"0301");
    EXPECT_EQ(GetExamPerformDept(QStringLiteral("x")), QString());
    EXPECT_TRUE(session.messages().isEmpty());
}

// The two functions count differently. GetAgeText measures elapsed time: from 2000-12-20, 23 years
// and 2 months reach 2024-02-20, and 19 more days reach 2024-03-10. GetAgeYears subtracts the year
// numbers, 2024 - 2000 = 24. Parts that are zero are left out, so a child born today has an empty
// text, and zero years leave the unit without a number.
TEST(AgeTexts, FromTheBirthDateToToday)
{
    platform::seams::TestSession session;
    const struct {
        const char* birth;
        const char* today;
        const char* text;
        const char* years;
    } cases[] = {
        {"2000-12-20", "2024-03-10", "23岁2月19天", "24岁"},
        {"2024-03-10", "2024-03-10", "", "岁"},
        {"2024-03-09", "2024-03-10", "1天", "岁"},
        {"2024-01-31", "2024-03-01", "1月", "岁"},  // the day difference stays negative
        {"2023-12-31", "2024-01-01", "1天", "1岁"},  // years count year boundaries
        {"2020-03-10", "2024-03-10", "4岁", "4岁"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birth);
        const QDateTime birth(QDate::fromString(QString::fromLatin1(c.birth), Qt::ISODate), QTime(0, 0));
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate);
        EXPECT_EQ(GetAgeText(birth, today), QString::fromUtf8(c.text));
        EXPECT_EQ(GetAgeYears(birth, today), QString::fromUtf8(c.years));
    }
    // Keeps the counts below exact: the ordinary dates must not have produced a message.
    EXPECT_TRUE(session.messages().isEmpty());
    // 121 years back: questioned, then its text all the same.
    EXPECT_EQ(GetAgeText(QDateTime(QDate(1903, 1, 1), QTime(0, 0)), QDate(2024, 1, 1)), u"121岁");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"请确认病人的出生日期是否输入错误");
    EXPECT_EQ(session.messages()[0].title, u"提示");
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Information);
    // No date: reported, "0".
    EXPECT_EQ(GetAgeText(QDateTime(), QDate(2024, 1, 1)), u"0");
    EXPECT_EQ(GetAgeYears(QDateTime(), QDate(2024, 1, 1)), u"0");
    // The question about the age is the first message, and each of the two calls without a date
    // adds one more.
    EXPECT_EQ(session.messages().size(), 3);
}

// The value is scaled by 100, rounded and scaled back. 0.125 becomes 12.5 and goes to the even 12,
// while 0.375 becomes 37.5 and goes to the even 38. Commas between digit groups are skipped, text
// after a leading number is ignored, and text without a number counts as 0.
TEST(Rounding, TwoDecimalsHalvesToEvenOnTheBinaryValue)
{
    platform::seams::TestSession session;
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.346", 12.35},   {"0.125", 0.12},  {"0.375", 0.38}, {"1,234.567", 1234.57}, {"", 0},
        {"abc", 0},          {"3.5kg", 3.5},   {"-0.125", -0.12},
        // 2.675 is held as 2.67499999999999982..., but scaling by 100 in binary rounds the
        // product to exactly 267.5, whose half goes to the even 268.
        {"2.675", 2.68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant v = RoundTo2(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value);
    }
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_FALSE(RoundTo2(QStringLiteral("1,2x")).isValid());  // reported, empty
    EXPECT_EQ(session.messages().size(), 1);
}

TEST(TextFunctions, Table)
{
    // A database null becomes empty text, so callers can compare the result without a null check
    // of their own.
    EXPECT_EQ(TrimValue(platform::automation::null()), QString());
    EXPECT_EQ(TrimValue(QStringLiteral("  a b  ")), u"a b");
    EXPECT_EQ(TrimValue(12), u"12");
    // The line breaks go first and the blanks at the ends as well: the break inside GM and B
    // leaves no gap.
    EXPECT_EQ(RemoveLineBreaks(QStringLiteral(" GM\r\nB\r\n ")), u"GMB");
    EXPECT_EQ(RemoveLineBreaks(QStringLiteral("a\nb\r")), u"a\nb\r");  // only the pairs
    // The mark takes the place of the square and gets brackets around it. The text that follows is
    // untouched.
    EXPECT_EQ(ReplaceCheckSquares(QStringLiteral("□有 □无"), QStringLiteral("√")), u"[√]有 [√]无");
    EXPECT_EQ(GetYearText(QStringLiteral("2024-03-10")), u"2024");
    // A text shorter than a year comes back whole and is not an error.
    EXPECT_EQ(GetYearText(QStringLiteral("24")), u"24");
    // Blanks and hyphens count as non-alphanumeric just like Chinese characters. Empty text has no
    // such character, so the answer is false.
    const struct {
        const char* text;
        bool non;
    } alnum[] = {{"GM01", false}, {"gm01", false}, {"", false}, {"感冒", true}, {"GM 01", true}, {"GM-1", true}};
    for (const auto& c : alnum)
        EXPECT_EQ(HasNonAlphanumeric(QString::fromUtf8(c.text)), c.non) << c.text;
}

// The step is added to the position of the current item and the sum wraps around the length. For
// "A|B|C" at A, a step of 4 gives 4 modulo 3 = 1, which is B, and a step of -1 gives the last
// item, C. An item that is not in the list gives empty text. With duplicates the first match
// counts, so "A|B|A" moves from A to B.
TEST(CycleListItem, WrapsAtBothEnds)
{
    const struct {
        const char* list;
        const char* current;
        qint16 step;
        const char* next;
    } cases[] = {{"A|B|C", "C", 1, "A"}, {"A|B|C", "A", -1, "C"}, {"A|B|C", "A", 1, "B"}, {"A|B|C", "B", -1, "A"},
                 {"A|B|C", "D", 1, ""},  {"A|B|A", "A", 1, "B"},  {"A", "A", 1, "A"},      {"A|B|C", "A", 4, "B"}};
    for (const auto& c : cases)
        EXPECT_EQ(glbPublic::CycleListItem(QString::fromLatin1(c.list), QString::fromLatin1(c.current), c.step),
                  QString::fromLatin1(c.next))
            << c.list << " " << c.current << " " << c.step;
}

TEST_F(DictTest, ServerDateYearsBack)
{
    const QDateTime today = GetServerDate(true);
    // The time of day is dropped, leaving midnight of the same calendar day three years earlier.
    // On 29 February addYears gives 28 February, and the helper has to agree.
    EXPECT_EQ(GetServerDateYearsBack(3), QDateTime(today.date().addYears(-3), QTime(0, 0)));
}

#include "helpers_test.moc"
