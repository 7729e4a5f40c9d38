/*
 * Checks the class registry, the text converters, the clause builders and the SQL gateway. The
 * registry, literal and builder tests work without a data folder, while the gateway fixture
 * prepares one and creates a Quillet.SQLExcute object before each test. Gateway statements go in
 * through exec, and results come back as automation values that rsOf turns into recordsets.
 * Failures are caught as automation errors and compared by number, source, interface and text. The
 * last test wraps the same calls in transaction scopes to show that a failure undoes earlier work
 * of its scope.
 */
#include "dictservice/classes.h"
#include "dictservice/literals.h"
#include "platform/automation/classstore.h"
#include "platform/automation/context.h"
#include "platform/data/errors.h"
#include "platform/data/recordset.h"
#include "platform/testing/datafolder.h"

#include "platform/testing/errors.h"

#include <gtest/gtest.h>

using namespace platform::automation;
using platform::data::Recordset;

namespace {
// Gives a null pointer when the returned object is not a Recordset, which is why tests check the
// result before using it.
std::shared_ptr<Recordset> rsOf(const QVariant& v) { return std::dynamic_pointer_cast<Recordset>(toObject(v)); }

}  // namespace

TEST(QuilletLibrary, EveryClassIsRegisteredWithItsIdentity)
{
    const std::vector<const char*> names = quillet::classNames();
    // Pins the size of the registry, so adding or removing a class means changing this number too.
    ASSERT_EQ(names.size(), 88u);
    int withoutTransaction = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString progId = QStringLiteral("Quillet.") + QString::fromLatin1(name);
        // Creating by the upper-case id proves that lookup ignores case for each of the names.
        ObjectPtr o = createObject(progId.toUpper());
        ASSERT_TRUE(o);
        const ClassInfo& ci = o->classInfo();
        EXPECT_EQ(ci.progId.compare(progId, Qt::CaseInsensitive), 0);
        EXPECT_EQ(ci.versionedProgId().compare(progId + QStringLiteral(".1"), Qt::CaseInsensitive), 0);
        EXPECT_EQ(ci.description().compare(QString::fromLatin1(name) + QStringLiteral(" Class"), Qt::CaseInsensitive), 0);
        EXPECT_EQ(ci.interfaceName.compare(QStringLiteral("I") + QString::fromLatin1(name), Qt::CaseInsensitive), 0);
        EXPECT_TRUE(createObject(ci.clsid));
        EXPECT_EQ(o->interfaceSupportsErrorInfo(ci.iid), hr::Ok);
        // This is the well-known id of IDispatch. The object confirms rich error information for
        // its own interface but answers False for this one.
        EXPECT_EQ(o->interfaceSupportsErrorInfo(QUuid::fromString(QLatin1StringView("{00020400-0000-0000-C000-000000000046}"))),
                  hr::False);
        if (ci.transaction == TransactionAttribute::None)
            ++withoutTransaction;
    }
    // A class that loses or gains its transaction setting by accident changes this count.
    EXPECT_EQ(withoutTransaction, 2);
    ObjectPtr gateway = createObject(u"{FE23AD91-1760-4B32-9B0B-970F33EFB785}");
    EXPECT_EQ(gateway->classInfo().progId, QStringLiteral("Quillet.SQLExcute"));
    EXPECT_EQ(gateway->classInfo().iid, QUuid::fromString(QLatin1StringView("{BEB25E18-D5DC-493B-86FF-06F8FEAF3500}")));
    EXPECT_EQ(createObject(u"quillet.title")->classInfo().interfaceName, QStringLiteral("ITitle"));
    EXPECT_EQ(createObject(u"Quillet.Title")->classInfo().description(), QStringLiteral("Title Class"));
}

TEST(QuilletLiterals, ConvertersWriteTheirExactForms)
{
    using namespace quillet;
    EXPECT_EQ(SqlText(QStringLiteral("O'Neil")), QStringLiteral("O''Neil"));
    // Each apostrophe is doubled on its own: two go in and four come out.
    EXPECT_EQ(SqlText(QStringLiteral("''")), QStringLiteral("''''"));
    EXPECT_EQ(SqlText(QString()), QString());
    EXPECT_EQ(SqlText(QStringLiteral("𠀀€张")), QStringLiteral("𠀀€张"));  // nothing is lost to a code page
    EXPECT_EQ(SqlShort(-1), QStringLiteral("-1"));
    EXPECT_EQ(SqlLong(2147483647), QStringLiteral("2147483647"));
    EXPECT_EQ(SqlFloat(2.5f), QStringLiteral("2.500000"));
    // The nearest float to 1234.56 is about 1234.560059, so widening it to double and printing six
    // decimals would give 1234.560059. The converter has to drop the digits beyond float precision
    // first.
    EXPECT_EQ(SqlFloat(1234.56f), QStringLiteral("1234.560000"));
    EXPECT_EQ(SqlFloat(0.1f), QStringLiteral("0.100000"));
    // Currency holds ten-thousandths: 125000 stands for 12.5 and -32500 for -3.25.
    EXPECT_EQ(SqlCurrency(platform::runtime::Currency{125000}), QStringLiteral("12.500000"));
    EXPECT_EQ(SqlCurrency(platform::runtime::Currency{-32500}), QStringLiteral("-3.250000"));
    EXPECT_EQ(SqlDate(QDateTime(QDate(2002, 5, 7), QTime(8, 5, 0))), QStringLiteral("2002-05-07 08:05:00"));
    EXPECT_EQ(SqlDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), QStringLiteral("1899-12-30 00:00:00"));
    // Fractions of a second are rounded, not cut: 23:59:59.600 becomes the next full second and
    // carries into the next day.
    EXPECT_EQ(SqlDate(QDateTime(QDate(2001, 3, 9), QTime(23, 59, 59, 600))), QStringLiteral("2001-03-10 00:00:00"));
}

TEST(QuilletBuilders, ConditionsAndSetClausesTakeTheirFirstAndLaterForms)
{
    using quillet::Conditions;
    const QString base = QStringLiteral("select * from Hiscomm.dbo.administration_dict ");
    // Applies two optional filters in a fixed order. Each add gets one text for when it is the
    // first condition and one for when it follows another; the builder supplies the where, the
    // escaped value and the closing quote.
    const auto build = [&](const QVariant& a, const QVariant& b) {
        Conditions c(base);
        c.add(a, QStringLiteral(" administration_code='"), QStringLiteral(" and administration_code='"))
            .add(b, QStringLiteral(" input_code='"), QStringLiteral(" and input_code='"));
        return c.text(QStringLiteral(" order by serial_no"));
    };
    EXPECT_EQ(build(missing(), missing()), base + QStringLiteral(" order by serial_no"));
    EXPECT_EQ(build(QStringLiteral("01"), QStringLiteral("k'y")),
              base + QStringLiteral(" where administration_code='01' and input_code='k''y' order by serial_no"));
    EXPECT_EQ(build(missing(), QStringLiteral("KF")), base + QStringLiteral(" where input_code='KF' order by serial_no"));
    EXPECT_EQ(build(QString(), missing()), base + QStringLiteral(" where administration_code='' order by serial_no"));
    // A null value counts as given and is written as empty text; only a missing one drops the
    // condition.
    EXPECT_EQ(build(null(), missing()), base + QStringLiteral(" where administration_code='' order by serial_no"));

    quillet::SetClauses set;
    EXPECT_TRUE(set.empty());
    // The first forms write b= and the later ones ,b = so the result shows which was used. The
    // skipped a leaves b as the first clause, without a comma.
    set.add(missing(), QStringLiteral("a = '"), QStringLiteral(",a = '")).add(QStringLiteral("x"), QStringLiteral("b= '"), QStringLiteral(",b = '"));
    set.add(QStringLiteral("y"), QStringLiteral("c= '"), QStringLiteral(",c = '"));
    EXPECT_EQ(set.text(), QStringLiteral("b= 'x',c = 'y'"));
}

class QuilletGateway : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = platform::testing::makeDataFolder(true);
        gateway = createObject(u"quillet.sqlexcute");
    }
    QVariant exec(const QString& sql) { return gateway->call(u"ExecuteSQLText", sql); }
    QString folder;
    ObjectPtr gateway;
};

TEST_F(QuilletGateway, SelectsInsertsAndEmptyResults)
{
    auto rs = rsOf(exec(QStringLiteral("select dept_code, dept_name from hiscomm.dbo.dept_dict where dept_code = '0101'")));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->isOpen());
    // The rows stay readable after the recordset has been cut off from its connection.
    EXPECT_FALSE(rs->isConnected());
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(u"DEPT_NAME"), QStringLiteral("内科"));

    // No match still gives an open recordset, positioned at its end, and not a null result.
    auto none = rsOf(exec(QStringLiteral("select * from hiscomm.dbo.dept_dict where dept_code = 'none'")));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isOpen());
    EXPECT_TRUE(none->eof());

    auto written = rsOf(exec(QStringLiteral(
        "insert into hiscomm.dbo.perform_freq_dict(freq_desc) values('O''Neil 张')")));
    ASSERT_TRUE(written);
    // A statement without rows returns a recordset object that was never opened, so callers must
    // check isOpen before reading.
    EXPECT_FALSE(written->isOpen());
    // The row is found although case and trailing blanks differ, so text comparison ignores both.
    // The two dots leave out the owner name.
    auto back = rsOf(exec(QStringLiteral("select freq_desc from hiscomm..perform_freq_dict where freq_desc = 'o''neil 张  '")));
    ASSERT_EQ(back->recordCount(), 1);
    EXPECT_EQ(back->text(u"freq_desc"), QStringLiteral("O'Neil 张"));
}

TEST_F(QuilletGateway, AFailingStatementReportsStatementAndMessage)
{
    const QString sql = QStringLiteral("select * from hiscomm.dbo.no_such_table where x = 'a'");
    Error e = platform::testing::automationErrorOf([&] { exec(sql); });
    EXPECT_EQ(e.number(), platform::data::code::StatementFailed);
    EXPECT_EQ(e.source(), QStringLiteral("Quillet.SQLExcute.1"));
    EXPECT_EQ(e.iid(), QUuid::fromString(QLatin1StringView("{BEB25E18-D5DC-493B-86FF-06F8FEAF3500}")));
    ASSERT_TRUE(e.description().startsWith(sql + QStringLiteral(" Error:"))) << e.description().toStdString();
    EXPECT_GT(e.description().size(), sql.size() + 7);
    // A provider message quoting a name shows its apostrophes doubled.
    Error quoted = platform::testing::automationErrorOf([&] { exec(QStringLiteral("insert into hiscomm.dbo.dept_dict(no_col) values('x')")); });
    const QString message = quoted.description().mid(quoted.description().indexOf(QStringLiteral(" Error:")) + 7);
    // Looks for an apostrophe with no other apostrophe beside it; one match would mean that part
    // of the message was not doubled.
    EXPECT_FALSE(message.contains(QRegularExpression(QStringLiteral("(^|[^'])'([^']|$)"))))
        << message.toStdString();
}

TEST_F(QuilletGateway, ProceduresRunAndSQLOpenStaysConnected)
{
    // The procedure is called once with parentheses and once as an exec statement. Both must run,
    // and the sequence must hand out a different value each time.
    auto first = rsOf(gateway->call(u"ExecuteProcedure", QStringLiteral("phamstorenew.dbo.Get_Sequence('MZPresc')")));
    auto second = rsOf(gateway->call(u"executeprocedure", QStringLiteral("exec PhamstoreNew.dbo.Get_Sequence 'MZPresc'")));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->recordCount(), 1);
    EXPECT_NE(first->value(0), second->value(0));

    ObjectPtr open = createObject(u"Quillet.SQLOpen");
    auto rs = rsOf(open->call(u"ExecuteSQLText", QStringLiteral("select * from hiscomm.dbo.dept_dict")));
    ASSERT_TRUE(rs);
    // Unlike the gateway, this class hands back a recordset that keeps its connection.
    EXPECT_TRUE(rs->isConnected());
    EXPECT_GT(rs->recordCount(), 0);
}

// Calls made inside a scope take part in its transaction, so their effect depends on how the scope
// ends.
TEST_F(QuilletGateway, VotesJoinTheCallersTransaction)
{
    {
        TransactionScope scope;
        exec(QStringLiteral("insert into hiscomm.dbo.perform_freq_dict(freq_desc) values('kept')"));
        scope.complete();
    }
    {
        TransactionScope scope;
        exec(QStringLiteral("insert into hiscomm.dbo.perform_freq_dict(freq_desc) values('lost')"));
        // Catching the error does not rescue the transaction: the failed call dooms it, complete
        // then throws, and the earlier insert of 'lost' is rolled back.
        EXPECT_THROW(exec(QStringLiteral("select * from nowhere")), Error);
        EXPECT_TRUE(Transaction::current()->isDoomed());
        EXPECT_THROW(scope.complete(), Error);
    }
    auto rs = rsOf(exec(QStringLiteral("select freq_desc from hiscomm.dbo.perform_freq_dict where freq_desc in ('kept','lost')")));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text(u"freq_desc"), QStringLiteral("kept"));
}
