// The card-number sequences of the embedded road: a counter per prefix, eight digits after
// the prefix, the query showing the next draw.
#include "deskfixture.h"

#include "platform/data/connection.h"
#include "workstation/registration/cardnumbers.h"
#include "workstation/registration/frminregistcard.h"

namespace {

using namespace desktest;
using NumberingTest = DeskFixture;

TEST_F(NumberingTest, DrawAndQueryPerPrefix)
{
    Registration::RegisterCardNumberProcedures();
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", false), "9900000001");
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", false), "9900000001");
    EXPECT_EQ(frmInRegistCard::SetHCardNo("99"), "9900000001");
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", true), "9900000002");
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", false), "9900000003");
    EXPECT_EQ(frmInRegistCard::SetHCardNo("S01"), "S0100000001");
    EXPECT_EQ(frmInRegistCard::SetHCardNo("x' or '1'='1"), "x' or '1'='100000001");
    EXPECT_EQ(frmInRegistCard::SetHCardNo("99"), "9900000003");
    // The registration numbers of Get_Sequence keep their own counters.
    EXPECT_EQ(count("outpadm.dbo.sequence_numbers", "seq_name = '99'"), 0);

    // The procedures by every spelling of the road, and a draw rolled back with its transaction.
    platform::data::Connection cn;
    cn.openFolder(folder);
    EXPECT_EQ(cn.execute(QStringLiteral("exec outpadm.dbo.Get_SequenceQueryGh '99'"))->value(u"SequenceNo").toString(), "9900000004");
    cn.beginTransaction();
    EXPECT_EQ(cn.execute(QStringLiteral("outpadm..Get_SequenceGh '99'"))->value(u"SequenceNo").toString(), "9900000004");
    cn.rollbackTransaction();
    EXPECT_EQ(frmInRegistCard::SetHCardNo("99"), "9900000004");
}

TEST_F(NumberingTest, FailureGivesAnEmptyNumber)
{
    run("outpadm", "drop table sequence_numbers;");
    EXPECT_EQ(frmInRegistCard::SetHCardNo("99"), "");
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", false), "");
    EXPECT_TRUE(session.messages().isEmpty());
}

}  // namespace
