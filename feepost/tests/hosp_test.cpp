// The outside inpatient database: the Oracle forms on the stand-in, and the connect rules.
#include "feeposttest.h"

#include "platform/automation/error.h"

using namespace feeposttest;
using feepost::HospDatabase;
using feepost::NamedValues;

namespace {
class Hosp : public FeePost {};
}  // namespace

TEST_F(Hosp, OracleFormsOnTheStandIn)
{
    // Each row is a text and the form expected for SQLite. nvl is replaced as a whole word in any
    // case, but not inside anvl or a quoted text. The brackets round the select of an insert
    // become blanks, while those of a scalar sub-select in an update must stay, since they are
    // part of the expression there.
    const struct {
        const char* text;
        const char* sql;
    } cases[] = {
        {"select nvl(zgj,0) as zgj from t where a=:a", "select ifnull(zgj,0) as zgj from t where a=:a"},
        {"select NVL (x,1) from t", "select ifnull (x,1) from t"},
        {"select anvl(x), 'nvl(' from t", "select anvl(x), 'nvl(' from t"},
        {"insert into t(a,b)\n (select :a,b from u where c=:a)", "insert into t(a,b)\n  select :a,b from u where c=:a "},
        {"update t set z=(select sum(z) from u where f=:a),fs=1 where f=:a",
         "update t set z=(select sum(z) from u where f=:a),fs=1 where f=:a"},
        {"insert into t(a) values ('(select 1)')", "insert into t(a) values ('(select 1)')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(feepost::sqliteForms(QString::fromLatin1(c.text)), QString::fromLatin1(c.sql));
    }
    // an empty text goes as Null, as Oracle stores it
    HospDatabase db;
    db.open(QStringLiteral("hospdb"), QStringLiteral("zy1001"), QStringLiteral("pw"));
    // SQLite answers 1 for a true `is null`, so the first column shows that the empty text arrived
    // as Null; the second shows that a text with content is left alone.
    auto rs = db.run({QStringLiteral("select :e is null, :f")}, {{QStringLiteral("e"), QString()}, {QStringLiteral("f"), QStringLiteral("x")}});
    EXPECT_EQ(rs->value(0).toInt(), 1);
    EXPECT_EQ(rs->value(1).toString(), QStringLiteral("x"));
    // A marker without a value is an error and is not bound as Null, which would quietly match no
    // row.
    EXPECT_THROW(db.run({QStringLiteral("select 1 from patient_info where zylsh=:missing")}), platform::automation::Error);
}

TEST_F(Hosp, StatementsRunOnTheStandIn)
{
    // The two lines of voucher P1 carry 10 and 5 in their last column, the amounts summed further
    // down. The Null in medi_item is there for the nvl query.
    rows("insert into patient_info values ('Z1','100','张三','2024-01-01 08:00:00',null,'K1');"
         "insert into medi_item values ('Y1',null,'J1');"
         "insert into patient_fee_script_detl values ('P1','S1','K1',1,2,3,4,10),('P1','S1','K2',1,2,3,4,5);");
    HospDatabase db;
    db.open(QStringLiteral("hospdb"), QStringLiteral("zy1001"), QStringLiteral("pw"));
    auto rs = db.run({QStringLiteral("select zylsh,zyrq from HOSP.PATIENT_INFO where zyh=:zyh and cyrq is null")},
                     {{QStringLiteral("zyh"), QStringLiteral("100")}});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(u"zylsh").toString(), QStringLiteral("Z1"));
    // The row was seeded with the date as text, yet the value must come back as a date and time.
    EXPECT_EQ(rs->value(u"zyrq").toDateTime(), at("2024-01-01T08:00:00"));
    rs = db.run({QStringLiteral("select nvl(zgj,0) as zgj from hosp.medi_item where ylxmbm=:ylxmbm")},
                {{QStringLiteral("ylxmbm"), QStringLiteral("Y1")}});
    EXPECT_EQ(rs->value(0).toDouble(), 0.0);
    // insert ... (select ...) and an update with a scalar sub-select, in a transaction.
    db.beginTransaction();
    // A statement may be given in pieces, which run as one. This insert also needs the brackets
    // round its select rewritten before SQLite accepts it.
    db.run({QStringLiteral(" insert into hosp.patient_fee_script_genl_t(fypdh,zylsh,pdfssj,ksbm,czybh,zje,fs)"),
            QStringLiteral(" (select :pdh1,zylsh,:rq,ksbm,:czybh,0,0 from hosp.patient_info where zylsh=:zylsh)")},
           {{QStringLiteral("pdh1"), QStringLiteral("P1")}, {QStringLiteral("rq"), at("2024-01-02T09:30:00")},
            {QStringLiteral("czybh"), QString()}, {QStringLiteral("zylsh"), QStringLiteral("Z1")}});
    // :pdh1 stands twice in the statement but is given once; both places must receive P1. The
    // sub-select then adds 10 + 5, the 15 checked after the commit.
    db.run({QStringLiteral(" update hosp.patient_fee_script_genl_t"),
            QStringLiteral(" set zje=(select sum(zje) from hosp.patient_fee_script_detl where fypdh=:pdh1),fs=1"),
            QStringLiteral(" where fypdh=:pdh1")},
           {{QStringLiteral("pdh1"), QStringLiteral("P1")}});
    db.commitTransaction();
    rs = db.run({QStringLiteral("select zje,fs,czybh,pdfssj from hosp.patient_fee_script_genl_t where fypdh=:p")},
                {{QStringLiteral("p"), QStringLiteral("P1")}});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(u"zje").toDouble(), 15.0);
    EXPECT_EQ(rs->value(u"fs").toInt(), 1);
    EXPECT_TRUE(rs->value(u"czybh").isNull());  // the empty text was stored as Null
    EXPECT_EQ(rs->value(u"pdfssj").toDateTime(), at("2024-01-02T09:30:00"));
    // A rolled-back transaction leaves nothing.
    db.beginTransaction();
    // Deletes both seeded lines, so a count of 2 afterwards can only come from the rollback.
    db.run({QStringLiteral("delete from hosp.patient_fee_script_detl where fypdh=:p")}, {{QStringLiteral("p"), QStringLiteral("P1")}});
    db.rollbackTransaction();
    rs = db.run({QStringLiteral("select count(*) from hosp.patient_fee_script_detl")});
    EXPECT_EQ(rs->value(0).toInt(), 2);
}

// A text is made ready once; each later call binds its own values, whatever order and case
// it names them in, and a call missing a value fails as the first would have.
TEST_F(Hosp, ATextRunAgainBindsEachCallsValues)
{
    HospDatabase db;
    db.open(QStringLiteral("hospdb"), QStringLiteral("zy1001"), QStringLiteral("pw"));
    // :a is used twice and nvl has to be rewritten. The quoted ':a' must not be taken for a
    // marker: the condition compares it with a text put together from two parts, so if it were
    // replaced there would be no row and the eof check would fail.
    const QStringList text{QStringLiteral("select :a || '-' || :b || '-' || :a, nvl(:c, 'none')"),
                           QStringLiteral(" where ':a' = ':' || 'a'")};
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // The rows run in order against one text, so each would show a value left over from the row
    // before. They change the value types, the order and the case of the names, and one adds a
    // name the text does not use. In {b 1, c 2, a 3} binding by name gives 3-1-3, where binding by
    // position would give 1-2-1.
    const struct {
        NamedValues values;
        const char* joined;
        const char* third;
    } cases[] = {
        {{{a, 1}, {b, 2}, {c, 3}}, "1-2-1", "3"},
        {{{a, QStringLiteral("x")}, {b, QStringLiteral("y")}, {c, QString()}}, "x-y-x", "none"},
        {{{c, QStringLiteral("z")}, {b, 5}, {a, 4}}, "4-5-4", "z"},
        {{{QStringLiteral("A"), 7}, {QStringLiteral("B"), 8}, {QStringLiteral("C"), 9}}, "7-8-7", "9"},
        {{{b, 1}, {c, 2}, {a, 3}, {QStringLiteral("unused"), 0}}, "3-1-3", "2"},
        {{{a, 6}, {b, 7}, {c, 8}}, "6-7-6", "8"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.joined);
        const auto rs = db.run(text, k.values);
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toString(), QString::fromLatin1(k.joined));
        EXPECT_EQ(rs->value(1).toString(), QString::fromLatin1(k.third));
    }
    const QStringList other{QStringLiteral("select :p, :q")};
    const NamedValues missing{{QStringLiteral("p"), 1}};
    // Tried before and after a complete call: the q of the good call must not be kept and fill the
    // gap in the next one.
    EXPECT_THROW(db.run(other, missing), platform::automation::Error);
    EXPECT_EQ(db.run(other, {{QStringLiteral("q"), 2}, {QStringLiteral("p"), 1}})->value(1).toInt(), 2);
    EXPECT_THROW(db.run(other, missing), platform::automation::Error);
    // a text made ready stays right across a reconnect
    db.close();
    // The same HospDatabase is opened again and given the text it ran before, so whatever it kept
    // for that text must work with the new connection.
    db.open(QStringLiteral("hospdb"), QStringLiteral("zy1001"), QStringLiteral("pw"));
    EXPECT_EQ(db.run(text, cases[0].values)->value(0).toString(), QStringLiteral("1-2-1"));
}

TEST_F(Hosp, ConnectRules)
{
    // Not configured: never the default data folder.
    EXPECT_EQ(connect("1001", "nosuch"), QStringLiteral("连接数据库失败,请检查连接参数或医保数据库状态"));
    // An empty server name gets the same message as an unknown one.
    EXPECT_EQ(connect("1001", ""), QStringLiteral("连接数据库失败,请检查连接参数或医保数据库状态"));
    // Failed attempts on a new control leave it unconnected and without an operator id.
    EXPECT_FALSE(control->connected());
    EXPECT_EQ(control->operatorId(), QString());
    EXPECT_EQ(call("Chk_Zyh", QStringLiteral("100")), QStringLiteral("尚未与数据库建立连接"));
    // Disconnecting a control that never connected.
    EXPECT_EQ(call("Disconnect_DB"), QString());
    // p_dbms is not read.
    EXPECT_EQ(call("Connect_DB", QString(), QStringLiteral("hospdb"), QStringLiteral("1001"), QStringLiteral("x")), QString());
    EXPECT_TRUE(control->connected());
    // The id kept is the operator's own, without the prefix used for the database account.
    EXPECT_EQ(control->operatorId(), QStringLiteral("1001"));
    // The same operator again: empty; another operator or server: refused, the first kept.
    EXPECT_EQ(connect("1001"), QString());
    // The exact wording is left open here; any text that is not empty means refusal.
    EXPECT_FALSE(connect("2002").isEmpty());
    EXPECT_FALSE(connect("1001", "nosuch").isEmpty());
    EXPECT_EQ(control->operatorId(), QStringLiteral("1001"));
    EXPECT_EQ(call("Disconnect_DB"), QString());
    EXPECT_FALSE(control->connected());
    EXPECT_EQ(call("Chk_Zyh", QStringLiteral("100")), QStringLiteral("尚未与数据库建立连接"));
    // A failed connect keeps the operator id.
    EXPECT_FALSE(connect("2002", "nosuch").isEmpty());
    // The id is still that of the last successful connect, even after the disconnect. It therefore
    // does not tell whether a connection exists; connected() does.
    EXPECT_EQ(control->operatorId(), QStringLiteral("1001"));
    // 3862 is the exempt operator by default, as SetUp writes no ExemptOperator. After a
    // disconnect a different operator is accepted.
    EXPECT_EQ(connect("3862"), QString());
    EXPECT_EQ(control->operatorId(), QStringLiteral("3862"));
    // A data source of the embedded driver whose folder holds no hosp database does not open.
    call("Disconnect_DB");
    // Needs the disconnect just before: while 3862 is connected, operator 1001 would be refused
    // for that reason alone and the data source would not be tried.
    EXPECT_FALSE(connect("1001", "empty").isEmpty());
}
