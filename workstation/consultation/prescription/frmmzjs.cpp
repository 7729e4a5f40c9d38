/*
 * Collects a patient's contact data and identity numbers, or those of an agent, in a dialog and
 * stores them for the visit. NewAgentDataDialog builds the dialog and fills in the visit's keys,
 * which must be there before OK is pressed because the save uses them. The OK button runs
 * ValidateEntries and, when no test fails, passes the entries to Common::SavePatientContact.
 * Whether they were stored is told by the OK member, not by how the dialog closed.
 */
#include "workstation/consultation/prescription/frmmzjs.h"

#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/core/globals.h"
#include "workstation/data/visitstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace seams = platform::seams;
using platform::runtime::Trim;

namespace {

// Returns the widget with its own type, so creating, naming and assigning it fit in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

FrmMzJs::FrmMzJs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMzJs"));
    setWindowTitle(QStringLiteral("毒麻精神药品病人信息"));

    lblName = named(new QLabel(this), "lblName");
    lblSex = named(new QLabel(this), "lblSex");
    lblRegistNo = named(new QLabel(this), "lblRegistNo");
    txtPhone = named(new QLineEdit(this), "txtPhone");
    txtBrzz = named(new QLineEdit(this), "txtBrzz");
    TxtHzIdno = named(new QLineEdit(this), "TxtHzIdno");
    txtDbrxm = named(new QLineEdit(this), "txtDbrxm");
    TxtDbIdno = named(new QLineEdit(this), "TxtDbIdno");
    cmdOK = named(new QPushButton(QStringLiteral("确定(&Y)"), this), "cmdOK");
    CmdExit = named(new QPushButton(QStringLiteral("退出(&E)"), this), "CmdExit");

    auto* grid = new QGridLayout(this);
    auto caption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(caption("病人姓名:"), 0, 0);
    grid->addWidget(lblName, 0, 1);
    grid->addWidget(caption("性别:"), 0, 2);
    grid->addWidget(lblSex, 0, 3);
    grid->addWidget(lblRegistNo, 0, 4);
    grid->addWidget(caption("电    话:"), 1, 0);
    grid->addWidget(txtPhone, 1, 1, 1, 4);
    grid->addWidget(caption("病人住址:"), 2, 0);
    grid->addWidget(txtBrzz, 2, 1, 1, 4);
    grid->addWidget(caption("患者身份证号:"), 3, 0);
    grid->addWidget(TxtHzIdno, 3, 1, 1, 4);
    grid->addWidget(caption("代办人姓名:"), 4, 0);
    grid->addWidget(txtDbrxm, 4, 1, 1, 4);
    grid->addWidget(caption("代办人身份证:"), 5, 0);
    grid->addWidget(TxtDbIdno, 5, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdExit);
    grid->addLayout(buttons, 6, 0, 1, 5);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
}

FrmMzJs::~FrmMzJs() = default;

namespace Consultation {

std::unique_ptr<QDialog> NewAgentDataDialog(QWidget* parent, const QString& patientId, const QString& registNo,
                                            const QString& phone)
{
    // The caller owns the dialog although it has a parent. Qt parents delete their children, so
    // the pointer has to be released or destroyed before the parent goes.
    auto d = std::make_unique<FrmMzJs>(parent);
    d->PatID = patientId;
    d->RegistNo = registNo;
    d->Phone = phone;
    d->txtPhone->setText(phone);
    // The label is more than display: cmdOK_Click takes the registration number from it, not from
    // the RegistNo member.
    d->lblRegistNo->setText(registNo);
    return d;
}

}  // namespace Consultation

void FrmMzJs::ValidateEntries(bool& ok)
{
    ok = true;
    const QString phone = Trim(txtPhone->text()), address = Trim(txtBrzz->text()),
                  patientIdNo = Trim(TxtHzIdno->text()), agentName = Trim(txtDbrxm->text()),
                  agentIdNo = Trim(TxtDbIdno->text());
    // Refusing does not end the checks, so several messages can follow one another and the focus
    // stays in the box refused last.
    auto refuse = [&](const char* text, QLineEdit* box) {
        seams::msgBox(this, QString::fromUtf8(text), seams::vbOKOnly);
        box->setFocus();
        ok = false;
    };
    if (phone.isEmpty())
        refuse("请输入电话号码!", txtPhone);
    if (address.isEmpty())
        refuse("请输入病人住址!", txtBrzz);
    // Either the patient's number or a complete agent is enough. With only an agent name entered,
    // this test and the last one both refuse, and the focus ends in TxtDbIdno.
    if (patientIdNo.isEmpty() && (agentName.isEmpty() || agentIdNo.isEmpty()))
        refuse("请输入病人身份证号码或者代办人姓名及代办人身份证号码!", TxtHzIdno);
    // A half-filled agent is refused even when the patient's own number is present.
    if (agentName.isEmpty() && !agentIdNo.isEmpty())
        refuse("请输入代办人姓名!", txtDbrxm);
    if (!agentName.isEmpty() && agentIdNo.isEmpty())
        refuse("请输入代办人身份证号码!", TxtDbIdno);
}

void FrmMzJs::cmdOK_Click()
{
    bool ok = false;
    ValidateEntries(ok);
    if (!ok)
        return;
    if (Common::SavePatientContact(lblRegistNo->text(), PatID, glbPublic::gUserName, txtPhone->text(),
                                   Trim(txtBrzz->text()), Trim(TxtHzIdno->text()), Trim(TxtDbIdno->text()),
                                   Trim(txtDbrxm->text())))
        OK = true;
    else
        // No row of this doctor for the visit (the patient was not accepted), or a failure
        // already reported: without the entries the prescription cannot be saved.
        seams::msgBox(this, QStringLiteral("病人信息没有保存：本医生没有接诊此病人，请先接诊！"), seams::vbOKOnly);
    // The dialog closes as accepted whether or not the save succeeded; OK stays unset after a
    // failed one, so callers must test OK and not the dialog's result.
    accept();
}

void FrmMzJs::CmdExit_Click()
{
    OK = false;
    reject();
}
