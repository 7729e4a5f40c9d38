// Helper process of the reliability tests of the save with charge, on the data folder DIR
// (the embedded road; boxes are answered and their texts printed as "F <text>").
//   outp_chargechild sell DIR
//       one drug prescription of 3 units of batch Y001/B1; prints "S <presc_no>" when saved
//   outp_chargechild receipts DIR COUNT
//       COUNT treatment saves under a blank staff number; prints "R <rcpt_no>" per save
//   outp_chargechild kill DIR REGIST DELAY_US
//       on visit REGIST a drug prescription of 4 lines when REGIST ends in an even digit, else a
//       treatment order of laboratory and examination items; the process kills itself with
//       SIGKILL after DELAY_US microseconds; prints "committed <presc_no>" if it gets there
//   outp_chargechild time DIR REGIST
//       the same save without the kill; prints the microseconds it took
//   outp_chargechild void DIR PRESC_NO
//       PrescReturn of a drug prescription; prints "V 1" or "V 0"
//   outp_chargechild clinic DIR PROC VISITS
//       a doctor's day: visits Q<PROC>-1 .. Q<PROC>-<VISITS> (patients K<PROC>-<n>) each accepted
//       (the doctor's row), its first record saved, then a drug prescription saved with charge and an examination
//       request; prints "A <regist> <mr_id>", "S <presc_no> <rcpt_no>", "R <presc_no> <request_no>",
//       and after each save "W <microseconds>"
#include "childprocess.h"
#include "platform/data/connection.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/data/clspresc.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

QStringList line(int sno, const QString& itemClass, const QString& amount)
{
    const bool drug = itemClass == u"A";
    QStringList f(OrderDetailArray::FieldCount);
    const QStringList common = {QString::number(sno), itemClass, "西药", "西药", "西药",
                                drug ? "Y001" : "Z100", drug ? "阿莫西林" : "检验", drug ? "0.25g*24" : "/",
                                drug ? "B1" : "", drug ? "1" : "1", "盒", "1",
                                drug ? "XY" : (itemClass == u"D" ? "0405" : "12"), amount, "0.5", "粒",
                                "D01", "wys", "0.5", "0.5", "0", "1", "", "", "tid", "1", "口服",
                                QString::number(sno), "1", "", "3", "1"};
    for (int i = 0; i < common.size(); ++i)
        f[i] = common[i];
    return f;
}

bool save(const QString& regist, const OrderDetailArray& lines, bool drug, QString& no,
          const QString& doctor = QStringLiteral("王医生"))
{
    QString examClass, examSubClass, performBy = drug ? QStringLiteral("XY") : QString();
    const QString e;
    return ClsPresc().AddPrescNew(regist, "P001", "张三", "ZS", "男", "30岁", "", "自费", "", "1.5", "1.5", doctor,
                                  "", "D01", "", drug ? "1" : "0", "C001", "0", "", examClass, examSubClass,
                                  performBy, e, e, e, e, e, "感冒", e, e, "1990-01-01", lines, "感冒", "1",
                                  drug ? QStringLiteral("药品") : QString(), no);
}

OrderDetailArray killLines(bool drug)
{
    OrderDetailArray lines;
    for (int i = 1; i <= 4; ++i)
        lines.appendLine(drug ? line(i, "A", "1") : line(i, i % 2 ? "C" : "D", "1"));
    return lines;
}

bool request(const QString& regist, const QString& patient, const QString& doctor, QString& no)
{
    OrderDetailArray lines;
    lines.appendLine(line(1, "C", "1"));
    const QString u;
    return ClsPresc().AddPrescSQD(regist, patient, "张三", "ZS", "男", "30岁", "", "自费", "", "5", "5", doctor, "",
                                  "D01", "", "0", "C001", "0", "", "检查", u, "12", u, u, u, u, u, "感冒", u, u, u,
                                  lines, no, "CT", "胸部", "0", "");
}

// One save timed: its wait printed as "W <microseconds>".
template <class Save>
bool timedSave(Save save)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = save();
    std::printf("W %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count()));
    return ok;
}

int clinic(const QStringList& args, platform::seams::TestSession& session)
{
    const QString doctor = QStringLiteral("医生%1").arg(args[3]);
    OrderDetailArray drugs;
    drugs.appendLine(line(1, "A", "1"));
    for (int v = 1; v <= args[4].toInt(); ++v) {
        const QString regist = QStringLiteral("Q%1-%2").arg(args[3]).arg(v);
        const QString patient = QStringLiteral("K%1-%2").arg(args[3]).arg(v);
        const QString t;
        timedSave([&] {
            clsMedrec().AddManageDoc(patient, regist, QStringLiteral("张三"), QString(), doctor);
            return true;
        });
        qint32 mr = 0;
        timedSave([&] {
            mr = clsMedrec().AddMr(patient, regist, "D01", doctor, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t,
                                   "2026-01-01", t, t, t, t, t, t, t, t, t, t, t, "0");
            return mr > 0;
        });
        std::printf("A %s %d\n", regist.toUtf8().constData(), mr);
        QString no;
        if (timedSave([&] { return save(regist, drugs, true, no, doctor); })) {
            platform::data::Connection c;
            c.openFolder(args[2]);
            const auto rs = c.execute(QStringLiteral("select rcpt_no from outpdoctor..presc_master where presc_no='") +
                                      no + u'\'');
            std::printf("S %s %s\n", no.toUtf8().constData(), rs->text(0).toUtf8().constData());
        }
        if (timedSave([&] { return request(regist, patient, doctor, no); }))
            std::printf("R %s %s\n", no.toUtf8().constData(), glbPublic::gLastRequestNo.toUtf8().constData());
        childprocess::printFailures(session);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    if (!childprocess::useDataFolder(args))
        return 2;
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("D01");
    if (args[1] == u"sell" && args.size() == 3) {
        glbPublic::gStaffNo = QStringLiteral("12");
        OrderDetailArray lines;
        lines.appendLine(line(1, "A", "3"));
        QString no;
        if (save(QStringLiteral("S%1").arg(::getpid()), lines, true, no))
            std::printf("S %s\n", no.toUtf8().constData());
        childprocess::printFailures(session);
        return 0;
    }
    if (args[1] == u"receipts" && args.size() == 4) {
        OrderDetailArray lines;
        lines.appendLine(line(1, "Z", "1"));
        for (int i = 0; i < args[3].toInt(); ++i) {
            glbPublic::gStaffNo.clear();
            QString no;
            if (save(QStringLiteral("R%1").arg(::getpid()), lines, false, no)) {
                platform::data::Connection c;
                c.openFolder(args[2]);
                const auto rs = c.execute(QStringLiteral("select rcpt_no from outpdoctor..presc_master where "
                                                         "presc_no='") +
                                          no + u'\'');
                std::printf("R %s\n", rs->text(0).toUtf8().constData());
            }
            childprocess::printFailures(session);
        }
        return 0;
    }
    if ((args[1] == u"kill" && args.size() == 5) || (args[1] == u"time" && args.size() == 4)) {
        glbPublic::gStaffNo = QStringLiteral("12");
        const bool drug = (args[3].back().digitValue() % 2) == 0;
        const OrderDetailArray lines = killLines(drug);
        return childprocess::killOrTime(args[1] == u"kill", args.value(4).toLong(), session,
                                        [&](QString& no) { return save(args[3], lines, drug, no); });
    }
    if (args[1] == u"clinic" && args.size() == 5) {
        glbPublic::gStaffNo = QStringLiteral("12");
        return clinic(args, session);
    }
    if (args[1] == u"void" && args.size() == 4) {
        std::printf("V %d\n", ClsPresc().PrescReturn(args[3], true) ? 1 : 0);
        childprocess::printFailures(session);
        return 0;
    }
    return 2;
}
