// The statistics procedures' statements as they run (receipts tested by hash probes) against
// their plain forms, on receipts and lines made to catch the probe's faults: every field's
// name and type and every cell's text and type the same, row by row.
#include "workstation/statistics/statprocedures.h"

#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/data/recordset.h"
#include "statfixture.h"
#include "workstation/core/glbpublic.h"
#include "workstation/statistics/frmtotalwork.h"

#include <QDate>

using platform::data::Connection;
using platform::data::RecordsetPtr;

namespace {

class StatProcedures : public stattest::StatTest {
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        statistics::RegisterStatisticsProcedures();
        // R2 refunded, R3 without a state, R4 and 'x' other states; lines of r5 (case),
        // 'R6  ' (trailing blanks), Ｒ7 (full-width) and R9 (no receipt); lines on the period's
        // edges and just past them; decimals whose sum is exact only as decimals.
        run("outpbill",
            "insert into OUTP_RCPT_MASTER (Rcpt_No, name, name_phonetic, visit_date, total_costs, total_charges, "
            "State_Flag) values"
            " ('R1', '张三', 'ZS', '2026-03-01 00:00:00', 1, 1, 0),"
            " ('R2', '李四', 'LS', '2026-03-02 10:00:00', 1, 1, 1),"
            " ('R3', '王五', 'WW', '2026-03-03 11:00:00', 1, 1, null),"
            " ('R4', '赵六', 'ZL', '2026-03-04 12:00:00', 1, 1, 2),"
            " ('R5', '张三', 'ZS', '2026-03-05 08:00:00', 1, 1, 0),"
            " ('R6', '钱七', 'QQ', '2026-03-06 08:00:00', 1, 1, 0),"
            " ('R7', '孙八', 'SB', '2026-03-31 23:59:59', 1, 1, 0),"
            " ('R8', '周九', 'ZJ', '2026-04-01 00:00:00', 1, 1, 0),"
            " ('RX', '吴十', 'WS', '2026-03-10 09:00:00', 1, 1, 'x');"
            "insert into outp_charge_detail (visit_date, rcpt_no, rcpt_sno, class_on_reckoning, repetition, "
            "order_dept, order_doctor, costs, charges) values"
            " ('2026-03-01 00:00:00', 'R1', 1, 'A', 3, '0101', '王医生', 0.1, 0.1),"
            " ('2026-03-01 00:00:00', 'R1', 2, 'A', 1, '0101', '王医生', 0.2, 0.15),"
            " ('2026-03-01 00:00:00', 'R1', 3, 'C', 2, '0102', '李医生', 1234.56, 1000.01),"
            " ('2026-03-02 10:00:00', 'R2', 1, 'A', 1, '0101', '王医生', 100, 100),"
            " ('2026-03-03 11:00:00', 'R3', 1, 'A', 1, '0101', '王医生', 50, 50),"
            " ('2026-03-04 12:00:00', 'R4', 1, 'B', 1, '0101', '王医生', 7.5, 7),"
            " ('2026-03-05 08:00:00', 'r5', 1, 'A', 1, '0101', '王医生', 0.3, 0.3),"
            " ('2026-03-06 08:00:00', 'R6  ', 1, 'B', 2, '0101', '李医生', 0.05, 0.05),"
            " ('2026-03-31 23:59:59', '" + QStringLiteral("Ｒ７") + "', 1, 'A', 1, '0102', '王医生', 9.99, 9.99),"
            " ('2026-03-31 23:59:59', 'R7', 2, 'Z', 1, '0101', '王医生', null, 1),"
            " ('2026-04-01 00:00:00', 'R8', 1, 'A', 1, '0101', '王医生', 8, 8),"
            " ('2026-02-28 23:59:59', 'R1', 4, 'A', 1, '0101', '王医生', 8, 8),"
            " ('2026-03-07 09:00:00', 'R9', 1, 'A', 1, '0101', '王医生', 5, 5),"
            " ('2026-03-10 09:00:00', 'RX', 1, 'C', 1, '0101', '王医生', 2.25, 2.25),"
            " ('2026-03-10 09:00:00', 'RX', 2, 'C', 1, '0101', '王医生', 1, 1);");
    }

    // Every field's name and type, then each row's cells as type and text.
    static QStringList cells(Connection& cn, const statistics::BoundQuery& q)
    {
        const RecordsetPtr rs = cn.executeBound(q.sql, q.values);
        return cells(rs);
    }
    static QStringList cells(const RecordsetPtr& rs)
    {
        QStringList out;
        for (int i = 0; i < rs->fieldCount(); ++i)
            out << QStringLiteral("%1:%2").arg(rs->field(i).name).arg(int(rs->field(i).type));
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->fieldCount(); ++i)
                out << QStringLiteral("%1:%2").arg(QString::fromLatin1(rs->value(i).typeName()), rs->text(i));
        return out;
    }
};

}  // namespace

TEST_F(StatProcedures, TotalsAsTheyRunGiveThePlainStatementsCells)
{
    const QStringList cases[] = {
        {"2026-03-01 00:00:00", "2026-03-31 23:59:59", ""},
        {"2026-03-01", "2026-03-31 23:59:59", "0101"},
        {"2026-03-01 00:00:00", "2026-03-31 23:59:59", "0101", "王医生"},
        {"2026-02-01 00:00:00", "2026-04-30 23:59:59", "", "李医生"},
        {"2026-05-01 00:00:00", "2026-05-31 23:59:59", ""},  // nothing
    };
    Connection cn;
    cn.open(QStringLiteral("mssql"));
    for (const QStringList& args : cases) {
        const QStringList plain = cells(cn, statistics::DeptDoctorTotalsQuery(args));
        EXPECT_EQ(cells(cn, statistics::DeptDoctorTotalsRunQuery(args)), plain) << args.join(u',').toStdString();
        const QString call = QStringLiteral("outpdoctor.dbo.up_OutpDeDoOrderTotalnew '%1'").arg(args.join(QStringLiteral("','")));
        EXPECT_EQ(cells(cn.executeProcedure(call)), plain) << call.toStdString();
    }
    // the case that shows the probe: R1, R5 (r5), R6 ('R6  '), R7 (Ｒ７) and RX counted, R2,
    // R3, R4 and R9 not
    const QStringList month = cells(cn, statistics::DeptDoctorTotalsRunQuery(cases[0]));
    EXPECT_TRUE(month.contains(QStringLiteral("double:0.8"))) << month.join(u' ').toStdString();  // 0.3 + 0.2 + 0.3
    EXPECT_FALSE(month.join(u' ').contains(QStringLiteral(":100")));
}

TEST_F(StatProcedures, ReceiptQueryAsItRunsGivesThePlainStatementsCells)
{
    const QStringList cases[] = {
        {"2026-03-01", "2026-03-31 23:59:59", "0101", "", "", "", ""},
        {"2026-03-01", "2026-03-31 23:59:59", "0102", "", "", "", ""},
        {"2026-03-01", "2026-04-30 23:59:59", "0101", "李医生", "", "", ""},
        {"2026-03-01", "2026-03-31 23:59:59", "", "", "", "", ""},
        {"2026-03-01", "2026-03-31 23:59:59", "0101", "", "张三", "", ""},
        {"2026-03-01", "2026-03-31 23:59:59", "0101", "", "", "", "r5"},
        {"2026-06-01", "2026-06-30 23:59:59", "0101", "", "", "", ""},  // nothing
    };
    Connection cn;
    cn.open(QStringLiteral("mssql"));
    for (const QStringList& args : cases) {
        const QStringList plain = cells(cn, statistics::QueryChargeQuery(args));
        EXPECT_EQ(cells(cn, statistics::QueryChargeRunQuery(args)), plain) << args.join(u',').toStdString();
        const QString call = QStringLiteral("outpdoctor.dbo.up_QueryCharge('%1')").arg(args.join(QStringLiteral("','")));
        EXPECT_EQ(cells(cn.executeProcedure(call)), plain) << call.toStdString();
    }
    // R5 by its line r5, R6 by 'R6  ' and R7 by Ｒ７ (0102)
    const QString dept = cells(cn, statistics::QueryChargeRunQuery(cases[1])).join(u' ');
    EXPECT_TRUE(dept.contains(QStringLiteral(":R1 ")) && dept.contains(QStringLiteral(":R7 "))) << dept.toStdString();
    const QString own = cells(cn, statistics::QueryChargeRunQuery(cases[0])).join(u' ');
    EXPECT_TRUE(own.contains(QStringLiteral(":R5 ")) && own.contains(QStringLiteral(":R6 "))) << own.toStdString();
}

namespace {

// Charge lines enough to be read by department ranges, on departments and doctors that group
// without regard to case and trailing blanks, without a department, with a quote in one; of
// refunded receipts, receipts without a state or of another state, of receipt numbers written
// in another case, with trailing blanks or of no receipt; on the period's edges and past them.
class TotalsRanges : public StatProcedures {
protected:
    void SetUp() override
    {
        StatProcedures::SetUp();
        run("outpbill",
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
            " insert into OUTP_RCPT_MASTER (Rcpt_No, name, visit_date, total_costs, total_charges, State_Flag)"
            " select 'T' || i, '患者', '2026-03-10 10:00:00', 1, 1,"
            "  case i % 10 when 0 then 1 when 1 then null when 2 then 2 else 0 end from n;"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000),"
            " s(j) as (values (1), (2), (3), (4)),"
            " d(k, dept) as (values (0, '0101'), (1, '0101 '), (2, null), (3, 'ab'), (4, 'AB'), (5, '0102'),"
            "  (6, 'x'), (7, '0103'), (8, 'o''k'), (9, 'O''K'), (10, '0104'), (11, '9'), (12, 'p5'))"
            " insert into outp_charge_detail (visit_date, rcpt_no, rcpt_sno, class_on_reckoning, repetition,"
            "  order_dept, order_doctor, costs, charges)"
            " select case when i = 7 then '2026-02-28 23:59:59' when i = 8 then '2026-04-01 00:00:00'"
            "   when i = 9 then '2026-03-31 23:59:59' else printf('2026-03-%02d 09:00:00', 1 + i % 31) end,"
            "  case j when 1 then 'T' || i when 2 then 't' || i when 3 then 'T' || i || '  ' else 'T' || (i + 100000) end,"
            "  j, case (i + j) % 4 when 0 then 'A' when 1 then 'a' when 2 then 'B' else null end, 1 + (i + j) % 3, dept,"
            "  case (i + j) % 3 when 0 then '王医生' when 1 then '王医生 ' else '李医生' end,"
            "  case when (i + j) % 19 = 0 then null else ((i * 7 + j) % 1000) / 100.0 end, ((i * 3 + j) % 700) / 100.0"
            " from n join s on j <= 1 + i % 4 join d on d.k = (i + j) % 13;"
            "analyze;");
        platform::data::releaseIdleConnections();  // the planner's statistics read afresh
    }
};

}  // namespace

// The totals of every department read by ranges give the plain statement's fields and cells,
// where the whole period's lines choose the probe (more lines than receipts) and where they
// choose the join (receipts added without lines).
TEST_F(TotalsRanges, DepartmentRangesGiveThePlainStatementsCells)
{
    const QStringList cases[] = {
        {"2026-03-01 00:00:00", "2026-03-31 23:59:59", ""},
        {"2026-03-01", "2026-03-31 23:59:59", "", ""},
        {"2026-01-01 00:00:00", "2026-12-31 23:59:59", ""},
    };
    Connection cn;
    cn.open(QStringLiteral("mssql"));
    for (const bool moreReceipts : {false, true}) {
        if (moreReceipts)
            run("outpbill",
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)"
                " insert into OUTP_RCPT_MASTER (Rcpt_No, visit_date, State_Flag) select 'U' || i, '2026-03-10', 0 from n;");
        for (const QStringList& args : cases) {
            const QStringList plain = cells(cn, statistics::DeptDoctorTotalsQuery(args));
            const QString call =
                QStringLiteral("outpdoctor.dbo.up_OutpDeDoOrderTotalnew '%1'").arg(args.join(QStringLiteral("','")));
            platform::data::StatementRecording recording;
            EXPECT_EQ(cells(cn.executeProcedure(call)).join(u'\n').toStdString(), plain.join(u'\n').toStdString())
                << call.toStdString() << moreReceipts;
            // read by ranges, each on a connection of its own in a read of its own
            EXPECT_GT(recording.statements().filter(QStringLiteral("begin transaction")).size(), 1) << call.toStdString();
        }
    }
}

// Within the caller's transaction the totals see the caller's own line, as the plain
// statement on that connection does.
TEST_F(TotalsRanges, WithinTheCallersTransactionTheTotalsSeeItsOwnLines)
{
    const QStringList args = {"2026-03-01 00:00:00", "2026-03-31 23:59:59", ""};
    const QString call =
        QStringLiteral("outpdoctor.dbo.up_OutpDeDoOrderTotalnew '%1'").arg(args.join(QStringLiteral("','")));
    Connection cn;
    cn.open(QStringLiteral("mssql"));
    const QStringList before = cells(cn.executeProcedure(call));
    cn.beginTransaction();
    cn.execute(u"insert into outpbill.dbo.outp_charge_detail (visit_date, rcpt_no, rcpt_sno, class_on_reckoning, "
               u"repetition, order_dept, order_doctor, costs, charges) values ('2026-03-15 09:00:00', 'T13', 9, 'A', 1, "
               u"'0101', '王医生', 1000, 1000)");
    const QString within = cells(cn.executeProcedure(call)).join(u'\n');
    EXPECT_EQ(within.toStdString(), cells(cn, statistics::DeptDoctorTotalsQuery(args)).join(u'\n').toStdString());
    EXPECT_NE(within, before.join(u'\n'));
    cn.rollbackTransaction();
    EXPECT_EQ(cells(cn.executeProcedure(call)), before);
}

namespace {

// Prescriptions enough to be read by department ranges, on departments and doctors that group
// without regard to case and trailing blanks, without a department, with a quote in one; lines
// whose prescription number is written in another case or with trailing blanks, of item
// classes in either case, with trailing blanks, of no class or another; costs missing and
// decimals; prescriptions on the period's edges and past them.
class IncomeRanges : public StatProcedures {
protected:
    void SetUp() override
    {
        StatProcedures::SetUp();
        run("outpdoctor",
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000),"
            " d(k, dept) as (values (0, '0101'), (1, '0101 '), (2, null), (3, 'ab'), (4, 'AB'), (5, '0102'),"
            "  (6, 'x'), (7, '0103'), (8, 'o''k'), (9, 'O''K'), (10, '0104'), (11, '9'), (12, 'p5'))"
            " insert into presc_master (Presc_No, visit_date, operator, Order_dept, total_costs)"
            " select 'P' || i, case when i = 7 then '2025-12-31 23:59:59' when i = 8 then '2027-01-01 00:00:00'"
            "   when i = 9 then '2026-12-31 23:59:59.999' when i = 10 then '2026-01-01 00:00:00'"
            "   else printf('2026-%02d-%02d 09:00:00', 1 + i % 12, 1 + i % 28) end,"
            "  case i % 3 when 0 then '王医生' when 1 then '王医生 ' else '李医生' end, dept, 1"
            " from n join d on d.k = i % 13;"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000),"
            " s(j) as (values (1), (2), (3), (4))"
            " insert into presc_detail (Presc_no, Presc_sno, item_class, costs)"
            " select case j when 2 then 'p' || i when 3 then 'P' || i || '  ' else 'P' || i end, j,"
            "  case (i + j) % 8 when 0 then 'A' when 1 then 'a' when 2 then 'B' when 3 then 'C ' when 4 then 'D'"
            "   when 5 then 'I' when 6 then 'Z' else null end,"
            "  case when (i + j) % 19 = 0 then null else ((i * 7 + j) % 1000) / 100.0 end"
            " from n join s on j <= 1 + i % 4;"
            "analyze;");
        platform::data::releaseIdleConnections();  // the planner's statistics read afresh
        glbPublic::gQueryLevel = QStringLiteral("2");
    }
    static QString income(const QDate& start, const QDate& end)
    {
        frmTotalCharge window;
        return window.Statement(start, end);
    }
};

}  // namespace

// The income window's statement of every department, read by ranges, gives the plain
// statement's fields and cells; a department's own and a caller's transaction, whose writes
// the ranges would not see, run the text as it stands.
TEST_F(IncomeRanges, DepartmentRangesGiveThePlainStatementsCells)
{
    Connection cn;
    cn.open(QStringLiteral("mssql"));
    const auto plain = [&](const QString& text) { return cells(cn.executeBound(platform::data::dialect::rewrite(text))); };
    const struct {
        QDate start, end;
        bool ranges;
    } cases[] = {
        {{2026, 1, 1}, {2026, 12, 31}, true},
        {{2025, 12, 31}, {2026, 12, 30}, true},
        {{2026, 3, 1}, {2026, 3, 31}, false},  // too few prescriptions to cut
        {{2028, 1, 1}, {2028, 12, 31}, false},  // nothing
    };
    for (const auto& c : cases) {
        const QString text = income(c.start, c.end);
        platform::data::StatementRecording recording;
        const QStringList rows = cells(cn.execute(text));
        EXPECT_EQ(rows.join(u'\n').toStdString(), plain(text).join(u'\n').toStdString()) << text.toStdString();
        EXPECT_EQ(recording.statements().filter(QStringLiteral("begin transaction")).size() > 1, c.ranges)
            << text.toStdString();
    }
    // one department's: as it stands
    glbPublic::gQueryLevel = QStringLiteral("1");
    const QString own = income({2026, 1, 1}, {2026, 12, 31});
    EXPECT_EQ(cells(cn.execute(own)), plain(own));
    // within the caller's transaction the text sees the caller's own line
    glbPublic::gQueryLevel = QStringLiteral("2");
    const QString year = income({2026, 1, 1}, {2026, 12, 31});
    const QStringList before = cells(cn.execute(year));
    cn.execute(u"begin transaction");
    cn.execute(u"insert into outpdoctor.dbo.presc_detail (Presc_no, Presc_sno, item_class, costs) values ('P11', 9, 'A', 1000)");
    const QStringList within = cells(cn.execute(year));
    EXPECT_EQ(within, plain(year));
    EXPECT_NE(within, before);
    cn.execute(u"rollback transaction");
    EXPECT_EQ(cells(cn.execute(year)), before);
}
