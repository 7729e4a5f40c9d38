// The request history lists and voiding.
#include "requests_fixture.h"

namespace requeststest {
namespace {

using RequestHistory = RequestScreen;

// Of the five stored rows only P01 and P02 belong in the JY list. P03 and P04 have request numbers
// with other beginnings, and P05 belongs to patient P2.
TEST_F(RequestHistory, ListsThePatientsRequestsOfTheKindNewestFirst)
{
    storeRequest(QStringLiteral("P01"), QStringLiteral("JY03000001"), QStringLiteral("T"), QStringLiteral("2026-12-01 09:00:00"));
    storeRequest(QStringLiteral("P02"), QStringLiteral("JY03000002"), QString(), QStringLiteral("2026-12-03 10:30:15"));
    storeRequest(QStringLiteral("P03"), QStringLiteral("HY02000001"), QStringLiteral("C"), QStringLiteral("2026-12-02 09:00:00"));
    storeRequest(QStringLiteral("P04"), QStringLiteral("J01@000001"), QString(), QStringLiteral("2026-12-04 09:00:00"));
    storeRequest(QStringLiteral("P05"), QStringLiteral("JY03000003"), QString(), QStringLiteral("2026-12-05 09:00:00"),
                 QStringLiteral("P2"));
    orders->LoadHistoryRequests(QStringLiteral("JY"));
    Grid* g = cf->vsLSJC;
    // The header plus two requests. P02 is dated two days after P01 and therefore comes first,
    // although it was stored second.
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(1, 0), u"P02");
    EXPECT_EQ(g->textMatrix(1, 1), u"2026-12-03 10:30:15");
    EXPECT_EQ(g->textMatrix(1, 2), u"未收费");
    EXPECT_EQ(g->textMatrix(1, 3), u"12.5");
    EXPECT_EQ(g->textMatrix(1, 5), u"胆囊炎");
    EXPECT_EQ(g->textMatrix(1, 6), u"超声");
    // Stored with a blank on each side and shown trimmed.
    EXPECT_EQ(g->textMatrix(1, 7), u"肝胆");
    EXPECT_EQ(g->textMatrix(1, 8), u"0");
    EXPECT_EQ(g->textMatrix(1, 9), u"空腹");
    EXPECT_EQ(g->textMatrix(2, 0), u"P01");
    EXPECT_EQ(g->textMatrix(2, 2), u"已收费");

    orders->LoadHistoryRequests(QStringLiteral("HY"));
    // The HY list has its own grid. The voided P03 is still listed, with its status text.
    ASSERT_EQ(cf->vsLSJY->rows(), 2);
    EXPECT_EQ(cf->vsLSJY->textMatrix(1, 2), u"已作废");

    // Another patient without requests: the header row only.
    cf->lblPatientId->setText(QStringLiteral("P3"));
    orders->LoadHistoryRequests(QStringLiteral("JY"));
    EXPECT_EQ(g->rows(), 1);
    // No patient: the list stays as it is.
    storeRequest(QStringLiteral("P06"), QStringLiteral("JY03000004"), QString(), QStringLiteral("2026-12-06 09:00:00"),
                 QStringLiteral("P3"));
    cf->lblPatientId->setText(QStringLiteral(" "));
    orders->LoadHistoryRequests(QStringLiteral("JY"));
    // P06 was stored for P3 in the meantime, so a reload that still used P3 would show two rows
    // here.
    EXPECT_EQ(g->rows(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RequestHistory, StatusTexts)
{
    const std::pair<const char*, const char*> cases[] = {{"T", "已收费"}, {" t ", "已收费"}, {"C", "已作废"},
                                                         {"c", "已作废"}, {"I", "待审核"}, {"", "未收费"},
                                                         {"X", "未收费"}};
    int n = 0;
    for (const auto& [flag, shown] : cases) {
        ++n;
        // The dates fall as n rises: case 1 gets 2026-12-09 and case 7 gets 2026-12-03. The list
        // is newest first, so row r shows cases[r - 1]. More than eight cases would collide with
        // the number P9 used below.
        storeRequest(QStringLiteral("P%1").arg(n), QStringLiteral("JY0300000%1").arg(n), QString::fromLatin1(flag),
                     QStringLiteral("2026-12-0%1 09:00:00").arg(10 - n));
    }
    // The null flag can't be written in the table of C strings, so it gets its own row, dated in
    // November to land after all the cases.
    storeRequest(QStringLiteral("P9"), QStringLiteral("JY03000009"), QString(), QStringLiteral("2026-11-01 09:00:00"));
    orders->LoadHistoryRequests(QStringLiteral("JY"));
    ASSERT_EQ(cf->vsLSJC->rows(), n + 2);
    for (int r = 1; r <= n; ++r)
        EXPECT_EQ(cf->vsLSJC->textMatrix(r, 2), QString::fromUtf8(cases[r - 1].second)) << cases[r - 1].first;
    EXPECT_EQ(cf->vsLSJC->textMatrix(n + 1, 2), u"未收费");  // Null flag
}

// Starts with both lists loaded. The JC list has P01 (uncharged), P02 (charged, lower-case t) and
// P03 (awaiting review) in rows 1 to 3, and the JY list has P04 in row 1. The tests select by
// these row numbers, so a change to the dates moves them.
class Voiding : public RequestHistory {
protected:
    void SetUp() override
    {
        RequestHistory::SetUp();
        storeRequest(QStringLiteral("P01"), QStringLiteral("JY03000001"), QString(), QStringLiteral("2026-12-03 09:00:00"));
        storeRequest(QStringLiteral("P02"), QStringLiteral("JY03000002"), QStringLiteral("t"), QStringLiteral("2026-12-02 09:00:00"));
        storeRequest(QStringLiteral("P03"), QStringLiteral("JY03000003"), QStringLiteral("I"), QStringLiteral("2026-12-01 09:00:00"));
        storeRequest(QStringLiteral("P04"), QStringLiteral("HY02000001"), QString(), QStringLiteral("2026-12-01 09:00:00"));
        orders->LoadHistoryRequests(QStringLiteral("JY"));
        orders->LoadHistoryRequests(QStringLiteral("HY"));
        session.clearRecords();
    }
    // Reads the table, not the grid, so a test can tell a stored change from a displayed one. NULL
    // comes back as <null>, which keeps it apart from an empty flag.
    QString flag(const QString& prescNo)
    {
        return one(QStringLiteral("select coalesce(prescflag, '<null>') from outpdoctor.dbo.presc_master where presc_no='") +
                   prescNo + u'\'');
    }
};

TEST_F(Voiding, VoidThenVoidAgain)
{
    cf->vsLSJC->select(1, 1);
    cf->cmdCancleJC->click();
    EXPECT_EQ(messages(), QStringList{"作废成功！"});
    EXPECT_EQ(flag(QStringLiteral("P01")), u"C");
    // The status in the list changes with the void, without the test loading the list again.
    EXPECT_EQ(cf->vsLSJC->textMatrix(1, 2), u"已作废");
    session.clearRecords();
    // Selects the row again, so the second click does not depend on where the first one left the
    // selection.
    cf->vsLSJC->select(1, 1);
    cf->cmdCancleJC->click();
    EXPECT_EQ(messages(), QStringList{"此单已经作废，不用重复作废！"});
}

TEST_F(Voiding, Refusals)
{
    // A stored lower-case "t" is charged.
    cf->vsLSJC->select(2, 1);
    cf->cmdCancleJC->click();
    EXPECT_EQ(messages(), QStringList{"此单已经收费，不能作废！"});
    EXPECT_EQ(flag(QStringLiteral("P02")), u"t");
    // Deleted after the list was loaded.
    run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_master where presc_no='P01';"));
    session.clearRecords();
    // P01 is still in the grid though its row is gone from the table. The refusal shows that the
    // stored request is looked up and the listed one is not relied on.
    cf->vsLSJC->select(1, 1);
    cf->cmdCancleJC->click();
    EXPECT_EQ(messages(), QStringList{"此单不存在！"});
}

TEST_F(Voiding, AwaitingReviewCanBeVoided)
{
    EXPECT_EQ(cf->vsLSJC->textMatrix(3, 2), u"待审核");
    cf->vsLSJC->select(3, 1);
    cf->cmdCancleJC->click();
    EXPECT_EQ(messages(), QStringList{"作废成功！"});
    EXPECT_EQ(flag(QStringLiteral("P03")), u"C");
}

// The JC list stands on its header while the JY list has a request selected. The JC button must
// not pick up the other list's row, and the JY button must leave P01 alone.
TEST_F(Voiding, EachButtonWorksOnItsOwnList)
{
    cf->vsLSJY->select(1, 1);
    cf->vsLSJC->select(0, 1);
    cf->cmdCancleJC->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(flag(QStringLiteral("P04")), u"<null>");
    cf->cmdCancleJY->click();
    EXPECT_EQ(messages(), QStringList{"作废成功！"});
    EXPECT_EQ(flag(QStringLiteral("P04")), u"C");
    EXPECT_EQ(flag(QStringLiteral("P01")), u"<null>");
    EXPECT_EQ(cf->vsLSJY->textMatrix(1, 2), u"已作废");
}

TEST_F(Voiding, HeaderRowOrEmptyListDoesNothing)
{
    cf->vsLSJC->select(0, 1);
    cf->cmdCancleJC->click();
    // Cuts the list to the header and one row, then blanks that row's number, so there is a
    // selected row but no request behind it.
    cf->vsLSJC->setRows(2);
    cf->vsLSJC->setTextMatrix(1, 0, QString());
    cf->vsLSJC->select(1, 1);
    cf->cmdCancleJC->click();
    EXPECT_TRUE(messages().isEmpty());
}

// Calls VoidUncharged directly while the list still shows P01 as uncharged. It must go by the flag
// stored at that moment: return false, give the charged message and leave T in place.
TEST_F(Voiding, ChargeBetweenCheckAndUpdateIsKept)
{
    // The request was uncharged when the list was read; another desk charges it now.
    run(QStringLiteral("outpdoctor"), QStringLiteral("update presc_master set prescflag='T' where presc_no='P01';"));
    EXPECT_FALSE(req->VoidUncharged(QStringLiteral("P01")));
    EXPECT_EQ(messages(), QStringList{"此单已经收费，不能作废！"});
    EXPECT_EQ(flag(QStringLiteral("P01")), u"T");
}

TEST_F(Voiding, RequestSavedOnTheTabIsListedAndVoidable)
{
    examReady({"101"});
    req->SaveExamRequest();
    // The header, the three JY requests from SetUp and the new one; saving refreshes the list by
    // itself.
    ASSERT_EQ(cf->vsLSJC->rows(), 5);
    EXPECT_EQ(cf->vsLSJC->textMatrix(1, 6), u"超声");
    // Read before voiding, so the final check looks at the request just saved. It is in row 1
    // because the list is newest first, which needs the save to be dated after P01's 2026-12-03.
    const QString prescNo = cf->vsLSJC->textMatrix(1, 0);
    session.clearRecords();
    cf->vsLSJC->select(1, 1);
    cf->cmdCancleJC->click();
    EXPECT_EQ(messages(), QStringList{"作废成功！"});
    EXPECT_EQ(flag(prescNo), u"C");
}

}  // namespace
}  // namespace requeststest
