/*
 * Drives two late-bound classes, Quillet.Users and Quillet.Staffs, on a demo data folder. Two
 * table-driven tests call methods by name and compare the SQL that ran, character for character,
 * with the expected text, which they read from quillet::lastStatement(), a record both classes
 * share. The other tests look at what comes back: recordsets, the boolean of ChangePassword, and
 * the description, source and interface id of errors. The folder is prepared before each test
 * because some of them change passwords or drop tables.
 */
#include "dictservice/frame.h"
#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"

#include <gtest/gtest.h>

using namespace platform::automation;
using platform::data::Recordset;

namespace {
// The cast gives null when the variant's object is not a Recordset. The tests dereference the
// result at once, so pass only what a finder or Login returned.
std::shared_ptr<Recordset> rsOf(const QVariant& v) { return std::dynamic_pointer_cast<Recordset>(toObject(v)); }

// One call and the SQL it must produce. The argument list may stop early, which leaves trailing
// optional parameters out; a gap before a given argument needs missing(), as in {"o'n", missing(),
// missing(), "x"}, which gives loginId and passWord alone.
struct StatementCase {
    const char* label;
    const char* method;
    QVariantList args;
    // Compared whole: spacing, letter case and clause order count, so "password= 'x'" and
    // "password = 'x'" are different results.
    QString statement;
};

// Runs the cases in order on one data folder, so rows written by an earlier case are there for a
// later one. Only the statement text is compared; a case whose statement matches no row still
// passes. A call that ran nothing would leave the previous case's statement in place, which shows
// up because neighbouring cases expect different texts.
void checkStatements(const char* progId, const std::vector<StatementCase>& cases)
{
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case, so nothing held in an instance passes from one case to the
        // next.
        ObjectPtr o = createObject(QString::fromLatin1(progId));
        QVariantList args = c.args;
        o->call(QString::fromLatin1(c.method), args);
        // Converted to std::string so that a failed comparison prints readable text.
        EXPECT_EQ(quillet::lastStatement().toStdString(), c.statement.toStdString());
    }
}

class QuilletClasses : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::makeDataFolder(true); }
};
}  // namespace

// Calls each registered method of Users at least once. The login o'n shows the apostrophe doubled
// in a value list and in a where clause. The Update cases show that the first clause written has
// no leading comma, whichever column it is: without deptCode the name reads "user_Name= 'N'",
// after user_dept it reads ",user_Name = 'N'".
TEST_F(QuilletClasses, UsersStatements)
{
    // One-digit month, day, hour and minute make the zero padding visible: 2026-05-07 08:09:10.
    const QDateTime d(QDate(2026, 5, 7), QTime(8, 9, 10));
    checkStatements(
        "Quillet.Users",
        {
            {"Add", "Add", {QStringLiteral("o'n"), QStringLiteral("欧"), QStringLiteral("p"), QStringLiteral("0101"), QStringLiteral("9"), d},
             QStringLiteral("insert into hiscomm.dbo.users(login_id,user_name,password,user_dept,casher_no,create_date) "
                            "values('o''n','欧','p','0101','9','2026-05-07 08:09:10')")},
            {"Update password only", "Update", {QStringLiteral("o'n"), missing(), missing(), QStringLiteral("x")},
             QStringLiteral("update hiscomm.dbo.users set password= 'x' where login_id = 'o''n'")},
            {"Update name and cashier", "Update", {QStringLiteral("o'n"), missing(), QStringLiteral("N"), missing(), QStringLiteral("7")},
             QStringLiteral("update hiscomm.dbo.users set user_Name= 'N',casher_No = '7' where login_id = 'o''n'")},
            {"Update all", "Update", {QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("7")},
             QStringLiteral("update hiscomm.dbo.users set user_dept = '01',user_Name = 'N',password = 'P',casher_No = '7' where login_id = 'a'")},
            {"FindByDept all", "FindByDept", {}, QStringLiteral("select * from hiscomm.dbo.users")},
            {"FindByDept prefix", "FindByDept", {QStringLiteral("01")},
             QStringLiteral("select * from hiscomm.dbo.users where user_dept like '01%'")},
            {"FindByLoginId", "FindByLoginId", {QStringLiteral("zhangs")},
             QStringLiteral("select * from hiscomm.dbo.users where login_id = 'zhangs'")},
            {"Delete", "Delete", {QStringLiteral("o'n")}, QStringLiteral("delete hiscomm.dbo.users where login_id = 'o''n'")},
            {"Login", "Login", {QStringLiteral("zhangs"), QStringLiteral("1"), QStringLiteral("outpdoctor")},
             QStringLiteral("select a.user_name,a.login_id,a.password,a.user_dept,a.casher_no,b.dept_name,c.capability,c.application "
                            "from hiscomm.dbo.users a(nolock),hiscomm.dbo.dept_dict b(nolock),hiscomm.dbo.app_grants c(nolock) "
                            "where a.login_id = 'zhangs' and a.password = '1' and a.user_dept = b.dept_code and a.login_id = c.db_user "
                            "\tand c.application ='outpdoctor'")},
            {"ChangePassword", "ChangePassword", {QStringLiteral("a"), QStringLiteral("o"), QStringLiteral("n")},
             QStringLiteral("update hiscomm.dbo.users set password = 'n' where login_id = 'a' and password = 'o'")},
            {"FindByCasherNO", "FindByCasherNO", {QStringLiteral("101")},
             QStringLiteral("select * from hiscomm.dbo.users where casher_no = '101'")},
            {"FindAllCasher", "FindAllCasher", {}, QStringLiteral("select * from hiscomm.dbo.users where casher_no <> ''")},
        });
}

// The class is found by an all lower-case name too. FindByInputcode and FindOutpDoctorByInputcode
// match a prefix ('z%'), while FindDoctor and FindNurse match anywhere in the code ('%s%'). The
// run of spaces before FindDoctor's input_code condition belongs to the expected text.
TEST_F(QuilletClasses, StaffsStatements)
{
    checkStatements(
        "quillet.staffs",
        {
            {"Add", "Add", {QStringLiteral("01"), QStringLiteral("9"), QStringLiteral("n"), QStringLiteral("N"), QStringLiteral("医生"), QStringLiteral("t"), QStringLiteral("l")},
             QStringLiteral("insert into hiscomm.dbo.staff_dict(dept_code,emp_no,name,input_code,job,title,login_id) "
                            "values('01','9','n','N','医生','t','l')")},
            {"Update job only", "Update", {QStringLiteral("01"), QStringLiteral("9"), missing(), missing(), QStringLiteral("护士")},
             QStringLiteral("update hiscomm.dbo.staff_dict set job = '护士' where dept_code = '01' and emp_no = '9'")},
            {"Update name and title", "Update", {QStringLiteral("01"), QStringLiteral("9"), QStringLiteral("n"), missing(), missing(), QStringLiteral("t")},
             QStringLiteral("update hiscomm.dbo.staff_dict set name = 'n',title = 't' where dept_code = '01' and emp_no = '9'")},
            {"FindByInputcode", "FindByInputcode", {QStringLiteral("z")},
             QStringLiteral("select * from hiscomm.dbo.staff_dict where input_code like 'z%' order by name")},
            {"FindByInputcode dept", "FindByInputcode", {QStringLiteral("z"), QStringLiteral("01")},
             QStringLiteral("select * from hiscomm.dbo.staff_dict where input_code like 'z%' and dept_code = '01' order by name")},
            {"FindByCode", "FindByCode", {QStringLiteral("01"), QStringLiteral("9")},
             QStringLiteral("select * from hiscomm.dbo.staff_dict where dept_code = '01' and emp_no = '9'")},
            {"Delete dept", "Delete", {QStringLiteral("99")}, QStringLiteral("delete hiscomm.dbo.staff_dict where dept_code = '99'")},
            {"FindOutpDoctorByInputcode", "FindOutpDoctorByInputcode", {QStringLiteral("zs")},
             QStringLiteral("select a.name,a.job,a.dept_code,a.emp_no,b.dept_name,a.input_code,a.Title from hiscomm.dbo.staff_dict a,"
                            "hiscomm.dbo.dept_dict b  where a.dept_code = b.dept_code and a.input_code like 'zs%' and job in ('医生','医技') order by a.name")},
            {"FindDoctor both", "FindDoctor", {QStringLiteral("0101"), QStringLiteral("s")},
             QStringLiteral("select a.emp_no,a.name,a.job,a.dept_code,b.dept_name,a.input_code from hiscomm.dbo.staff_dict a,"
                            "hiscomm.dbo.dept_dict b where a.dept_code = b.dept_code and job = '医生' and b.dept_code ='0101'"
                            "    and a.input_code like '%s%' order by a.dept_code,a.name")},
            {"FindNurse input", "FindNurse", {missing(), QStringLiteral("w")},
             QStringLiteral("select a.name,a.job,a.dept_code,b.dept_name,a.input_code from hiscomm.dbo.staff_dict a,"
                            "hiscomm.dbo.dept_dict b where a.dept_code = b.dept_code and job = '护士' and a.input_code like '%w%'"
                            " order by a.dept_code,a.name")},
        });
}

// A refused login is an empty recordset, not an error, and a wrong password looks the same to the
// caller as an application without a grant. Class and method names are matched without regard to
// case, as QUILLET.Users and login show.
TEST_F(QuilletClasses, LoginChecksPasswordAndGrants)
{
    ObjectPtr users = createObject(u"QUILLET.Users");
    auto ok = rsOf(users->call(u"login", QStringLiteral("zhangs"), QStringLiteral("1"), QStringLiteral("outpdoctor")));
    // Stops the test when there is no row, since the reads below need a current one.
    ASSERT_EQ(ok->recordCount(), 1);
    EXPECT_EQ(ok->text(u"dept_name"), QStringLiteral("内科"));
    EXPECT_EQ(ok->text(u"capability"), QStringLiteral("CZ"));
    // Positions count from 0, so 7 is the eighth selected column. Inserting a column before it in
    // Login's select would shift every caller that reads by position.
    EXPECT_EQ(ok->field(7).name, QStringLiteral("application"));
    EXPECT_TRUE(rsOf(users->call(u"Login", QStringLiteral("zhangs"), QStringLiteral("2")))->eof());
    EXPECT_TRUE(rsOf(users->call(u"Login", QStringLiteral("zhangs"), QStringLiteral("1"), QStringLiteral("other")))->eof());
    // An apostrophe in the password matches the stored text.
    users->call(u"Update", QStringLiteral("zhangs"), missing(), missing(), QStringLiteral("a'b"));
    // Holds only if both the update and the select double the apostrophe; otherwise the literal
    // a'b would end after the a.
    EXPECT_EQ(rsOf(users->call(u"Login", QStringLiteral("zhangs"), QStringLiteral("a'b")))->recordCount(), 1);
}

// The answer depends on the old password being right, and is checked against the data by logging
// in afterwards rather than taken on its word.
TEST_F(QuilletClasses, ChangePasswordAnswersWhetherARowChanged)
{
    ObjectPtr users = createObject(u"Quillet.Users");
    const QVariant wrong = users->call(u"ChangePassword", QStringLiteral("lis"), QStringLiteral("bad"), QStringLiteral("2"));
    EXPECT_FALSE(wrong.toBool());
    // The old password still logs in, so the refused change left the row as it was.
    EXPECT_EQ(rsOf(users->call(u"Login", QStringLiteral("lis"), QStringLiteral("1")))->recordCount(), 1);
    const QVariant right = users->call(u"ChangePassword", QStringLiteral("lis"), QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(right.toInt(), 1);
    // toInt() would give 1 for a row count as well; the type check pins the answer to a boolean.
    EXPECT_EQ(right.typeId(), QMetaType::Bool);
    EXPECT_EQ(wrong.typeId(), QMetaType::Bool);
    EXPECT_EQ(rsOf(users->call(u"Login", QStringLiteral("lis"), QStringLiteral("2")))->recordCount(), 1);
}

// An updater that gets only its key columns must return without touching the database and without
// raising an error.
TEST_F(QuilletClasses, UpdaterWithNothingGivenRunsNothing)
{
    ObjectPtr users = createObject(u"Quillet.Users");
    // Puts a known statement on record first, so that an unchanged value afterwards means no new
    // one was run.
    users->call(u"FindAllCasher");
    const QString before = quillet::lastStatement();
    users->call(u"Update", QStringLiteral("zhangs"));
    EXPECT_EQ(quillet::lastStatement(), before);
    // The same record serves Staffs, so the earlier Users statement must still be the last one
    // here.
    createObject(u"Quillet.Staffs")->call(u"Update", QStringLiteral("0101"), QStringLiteral("1001"));
    EXPECT_EQ(quillet::lastStatement(), before);
}

// First the row counts of the finders on the demo data, then the two forms of failure text. The
// order matters: the tables are dropped halfway, and no finder on them can work after that.
TEST_F(QuilletClasses, FindersReturnTheirRowsAndFailuresTheirForms)
{
    ObjectPtr staffs = createObject(u"Quillet.Staffs");
    auto docs = rsOf(staffs->call(u"FindOutpDoctorByInputcode", QStringLiteral("z")));
    ASSERT_EQ(docs->recordCount(), 3);  // 张三, 赵六 and the technician 周八; the nurse 吴九 is no doctor
    auto nurses = rsOf(staffs->call(u"FindNurse"));
    ASSERT_EQ(nurses->recordCount(), 1);
    // FindNurse does not select emp_no, unlike FindDoctor; an absent column has index -1.
    EXPECT_EQ(nurses->fieldIndex(u"emp_no"), -1);
    // A department code is matched as a prefix, so 010 takes in departments such as 0101.
    EXPECT_EQ(rsOf(createObject(u"Quillet.Users")->call(u"FindByDept", QStringLiteral("010")))->recordCount(), 5);

    // Staffs.Update fails with its statement alone; Users with the provider's message alone.
    platform::testing::runOn(platform::data::defaultDataFolder(), QStringLiteral("hiscomm"),
                             QStringLiteral("drop table staff_dict; drop table users;"));
    // With the table gone the update must throw. ADD_FAILURE catches the case where it returns
    // normally, which would otherwise pass unnoticed.
    try {
        staffs->call(u"Update", QStringLiteral("01"), QStringLiteral("9"), QStringLiteral("n"));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("update hiscomm.dbo.staff_dict set name = 'n' where dept_code = '01' and emp_no = '9'"));
        EXPECT_EQ(e.source(), QStringLiteral("Quillet.Staffs.1"));
        EXPECT_EQ(e.iid(), QUuid::fromString(QLatin1StringView("{2334A5FD-D99D-417C-BECA-9B8A17B48031}")));
    }
    try {
        createObject(u"Quillet.Users")->call(u"FindAllCasher");
        ADD_FAILURE();
    } catch (const Error& e) {
        // The provider's message must come without the statement, which begins with "select", and
        // must not be blank either.
        EXPECT_FALSE(e.description().contains(QStringLiteral("select")));
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_EQ(e.source(), QStringLiteral("Quillet.Users.1"));
    }
}
