// The desk's forms under several processes at once and under kills: registrations, card
// numbers, unit codes, card payments.
#include "deskfixture.h"

#include "workstation/data/tests/childprocess.h"

#include <set>

namespace {

using namespace desktest;
using childprocess::outputLines;

// The path of the helper program comes from the build as a macro; each test picks the helper's job
// by its first argument.
const QString kChild = QStringLiteral(DESK_CHILD);

class DeskReliability : public DeskFixture {
protected:
    // The three fees make one registration cost 7 and write three detail rows; the balances and
    // row counts expected below rest on both figures.
    void SetUp() override
    {
        DeskFixture::SetUp();
        // A third fee item: fees 3 + 2.5 + 1.5.
        run("hiscomm", "insert into price_list (item_class, item_code, item_name, item_spec, price, "
                       "class_on_reckoning) values ('Z', '110300001', '病历费', '/', 1.5, 'H03');");
        run("outpadm", "insert into Outp_Adm_Charge_Dict (CLinic_id, Charge_Item, Sub_No, Item_Class, Item_Code, "
                       "Item_Name, Item_Spec) values ('C01', 'H03', 3, 'Z', '110300001', '病历费', '/');");
    }
    // Picks the lines that start with the tag and a space and returns what follows: with tag R, "R
    // 15" gives "15". Lines with other tags are dropped, so a size check on the result also shows
    // how many children's steps reported.
    static QStringList numbersOf(const QStringList& lines, const QString& tag)
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(tag + u' '))
                out << l.mid(tag.size() + 1);
        return out;
    }
};

// Both processes charge the same card, so a lost update would show in the balance: 200
// registrations at 7 take 1400 from 10000 and leave 8600. They also write 200 x 3 = 600 detail
// rows.
TEST_F(DeskReliability, TwoDesksRegisteringAtOnce)
{
    person("1001", "K1001", "10000", "1990-01-01");
    QStringList lines;
    for (auto& p : childprocess::startChildren(kChild, 2, {"register", folder, "1001", "100"})) {
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0);
        lines << outputLines(*p);
    }
    const QStringList numbers = numbersOf(lines, "R");
    ASSERT_EQ(numbers.size(), 200) << lines.join('|').toStdString();
    EXPECT_FALSE(numbers.contains("-"));
    // A set drops duplicates, so 200 entries prove that the two processes never drew the same
    // number.
    EXPECT_EQ(std::set<QString>(numbers.begin(), numbers.end()).size(), 200u);
    EXPECT_EQ(one("select count(distinct Regist_NO) from outpadm.dbo.clinic_master"), "200");
    EXPECT_EQ(count("outpadm.dbo.Clinic_Detail"), 600);
    EXPECT_EQ(balance("1001"), "8600");
}

// A balance of 7 pays for exactly one registration, so the two desks compete for it. Each round
// uses a new patient and card, which keeps the counts and balances of the rounds apart.
TEST_F(DeskReliability, ACardCoveringOneFeeAndTwoDesks)
{
    for (int round = 0; round < 3; ++round) {
        const QString no = QString::number(2001 + round);
        person(no, "K" + no, "7", "1990-01-01");
        QStringList lines;
        for (auto& p : childprocess::startChildren(kChild, 2, {"register", folder, no, "1"})) {
            ASSERT_TRUE(p->waitForFinished(120000));
            lines << outputLines(*p);
        }
        EXPECT_EQ(count("outpadm.dbo.clinic_master", "patient_id = '" + no + "'"), 1) << lines.join('|').toStdString();
        // The second desk is refused: by its own balance check or, inside the writer's
        // transaction, by the card account.
        EXPECT_TRUE(lines.contains(QStringLiteral("F 挂号失败")) ||
                    lines.contains(QStringLiteral("F 账户余额不能小于扣费金额，请充值。")))
            << lines.join('|').toStdString();
        EXPECT_EQ(balance(no), "0");
    }
}

TEST_F(DeskReliability, TwoProcessesMakingCardFiles)
{
    QStringList lines;
    for (auto& p : childprocess::startChildren(kChild, 2, {"card", folder, "100"})) {
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0);
        lines << outputLines(*p);
    }
    const QStringList cards = numbersOf(lines, "C");
    ASSERT_EQ(cards.size(), 200) << lines.join('|').toStdString();
    EXPECT_FALSE(cards.contains("-"));
    EXPECT_EQ(std::set<QString>(cards.begin(), cards.end()).size(), 200u);
    EXPECT_EQ(one("select count(distinct HCard_NO) || '/' || count(*) from outpadm.dbo.outp_patient_master"), "200/200");
    EXPECT_EQ(one("select count(distinct Card_No) from outpdoctor.dbo.CardMoney_Master"), "200");
    // Together with the 200 distinct cards this shows a sequence without gaps: prefix 99 and the
    // counter 00000200. The text maximum is also the numeric one because the numbers have equal
    // length.
    EXPECT_EQ(one("select max(HCard_NO) from outpadm.dbo.outp_patient_master"), "9900000200");
}

TEST_F(DeskReliability, OneUnitCodeProposedToTwoDialogs)
{
    // The two dialogs get different unit names, so the code is what they collide on.
    auto children = childprocess::startChildren(kChild, 2, [&](int p) {
        return QStringList{"unit", folder, p == 0 ? QStringLiteral("甲厂") : QStringLiteral("乙厂")};
    });
    // Both proposals are read before either child is told to go on. Sending "go" inside this loop
    // would let the first child save before the second had proposed, and the clash would not
    // arise.
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForReadyRead(60000));
        EXPECT_EQ(QString::fromUtf8(p->readLine()).trimmed(), "P 000001");
    }
    for (auto& p : children)
        p->write("go\n");
    QStringList lines;
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(60000));
        lines << outputLines(*p);
    }
    EXPECT_EQ(count("hiscomm.dbo.Unit_In_Contract"), 1);
    EXPECT_EQ(numbersOf(lines, "U").join(','), lines.contains("U 1") && lines.contains("U 0") ? "1,0" : "?")
        << lines.join('|').toStdString();
    // Exactly one child may report a database error: none would mean the clash went unnoticed, two
    // that neither unit was saved.
    int errors = 0;
    for (const QString& l : lines)
        errors += l.startsWith(u"F ") && l.contains(QStringLiteral(" Error:"));
    EXPECT_EQ(errors, 1) << lines.join('|').toStdString();
}

// Each round kills a child at some point of its save and then checks that visit, fee details and
// card payment were all written or all absent. The starting balance of 100000 far exceeds the 1400
// that 200 visits could cost, so no registration is refused for lack of money.
TEST_F(DeskReliability, KilledRegistrationsLeaveAllOrNothing)
{
    constexpr int kKills = 200;
    person("1001", "K1001", "100000", "1990-01-01");
    QString timed;
    // This undisturbed run measures how long a save takes, which sets the range of the kill
    // delays. It also leaves one registration behind, which is why the committed count starts at
    // 1.
    const long us = childprocess::timedSave(kChild, {folder, "1001"}, &timed);
    ASSERT_GT(us, 0) << timed.toStdString();
    childprocess::KillDelays delays(20261227, us);
    int committed = 1, said = 0;
    for (int i = 0; i < kKills; ++i) {
        const auto killed = childprocess::killedSave(kChild, folder, {"1001"}, delays.next());
        ASSERT_TRUE(killed.finished) << i;
        said += killed.saidCommitted;
        const int visits = count("outpadm.dbo.clinic_master");
        // A kill may fall before or after the commit, so either count is right; the actual one
        // becomes the base for the next round.
        ASSERT_TRUE(visits == committed || visits == committed + 1) << i;
        committed = visits;
        EXPECT_EQ(count("outpadm.dbo.Clinic_Detail"), 3 * visits) << i;
        EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Detail"), visits) << i;
        // Charges are stored as negative amounts. After ten visits the sum is -70 and the balance
        // 99930, so 100000 - 70 - 99930 gives 0. A payment row without its deduction, or the
        // reverse, breaks the equation.
        EXPECT_EQ(one("select 100000 + sum(Amount) - (select prepaymentsuse from outpadm.dbo.outp_patient_master) "
                      "from outpdoctor.dbo.CardMoney_Detail"),
                  "0")
            << i;
    }
    std::printf("%d kills: %d registrations committed (%d reported so), a desk registration takes %ld us\n", kKills,
                committed - 1, said, us);
    // A child can be killed after its commit but before it reports it, so the database may hold
    // more registrations than were announced, never fewer. The one from the timed run is taken
    // off.
    EXPECT_GE(committed - 1, said);
}

}  // namespace
