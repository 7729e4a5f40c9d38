/*
 * Edits the workstation's parameters: pharmacies, interface switches, the default prescription
 * type and the prescription paper. The window is filled from the glbPublic variables, not from the
 * settings store, so these must be loaded before it is constructed. Each pharmacy box shows a name
 * and carries the matching code in its "Tag" property; a lookup on leaving the box keeps the two
 * in step. OK writes the values to the store and to the same variables, so the running program and
 * the next opening of the window see them, then copies the dictionary files and closes.
 */
#include "workstation/shell/frmset.h"

#include "workstation/core/caches.h"
#include "workstation/core/dictfiles.h"
#include "workstation/core/globals.h"
#include "workstation/core/reportserver.h"
#include "workstation/shell/fillers.h"

#include "platform/automation/classstore.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/settings/appsettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desktop = platform::desktop;
namespace rt = platform::runtime;

namespace {

// Compares by value, not by spelling: "1" and "1.0" count as on, while "2" or "abc" count as off.
// A text that passes IsNumeric but still fails to convert is also off, so a bad stored value
// cannot stop the window from opening.
bool readsAsOne(const QString& text)
{
    try {
        return rt::IsNumeric(text) && rt::CDbl(text) == 1.0;
    } catch (const rt::ConversionError&) {
        return false;
    }
}

// Gives the form in which a switch is stored, "1" for a checked box, which readsAsOne accepts when
// the window is filled again.
QString checkText(const desktop::CheckBox* box)
{
    return QString::number(box->value());
}

}  // namespace

// The order matters: widgets and layouts first, then Form_Load, and the size last, because the
// width depends on the loaded texts.
frmSet::frmSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("参数设置"));

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto check = [this](const char* name, const QString& caption) {
        auto* c = new desktop::CheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    txtInput = edit("txtInput");
    txtWest = edit("txtWest");
    txtChinese = edit("txtChinese");
    TxtJzCode = edit("TxtJzCode");
    ChkDtjk = check("ChkDtjk", QStringLiteral("合理用药接口"));
    ChkDtjk->setToolTip(QStringLiteral("是否使用合理用药的配伍禁忌检查"));
    ChkJzk = check("ChkJzk", QStringLiteral("急诊科室"));
    ChkJzk->setToolTip(QStringLiteral("选中急诊科室可以针对药品修改执行科室，待诊列表比其他科室多一天"));
    ChkBjRis = check("ChkBjRis", QStringLiteral("RIS接口"));
    txtBjxwRis = edit("txtBjxwRis");
    txtBjxwRis->setToolTip(QStringLiteral("Ris浏览地址"));
    ChkNjPacs = check("ChkNjPacs", QStringLiteral("PACS接口"));
    ChkJdLis = check("ChkJdLis", QStringLiteral("LIS接口"));
    CobPrescType = new QComboBox(this);
    CobPrescType->setObjectName(QStringLiteral("CobPrescType"));
    CobPrescType->setEditable(false);
    chkSYBDZCF = check("chkSYBDZCF", QStringLiteral("市医保开处方时自动弹出历次就诊记录"));

    Frame2 = new QGroupBox(QStringLiteral("处方取药明细打印纸张设置"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    TxtPaperHeight = edit("TxtPaperHeight");
    TxtPaperWidth = edit("TxtPaperWidth");
    TxtPaperTop = edit("TxtPaperTop");
    txtPaperBottom = edit("txtPaperBottom");
    TxtPaperLeft = edit("TxtPaperLeft");
    TxtPaperRight = edit("TxtPaperRight");
    auto* paper = new QGridLayout(Frame2);
    const std::pair<QString, QLineEdit*> paperFields[] = {
        {QStringLiteral("纸高:"), TxtPaperHeight}, {QStringLiteral("纸宽:"), TxtPaperWidth},
        {QStringLiteral("上边距:"), TxtPaperTop},  {QStringLiteral("下边距:"), txtPaperBottom},
        {QStringLiteral("左边距:"), TxtPaperLeft}, {QStringLiteral("右边距:"), TxtPaperRight},
    };
    int i = 0;
    for (const auto& [caption, box] : paperFields) {
        // The edit helper made the box a child of the dialog; it moves into the group box whose
        // layout places it.
        box->setParent(Frame2);
        // Two fields to a row, three columns each: i = 3 (下边距) gives row 1 and column 3, with its
        // box in column 4 and the unit in column 5.
        const int row = i / 2, col = (i % 2) * 3;
        paper->addWidget(new QLabel(caption, Frame2), row, col);
        paper->addWidget(box, row, col + 1);
        paper->addWidget(new QLabel(QStringLiteral("毫米"), Frame2), row, col + 2);
        ++i;
    }

    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Lets the user press 取消 from a pharmacy box holding an unknown name without the lookup
    // holding the focus there.
    desktop::ValidateOnLeave::setCausesValidation(cmdCancel, false);

    auto* grid = new QGridLayout;
    int row = 0;
    // Places one captioned field and moves on to the next row. The field spans columns 1 and 2,
    // and the check boxes below continue with the same counter.
    auto line = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row++, 1, 1, 2);
    };
    line(QStringLiteral("输入法位置:"), txtInput);
    line(QStringLiteral("门诊西药房:"), txtWest);
    line(QStringLiteral("门诊中药房:"), txtChinese);
    line(QStringLiteral("急诊药房:"), TxtJzCode);
    line(QStringLiteral("默认处方属性:"), CobPrescType);
    // The first widget of a pair uses row unchanged and the second advances it, which keeps both
    // on one line.
    grid->addWidget(ChkDtjk, row, 0);
    grid->addWidget(ChkJzk, row++, 1);
    grid->addWidget(ChkBjRis, row, 0);
    grid->addWidget(txtBjxwRis, row++, 1, 1, 2);
    grid->addWidget(ChkNjPacs, row, 0);
    grid->addWidget(ChkJdLis, row++, 1);
    grid->addWidget(chkSYBDZCF, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(Frame2);
    top->addLayout(buttons);

    // Only the pharmacy boxes are looked up on leaving. The lambda copies the two pointers because
    // the loop variables are gone by the time the signal arrives.
    for (QLineEdit* box : {txtWest, txtChinese, TxtJzCode}) {
        auto* guard = new desktop::ValidateOnLeave(box);
        connect(guard, &desktop::ValidateOnLeave::validate, this,
                [this, box, guard](bool& cancel) { lookUpPharmacy(box, guard, cancel); });
    }
    // The address can be edited only while the RIS switch is on. A disabled box keeps its text,
    // and OK still saves it.
    connect(ChkBjRis, &desktop::CheckBox::checkClick, this,
            [this](bool) { txtBjxwRis->setEnabled(ChkBjRis->value() == 1); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSet::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must precede the measuring below, which takes its widths from the texts filled in here.
    Form_Load();
    // The folder and the address shown whole: the window as wide as they need, up to the
    // screen's width (a longer one scrolls in its box).
    const int room = desktop::twipsToPixelsX(desktop::screenMetrics().width, this);
    const QList<QLineEdit*> values = {txtInput, txtBjxwRis};
    // Asks for the full width of each value first; the step after takes back what the screen
    // cannot hold.
    for (QLineEdit* box : values)
        box->setMinimumWidth(desktop::widthForValue(box, box->text()));
    grid->invalidate();
    // Both boxes span the same columns, so each gives up the whole excess. With a room of 1366 and
    // a hint of 1500 the excess is 134, and a box minimum of 1200 becomes 1066, never below 0. A
    // room of 0 or less means no usable screen width, and nothing is shortened.
    if (const int excess = sizeHint().width() - room; room > 0 && excess > 0) {
        for (QLineEdit* box : values)
            box->setMinimumWidth(std::max(0, box->minimumWidth() - excess));
        grid->invalidate();
    }
    // Widens to at least 560 and leaves the height alone. The screen limit is applied afterwards
    // and so wins: a hint of 480 becomes 560, but on a screen 500 wide it ends at 500.
    QSize size = sizeHint().expandedTo(QSize(560, 0));
    if (room > 0)
        size.setWidth(std::min(size.width(), room));
    setFixedSize(size);
}

frmSet::~frmSet() = default;

// Returns the code stored beside the name shown in a pharmacy box, or an empty text when no code
// has been set.
QString frmSet::codeOf(const QLineEdit* box)
{
    return box->property("Tag").toString();
}

void frmSet::Form_Load()
{
    using namespace glbPublic;
    // The list must be filled before the stored type is searched for in it further down.
    Common::FillPrescTypeCombo(CobPrescType);
    txtInput->setText(gPubTxtPath);
    // Sets name and code together. Whoever changes one must change the other, since OK saves both
    // as a pair without checking them.
    auto pharmacy = [](QLineEdit* box, const QString& name, const QString& code) {
        box->setText(name);
        box->setProperty("Tag", code);
    };
    pharmacy(txtWest, gWestPharmacyName, gWestPharmacyCode);
    pharmacy(txtChinese, gChinesePharmacyName, gChinesePharmacyCode);
    // Despite its name, this box shows the department name like the others; its code is in "Tag".
    pharmacy(TxtJzCode, gEmergencyDeptName, gEmergencyDeptCode);
    // These two switches are held as text and need readsAsOne; the ones below are plain booleans.
    ChkDtjk->setValue(readsAsOne(gDtJk) ? 1 : 0);
    ChkJzk->setValue(readsAsOne(gEmergencyMode) ? 1 : 0);
    ChkBjRis->setValue(gExamCriticalOn ? 1 : 0);
    // A blank address is replaced on screen by the default one, which OK then stores like a typed
    // address.
    const QString url = gRisReportUrl.trimmed();
    txtBjxwRis->setText(url.isEmpty() ? Maint::DefaultRisReportUrl() : url);
    // Shows the start of a long address rather than its end.
    txtBjxwRis->setCursorPosition(0);
    ChkJdLis->setValue(gLabCriticalOn ? 1 : 0);
    ChkNjPacs->setValue(gPacsOn ? 1 : 0);
    chkSYBDZCF->setValue(gCityInsShowHistory ? 1 : 0);
    // An unlisted stored type leaves the first item selected.
    const int listed = CobPrescType->findText(gDefaultPrescType.Name.trimmed());
    if (listed >= 0)
        CobPrescType->setCurrentIndex(listed);
    TxtPaperHeight->setText(gPrescPaperHeight);
    TxtPaperWidth->setText(gPrescPaperWidth);
    TxtPaperTop->setText(gPrescPaperTop);
    txtPaperBottom->setText(gPrescPaperBottom);
    TxtPaperLeft->setText(gPrescPaperLeft);
    TxtPaperRight->setText(gPrescPaperRight);
}

// Runs when the user leaves a pharmacy box, and turns the typed text into a name and its code. A
// match replaces both. No match empties both, beeps and sets cancel to refuse the leave. A failing
// lookup is reported and the old name put back, with cancel left as it came in.
void frmSet::lookUpPharmacy(QLineEdit* box, desktop::ValidateOnLeave* guard, bool& cancel)
{
    // Unchanged text needs no lookup, and skipping it preserves the code already in "Tag".
    const QString remembered = guard->textAtFocus();
    if (box->text() == remembered)
        return;
    try {
        auto input = platform::automation::createObject(u"Pellary.LocalDeptInput");
        QVariantList args{box->text(), Fennrow::programFolder()};
        if (input->call(u"FindByPym", args).toBool()) {
            box->setText(input->get(u"ItemName").toString());
            // The code is fetched before "Tag" is written, so if either get throws, the old code
            // is still there to go with the name the handler restores.
            box->setProperty("Tag", input->get(u"ItemCode").toString());
        } else {
            box->clear();
            box->setProperty("Tag", QString());
            cancel = true;
            platform::seams::beep();
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        box->setText(remembered);  // the previous name, with the code it still has
    }
}

// Saves in two passes, first to the settings store and then to the glbPublic variables. A
// parameter added to this window needs a line in both, and one in Form_Load.
void frmSet::cmdOk_Click()
{
    using namespace glbPublic;
    const QString app = QString::fromUtf16(SettingsApp);
    // The paper keys below have the same names as those FrmPrintSet saves; the section keeps the
    // prescription paper apart from the request papers.
    const QString section = QStringLiteral("Setting");
    const QString prescType = CobPrescType->currentText().trimmed();
    QString prescTypeId;
    // A failure here must not block saving the other parameters. The id then stays empty and is
    // stored that way beside the type name.
    try {
        prescTypeId = Common::GetPrescTypeId(prescType);
    } catch (...) {  // the type list could not be loaded (reported then)
    }
    const std::pair<const char*, QString> values[] = {
        {"PubTxt", txtInput->text()},
        {"WestCode", codeOf(txtWest)},
        {"WestName", txtWest->text()},
        {"ChineseCode", codeOf(txtChinese)},
        {"ChineseName", txtChinese->text()},
        {"DtJk", checkText(ChkDtjk)},
        {"JzCode", codeOf(TxtJzCode)},
        {"JzName", TxtJzCode->text()},
        {"JZK", checkText(ChkJzk)},
        {"BjxwRis", checkText(ChkBjRis)},
        {"BjxwRisDz", txtBjxwRis->text()},
        {"NjccPACS", checkText(ChkNjPacs)},
        {"JdLIS", checkText(ChkJdLis)},
        {"Presctype", prescType},
        {"PresctypeID", prescTypeId},
        {"PpaperHeight", TxtPaperHeight->text().trimmed()},
        {"PpaperWidth", TxtPaperWidth->text().trimmed()},
        {"Ppapertop", TxtPaperTop->text().trimmed()},
        {"Ppaperbottom", txtPaperBottom->text().trimmed()},
        {"PpaperLeft", TxtPaperLeft->text().trimmed()},
        {"Ppaperright", TxtPaperRight->text().trimmed()},
        {"SYBDZCF", checkText(chkSYBDZCF)},
    };
    for (const auto& [key, value] : values)
        platform::settings::saveSetting(app, section, QString::fromLatin1(key), value);

    // From here on the running program is brought in line with what was stored, so the changes
    // count without a restart.
    gPubTxtPath = txtInput->text();
    gWestPharmacyCode = codeOf(txtWest);
    gWestPharmacyName = txtWest->text();
    gChinesePharmacyCode = codeOf(txtChinese);
    gChinesePharmacyName = txtChinese->text();
    gEmergencyDeptCode = codeOf(TxtJzCode);
    gEmergencyDeptName = TxtJzCode->text();
    // Kept as text like its stored form, as Form_Load reads it through readsAsOne.
    gDtJk = checkText(ChkDtjk);
    gEmergencyMode = checkText(ChkJzk);
    // Only the value 1 switches it on; the other boolean switches below follow the same test.
    gExamCriticalOn = ChkBjRis->value() == 1;
    gRisReportUrl = txtBjxwRis->text().trimmed();
    gPacsOn = ChkNjPacs->value() == 1;
    gLabCriticalOn = ChkJdLis->value() == 1;
    gCityInsShowHistory = chkSYBDZCF->value() == 1;
    // Name and id come from the same lookup above and are replaced together, even when the id is
    // empty.
    gDefaultPrescType.Name = prescType;
    gDefaultPrescType.Id = prescTypeId;
    gPrescPaperHeight = TxtPaperHeight->text().trimmed();
    gPrescPaperWidth = TxtPaperWidth->text().trimmed();
    gPrescPaperTop = TxtPaperTop->text().trimmed();
    gPrescPaperBottom = txtPaperBottom->text().trimmed();
    gPrescPaperLeft = TxtPaperLeft->text().trimmed();
    gPrescPaperRight = TxtPaperRight->text().trimmed();

    // Runs once the variables hold the new values, and before accept(), so the window closes only
    // after the copying has returned.
    Maint::CopyDictionaryFiles();
    accept();
}
