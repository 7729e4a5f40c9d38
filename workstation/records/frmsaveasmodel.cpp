/*
 * Collects a name, codes and a share property for a set of record texts and stores them together
 * as a new template. The texts arrive through GetMrContext and wait in texts_ until cmdSave_Click
 * trims them and passes them to AddMrModel. The dialog closes as accepted only when that call
 * returns an id above zero; otherwise it stays open with its entries.
 */
#include "workstation/records/frmsaveasmodel.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/records/recordfields.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Records {

using platform::desktop::OptionButton;
using platform::runtime::Trim;

namespace {
// Number of texts cmdSave_Click passes on as t[0] to t[23]; a change here needs the same change in
// that argument list.
constexpr int kTexts = 24;
}

frmSaveAsModelDialog::frmSaveAsModelDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveAsModel"));
    setWindowTitle(QStringLiteral("存为模板"));
    // A label sits 40 twips below the top of its box: top 200 gives 240. It ends at 1240, just
    // left of the boxes at 1260.
    auto label = [this](const QString& text, int top) {
        auto* l = new QLabel(text, this);
        placeTwips(l, 240, top + 40, 1000, 300);
    };
    auto box = [this](const char* name, int top, int width) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        placeTwips(b, 1260, top, width, 330);
        return b;
    };
    label(QStringLiteral("模板名称:"), 200);
    txtMdName = box("txtMdName", 200, 3000);
    label(QStringLiteral("编码:"), 640);
    txtMdNo = box("txtMdNo", 640, 1500);
    label(QStringLiteral("输入法:"), 1080);
    txtInputCode = box("txtInputCode", 1080, 1500);
    auto* frame = new QGroupBox(QStringLiteral("共享属性"), this);
    placeTwips(frame, 240, 1520, 4020, 700);
    opt1 = new OptionButton(QStringLiteral("全院共享"), frame);
    opt2 = new OptionButton(QStringLiteral("全科共享"), frame);
    opt3 = new OptionButton(QStringLiteral("仅供本人"), frame);
    placeTwips(opt1, 120, 300, 1250, 300);
    placeTwips(opt2, 1420, 300, 1250, 300);
    placeTwips(opt3, 2720, 300, 1250, 300);
    opt3->setChecked(true);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    CmdCancel = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field would
    // then click one instead of moving on.
    cmdSave->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);
    placeTwips(cmdSave, 1200, 2400, 1100, 375);
    placeTwips(CmdCancel, 2700, 2400, 1100, 375);
    platform::desktop::ValidateOnLeave::setCausesValidation(CmdCancel, false);
    resize(platform::desktop::twipsToPixelsX(4500, this), platform::desktop::twipsToPixelsY(3000, this));
    // Enter moves on to the next field, as in the record it comes from.
    new platform::desktop::EnterAsTab(this);

    auto* name = new platform::desktop::ValidateOnLeave(txtMdName);
    // The name on entry is remembered so that leaving the field derives a new input code only
    // after a change; a code typed by hand survives a mere pass through the name.
    connect(name, &platform::desktop::ValidateOnLeave::gotFocus, this, [this] { NameAtFocus = txtMdName->text(); });
    connect(name, &platform::desktop::ValidateOnLeave::validate, this, [this](bool&) {
        if (txtMdName->text() != NameAtFocus)
            txtInputCode->setText(inputCodeOf(txtMdName->text()));
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmSaveAsModelDialog::cmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSaveAsModelDialog::GetMrContext(const QStringList& texts)
{
    texts_ = texts;
    // A list of 20 texts grows to 24 with empty strings; entries past the 24th are kept but not
    // saved.
    while (texts_.size() < kTexts)
        texts_.append(QString());
}

void frmSaveAsModelDialog::cmdSave_Click()
{
    try {
        if (txtMdName->text().isEmpty()) {
            platform::seams::msgBox(this, QStringLiteral("请输入模板名称!"), platform::seams::vbOKOnly);
            txtMdName->setFocus();
            return;
        }
        const QString property = opt1->isChecked() ? QStringLiteral("1")
                                 : opt2->isChecked() ? QStringLiteral("2")
                                                     : QStringLiteral("3");
        QStringList t;
        // The bound check covers a save without GetMrContext, when texts_ is empty; t still gets
        // its 24 entries.
        for (int i = 0; i < kTexts; ++i)
            t << Trim(i < texts_.size() ? texts_[i] : QString());
        // The 32 arguments go by position: an empty one stands between t[11] and t[12], and the
        // input code between t[12] and t[13].
        const qint32 id = clsMedrec().AddMrModel(
            Trim(txtMdNo->text()), Trim(txtMdName->text()), Trim(glbPublic::gUserDeptCode), Trim(glbPublic::gUserName),
            Trim(glbPublic::gLoginId), property, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10],
            t[11], QString(), t[12], Trim(txtInputCode->text()), t[13], t[14], t[15], t[16], t[17], t[18], t[19], t[20],
            t[21], t[22], t[23]);
        if (id <= 0)
            return;  // reported by the writer; the dialog stays for another try
        accept();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Records
