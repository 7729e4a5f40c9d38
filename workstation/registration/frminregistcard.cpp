/*
 * Registers a patient card: a card number or person number typed in loads the stored patient into
 * the boxes, and a save adds a new patient or updates the loaded one. personCode_ decides between
 * the two; it is filled from the loaded row and emptied by ClearForm. Boxes are looked up on
 * leaving, and only when their text differs from the one remembered at focus. A card number shown
 * at opening is a preview, replaced by a drawn one during the save. The stored password digest is
 * carried along until the operator types a new password.
 */
#include "workstation/registration/frminregistcard.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/automation/object.h"
#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/keys.h"
#include "platform/desktop/maskedit.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "platform/settings/machine.h"
#include "workstation/core/gateway.h"
#include "workstation/shell/frmcode.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/data/cardaccount.h"
#include "workstation/data/jiami.h"
#include "workstation/registration/cardnumbers.h"
#include "workstation/registration/frmaddunit.h"
#include "workstation/registration/frmmzpatientquery.h"
#include "workstation/registration/identityrules.h"
#include "workstation/registration/registrationsql.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::desktop::Form;
using platform::desktop::FormRow;
using platform::desktop::Kind;
using platform::desktop::Props;
using platform::desktop::ValidateOnLeave;

namespace {

const QString kPrompt = QStringLiteral("提示");
// The preview at opening and the draw in save must use the same prefix, or the number shown would
// come from another counter than the one stored.
const QString kOrdinaryPrefix = QStringLiteral("99");

using platform::data::doubledQuotes;

// Accepts null and closed recordsets, so a catch block can call it no matter whether the failure
// came before or after the query delivered one.
void closeQuietly(const RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
}

// The trimmed text of a column; Null gives "".
QString textOf(const Recordset& rs, QStringView field) { return Common::TrimValue(rs.value(field)); }

// The entry equal to the text is chosen; none when the list does not hold it.
void chooseEntry(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text, Qt::MatchExactly)); }

// The card file: the card line, the patient's boxes in cells (the country kept hidden), the
// password lines and the buttons. Captions of boxes a save needs are red, the phones' blue.
constexpr Props kCaption{.align = int(Qt::AlignRight | Qt::AlignVCenter)};
constexpr Props kNeeded{.align = int(Qt::AlignRight | Qt::AlignVCenter), .style = "color: red;"};
constexpr Props kPhone{.align = int(Qt::AlignRight | Qt::AlignVCenter), .style = "color: palette(highlight);"};
// Each row names its parent, which has to stand above it. Under "cells" the four numbers are
// column, row, column span and row span: txtIdentityNo with 1, 2, 3, 1 starts in column 1 of row 2
// and reaches up to the 民族 caption in column 4. The names are the ones buildControls binds to the
// members, so a renamed row must be renamed there too.
constexpr FormRow kCardRows[] = {
    {"top", Kind::Stack},
    {"fraCard", Kind::Frame, "卡档案信息", 0, 0, 0, 0, "top"},
    {"frameLayout", Kind::Stack, "", 0, 0, 0, 0, "fraCard"},
    {"line0", Kind::Line, "", 0, 0, 0, 0, "frameLayout"},
    {"", Kind::Label, "卡号", 0, 0, 0, 0, "line0", kNeeded},
    {"txtHCardNo", Kind::TextBox, "", 2, 0, 0, 0, "line0", {.maxLength = 20}},
    {"", Kind::Label, "门诊号", 0, 0, 0, 0, "line0", kCaption},
    {"TxtPerNo", Kind::TextBox, "", 1, 0, 0, 0, "line0"},
    {"", Kind::Label, "住院号", 0, 0, 0, 0, "line0", kCaption},
    {"txtPatientID", Kind::TextBox, "", 1, 0, 0, 0, "line0", {.maxLength = 20}},
    {"fraPatient", Kind::Frame, "", 0, 0, 0, 0, "frameLayout"},
    {"cells", Kind::Cells, "", 0, 0, 0, 0, "fraPatient"},
    {"", Kind::Label, "姓名", 0, 0, 0, 0, "cells", kNeeded},
    {"txtPatientName", Kind::TextBox, "", 1, 0, 0, 0, "cells", {.maxLength = 20}},
    {"", Kind::Label, "出生日期", 2, 0, 0, 0, "cells", kNeeded},
    {"birth", Kind::Line, "", 3, 0, 0, 0, "cells"},
    {"MaskBirthday", Kind::DateMask, "", 0, 0, 0, 0, "birth"},
    {"txtAge", Kind::TextBox, "", 0, 0, 0, 0, "birth", {.maxWidth = 70}},
    {"", Kind::Label, "国籍", 4, 0, 0, 0, "cells", {.align = int(Qt::AlignRight | Qt::AlignVCenter), .hidden = true}},
    {"txtCountry", Kind::TextBox, "", 5, 0, 0, 0, "cells", {.hidden = true}},
    {"", Kind::Label, "姓名拼音", 0, 1, 0, 0, "cells", kCaption},
    {"txtPatientNameSpell", Kind::TextBox, "", 1, 1, 0, 0, "cells", {.maxLength = 20}},
    {"", Kind::Label, "性别", 2, 1, 0, 0, "cells", kNeeded},
    {"cboSex", Kind::ComboBox, "", 3, 1, 0, 0, "cells"},
    {"", Kind::Label, "身份证号", 0, 2, 0, 0, "cells", kCaption},
    {"txtIdentityNo", Kind::TextBox, "", 1, 2, 3, 1, "cells", {.maxLength = 18}},
    {"", Kind::Label, "民族", 4, 2, 0, 0, "cells", kNeeded},
    {"txtNation", Kind::TextBox, "", 5, 2, 0, 0, "cells"},
    {"", Kind::Label, "社保卡号", 0, 3, 0, 0, "cells", kCaption},
    {"TxtCardNo", Kind::TextBox, "", 1, 3, 3, 1, "cells", {.maxLength = 20}},
    {"", Kind::Label, "费别", 4, 3, 0, 0, "cells", kNeeded},
    {"cboChargeType", Kind::ComboBox, "", 5, 3, 0, 0, "cells"},
    {"", Kind::Label, "电话", 0, 4, 0, 0, "cells", kPhone},
    {"txtUnitPhone", Kind::TextBox, "", 1, 4, 0, 0, "cells", {.maxLength = 20}},
    {"", Kind::Label, "手机", 2, 4, 0, 0, "cells", kPhone},
    {"txtHomePhone", Kind::TextBox, "", 3, 4, 0, 0, "cells", {.maxLength = 20}},
    {"", Kind::Label, "单位名称", 0, 5, 0, 0, "cells", kCaption},
    {"unit", Kind::Line, "", 1, 5, 5, 1, "cells"},
    {"txtUnitName", Kind::TextBox, "", 0, 0, 0, 0, "unit", {.maxLength = 80}},
    {"cmddwmc", Kind::Button, "…", 0, 0, 0, 0, "unit", {.noAutoDefault = true, .maxWidth = 32}},
    {"", Kind::Label, "联系地址", 0, 6, 0, 0, "cells", kCaption},
    {"txtHomeAddress", Kind::TextBox, "", 1, 6, 5, 1, "cells", {.maxLength = 80}},
    {"", Kind::Rule, "", 0, 7, 6, 1, "cells"},
    {"", Kind::Label, "卡密码", 0, 8, 0, 0, "cells", kNeeded},
    {"txtPassword", Kind::TextBox, "", 1, 8, 0, 0, "cells", {.maxLength = 8, .password = true}},
    {"", Kind::Label, "余额:", 2, 8, 0, 0, "cells", kCaption},
    {"txtUseMoney", Kind::TextBox, "", 3, 8, 0, 0, "cells", {.disabled = true}},
    {"", Kind::Label, "确认卡密码", 0, 9, 0, 0, "cells", kNeeded},
    {"TxtConfirmPass", Kind::TextBox, "", 1, 9, 0, 0, "cells", {.maxLength = 8, .password = true}},
    {"bottom", Kind::Line, "", 0, 0, 0, 0, "frameLayout"},
    {"lblInf", Kind::Label, "", 1, 0, 0, 0, "bottom", {.style = "color: darkred;"}},
    {"cbSave", Kind::Button, "保存(&S)", 0, 0, 0, 0, "bottom", {.noAutoDefault = true}},
    {"cmdClear", Kind::Button, "清屏(&C)", 0, 0, 0, 0, "bottom", {.noAutoDefault = true}},
    {"cmdExit", Kind::Button, "退出(&X)", 0, 0, 0, 0, "bottom", {.noAutoDefault = true}},
};

}  // namespace

// Builds the controls but loads no data; lists, defaults and the card number come with the first
// show, so a caller can set HcardNo in between.
frmInRegistCard::frmInRegistCard(QWidget* parent) : QDialog(parent)
{
    Registration::RegisterCardNumberProcedures();
    setObjectName(QStringLiteral("frmInRegistCard"));
    setWindowTitle(QStringLiteral("卡档案登记"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    buildControls();
}

// Creates the controls from kCardRows, then wires the rules that run when a box is entered or
// left. Most boxes get a hint through watch; the look-up boxes also remember their text at focus
// and compare it on leaving.
void frmInRegistCard::buildControls()
{
    const Form f(this, kCardRows);
    f.bind({{txtHCardNo, "txtHCardNo"}, {TxtPerNo, "TxtPerNo"}, {txtPatientID, "txtPatientID"},
            {txtPatientName, "txtPatientName"}, {MaskBirthday, "MaskBirthday"}, {txtAge, "txtAge"},
            {txtCountry, "txtCountry"}, {txtPatientNameSpell, "txtPatientNameSpell"}, {cboSex, "cboSex"},
            {txtIdentityNo, "txtIdentityNo"}, {txtNation, "txtNation"}, {TxtCardNo, "TxtCardNo"},
            {cboChargeType, "cboChargeType"}, {txtUnitPhone, "txtUnitPhone"}, {txtHomePhone, "txtHomePhone"},
            {txtUnitName, "txtUnitName"}, {cmddwmc, "cmddwmc"}, {txtHomeAddress, "txtHomeAddress"},
            {txtPassword, "txtPassword"}, {txtUseMoney, "txtUseMoney"}, {TxtConfirmPass, "TxtConfirmPass"},
            {lblInf, "lblInf"}, {cbSave, "cbSave"}, {cmdClear, "cmdClear"}, {cmdExit, "cmdExit"}});

    // The boxes of a normal registration come first, down to the buttons. Those filled by a
    // look-up or derived from another box, such as the person number, spelling and age, are put at
    // the end so that Enter does not stop at them on the way.
    QWidget* order[] = {txtHCardNo, txtPatientName, MaskBirthday, cboSex, txtIdentityNo, txtNation, TxtCardNo,
                        cboChargeType, txtUnitPhone, txtHomePhone, txtUnitName, txtHomeAddress, txtPassword,
                        TxtConfirmPass, cbSave, cmdClear, cmdExit, TxtPerNo, txtPatientNameSpell, cmddwmc, txtAge,
                        txtUseMoney, txtPatientID};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The form sees each key first: Enter as Tab on every control (a button is not pressed),
    // digits choose the sex, F2 in 门诊号 searches.
    new platform::desktop::EnterAsTab(this);
    auto* preview = new platform::desktop::KeyPreview(this);
    connect(preview, &platform::desktop::KeyPreview::keyDown, this, [this](int& keyCode, int) {
        try {
            namespace key = platform::desktop::key;
            // With the sex list focused a digit picks the entry at that place: '2' gives n = 2 and
            // index 1, 女; on the keypad 98 - 96 gives the same. A digit beyond the list, such as 7
            // with three entries, changes nothing and is passed on.
            if (cboSex->hasFocus()) {
                int n = 0;
                if (keyCode >= '1' && keyCode <= '9')
                    n = keyCode - '0';
                else if (keyCode >= 97 && keyCode <= 105)  // the numeric keypad's 1 to 9
                    n = keyCode - 96;
                if (n > 0 && n <= cboSex->count()) {
                    cboSex->setCurrentIndex(n - 1);
                    // keyCode is a reference, so zeroing it tells the sender that the key has been
                    // used; otherwise the list would also handle the digit.
                    keyCode = 0;
                }
            } else if (keyCode == key::F2 && TxtPerNo->hasFocus()) {
                searchPerson();
            }
        } catch (...) {
            // the window's own box (critical, titled "错误"), unlogged: kept, not ReportError's
            const glbPublic::ErrorRecord e = glbPublic::CaughtError();
            seams::messageBox(this, seams::Icon::Critical, QStringLiteral("错误"), glbPublic::ShownDescription(e.Description));
        }
    });

    // Attaches the leaving rules to a box and returns them for further connections. A null onEnter
    // sets no hint; clearOnLeave false lets the hint stand until another box replaces it.
    auto watch = [this](QWidget* box, const QString& onEnter, bool clearOnLeave) {
        auto* v = new ValidateOnLeave(box);
        if (!onEnter.isNull())
            connect(v, &ValidateOnLeave::gotFocus, this, [this, onEnter] { hint(onEnter); });
        if (clearOnLeave)
            connect(v, &ValidateOnLeave::lostFocus, this, [this] { hint({}); });
        return v;
    };
    auto* vCard = watch(txtHCardNo, QStringLiteral("请刷卡"), false);
    // The text at focus is the yardstick for the check on leaving: passing through an unchanged
    // box must not reload the patient and overwrite what was edited since.
    connect(vCard, &ValidateOnLeave::gotFocus, this, [this] { cardAtFocus_ = txtHCardNo->text(); });
    connect(vCard, &ValidateOnLeave::validate, this, [this](bool&) {
        if (txtHCardNo->text() != cardAtFocus_ && !txtHCardNo->text().isEmpty())
            lookUpCard();
    });
    auto* vPer = watch(TxtPerNo, QStringLiteral("请按F2查找门诊病人主索引"), true);
    connect(vPer, &ValidateOnLeave::gotFocus, this, [this] { personAtFocus_ = TxtPerNo->text(); });
    connect(vPer, &ValidateOnLeave::validate, this, [this](bool&) {
        if (TxtPerNo->text() != personAtFocus_ && !TxtPerNo->text().isEmpty())
            lookUpPerson();
    });
    watch(txtPatientID, QStringLiteral("请输入病人ID号或按[F2]查询已存在病人记录!"), false);
    auto* vName = watch(txtPatientName, QStringLiteral("请输入病人姓名或按[F2]查询已存在病人记录!"), true);
    // The spelling is derived again at each leaving of the name box, whether or not the name
    // changed.
    connect(vName, &ValidateOnLeave::lostFocus, this,
            [this] { txtPatientNameSpell->setText(Common::GetPinyin(txtPatientName->text())); });
    auto* vSpell = new ValidateOnLeave(txtPatientNameSpell);
    connect(vSpell, &ValidateOnLeave::lostFocus, this,
            [this] { txtPatientNameSpell->setText(Common::GetPinyin(txtPatientName->text())); });
    for (QComboBox* list : {cboSex, cboChargeType}) {
        auto* v = new ValidateOnLeave(list);
        // The hint is composed at focus and not here, because both lists are still empty while the
        // controls are built; loadForm fills them.
        connect(v, &ValidateOnLeave::gotFocus, this, [this, list] { hint(GetListInfString(list)); });
        connect(v, &ValidateOnLeave::lostFocus, this, [this] { hint({}); });
    }
    auto* vNation = watch(txtNation, QStringLiteral("请输入民族拼音输入码或名称！"), true);
    // The text set at opening counts as unchanged, so tabbing over the default nation starts no
    // search. A changed text is searched as an input code, and the look-up may set cancel.
    connect(vNation, &ValidateOnLeave::gotFocus, this, [this] { nationAtFocus_ = txtNation->text(); });
    connect(vNation, &ValidateOnLeave::validate, this, [this](bool& cancel) {
        if (txtNation->text() != nationAtFocus_ && !txtNation->text().isEmpty())
            lookUpNation(cancel);
    });
    auto* vUnit = watch(txtUnitName, QStringLiteral("请输入单位拼音输入码！"), true);
    connect(vUnit, &ValidateOnLeave::gotFocus, this, [this] { unitAtFocus_ = txtUnitName->text(); });
    connect(vUnit, &ValidateOnLeave::validate, this, [this](bool&) {
        if (txtUnitName->text() != unitAtFocus_ && !txtUnitName->text().isEmpty())
            lookUpUnit();
    });
    watch(txtPassword, QStringLiteral("密码最长位数8位，默认密码") + DefaultCardPassword(), true);
    watch(TxtConfirmPass, QStringLiteral("最长8位数密码"), true);
    // textEdited fires for typing but not for setText, so filling in the default password does not
    // count as a password chosen by the operator.
    connect(txtPassword, &QLineEdit::textEdited, this, [this] { passwordTyped_ = true; });

    auto* vIdentity = new ValidateOnLeave(txtIdentityNo);
    // An identity number is optional: an empty box is left without a check, and birth date and sex
    // stay as entered.
    connect(vIdentity, &ValidateOnLeave::validate, this, [this](bool&) {
        if (!txtIdentityNo->text().isEmpty())
            identityLeft();
    });
    // Birth date and age each fill the other. lastAgeText_ keeps them from chasing one another:
    // AgeRule does nothing while the age is still the one that was last written by code.
    auto* vBirth = new ValidateOnLeave(MaskBirthday);
    connect(vBirth, &ValidateOnLeave::validate, this, [this](bool&) { BirthDateRule(); });
    auto* vAge = new ValidateOnLeave(txtAge);
    connect(vAge, &ValidateOnLeave::validate, this, [this](bool&) { AgeRule(); });

    connect(cmddwmc, &QPushButton::clicked, this, &frmInRegistCard::addUnit);
    // The lambda is needed: connected directly, clicked would pass its bool, false, as focusCard
    // and the cursor would not go to the card box.
    connect(cmdClear, &QPushButton::clicked, this, [this] { ClearForm(); });
    connect(cbSave, &QPushButton::clicked, this, &frmInRegistCard::save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::hide);
}

// Loads once, at the first show; a window hidden and shown again keeps its entries. The size is
// fixed before the move, because the centring uses the window's final rectangle.
void frmInRegistCard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    const QSize client(platform::desktop::twipsToPixelsX(9375, this), platform::desktop::twipsToPixelsY(6585, this));
    setFixedSize(client.expandedTo(sizeHint()));
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    loadForm();
}

// Fills the lists and the defaults. It must run before any look-up, since chooseEntry can select
// only what a list already holds.
void frmInRegistCard::loadForm()
{
    seams::OverrideCursor wait;
    try {
        cboSex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其他")});
        cboSex->setCurrentIndex(-1);
        cboChargeType->clear();
        // The charge types have a try of their own: if they cannot be read, the message is shown
        // and the defaults and card number below are still set. The list then stays empty and a
        // save is refused for want of a charge type.
        try {
            auto service = platform::automation::createObject(u"Quillet.ChargeTypes");
            auto rs = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(service->call(u"FindAll")));
            if (rs && rs->isOpen())
                for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                    cboChargeType->addItem(rt::CStr(rs->value(u"charge_type_name")));
            closeQuietly(rs);
        } catch (...) {
            // the window's own box (no icon, the program's title), unlogged: kept, not ReportError's
            const glbPublic::ErrorRecord e = glbPublic::CaughtError();
            // The wait cursor is taken back first, or it would remain over the message box while
            // the operator has to answer it.
            wait.restore();
            seams::messageBox(this, seams::Icon::None, QString(), glbPublic::ShownDescription(e.Description));
        }
        txtNation->setText(QStringLiteral("汉族"));
        txtNation->setProperty("Tag", QStringLiteral("01"));
        txtCountry->setText(QStringLiteral("中国"));
        txtCountry->setProperty("Tag", QStringLiteral("CN"));
        // If the list does not hold this entry nothing is chosen, and CheckBeforeSave then asks
        // for a charge type.
        chooseEntry(cboChargeType, QStringLiteral("自费"));
        txtPassword->setText(DefaultCardPassword());
        TxtConfirmPass->setText(DefaultCardPassword());
        txtUseMoney->setText(QStringLiteral("0"));
        // A number handed in by the opener wins over the automatic one. It is not stored in
        // previewNo_, so save keeps it and does not exchange it for a drawn number.
        if (!HcardNo.isEmpty()) {
            txtHCardNo->setText(HcardNo);
        } else if (glbPublic::gAutoCardNo) {
            // Passing false only looks at the counter. previewNo_ remembers the number so that
            // save can tell an untouched preview from a number the operator swiped or typed.
            previewNo_ = QueryHCardNo(kOrdinaryPrefix, false);
            txtHCardNo->setText(previewNo_);
        }
    } catch (...) {
        wait.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmInRegistCard::hint(const QString& text) { lblInf->setText(text); }

// Numbers the entries the way the operator can pick them: the sex list gives "1.男 2.女 3.其他 ". From
// the tenth entry on letters are used, index 9 giving QChar(65), "A".
QString frmInRegistCard::GetListInfString(const QComboBox* list)
{
    QString out;
    for (int i = 0; i < list->count(); ++i) {
        const QString labelText = i < 9 ? QString::number(i + 1) : QString(QChar(65 + i - 9));
        out += labelText + u'.' + list->itemText(i) + u' ';
    }
    return out;
}

// Draws, and so uses up, the prefix's next number. Call it only when the number is going to be
// stored; for showing one, QueryHCardNo with draw false is enough.
QString frmInRegistCard::SetHCardNo(const QString& prefix) { return QueryHCardNo(prefix, true); }

// Both roads end here: draw true advances the counter, false leaves it. An empty result or a
// failure gives "", with no message at this point.
QString frmInRegistCard::QueryHCardNo(const QString& prefix, bool draw)
{
    try {
        Registration::RegisterCardNumberProcedures();
        RecordsetPtr rs = RegistrationSql::cardNumber(prefix, draw);
        if (!rs || !rs->isOpen() || rs->eof())
            return {};
        const QString number = Common::TrimValue(rs->value(u"SequenceNo"));
        rs->close();
        return number;
    } catch (...) {
        // no number: the empty card number is refused by CheckBeforeSave
        return {};
    }
}

// A machine setting overrides the built-in default, provided that it can be read and is not blank.
// ClearForm, loadForm and the password hint share this method, so the boxes and the hint agree.
QString frmInRegistCard::DefaultCardPassword()
{
    QString value;
    if (platform::settings::readMachineValue(platform::settings::RootKey::LocalMachine,
                                             QStringLiteral("Software\\Fennrow\\Deployment"),
                                             QStringLiteral("DefaultCardPassword"), value) == 0 &&
        !rt::Trim(value).isEmpty())
        return rt::Trim(value);
    return QStringLiteral("527194");
}

// Returns the window to an entry without a patient. The card number is left standing on purpose:
// lookUpCard clears the rest and then searches by exactly that text. focusCard false leaves the
// focus alone, which a look-up started by leaving the card box needs.
void frmInRegistCard::ClearForm(bool focusCard)
{
    for (QLineEdit* box : {txtPatientID, TxtPerNo}) {
        box->clear();
        // LoadPatient locks these two boxes once a patient is loaded; they are opened again
        // together with the emptying of personCode_, so that an editable person number means no
        // loaded patient.
        box->setEnabled(true);
    }
    personCode_.clear();
    txtPassword->setText(DefaultCardPassword());
    TxtConfirmPass->setText(DefaultCardPassword());
    // Makes save hash the password shown in the box. heldDigest_ may still hold the digest of the
    // previous card, and this flag keeps it from being stored under the next one.
    passwordTyped_ = true;
    TxtCardNo->clear();
    TxtCardNo->setEnabled(true);
    for (QLineEdit* box : {txtPatientName, txtAge, txtPatientNameSpell, txtNation, txtHomeAddress, txtHomePhone,
                           txtIdentityNo, txtUnitName, txtUnitPhone})
        box->clear();
    // Emptied along with the age box: were the old age still remembered, an empty box would look
    // like a changed age to AgeRule and bring up its message.
    lastAgeText_.clear();
    MaskBirthday->clearDate();
    cboChargeType->setCurrentIndex(-1);
    cboSex->setCurrentIndex(-1);
    txtCountry->setProperty("Tag", QString());
    if (focusCard)
        txtHCardNo->setFocus();
}

// Shows the first row that matches. The condition becomes part of the query text, so callers must
// have doubled the quotes in its value. Without a match nothing is changed, and personCode_ stays
// empty for a typed number, which makes the next save an addition.
void frmInRegistCard::LoadPatient(const QString& condition)
{
    // Declared outside the try so that the catch can close it when reading a column fails halfway.
    RecordsetPtr rs;
    try {
        auto connection = fennrow_core::RequireConnection();
        rs = RegistrationSql::patientsWhere(*connection, condition);
        if (rs && rs->isOpen() && !rs->eof()) {
            rs->moveFirst();
            // A Null reads as an empty text, a value a list does not hold as nothing chosen.
            TxtCardNo->setEnabled(false);
            txtPatientName->setText(textOf(*rs, u"Name"));
            // From here on save updates this person instead of adding one. The person number box
            // is locked just below, because UpDate takes its key from it.
            personCode_ = textOf(*rs, u"PersonNo");
            TxtPerNo->setText(personCode_);
            TxtPerNo->setEnabled(false);
            txtPatientID->setEnabled(false);
            txtIdentityNo->setText(textOf(*rs, u"ID_NO"));
            TxtCardNo->setText(textOf(*rs, u"health_record_id"));
            txtHomeAddress->setText(textOf(*rs, u"Address"));
            chooseEntry(cboChargeType, textOf(*rs, u"charge_type"));
            chooseEntry(cboSex, textOf(*rs, u"Sex"));
            const QVariant birth = rs->value(u"BirthDay");
            // A Null must not reach the date conversion; it becomes an invalid date and so a blank
            // mask.
            const QDateTime birthDay = birth.isNull() ? QDateTime() : rt::CDate(rt::CStr(birth));
            if (birthDay.isValid())
                MaskBirthday->setDate(birthDay.date());
            else
                MaskBirthday->clearDate();
            // Called after the date is set, since it reads the mask to work out the age. It also
            // sets lastAgeText_, so leaving the age box afterwards does not replace the stored
            // birth date.
            BirthDateRule();
            txtNation->setText(textOf(*rs, u"Nation"));
            txtPatientID->setText(textOf(*rs, u"patient_id"));
            txtUnitPhone->setText(textOf(*rs, u"Phone"));
            txtHomePhone->setText(textOf(*rs, u"Telephone"));
            txtPatientNameSpell->setText(textOf(*rs, u"Name_phonetic"));
            txtUseMoney->setText(textOf(*rs, u"PrepaymentsUse"));
            txtUnitName->setText(textOf(*rs, u"Unit"));
            // A search by person number may start with an empty card box and gets the stored card.
            // After a search by card, or when a new card is being assigned, the number already in
            // the box is kept.
            if (txtHCardNo->text().isEmpty())
                txtHCardNo->setText(textOf(*rs, u"HCard_no"));
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Fetches the stored password digest of the card or person. As in LoadPatient, the value inside
// the condition must come with its quotes doubled.
void frmInRegistCard::LoadCardAccount(const QString& condition)
{
    // Assumes a typed password until an account is found. If none is found or the query fails, the
    // save hashes the box and does not reuse a digest left from another card.
    passwordTyped_ = true;
    RecordsetPtr rs;
    try {
        auto connection = fennrow_core::RequireConnection();
        rs = RegistrationSql::cardAccountsWhere(*connection, condition);
        if (rs && rs->isOpen() && !rs->eof()) {
            rs->moveFirst();
            heldDigest_ = Common::TrimValue(rs->value(u"passWord"));
            // The boxes show the default password, not the card's own. Marking them as untouched
            // makes save write the held digest back, so changing an address does not reset the
            // password.
            passwordTyped_ = false;
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// The boxes are cleared first, so that a card without a patient leaves no data of the previous one
// behind. Doubled quotes keep the condition whole: the card A'1 gives hcard_no='A''1'.
void frmInRegistCard::lookUpCard()
{
    ClearForm(false);
    const QString card = doubledQuotes(txtHCardNo->text());
    LoadPatient(QStringLiteral("hcard_no='") + card + u'\'');
    LoadCardAccount(QStringLiteral("card_no='") + card + u'\'');
}

// Works like lookUpCard but clears nothing beforehand, so with an unknown person number the
// entries made so far stay.
void frmInRegistCard::lookUpPerson()
{
    const QString person = doubledQuotes(TxtPerNo->text());
    LoadPatient(QStringLiteral("personno='") + person + u'\'');
    LoadCardAccount(QStringLiteral("personno='") + person + u'\'');
}

// The chosen id is copied before the search window is deleted. An empty id empties the box and
// starts no look-up.
void frmInRegistCard::searchPerson()
{
    auto* search = new frmMzPatientQuery(this);
    search->TransferFrom = 1;
    seams::showModal(search);
    TxtPerNo->setText(search->PatientId);
    delete search;
    if (!TxtPerNo->text().isEmpty()) {
        lookUpPerson();
        // Takes the new number as the one seen at focus; otherwise leaving the box would look the
        // same person up a second time.
        personAtFocus_ = TxtPerNo->text();
    }
}

// One match is taken at once, several are offered for choice, and none or a refused choice empties
// the box and sets cancel. Name and code are set together each time, so the Tag belongs to the
// name shown. After an error the box keeps its text and cancel is not set.
void frmInRegistCard::lookUpNation(bool& cancel)
{
    RecordsetPtr rs;
    try {
        auto service = platform::automation::createObject(u"Quillet.Nations");
        rs = std::dynamic_pointer_cast<Recordset>(
            platform::automation::toObject(service->call(u"FindByInputcode", rt::Trim(txtNation->text()))));
        // A null or closed recordset counts as no match, so the branches for one and for several
        // can use rs without further checks.
        const qsizetype n = rs && rs->isOpen() ? rs->recordCount() : 0;
        if (n == 1) {
            rs->moveFirst();
            txtNation->setText(rt::CStr(rs->value(u"Nation_Name")));
            txtNation->setProperty("Tag", rt::CStr(rs->value(u"nation_Code")));
        } else if (n == 0) {
            txtNation->clear();
            txtNation->setProperty("Tag", QString());
            cancel = true;
        } else {
            frmCode pick(this);
            pick.Nts = rs;
            pick.NtName = QStringLiteral("NATIONSNAME");
            pick.nCount = qint16(n);
            // Places the list directly under the nation box; mapToGlobal is needed because the
            // window is positioned in screen coordinates.
            pick.move(txtNation->mapToGlobal(QPoint(0, txtNation->height())));
            pick.GetItems2();
            seams::showModal(&pick);
            if (pick.OK) {
                txtNation->setText(pick.ItemName);
                txtNation->setProperty("Tag", pick.ItemCode);
            } else {
                txtNation->clear();
                txtNation->setProperty("Tag", QString());
                cancel = true;
            }
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// PickContractUnit answers true when there is nothing to take. A pick with both code and name
// empty is treated the same way: box and Tag are cleared, so a half-typed input code is not saved
// as a unit name.
void frmInRegistCard::lookUpUnit()
{
    Common::PickedCodeName picked;
    const bool none = Common::PickContractUnit(rt::Trim(txtUnitName->text()), picked);
    if (!none && !(picked.Code.isEmpty() && picked.Name.isEmpty())) {
        txtUnitName->setText(rt::Trim(picked.Name));
        txtUnitName->setProperty("Tag", rt::Trim(picked.Code));
    } else {
        txtUnitName->clear();
        txtUnitName->setProperty("Tag", QString());
    }
}

void frmInRegistCard::addUnit()
{
    auto* dialog = new frmAddUnit(this);
    seams::showModal(dialog);
    // Only a unit that was saved is taken over.
    if (dialog->Saved) {
        txtUnitName->setText(dialog->txtUnitName->text());
        txtUnitName->setProperty("Tag", dialog->txtunitcode->text());
        // The box now holds a full name and not an input code. Remembering it as the text at focus
        // stops the leaving check from searching for it and perhaps clearing it.
        unitAtFocus_ = txtUnitName->text();
    }
    delete dialog;
}

// A valid number supplies birth date and sex, overwriting what was entered. A failed check shows
// its message and changes neither, so the number can still be left as it is. BirthDateRule follows
// in both cases and brings the age into line with the mask.
void frmInRegistCard::identityLeft()
{
    const IdentityRules::IdentityCheck check = IdentityRules::CheckIdentityNo(txtIdentityNo->text());
    if (!check.passed()) {
        seams::messageBox(this, seams::Icon::None, QString(), check.message);
    } else {
        MaskBirthday->setDate(check.birthDate);
        chooseEntry(cboSex, check.sex);
    }
    BirthDateRule();
}

// Derives the age from the birth date. A doubtful date brings up a question but is kept; an
// incomplete one is selected for retyping and leaves the age as it was.
void frmInRegistCard::BirthDateRule()
{
    const QDate birth = MaskBirthday->date();
    if (!birth.isValid()) {
        MaskBirthday->selectAll();
        return;
    }
    const int years = IdentityRules::YearsSince(birth, QDate::currentDate());
    if (IdentityRules::QuestionBirthDate(years))
        seams::messageBox(this, seams::Icon::Information, kPrompt, QStringLiteral("请确认病人的出生日期是否输入错误"));
    // Remembered together with the box's text: AgeRule compares the two and returns when they are
    // equal. Without this, passing through the age box would replace an exact birth date by one
    // reckoned from the age.
    lastAgeText_ = Common::GetAgeYears(birth.startOfDay());
    txtAge->setText(lastAgeText_);
}

// The reverse of BirthDateRule, for patients who know just their age. It acts on an age that was
// changed by hand; a text that gives no birth date brings up a message and leaves the mask alone.
void frmInRegistCard::AgeRule()
{
    const QString typed = txtAge->text();
    if (typed == lastAgeText_)
        return;
    int whole = 0;
    const std::optional<QDate> birth = IdentityRules::BirthDateFromAge(typed, QDate::currentDate(), &whole);
    if (!birth) {
        seams::messageBox(this, seams::Icon::Information, kPrompt, QStringLiteral("请正确的输入病人的年龄"));
        return;
    }
    MaskBirthday->setDate(*birth);
    // The box is rewritten with the whole number used for the reckoning, and the same text is
    // remembered, so the next leaving does not shift the birth date again.
    lastAgeText_ = QString::number(whole);
    txtAge->setText(lastAgeText_);
}

// Stops at the first missing entry, shows one message and puts the focus where it can be
// corrected. checkCard false leaves out the card number, for the case where it is drawn after the
// other entries have passed. Nothing is stored or drawn here, so it may be called repeatedly
// during one save.
bool frmInRegistCard::CheckBeforeSave(bool checkCard)
{
    auto refuse = [this](const QString& message, QWidget* focus) {
        seams::messageBox(this, seams::Icon::Information, kPrompt, message);
        if (focus)
            focus->setFocus();
        return false;
    };
    if (checkCard && txtHCardNo->text().isEmpty())
        return refuse(QStringLiteral("请刷卡"), txtHCardNo);
    // One of the two phones is enough, and the health-room edition asks for neither.
    if (!glbPublic::gHealthRoomEdition && txtUnitPhone->text().isEmpty() && txtHomePhone->text().isEmpty())
        return refuse(QStringLiteral("电话、手机必须留一个联系方式。"), txtUnitPhone);
    if (txtPatientName->text().isEmpty())
        return refuse(QStringLiteral("请输入病人姓名"), txtPatientName);
    if (txtNation->text().isEmpty()) {
        txtNation->clear();
        return refuse(QStringLiteral("民族必须录入。"), nullptr);
    }
    // An index below 0 means that nothing is chosen, also when a loaded patient's stored value was
    // not in the list; such a patient has to be completed before saving.
    if (cboSex->currentIndex() < 0)
        return refuse(QStringLiteral("请输入病人性别"), cboSex);
    if (TxtConfirmPass->text() != txtPassword->text())
        return refuse(QStringLiteral("两次密码不一样，请重新输入!"), TxtConfirmPass);
    if (cboChargeType->currentIndex() < 0)
        return refuse(QStringLiteral("请选择费别！"), cboChargeType);
    // A mask can be filled in and still be no date, such as 2023-02-30, so both conditions are
    // tested.
    if (MaskBirthday->isBlank() || !MaskBirthday->date().isValid()) {
        MaskBirthday->selectAll();
        return refuse(QStringLiteral("请输入病人的出生日期(YYYY-MM-DD)"), MaskBirthday);
    }
    return true;
}

// Copies the boxes into pat, to be called after the checks so that the birth date is valid. CardNO
// takes the 社保卡号 box; the number of the card being registered goes to the writer separately.
// UnitPhone is the box captioned 电话 and HomePhone the one captioned 手机.
void frmInRegistCard::CollectPatient()
{
    pat.CardNO = TxtCardNo->text();
    pat.Name = txtPatientName->text();
    pat.BirthDate = MaskBirthday->date();
    pat.NamePhonetic = txtPatientNameSpell->text();
    pat.ChargeType = cboChargeType->currentText();
    pat.Sex = cboSex->currentText();
    pat.Nation = txtNation->text();
    pat.Citizenship = txtCountry->property("Tag").toString();
    pat.HomeAddress = txtHomeAddress->text();
    pat.HomePhone = txtHomePhone->text();
    pat.IdNO = txtIdentityNo->text();
    pat.Unit = txtUnitName->text();
    pat.UnitPhone = txtUnitPhone->text();
    pat.Operator = glbPublic::gUserName;
}

// Runs in a fixed order: checks, drawing of the card number, digest, then the writer. A number is
// drawn as late as possible, because one that has been drawn is not given back when a later step
// fails. Each early return leaves the window open with its entries.
void frmInRegistCard::save()
{
    try {
        const bool newPatient = personCode_.isEmpty();
        if (glbPublic::gHealthRoomEdition && newPatient) {
            // The operator's own sequence, drawn once the other checks have passed.
            if (!CheckBeforeSave(false))
                return;
            // The second check catches a failed draw, which leaves the card box empty. While the
            // patient is not stored yet, each new attempt at saving draws another number here.
            txtHCardNo->setText(SetHCardNo(glbPublic::gStaffNo));
            if (!CheckBeforeSave(true))
                return;
        } else if (!CheckBeforeSave(true)) {
            return;
        }
        // Applies to a new patient whose card box still shows the preview. If 9900000007 was
        // previewed and another desk has drawn it since, this save gets 9900000008. A swiped or
        // typed number differs from the preview and is kept.
        if (newPatient && !glbPublic::gHealthRoomEdition && !previewNo_.isEmpty() && txtHCardNo->text() == previewNo_) {
            // The previewed number is reserved by nobody: the save draws its own.
            txtHCardNo->setText(SetHCardNo(kOrdinaryPrefix));
            // Forgotten once it has been exchanged: if the writer fails, the next attempt keeps
            // the number already drawn and does not use up another.
            previewNo_.clear();
            if (!CheckBeforeSave(true))
                return;
        }
        // The held digest is written back while the password is untouched. A new card, a typed
        // password or an account without a digest takes the hash of the box, whose two entries
        // CheckBeforeSave has found equal.
        const QString digest = !heldDigest_.isEmpty() && !passwordTyped_ ? heldDigest_
                                                                         : JiaMi::MD5Hex(txtPassword->text());
        CollectPatient();
        const QString birth = pat.BirthDate.toString(QStringLiteral("yyyy-MM-dd"));
        // Read after the drawing above, so that the writer gets the final number and not the
        // preview.
        const QString card = txtHCardNo->text();
        QString person;
        ClsOutPat writer;
        if (newPatient) {
            person = writer.Add(card, pat.PatientId, pat.IdNO, QStringLiteral("1"), pat.CardNO, pat.Name,
                                pat.ChargeType, pat.Sex, birth, pat.Nation, pat.Unit, pat.UnitPhone, pat.HomePhone,
                                pat.HomeAddress, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                pat.Operator, digest, QStringLiteral("磁卡"), QString(), QStringLiteral("正常"),
                                pat.NamePhonetic);
            if (person.isEmpty())
                return;  // the writer rolled back and reported
        } else {
            person = writer.UpDate(TxtPerNo->text(), card, pat.PatientId, pat.IdNO, QStringLiteral("1"), pat.CardNO,
                                   pat.Name, pat.ChargeType, pat.Sex, birth, pat.Nation, pat.Unit, pat.UnitPhone,
                                   pat.HomePhone, pat.HomeAddress, QStringLiteral("0"), QStringLiteral("0"),
                                   QStringLiteral("0"), pat.Operator, digest, QStringLiteral("磁卡"), QString(),
                                   QStringLiteral("正常"), pat.NamePhonetic);
            // UpDate signals failure with the text "False", where Add returns an empty string; the
            // two results must not be tested alike.
            if (person == u"False")
                return;
        }
        // With bFlag set the person number and the card number stay readable for the opener after
        // the window closes. Otherwise the boxes are emptied for the next patient; personCode_
        // goes with them, so the next save adds and does not overwrite this person.
        if (bFlag) {
            TxtPerNo->setEnabled(false);
            TxtPerNo->setText(person);
            personCode_ = person;
            HcardNo = card;
        } else {
            ClearForm();
        }
        // Reached after a successful write alone, so an accepted result tells the opener that the
        // patient is stored.
        accept();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}
