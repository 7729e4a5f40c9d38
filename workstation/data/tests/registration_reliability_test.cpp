// Registrations and card payments under several processes and under kills.
#include "childprocess.h"
#include "registrationfixture.h"

using namespace regtest;
using childprocess::outputLines;

namespace {

const QString kChild = QStringLiteral(REGISTRATION_CHILD);

}  // namespace

using RegistrationReliability = RegistrationTest;

// Two processes of 50 payments each from one card: no receipt number twice, every payment
// in the balance.
TEST_F(RegistrationReliability, TwoProcessesPayingNeverShareAReceipt)
{
    patient("1001", "K1001", "100");
    for (auto& p : childprocess::startChildren(kChild, 2, {"pay", folder, "1001", "50"})) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0);
        EXPECT_EQ(outputLines(*p), QStringList(50, "P 1"));
    }
    EXPECT_EQ(one("select count(distinct rcpt_no) from outpdoctor.dbo.CardMoney_Detail"), "100");
    EXPECT_EQ(one("select Current_No from hiscomm.dbo.Sequence_dict"), "99000100");
    EXPECT_EQ(balance("1001"), "0");
}

// A card that covers one fee and two desks registering at once: one registration, the
// balance never below zero. Two processes registering one patient: distinct visit numbers.
TEST_F(RegistrationReliability, TwoDesksAtOnce)
{
    for (int round = 0; round < 5; ++round) {
        const QString person = QString::number(1001 + round);
        patient(person, "K" + person, "16.5");
        QStringList lines;
        for (auto& p : childprocess::startChildren(kChild, 2, {"register", folder, person, "1"})) {
            ASSERT_TRUE(p->waitForFinished(120000));
            lines << outputLines(*p);
        }
        EXPECT_EQ(count("outpadm.dbo.clinic_master", "patient_id = '" + person + "'"), 1) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("F 账户余额不能小于扣费金额，请充值。")) << lines.join('|').toStdString();
        EXPECT_EQ(balance(person), "0");
    }
    patient("2001", "K2001", "10000");
    for (auto& p : childprocess::startChildren(kChild, 2, {"register", folder, "2001", "20"})) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_FALSE(outputLines(*p).contains("R -"));
    }
    EXPECT_EQ(one("select count(distinct Visit_No) || '/' || max(Visit_No) from outpadm.dbo.clinic_master where "
                  "patient_id = '2001'"),
              "40/40");
    EXPECT_EQ(balance("2001"), "9340");
}

// A paid registration killed at random points: visit, fee rows, card line, receipt sequence
// and balance all or none, and the opening balance plus the card lines is the balance.
TEST_F(RegistrationReliability, KilledRegistrationsLeaveAllOrNothing)
{
    constexpr int kKills = 200;
    patient("1001", "K1001", "100000");
    QString timed;
    const long us = childprocess::timedSave(kChild, {folder, "1001"}, &timed);
    ASSERT_GT(us, 0) << timed.toStdString();
    childprocess::KillDelays delays(20261226, us);
    int committed = 1, said = 0;
    for (int i = 0; i < kKills; ++i) {
        const auto killed = childprocess::killedSave(kChild, folder, {"1001"}, delays.next());
        ASSERT_TRUE(killed.finished) << i;
        said += killed.saidCommitted;
        const int visits = count("outpadm.dbo.clinic_master");
        ASSERT_TRUE(visits == committed || visits == committed + 1) << i;
        committed = visits;
        EXPECT_EQ(count("outpadm.dbo.Clinic_Detail"), 3 * visits) << i;
        EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Detail"), visits) << i;
        EXPECT_EQ(one("select Current_No from hiscomm.dbo.Sequence_dict"), QString::number(99000000 + visits)) << i;
        EXPECT_EQ(one("select 100000 + sum(Amount) - (select prepaymentsuse from outpadm.dbo.outp_patient_master) "
                      "from outpdoctor.dbo.CardMoney_Detail"),
                  "0")
            << i;
    }
    std::printf("%d kills: %d registrations committed (%d reported so), a registration takes %ld us\n", kKills,
                committed - 1, said, us);
    EXPECT_GE(committed - 1, said);
    EXPECT_GT(committed - 1, 0);  // the helper really registered
    EXPECT_EQ(one("select count(distinct rcpt_no) from outpdoctor.dbo.CardMoney_Detail"), QString::number(committed));
    platform::data::Connection cn;
    cn.openFolder(folder);
    for (const char* db : {"outpadm", "outpdoctor", "hiscomm"})
        EXPECT_EQ(cn.executeBound(QStringLiteral("pragma %1.integrity_check").arg(db))->value(0).toString(), u"ok");
}
