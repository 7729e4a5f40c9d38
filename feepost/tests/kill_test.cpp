// A host killed at random points while it posts: every voucher number has all of its rows
// (header with its total, both line sets, both sums) or none.
#include "feeposttest.h"

#include <QCoreApplication>
#include <QProcess>
#include <random>

using namespace feeposttest;

namespace {
class Kill : public FeePost {};
}  // namespace

TEST_F(Kill, EachVoucherIsWholeOrAbsent)
{
    rows("insert into patient_info values ('Z1','100','甲','2024-01-01 08:00:00',null,'K1');"
         "insert into hospital_dept values ('K1'),('K2');"
         "insert into hospital_medi_item values ('X1','S1','Y1','0'),('X2','S2','Y2','0');"
         "insert into medi_item values ('Y1',100,'J1'),('Y2',0,'J2');"
         "insert into medi_item_first_pay_today values ('Y1',10);");
    const QString poster = QCoreApplication::applicationDirPath() + QStringLiteral("/feepost_poster");
    std::mt19937 random(43);
    int posted = 0;
    for (int run = 0; run < 200; ++run) {
        QProcess p;
        p.start(poster, {QStringLiteral("hospdb"), QStringLiteral("R%1-").arg(run)});
        ASSERT_TRUE(p.waitForStarted());
        // Let it answer 0 to 2 saves, then kill it wherever it is.
        const int answers = int(random() % 3);
        int seen = 0;
        while (seen < answers && p.waitForReadyRead(30000))
            seen += int(p.readAll().count('\n'));
        p.kill();
        p.waitForFinished();
        posted += seen;
    }
    feepost::HospDatabase db;
    db.open(QStringLiteral("hospdb"), {}, {});
    auto count = [&](const char* sql) { return db.run({QString::fromLatin1(sql)})->value(0).toInt(); };
    // Headers without a total, line sets of the wrong size, sums missing, rows without a header.
    EXPECT_EQ(count("select count(*) from hosp.patient_fee_script_genl_t where fs is null or zje is null"), 0);
    EXPECT_EQ(count("select count(*) from hosp.patient_fee_script_genl_t h where "
                    "(select count(*) from hosp.patient_script_init_item i where i.fypdh=h.fypdh) <> 3 or "
                    "(select count(*) from hosp.patient_script_item i where i.fypdh=h.fypdh) <> 3 or "
                    "(select count(*) from hosp.patient_fee_script_detl i where i.fypdh=h.fypdh) <> 3 or "
                    "(select count(*) from hosp.patient_fee_script_detl_mi i where i.fypdh=h.fypdh) <> 2 or "
                    "abs(h.zje - 248) > 0.001"),
              0);
    for (const char* t : {"patient_script_init_item", "patient_script_item", "patient_fee_script_detl", "patient_fee_script_detl_mi"}) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from hosp.%1 x where not exists (select 1 from "
                                       "hosp.patient_fee_script_genl_t h where h.fypdh=x.fypdh)")
                            .arg(QLatin1String(t))
                            .toLatin1()
                            .constData()),
                  0)
            << t;
    }
    // Everything answered as saved is there.
    EXPECT_GE(count("select count(*) from hosp.patient_fee_script_genl_t"), posted);
}
