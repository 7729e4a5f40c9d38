// Helper process of the writers' reliability tests, on the data folder DIR (the embedded road;
// boxes are answered and their texts printed as "F <text>").
//   outp_writerchild saves DIR PROC COUNT
//       COUNT saves on visit R001, in turn a drug prescription (one drug and one treatment
//       line) and an examination request, as doctor 王医生 (even PROC) or 李医生 (odd PROC);
//       prints "P <presc_no>" or "R <presc_no> <request_no>" per save
//   outp_writerchild first DIR ROUNDS
//       the first record of patients F1 .. F<ROUNDS>; prints "<patient> <mr_id>"
//   outp_writerchild kill DIR REGIST DELAY_US
//       a 10-line drug prescription on visit REGIST; the process kills itself with SIGKILL after
//       DELAY_US microseconds, wherever it is; prints "committed <presc_no>" if it gets there
//   outp_writerchild time DIR REGIST
//       the same save without the kill; prints the microseconds it took
#include "childprocess.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/data/clspresc.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

QStringList line(int sno, bool drug)
{
    QStringList f(OrderDetailArray::FieldCount);
    const QStringList common = {QString::number(sno), drug ? "A" : "C", "西药", "西药", "西药",
                                drug ? "Y001" : "Z100", drug ? "阿莫西林" : "血常规", drug ? "0.25g*24" : "/",
                                drug ? "B1" : "", drug ? "24" : "1", "盒", "1", drug ? "XY" : "JY", "1", "0.5", "粒",
                                "D01", "wys", "0.5", "0.5", "0", "1", "", "", "tid", "1", "口服",
                                QString::number(sno), "1", "", "3", "1"};
    for (int i = 0; i < common.size(); ++i)
        f[i] = common[i];
    return f;
}

bool presc(const QString& regist, const QString& doctor, const OrderDetailArray& lines, QString& no)
{
    return ClsPresc().AddPresc(regist, "P001", "张三", "ZS", "男", "30岁", "", "自费", "", "5", "5", doctor, "", "D01",
                               "", "1", "C001", "0", "", lines, "感冒", no);
}

bool request(const QString& doctor, QString& no)
{
    OrderDetailArray lines;
    lines.appendLine(line(1, false));
    const QString u;
    return ClsPresc().AddPrescSQD("R001", "P001", "张三", "ZS", "男", "30岁", "", "自费", "", "5", "5", doctor, "",
                                  "D01", "", "0", "C001", "0", "", "检查", u, "12", u, u, u, u, u, "感冒", u, u, u,
                                  lines, no, "CT", "胸部", "0", "");
}

OrderDetailArray tenLines()
{
    OrderDetailArray lines;
    for (int i = 1; i <= 10; ++i)
        lines.appendLine(line(i, i % 2 == 1));
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    if (!childprocess::useDataFolder(args))
        return 2;
    if (args[1] == u"saves" && args.size() == 5) {
        const QString doctor = args[3].toInt() % 2 ? QStringLiteral("李医生") : QStringLiteral("王医生");
        OrderDetailArray lines;
        lines.appendLine(line(1, true));
        lines.appendLine(line(2, false));
        for (int i = 0; i < args[4].toInt(); ++i) {
            QString no;
            if (i % 2 == 0 && presc(QStringLiteral("R001"), doctor, lines, no))
                std::printf("P %s\n", no.toUtf8().constData());
            else if (i % 2 == 1 && request(doctor, no))
                std::printf("R %s %s\n", no.toUtf8().constData(), glbPublic::gLastRequestNo.toUtf8().constData());
            childprocess::printFailures(session);
        }
        return 0;
    }
    if (args[1] == u"first" && args.size() == 4) {
        for (int k = 1; k <= args[3].toInt(); ++k) {
            const QString patient = QStringLiteral("F%1").arg(k);
            const QString t;
            const qint32 id = clsMedrec().AddMr(patient, "R" + patient, "D01", "王医生", t, t, t, t, t, t, t, t, t, t,
                                                t, t, t, t, t, "2026-01-01", t, t, t, t, t, t, t, t, t, t, t, "0");
            std::printf("%s %d\n", patient.toUtf8().constData(), id);
            childprocess::printFailures(session);
        }
        return 0;
    }
    if ((args[1] == u"kill" && args.size() == 5) || (args[1] == u"time" && args.size() == 4)) {
        const OrderDetailArray lines = tenLines();
        return childprocess::killOrTime(args[1] == u"kill", args.value(4).toLong(), session, [&](QString& no) {
            return presc(args[3], QStringLiteral("王医生"), lines, no);
        });
    }
    return 2;
}
