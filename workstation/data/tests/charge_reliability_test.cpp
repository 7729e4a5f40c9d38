// The save with charge under several processes and under kills, on one real data folder each.
#include "childprocess.h"
#include "datafixture.h"

#include "platform/data/dialect/dialect.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

using namespace writertest;
using childprocess::outputLines;

namespace {

// Path of the helper program, set by the build. Its first argument picks the work ("receipts",
// "sell", "void" or "clinic") and the second is the data folder; it answers in lines that begin
// with a letter and a blank.
const QString kChild = QStringLiteral(CHARGE_CHILD);

// PRAGMA integrity_check of every database file of the folder.
void expectEveryFileIntact(const QString& folder)
{
    platform::data::Connection cn;
    cn.openFolder(folder);
    for (const QString& db : platform::data::dialect::knownDatabases())
        EXPECT_EQ(cn.executeBound(QStringLiteral("pragma %1.integrity_check").arg(db))->value(0).toString(), u"ok") << db.toStdString();
}

}  // namespace

using ChargeReliability = WriterTest;

// Twenty-four processes saving with charge at once under the shared staff number: no receipt,
// prescription or dispensing number is drawn twice, and every save has its own.
TEST_F(ChargeReliability, TwentyFourProcessesDrawNoNumberTwice)
{
    constexpr int kProcesses = 24, kSaves = 6;
    // All children are started before the first is waited for, so their saves overlap. Waiting for
    // them one by one afterwards does not put the saves in order.
    auto children = childprocess::startChildren(kChild, kProcesses,
                                                {QStringLiteral("receipts"), folder, QString::number(kSaves)});
    std::set<QString> receipts;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(240000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        for (const QString& l : outputLines(*child)) {
            ASSERT_TRUE(l.startsWith(u"R ")) << l.toStdString();
            // insert().second is false when the number is already in the set, so a number given to
            // two processes fails here with the line that repeated it.
            EXPECT_TRUE(receipts.insert(l.mid(2)).second) << "receipt twice: " << l.toStdString();
        }
    }
    constexpr int kAll = kProcesses * kSaves;
    EXPECT_EQ(receipts.size(), std::size_t(kAll));
    // Checks the stored rows as well as the printed lines: with 24 x 6 = 144 saves, two that
    // shared a number would leave fewer than 144 distinct ones.
    EXPECT_EQ(one(QStringLiteral("select count(distinct presc_no) from outpdoctor..presc_master")), QString::number(kAll));
    EXPECT_EQ(one(QStringLiteral("select count(distinct rcpt_no) from outpbill..outp_rcpt_master")), QString::number(kAll));
    expectEveryFileIntact(folder);
}

// Eight processes selling 3 units each of a batch of 10: at most three sales, the stock
// never below 0, each sale's units taken once, the others refused with nothing left.
TEST_F(ChargeReliability, EightProcessesSellingTheLastUnits)
{
    // 10 units at 3 a sale allow three sales (9 units) and leave 1, which is too little for a
    // fourth. Five of the eight processes must be refused.
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("update pham_stock_table set usable_quantity = 10 where pham_code = 'Y001'"));
    auto children = childprocess::startChildren(kChild, 8, {QStringLiteral("sell"), folder});
    std::set<QString> sales;  // prescription numbers
    int refused = 0;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        for (const QString& l : outputLines(*child)) {
            // "S" carries the prescription number of a sale, "F" the message of a refused one. A
            // refusal for any reason other than short stock fails the test.
            if (l.startsWith(u"S "))
                EXPECT_TRUE(sales.insert(l.mid(2)).second) << l.toStdString();
            else if (l.startsWith(u"F ")) {
                ++refused;
                EXPECT_TRUE(l.endsWith(u"库存不足!")) << l.toStdString();
            }
        }
    }
    const int sold = int(sales.size());
    EXPECT_EQ(sold, 3);
    // Each process either sold or was refused; one that printed neither would make the sum fall
    // short.
    EXPECT_EQ(sold + refused, 8);
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew..pham_stock_table where pham_code='Y001'")),
              QString::number(10 - 3 * sold));
    // A refused sale may leave no prescription, receipt or queue line behind, so each of these
    // tables holds exactly as many rows as there were sales.
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master")), sold);
    EXPECT_EQ(count(QStringLiteral("outpbill..outp_rcpt_master")), sold);
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp")), sold);
}

// Four processes of 50 saves each under the shared staff number "99": no receipt twice.
TEST_F(ChargeReliability, FourProcessesShareTheCounterOf99)
{
    constexpr int kSaves = 50;
    auto children =
        childprocess::startChildren(kChild, 4, {QStringLiteral("receipts"), folder, QString::number(kSaves)});
    std::set<QString> receipts;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(240000));
        ASSERT_EQ(child->exitCode(), 0);
        for (const QString& l : outputLines(*child)) {
            ASSERT_TRUE(l.startsWith(u"R ")) << l.toStdString();
            EXPECT_TRUE(receipts.insert(l.mid(2)).second) << "receipt twice: " << l.toStdString();
        }
    }
    EXPECT_EQ(receipts.size(), 4u * kSaves);
    // The set sorts as text, which is also the order of the numbers while they have the same
    // length. The 200 saves start at 99000001, so the highest being 99000200 also shows that no
    // number was skipped.
    EXPECT_EQ(*receipts.rbegin(), QStringLiteral("99000200"));
    // The counter row holds the next number to give out, one past the last receipt.
    EXPECT_EQ(one(QStringLiteral("select rcpt_no from outpbill..outp_rcpt_no where operation_no='99'")),
              u"99000201");
}

// A void while the pharmacy takes the prescription (another process deletes the pending row):
// either the void is whole or it is refused, never half.
TEST_F(ChargeReliability, VoidWhileThePharmacyDispenses)
{
    constexpr int kRounds = 10;
    for (int i = 0; i < kRounds; ++i) {
        QProcess sell;
        sell.start(kChild, {QStringLiteral("sell"), folder});
        // The sale must be complete before the race starts, as both sides work on its rows. Ten
        // rounds of 3 units fit in the opening stock of 100 even when no void succeeds.
        ASSERT_TRUE(sell.waitForFinished(60000));
        const QStringList out = outputLines(sell);
        ASSERT_FALSE(out.isEmpty());
        ASSERT_TRUE(out[0].startsWith(u"S ")) << out.join(u'\n').toStdString();
        const QString presc = out[0].mid(2);
        const QString rcpt =
            one(QStringLiteral("select rcpt_no from outpdoctor..presc_master where presc_no='") + presc + u'\'');
        QProcess voider;
        // Not waited for yet: the deletes below run in this process while the void is under way,
        // so either side can come first.
        voider.start(kChild, {QStringLiteral("void"), folder, presc});
        // Plays the pharmacy taking the prescription. The detail rows go first because they are
        // found through the master rows, which the second statement removes.
        run(QStringLiteral("phamstorenew"),
            QStringLiteral("delete from Outp_Presc_Detail_Temp where presc_no in (select presc_no from "
                           "Outp_Presc_Master_Temp where rcpt_no='%1'); delete from Outp_Presc_Master_Temp where "
                           "rcpt_no='%1'")
                .arg(rcpt));
        ASSERT_TRUE(voider.waitForFinished(60000));
        const QStringList v = outputLines(voider);
        ASSERT_FALSE(v.isEmpty());
        const QString flag =
            one(QStringLiteral("select PrescFlag from outpdoctor..presc_master where presc_no='") + presc + u'\'');
        const QString state =
            one(QStringLiteral("select State_Flag from outpbill..outp_rcpt_master where rcpt_no='") + rcpt + u'\'');
        // A void that won must have changed both the prescription and the receipt. One that lost
        // must have changed neither and must give the "already dispensed" message on its second
        // line; value(1) yields an empty string when that line is absent, which fails the
        // comparison.
        if (v[0] == u"V 1") {
            EXPECT_EQ(flag, u"C");
            EXPECT_EQ(state, u"1");
        } else {
            EXPECT_EQ(v.value(1), u"F 药品已发，不能作废！");
            EXPECT_EQ(flag, u"T");
            EXPECT_EQ(state, u"0");
        }
    }
    // every sale not voided keeps its 3 units taken
    const int kept = count(QStringLiteral("outpdoctor..presc_master"), QStringLiteral("PrescFlag='T'"));
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew..pham_stock_table where pham_code='Y001'")),
              QString::number(100 - 3 * kept));
}

// Saves killed at random points: drug prescriptions and laboratory/examination orders are
// whole or absent in every database; the stock is the opening less the saved lines; the
// receipt counter is ahead of every receipt and no number is used twice.
TEST_F(ChargeReliability, KilledSavesLeaveAllOrNothing)
{
    constexpr int kKills = 200;
    // Enough stock that no save can be refused as short: at most 100 of the 200 saves are drug
    // prescriptions of 4 units each. What is missing afterwards can then be put down to the kill.
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("update pham_stock_table set usable_quantity = 100000 where pham_code = 'Y001'"));
    QString timed;
    // One save left to finish gives the length of a save in microseconds, which the kill delays
    // below are built from. It also leaves a complete order in the tables, hence the "+ 1" in the
    // totals at the end.
    const long saveUs = childprocess::timedSave(kChild, {folder, QStringLiteral("T1")}, &timed);
    ASSERT_GT(saveUs, 0) << timed.toStdString();
    childprocess::KillDelays delays(20261226, saveUs);
    int committed = 0, none = 0, drugSaved = 0;
    for (int i = 1; i <= kKills; ++i) {
        const QString regist = QStringLiteral("K%1").arg(i);
        // Selects the expectations only. The helper is given just the visit number, so the kind of
        // order it saves has to follow the same rule: drugs for even numbers, laboratory and
        // examination orders for odd ones.
        const bool drug = i % 2 == 0;
        const auto killed = childprocess::killedSave(kChild, folder, {regist}, delays.next());
        ASSERT_TRUE(killed.finished);
        const QString where = QStringLiteral("regist_no = '%1'").arg(regist);
        // Finds the receipt through the prescription. When no prescription was saved, the counts
        // taken by this number are not looked at.
        const QString rcpt = one(QStringLiteral("select rcpt_no from outpdoctor..presc_master where ") + where);
        const int masters = count(QStringLiteral("outpdoctor..presc_master"), where);
        const QString byRcpt = QStringLiteral("rcpt_no = '%1'").arg(rcpt);
        const int receipts = count(QStringLiteral("outpbill..outp_rcpt_master"), byRcpt);
        const int payments = count(QStringLiteral("outpbill..outp_payments_money"), byRcpt);
        const int charges = count(QStringLiteral("outpbill..outp_charge_detail"), byRcpt);
        const int queue = count(QStringLiteral("phamstorenew..Outp_Presc_Master_Temp"), byRcpt);
        const int appoints = count(QStringLiteral("exam..exam_appoints"), byRcpt);
        const int items = count(QStringLiteral("exam..exam_items"), byRcpt);
        // The prescription row decides which way the save went: without it the doctor's row must
        // be missing too, with it every row of the save has to be there.
        if (masters == 0) {
            ++none;
            EXPECT_EQ(count(QStringLiteral("outpdoctor..DoctorManagePat"), where), 0) << regist.toStdString();
        } else {
            ++committed;
            drugSaved += drug;
            EXPECT_EQ(one(QStringLiteral("select PrescFlag from outpdoctor..presc_master where ") + where), u"T");
            EXPECT_EQ(receipts, 1) << regist.toStdString();
            EXPECT_EQ(payments, 1) << regist.toStdString();
            // Both kinds of order have four lines. A drug prescription adds one queue row and no
            // appointment; a laboratory and examination order adds two appointments holding four
            // items and no queue row.
            EXPECT_EQ(charges, 4) << regist.toStdString();
            EXPECT_EQ(queue, drug ? 1 : 0) << regist.toStdString();
            EXPECT_EQ(appoints, drug ? 0 : 2) << regist.toStdString();
            EXPECT_EQ(items, drug ? 0 : 4) << regist.toStdString();
        }
        // Holds in one direction only: a save that reported its commit must be there, but one
        // killed after the commit and before the report may be there as well.
        if (killed.saidCommitted) {
            EXPECT_EQ(masters, 1) << regist.toStdString();
        }
    }
    std::printf("%d kills: %d saves committed, %d left nothing (a save takes %ld us)\n", kKills, committed, none, saveUs);
    // Both outcomes must have occurred. If all the kills fell before or after the commit, the
    // checks in the loop would have covered one side only.
    EXPECT_GT(none, 0);
    EXPECT_GT(committed, 0);  // the helper really saved
    // nothing without its prescription
    EXPECT_EQ(count(QStringLiteral("outpbill..outp_rcpt_master")), committed + 1);
    // (the timed save, T1, is a treatment order)
    EXPECT_EQ(count(QStringLiteral("phamstorenew..Outp_Presc_Detail_Temp")), 4 * drugSaved);
    EXPECT_EQ(count(QStringLiteral("exam..exam_appoints")), 2 * (committed - drugSaved + 1));
    // Four lines of one unit for each drug save: with 60 of them saved, 240 queue lines are
    // waiting and the stock is 99760.
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew..pham_stock_table where pham_code='Y001'")),
              QString::number(100000 - 4 * drugSaved));
    // receipt numbers: distinct and behind the counter
    EXPECT_EQ(one(QStringLiteral("select count(distinct rcpt_no) from outpbill..outp_rcpt_master")),
              QString::number(committed + 1));
    // The highest receipt equals the number of saves, so a killed save gave its number back. With
    // 150 commits there are 151 receipts, the last is 12000151 and the counter stands at 12000152.
    EXPECT_EQ(one(QStringLiteral("select max(rcpt_no) from outpbill..outp_rcpt_master")),
              QStringLiteral("12%1").arg(committed + 1, 6, 10, QChar(u'0')));
    EXPECT_EQ(one(QStringLiteral("select rcpt_no from outpbill..outp_rcpt_no where operation_no='12'")),
              QStringLiteral("12%1").arg(committed + 2, 6, 10, QChar(u'0')));
    expectEveryFileIntact(folder);
}

// A small clinic on one data folder: twenty processes, each a doctor working through 25 visits
// at once (accept, the first record, a drug prescription saved with charge, an examination
// request). Every save whole, no number drawn twice, every file intact; the worst wait printed.
TEST_F(ChargeReliability, TwentyDoctorsOnOneFolder)
{
    constexpr int kDoctors = 20, kVisits = 25, kAll = kDoctors * kVisits;
    QStringList visits;
    // Visits are named by process and number, Q0-1 to Q19-25, so no two processes work on the same
    // visit and all contention comes from the shared tables, counters and stock.
    for (int p = 0; p < kDoctors; ++p)
        for (int v = 1; v <= kVisits; ++v)
            visits << QStringLiteral("('Q%1-%2', 'K%1-%2', 0)").arg(p).arg(v);
    run(QStringLiteral("outpadm"),
        QStringLiteral("insert into clinic_master (Regist_NO, patient_id, regist_status) values ") + visits.join(u','));
    run(QStringLiteral("phamstorenew"),
        QStringLiteral("update pham_stock_table set quantity = 100000, usable_quantity = 100000 where pham_code = 'Y001'"));
    // This form builds the arguments for each child from its index p, so every process takes the
    // visits of its own doctor.
    auto children = childprocess::startChildren(kChild, kDoctors, [&](int p) {
        return QStringList{QStringLiteral("clinic"), folder, QString::number(p), QString::number(kVisits)};
    });
    std::set<QString> prescNos, rcptNos, requestNos, records;
    std::vector<long> waits;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(240000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        for (const QString& l : outputLines(*child)) {
            const QStringList f = l.split(u' ');
            ASSERT_NE(f[0], u"F") << l.toStdString();
            // "W" lines give the wait of one save in microseconds. They have two fields, so they
            // are taken out before the check for three.
            if (f[0] == u"W") {
                waits.push_back(f[1].toLong());
                continue;
            }
            ASSERT_EQ(f.size(), 3) << l.toStdString();
            // "A" carries the visit and the number of its first record.
            if (f[0] == u"A") {
                EXPECT_GT(f[2].toInt(), 0) << l.toStdString();
                EXPECT_TRUE(records.insert(f[2]).second) << "record number twice: " << l.toStdString();
                continue;
            }
            // Charged prescriptions ("S") and examination requests draw from the same prescription
            // numbers, so both go into one set. Their second numbers are of different kinds and
            // are kept apart.
            EXPECT_TRUE(prescNos.insert(f[1]).second) << "prescription number twice: " << l.toStdString();
            auto& second = f[0] == u"S" ? rcptNos : requestNos;
            EXPECT_FALSE(f[2].isEmpty()) << l.toStdString();
            EXPECT_TRUE(second.insert(f[2]).second) << "number twice: " << l.toStdString();
        }
    }
    EXPECT_EQ(records.size(), std::size_t(kAll));
    EXPECT_EQ(rcptNos.size(), std::size_t(kAll));
    EXPECT_EQ(requestNos.size(), std::size_t(kAll));
    // Four timed saves for each visit: the acceptance, the record, the prescription and the
    // request, 2000 in all.
    ASSERT_EQ(waits.size(), std::size_t(4 * kAll));
    std::sort(waits.begin(), waits.end());
    // The waits are sorted by now, so the last is the worst, and indexes 1980 and 1000 of the 2000
    // give the percentile and the median. The figures are printed and not tested, as they depend
    // on the machine.
    std::printf("worst wait of %zu saves by %d processes: %.1f ms (99th percentile %.1f ms, median %.1f ms)\n",
                waits.size(), kDoctors, waits.back() / 1000.0, waits[waits.size() * 99 / 100] / 1000.0,
                waits[waits.size() / 2] / 1000.0);
    // every save whole: each visit accepted by its doctor with one record, its prescription with its line,
    // receipt and charge line, its request with its line
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpadm..clinic_master where regist_status = 4")), QString::number(kAll));
    EXPECT_EQ(count(QStringLiteral("outpdoctor..outp_med_rec")), kAll);
    EXPECT_EQ(one(QStringLiteral("select count(distinct Order_Doctor) from outpdoctor..DoctorManagePat")),
              QString::number(kDoctors));
    // Two for each visit, the charged prescription and the examination request, so 1000 rows.
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master")), 2 * kAll);
    // Counts the prescriptions that do not have exactly one line, so a missing line and a doubled
    // one are both found. The totals alone would let the two cancel out.
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_master m where (select count(*) from "
                                 "outpdoctor..presc_detail d where d.presc_no = m.presc_no) <> 1")),
              u"0");
    EXPECT_EQ(count(QStringLiteral("outpbill..outp_rcpt_master")), kAll);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_master m where m.exam_no is null and (select "
                                 "count(*) from outpbill..outp_charge_detail c where c.rcpt_no = m.rcpt_no) <> 1")),
              u"0");
    // Each visit's prescription sells one unit and the request none: 100000 - 500 = 99500.
    EXPECT_EQ(one(QStringLiteral("select usable_quantity from phamstorenew..pham_stock_table where pham_code='Y001'")),
              QString::number(100000 - kAll));
    expectEveryFileIntact(folder);
}
