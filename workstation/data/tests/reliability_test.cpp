// The writers under several processes and under kills, on one real data folder each.
#include "childprocess.h"
#include "datafixture.h"

#include <map>
#include <set>

using namespace writertest;
using childprocess::outputLines;

namespace {

const QString kChild = QStringLiteral(WRITER_CHILD);

}  // namespace

using WriterReliability = WriterTest;

// Eight processes of 25 saves each on one visit, prescriptions and requests in turn, two
// doctors: every number once, App_Master advanced once per request, one row per doctor
// counting its drug saves, each save whole.
TEST_F(WriterReliability, EightProcessesSavingOneVisit)
{
    constexpr int kProcesses = 8, kSaves = 25;
    auto children = childprocess::startChildren(kChild, kProcesses, [&](int p) {
        return QStringList{QStringLiteral("saves"), folder, QString::number(p), QString::number(kSaves)};
    });
    std::set<QString> prescNos, requestNos;
    std::map<QString, int> drugSaves;  // per doctor
    int prescriptions = 0, requests = 0;
    for (int p = 0; p < kProcesses; ++p) {
        QProcess& child = *children[std::size_t(p)];
        ASSERT_TRUE(child.waitForFinished(240000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        for (const QString& l : outputLines(child)) {
            const QStringList f = l.split(u' ');
            ASSERT_NE(f[0], u"F") << l.toStdString();
            EXPECT_TRUE(prescNos.insert(f[1]).second) << "prescription number twice: " << l.toStdString();
            if (f[0] == u"P") {
                ++prescriptions;
                ++drugSaves[p % 2 ? QStringLiteral("李医生") : QStringLiteral("王医生")];
            } else {
                ++requests;
                EXPECT_TRUE(requestNos.insert(f[2]).second) << "request number twice: " << l.toStdString();
            }
        }
    }
    EXPECT_EQ(prescriptions + requests, kProcesses * kSaves);
    EXPECT_EQ(one(QStringLiteral("select app_no from hiscomm..App_Master where name='检查' and dept='12'")),
              QStringLiteral("J12@%1").arg(requests + 1, 6, 10, QChar(u'0')));
    EXPECT_EQ(*requestNos.rbegin(), QStringLiteral("J12@%1").arg(requests, 6, 10, QChar(u'0')));
    std::map<QString, int> doctorRows;
    for (const QStringList& r : rows(QStringLiteral("select Order_Doctor, PrescNumber from outpdoctor..DoctorManagePat")))
        doctorRows[r[0]] += r[1].toInt() * 1000 + 1;  // a row count and its PrescNumber
    EXPECT_EQ(doctorRows.size(), 2u);
    for (const auto& [doctor, saves] : drugSaves)
        EXPECT_EQ(doctorRows[doctor], saves * 1000 + 1) << doctor.toStdString();
    // every save whole: two lines per prescription, one per request
    EXPECT_EQ(count(QStringLiteral("outpdoctor..presc_master")), prescriptions + requests);
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_master m where (select count(*) from "
                                 "outpdoctor..presc_detail d where d.presc_no = m.presc_no) <> case when m.exam_no is "
                                 "null then 2 else 1 end")),
              u"0");
}

// Two processes saving the first record of the same patients at once: distinct visit numbers.
TEST_F(WriterReliability, TwoProcessesSavingAPatientsFirstRecord)
{
    constexpr int kRounds = 30;
    const auto children =
        childprocess::startChildren(kChild, 2, {QStringLiteral("first"), folder, QString::number(kRounds)});
    for (const auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0);
        const QStringList lines = outputLines(*p);
        EXPECT_EQ(lines.size(), kRounds) << lines.join(u'\n').toStdString();
        for (const QString& l : lines)
            EXPECT_GT(l.section(u' ', 1).toInt(), 0) << l.toStdString();
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from (select Patient_ID from outpdoctor..outp_med_rec group by "
                                 "Patient_ID having count(*) = 2 and min(visit_id) = 1 and max(visit_id) = 2)")),
              QString::number(kRounds));
}

// A 10-line prescription killed at random points, from before the first statement to after
// the commit: master, lines and doctor row all or none, and no number used twice.
TEST_F(WriterReliability, KilledSavesLeaveAllOrNothing)
{
    constexpr int kKills = 100;
    QString timed;
    const long saveUs = childprocess::timedSave(kChild, {folder, QStringLiteral("T0")}, &timed);
    ASSERT_GT(saveUs, 0) << timed.toStdString();
    childprocess::KillDelays delays(20260507, saveUs);
    int committed = 0, none = 0;
    for (int i = 1; i <= kKills; ++i) {
        const QString regist = QStringLiteral("K%1").arg(i);
        const auto killed = childprocess::killedSave(kChild, folder, {regist}, delays.next());
        ASSERT_TRUE(killed.finished);
        const QString where = QStringLiteral("regist_no = '%1'").arg(regist);
        const int masters = count(QStringLiteral("outpdoctor..presc_master"), where);
        const int lines = one(QStringLiteral("select count(*) from outpdoctor..presc_detail where presc_no in (select "
                                             "presc_no from outpdoctor..presc_master where %1)")
                                  .arg(where))
                              .toInt();
        const int doctors = count(QStringLiteral("outpdoctor..DoctorManagePat"), where);
        EXPECT_TRUE((masters == 0 && lines == 0 && doctors == 0) || (masters == 1 && lines == 10 && doctors == 1))
            << regist.toStdString() << ": " << masters << "/" << lines << "/" << doctors;
        if (killed.saidCommitted) {
            EXPECT_EQ(masters, 1) << regist.toStdString();
        }
        (masters ? committed : none)++;
    }
    std::printf("%d kills: %d saves committed, %d left nothing (a save takes %ld us)\n", kKills, committed, none, saveUs);
    EXPECT_GT(none, 0);
    EXPECT_GT(committed, 0);  // the helper really saved
    // numbers: every committed save its own, and the sequence is past all of them
    EXPECT_EQ(one(QStringLiteral("select count(distinct presc_no) from outpdoctor..presc_master")),
              QString::number(committed + 1));
    EXPECT_GT(one(QStringLiteral("select next_value from phamstorenew..sequence_numbers where seq_name='MZPresc'")).toInt(),
              one(QStringLiteral("select max(cast(presc_no as int)) from outpdoctor..presc_master")).toInt());
    EXPECT_EQ(one(QStringLiteral("select count(*) from outpdoctor..presc_detail where presc_no not in (select presc_no "
                                 "from outpdoctor..presc_master)")),
              u"0");
    platform::data::Connection cn;
    cn.openFolder(folder);
    EXPECT_EQ(cn.executeBound(u"pragma outpdoctor.integrity_check")->value(0).toString(), u"ok");
}
