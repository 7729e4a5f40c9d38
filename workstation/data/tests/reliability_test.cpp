// The writers under several processes and under kills, on one real data folder each.
#include "datafixture.h"

#include <QProcess>
#include <map>
#include <random>
#include <set>

using namespace writertest;

namespace {

const QString kChild = QStringLiteral(WRITER_CHILD);

QStringList outputLines(QProcess& p)
{
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

using WriterReliability = WriterTest;

// Eight processes of 25 saves each on one visit, prescriptions and requests in turn, two
// doctors: every number once, App_Master advanced once per request, one row per doctor
// counting its drug saves, each save whole.
TEST_F(WriterReliability, EightProcessesSavingOneVisit)
{
    constexpr int kProcesses = 8, kSaves = 25;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(kChild, {QStringLiteral("saves"), folder, QString::number(p), QString::number(kSaves)});
    }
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
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->start(kChild, {QStringLiteral("first"), folder, QString::number(kRounds)});
    for (QProcess* p : {&a, &b}) {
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
    QProcess timing;
    timing.start(kChild, {QStringLiteral("time"), folder, QStringLiteral("T0")});
    ASSERT_TRUE(timing.waitForFinished(60000));
    const QStringList timed = outputLines(timing);
    ASSERT_EQ(timing.exitCode(), 0) << timed.join(u'\n').toStdString();
    const long saveUs = timed.value(0).toLong();
    ASSERT_GT(saveUs, 0);
    std::mt19937 random(20260507);
    std::uniform_int_distribution<long> delay(0, saveUs * 3 / 2);
    int committed = 0, none = 0;
    for (int i = 1; i <= kKills; ++i) {
        const QString regist = QStringLiteral("K%1").arg(i);
        QProcess child;
        child.start(kChild, {QStringLiteral("kill"), folder, regist, QString::number(delay(random))});
        ASSERT_TRUE(child.waitForFinished(60000));
        const bool said = QString::fromUtf8(child.readAllStandardOutput()).startsWith(u"committed");
        platform::data::releaseIdleConnections(folder);
        const QString where = QStringLiteral("regist_no = '%1'").arg(regist);
        const int masters = count(QStringLiteral("outpdoctor..presc_master"), where);
        const int lines = one(QStringLiteral("select count(*) from outpdoctor..presc_detail where presc_no in (select "
                                             "presc_no from outpdoctor..presc_master where %1)")
                                  .arg(where))
                              .toInt();
        const int doctors = count(QStringLiteral("outpdoctor..DoctorManagePat"), where);
        EXPECT_TRUE((masters == 0 && lines == 0 && doctors == 0) || (masters == 1 && lines == 10 && doctors == 1))
            << regist.toStdString() << ": " << masters << "/" << lines << "/" << doctors;
        if (said) {
            EXPECT_EQ(masters, 1) << regist.toStdString();
        }
        (masters ? committed : none)++;
    }
    std::printf("%d kills: %d saves committed, %d left nothing (a save takes %ld us)\n", kKills, committed, none, saveUs);
    EXPECT_GT(none, 0);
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
