// Helper process of the treatment save's reliability tests, on the data folder DIR (the
// embedded road; boxes are answered and their texts printed as "F <text>"). A consultation
// screen offscreen holds a treatment order of 20 items on visit REGIST, saved through the tab.
//   orders_treatment_child kill DIR REGIST DELAY_US
//       one save; the process kills itself with SIGKILL after DELAY_US microseconds, wherever it
//       is; prints "committed <presc_no>" if it gets there
//   orders_treatment_child time DIR REGIST
//       the same save without the kill; prints the microseconds it took
//   orders_treatment_child saves DIR REGIST COUNT
//       COUNT saves in turn; prints "P <presc_no>" per save
#include "workstation/data/tests/childprocess.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/core/globals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>

namespace {

// Twenty single items in both grids, on the visit.
void fill(frmCF& cf, const QString& regist)
{
    cf.state().mRegistNo = regist;
    cf.state().mPatientId = QStringLiteral("P1");
    cf.lblVisitNo->setText(regist);
    cf.lblPatientId->setText(QStringLiteral("P1"));
    cf.lblName->setText(QStringLiteral("张三丰"));
    cf.CobDiagZL->setText(QStringLiteral("腰痛"));
    for (frmCF::Grid* g : {cf.vsFcClinicS, cf.vsFcClinic}) {
        g->setRows(21);
        for (int r = 1; r <= 20; ++r) {
            const QString code = QStringLiteral("T%1").arg(r, 3, 10, QLatin1Char('0'));
            const std::pair<int, QString> cells[] = {
                {0, QString::number(r)}, {1, QString::number(r)}, {2, QString::number(r)},
                {3, QStringLiteral("治疗%1").arg(r)}, {4, QStringLiteral("1")}, {5, QStringLiteral("次")},
                {6, QStringLiteral("12.5")}, {7, QStringLiteral("次")}, {8, QStringLiteral("急诊科")},
                {9, QStringLiteral("0105")}, {12, QStringLiteral("E")}, {13, QStringLiteral("E")},
                {14, QStringLiteral("E")}, {15, QStringLiteral("E")}, {16, QStringLiteral("E")},
                {17, QStringLiteral("E")}, {18, code}, {19, QStringLiteral("治疗%1").arg(r)}, {20, code},
                {21, QStringLiteral("1")}, {22, QStringLiteral("12.5")},
            };
            for (const auto& [col, text] : cells)
                g->setTextMatrix(r, col, text);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    if (!childprocess::useDataFolder(args) || args.size() < 4)
        return 2;
    using namespace glbPublic;
    gUserName = QStringLiteral("张三");
    gLoginId = QStringLiteral("zhangs");
    gUserDeptCode = QStringLiteral("0101");
    Consultation::InstallPrescriptionTab();
    Consultation::InstallOrdersTab();
    frmCF cf;
    cf.setAttribute(Qt::WA_DeleteOnClose, false);
    cf.FormatOrderGrids();
    auto* tab = static_cast<Consultation::OrdersTabImpl*>(cf.ordersTab());
    const QString regist = args[3];
    auto save = [&](QString& no) {
        fill(cf, regist);
        tab->SaveTreatmentOrder();
        no = gLastPrescNo;
        if (no.isEmpty())
            return false;
        session.clearRecords();  // the success box
        return true;
    };
    if (args[1] == u"saves" && args.size() == 5) {
        for (int i = 0; i < args[4].toInt(); ++i) {
            QString no;
            if (save(no))
                std::printf("P %s\n", no.toUtf8().constData());
            childprocess::printFailures(session);
        }
        std::fflush(stdout);
        return 0;
    }
    if ((args[1] == u"kill" && args.size() == 5) || (args[1] == u"time" && args.size() == 4))
        return childprocess::killOrTime(args[1] == u"kill", args.value(4).toLong(), session, save);
    return 2;
}
