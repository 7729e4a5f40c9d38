// Several processes at once, and processes killed mid-call: numbers stay unique, a caller's
// transaction stays all or nothing.
#include "marvessatest.h"

#include <QProcess>

using namespace marvessatest;

namespace {
// The macro must expand to a plain string literal, as QStringLiteral accepts nothing else.
const QString kChild = QStringLiteral(MARVESSA_TESTCHILD);

QStringList numbersTaken(const QString& sql)
{
    // Idle connections are let go first, because the rows about to be read were written by other
    // processes.
    platform::data::releaseIdleConnections();
    return rowsOf(sql);
}
}  // namespace

TEST(MarvessaReliability, FourProcessesNumberTwoHundredRowsWithoutADuplicate)
{
    const QString folder = platform::testing::makeDataFolder(false);
    struct Numbered {
        const char* cls;
        const char* numbers;
    };
    // Both queries pick the one key whose numbers are checked and sort them, so the result can be
    // compared with 1 to 200 as a list.
    const Numbered classes[] = {
        {"ClinicPrice", "select Sub_No from outpadm.dbo.Outp_Adm_Charge_Dict where CLinic_id='C1' order by Sub_No"},
        {"ClinicType", "select Serial_No from outpadm.dbo.Clinic_Type_Dict where Clinic_Type='急诊号' order by Serial_No"},
    };
    QStringList expected;
    for (int n = 1; n <= 200; ++n)
        expected << QString::number(n);
    for (const Numbered& c : classes) {
        SCOPED_TRACE(c.cls);
        std::vector<std::unique_ptr<QProcess>> children;
        // All four are started before the first wait, so that they compete for numbers. Four
        // children at 50 rows each make the 200 expected.
        for (int k = 0; k < 4; ++k) {
            children.push_back(std::make_unique<QProcess>());
            children.back()->start(kChild, {QStringLiteral("number"), folder, QLatin1StringView(c.cls), QStringLiteral("50")});
        }
        for (auto& p : children) {
            // A timeout ends the test here; QProcess kills a child that still runs when its object
            // is destroyed.
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        // Comparing the whole list catches gaps as well as duplicates: 1, 2, 2, 4 would differ at
        // the third entry.
        EXPECT_EQ(numbersTaken(QString::fromUtf8(c.numbers)), expected);
    }
}

TEST(MarvessaReliability, AKilledCallersTransactionLeavesAllOrNothing)
{
    const QString folder = platform::testing::makeDataFolder(false);
    // The spread has to cover kills before and after the commit, because the checks at the end
    // need at least one run of each kind.
    const int delays[] = {0, 500, 2000, 4000, 6000, 8000, 10000, 15000, 20000, 30000, 50000, 80000, 150000, 300000};
    int committed = 0, none = 0, run = 0;
    for (int delay : delays) {
        // The runs share one folder, so each gets its own keys: run 2 is counted under R2 and C2
        // and never sees the rows of run 1.
        const QString tag = QString::number(++run);
        QProcess child;
        child.start(kChild, {QStringLiteral("crash"), folder, tag, QString::number(delay)});
        // The exit code is left unchecked, since the child is expected to die.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QStringList counts = numbersTaken(
            QStringLiteral("select (select count(*) from outpadm.dbo.Clinic_Detail where Regist_NO='R%1') || '/' || "
                           "(select count(*) from outpadm.dbo.Clinic_of_regist where CLinic_id='C%1')")
                .arg(tag));
        ASSERT_EQ(counts.size(), 1);
        // A whole transaction is three detail rows and one schedule row. A split one, such as
        // "3/0" or "2/0", fails here.
        EXPECT_TRUE(counts[0] == u"0/0" || counts[0] == u"3/1") << "delay " << delay << ": " << counts[0].toStdString();
        (counts[0] == u"3/1" ? committed : none)++;
    }
    EXPECT_GT(committed, 0);
    EXPECT_GT(none, 0);
}
