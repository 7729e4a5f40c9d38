// Helper process of the desk's reliability tests: the forms offscreen on the data folder DIR
// (the embedded road; boxes are answered and their texts printed as "F <text>"). Doctor 王医生
// of D01, clinic C01 paid from the card (gOneCardMode 3); patient PERSON has card K<PERSON>.
//   registration_deskchild register DIR PERSON COUNT
//       COUNT paid registrations at the desk; prints "R <regist_no>" or "R -"
//   registration_deskchild card DIR COUNT
//       COUNT new card files with automatic card numbers; prints "C <card>" or "C -"
//   registration_deskchild unit DIR NAME
//       opens the contract-unit dialog, prints "P <proposed code>", waits for a line on its
//       input, then saves the unit NAME; prints "U 1" when it was saved, "U 0" otherwise
//   registration_deskchild kill DIR PERSON DELAY_US / time DIR PERSON
//       one paid registration at the desk, killed after DELAY_US microseconds / timed
#include "workstation/data/tests/childprocess.h"

#include "platform/desktop/maskedit.h"
#include "platform/seams/testsession.h"
#include "workstation/core/globals.h"
#include "workstation/registration/frmaddunit.h"
#include "workstation/registration/frminregistcard.h"
#include "workstation/registration/frmregister.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

// A desk with the patient of the card looked up.
std::unique_ptr<FrmRegister> deskFor(const QString& person)
{
    auto desk = std::make_unique<FrmRegister>();
    desk->show();
    auto* card = desk->findChild<QLineEdit*>(QStringLiteral("txtHCardNo"));
    card->setFocus();
    card->setText(QStringLiteral("K") + person);
    QMetaObject::invokeMethod(card, "returnPressed");
    return desk;
}

QString registerAt(FrmRegister& desk)
{
    desk.findChild<QPushButton*>(QStringLiteral("CmdRegister"))->click();
    return desk.lastRegistNo();
}

QString newCard(int n)
{
    frmInRegistCard f;
    f.bFlag = true;
    f.show();
    f.txtPatientName->setText(QStringLiteral("患者%1").arg(n));
    f.MaskBirthday->setDate(QDate(1980, 1, 1));
    f.cboSex->setCurrentIndex(0);
    f.txtHomePhone->setText(QStringLiteral("139"));
    f.cbSave->click();
    return f.HcardNo;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    platform::seams::TestSession session;
    session.setDefaultMessageAnswer(platform::seams::vbOK);
    if (args.size() < 4 || !childprocess::useDataFolder(args))
        return 2;
    glbPublic::gUserName = QStringLiteral("王医生");
    glbPublic::gUserDeptCode = QStringLiteral("D01");
    glbPublic::gLoginId = QStringLiteral("wys");
    glbPublic::gClinicId = QStringLiteral("C01");
    glbPublic::gClinicType = QStringLiteral("普通号");
    glbPublic::gOneCardMode = 3;
    glbPublic::gAutoCardNo = true;
    const QString verb = args[1];
    if (verb == u"register" && args.size() == 5) {
        for (int i = 0; i < args[4].toInt(); ++i) {
            auto desk = deskFor(args[3]);
            const QString no = registerAt(*desk);
            std::printf("R %s\n", no.isEmpty() ? "-" : no.toUtf8().constData());
            childprocess::printFailures(session);
        }
        return 0;
    }
    if (verb == u"card") {
        for (int i = 0; i < args[3].toInt(); ++i) {
            const QString card = newCard(i);
            std::printf("C %s\n", card.isEmpty() ? "-" : card.toUtf8().constData());
            childprocess::printFailures(session);
        }
        return 0;
    }
    if (verb == u"unit") {
        glbPublic::gPubTxtPath = args[2] + QStringLiteral("/PubTxt");
        frmAddUnit dialog;
        std::printf("P %s\n", dialog.txtunitcode->text().toUtf8().constData());
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        dialog.txtUnitName->setText(args[3]);
        dialog.cmdSave->click();
        std::printf("U %d\n", dialog.Saved ? 1 : 0);
        childprocess::printFailures(session);
        return 0;
    }
    if (verb == u"kill" || verb == u"time") {
        auto desk = deskFor(args[3]);
        return childprocess::killOrTime(verb == u"kill", args.value(4).toLong(), session, [&](QString& no) {
            no = registerAt(*desk);
            if (!no.isEmpty())
                session.clearRecords();  // "挂号成功!" is no failure
            return !no.isEmpty();
        });
    }
    return 2;
}
