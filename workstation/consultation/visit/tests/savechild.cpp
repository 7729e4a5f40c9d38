// Helper process of the record tab's reliability tests, on the data folder DIR (the embedded
// road; boxes are answered and their texts printed as "F <text>"). Each save runs on a
// consultation screen offscreen, through the save button's handler.
//   visit_savechild saves DIR PATIENT COUNT
//       COUNT first records of patient PATIENT on visits <PATIENT>-<pid>-<i>, ten diagnoses
//       each; prints "<mr_id>" per save
//   visit_savechild kill DIR REGIST DELAY_US
//       the first record of visit REGIST with ten diagnoses; the process kills itself with
//       SIGKILL after DELAY_US microseconds; prints "committed <mr_id>" if it gets there
//   visit_savechild time DIR REGIST
//       the same save without the kill; prints the microseconds it took
#include "workstation/consultation/visit/visit.h"
#include "workstation/data/tests/childprocess.h"

#include "platform/desktop/grid.h"
#include "workstation/core/globals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<frmCF> screen()
{
    Consultation::InstallVisitTabs();
    auto cf = std::make_unique<frmCF>();
    cf->setAttribute(Qt::WA_DeleteOnClose, false);
    cf->vsXYZD->setFormatString(QStringLiteral("序号|<诊断名称|<诊断代码"));
    return cf;
}

// The save of a first record of the visit with ten diagnoses; its mr_id ("" after a failure).
QString save(frmCF& cf, platform::seams::TestSession& session, const QString& patient, const QString& regist)
{
    auto& s = cf.state();
    s.mMrId = 0;
    s.mPatientId = patient;
    s.mRegistNo = regist;
    cf.lblPatientId->setText(patient);
    cf.lblVisitNo->setText(regist);
    cf.txtPatientTalk->setText(QStringLiteral("头晕三天"));
    cf.TxtGxy->setText(QStringLiteral("120"));
    cf.TxtDxy->setText(QStringLiteral("80"));
    auto* g = cf.vsXYZD;
    g->setRows(11);
    for (int r = 1; r <= 10; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, QStringLiteral("诊断%1").arg(r));
        g->setTextMatrix(r, 2, QStringLiteral("C%1").arg(r));
    }
    static_cast<Consultation::MedicalRecordTab*>(cf.recordTab())->cmdAddMR_Click();
    // The confirmation alone is no failure.
    if (session.messages().size() == 1 && session.messages()[0].text == QStringLiteral("添加病例门诊成功！"))
        session.clearRecords();
    return s.mMrId > 0 ? QString::number(s.mMrId) : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    if (!childprocess::useDataFolder(args))
        return 2;
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    auto cf = screen();
    if (args[1] == u"saves" && args.size() == 5) {
        for (int i = 0; i < args[4].toInt(); ++i) {
            const QString id =
                save(*cf, session, args[3], QStringLiteral("%1-%2-%3").arg(args[3]).arg(QCoreApplication::applicationPid()).arg(i));
            childprocess::printFailures(session);
            if (id.isEmpty())
                return 1;
            std::printf("%s\n", id.toUtf8().constData());
            std::fflush(stdout);
        }
        return 0;
    }
    if ((args[1] == u"kill" && args.size() == 5) || (args[1] == u"time" && args.size() == 4)) {
        const bool kill = args[1] == u"kill";
        return childprocess::killOrTime(kill, kill ? args[4].toLong() : 0, session, [&](QString& no) {
            no = save(*cf, session, QStringLiteral("P") + args[3], args[3]);
            return !no.isEmpty();
        });
    }
    return 2;
}
