/*
 * Lets a clerk register an outpatient visit: find the patient by card number or patient ID, fill
 * the boxes from the record, show the clinic's fees and write the visit. The constructor builds
 * the controls from the row table, then loads the drop-down lists and the fees before the fee
 * options are set. The ways of finding a patient (typed card, card reader, new card, typed ID, F2
 * search) end in LoadPatient. Saving runs the checks, picks the patient ID, builds the fee rows
 * and hands them to ClsClinic. The steps share feeTotal_, the hidden lblMzh with the person
 * number, and the "Tag" property of txtAge with the age that is saved.
 */
#include "workstation/registration/frmregister.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/connection.h"
#include "platform/automation/variant.h"
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/keys.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "platform/seams/seams.h"
#include "workstation/core/gateway.h"
#include "workstation/shell/forms.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/cardreader.h"
#include "workstation/registration/frminregistcard.h"
#include "workstation/registration/frmmzpatientquery.h"
#include "workstation/registration/registrationsql.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

const QString kFormTitle = QStringLiteral("挂号处理");
const QString kWriterTitle = QStringLiteral("挂号");
// Written as the clinic type of a visit that is not charged, so it is data passed to ClsClinic and
// not just a caption.
const QString kFree = QStringLiteral("免费号");

// Creates the automation object for the call and passes on its recordset. The argument list must
// hold none, one or exactly three values, because the default branch reads args[0] to args[2]. A
// returned object that is not a Recordset gives null through the cast, so callers test the result
// before using it.
RecordsetPtr callFinder(const char16_t* progId, const char16_t* method, const QVariantList& args = {})
{
    auto service = platform::automation::createObject(progId);
    QVariant result;
    switch (args.size()) {
    case 0: result = service->call(method); break;
    case 1: result = service->call(method, args[0]); break;
    default: result = service->call(method, args[0], args[1], args[2]); break;
    }
    return std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(result));
}

// The order of the tests matters: null and closed recordsets are ruled out before eof() is asked.
// The callers use it right after a query, where eof means that the result is empty.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

// Takes null and closed recordsets too, because the catch blocks reach it whether or not the query
// had returned anything.
void closeQuietly(const RecordsetPtr& rs)
{
    if (rs && rs->isOpen())
        rs->close();
}

// The trimmed text of a column; Null gives "".
QString textOf(const Recordset& rs, QStringView field) { return Common::TrimValue(rs.value(field)); }

// Chooses the entry of a drop-down list equal to the text; false when there is none.
bool chooseEntry(QComboBox* box, const QString& text)
{
    // findText gives -1 when nothing matches, and setting that index empties the choice, so an
    // earlier patient's entry does not stay selected under the new one.
    const int i = box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(i);
    return i >= 0;
}

// Also needed after filling a list: Qt makes the first item added to an empty drop-down current,
// and that default would pass the checks for sex and charge type without anyone having chosen.
void noEntry(QComboBox* box) { box->setCurrentIndex(-1); }

// The registration: how the patient is found, the patient's boxes in cells, the fees, the
// kind of visit with the buttons, and the hint line.
constexpr Props kCaption{.align = int(Qt::AlignRight | Qt::AlignVCenter)};
// The numbers are column, row, column span and row span within the parent, so txtUnitName with 3,
// 1, 3, 1 takes columns 3 to 5 of row 1. A parent stands above its children. The names are the
// keys that buildControls binds to the members, so both places must change together. Of the hidden
// entries, loadForm shows OptMod_1, txtPatientID, cmdRegist and fraVisit.
constexpr FormRow kRegisterRows[] = {
    {"top", Kind::Stack},
    {"fraFind", Kind::Frame, "", 0, 0, 0, 0, "top"},
    {"find", Kind::Line, "", 0, 0, 0, 0, "fraFind"},
    {"OptMod_0", Kind::Option, "就诊卡", 0, 0, 0, 0, "find"},
    {"txtHCardNo", Kind::TextBox, "", 0, 0, 0, 0, "find"},
    {"OptMod_1", Kind::Option, "病人ID", 0, 0, 0, 0, "find", {.hidden = true}},
    {"txtPatientID", Kind::TextBox, "", 0, 0, 0, 0, "find", {.hidden = true}},
    {"cmdDK", Kind::Button, "读卡", 0, 0, 0, 0, "find", {.noAutoDefault = true}},
    {"lblMzh", Kind::Label, "", 0, 0, 0, 0, "find", {.hidden = true}},
    {"fraPatient", Kind::Frame, "", 0, 0, 0, 0, "top"},
    {"cells", Kind::Cells, "", 0, 0, 0, 0, "fraPatient"},
    {"txtName", Kind::TextBox, "", 1, 0, 0, 0, "cells"},
    {"CmbSex", Kind::ComboBox, "", 3, 0, 0, 0, "cells"},
    {"txtAge", Kind::TextBox, "", 5, 0, 0, 0, "cells", {.maxLength = 3}},
    {"CmbChargeType", Kind::ComboBox, "", 1, 1, 0, 0, "cells"},
    {"txtUnitName", Kind::TextBox, "", 3, 1, 3, 1, "cells"},
    {"TxtInsuranceNo", Kind::TextBox, "", 1, 2, 0, 0, "cells", {.maxLength = 20}},
    {"txtIdentityNo", Kind::TextBox, "", 3, 2, 3, 1, "cells", {.maxLength = 18}},
    {"cboOccupation", Kind::ComboBox, "", 1, 3, 0, 0, "cells"},
    {"cmbMediCare", Kind::ComboBox, "", 3, 4, 0, 0, "cells", {.hidden = true}},
    {"TxtSympton", Kind::TextBox, "", 3, 3, 3, 1, "cells"},
    {"ChkFirstVisit", Kind::CheckBox, "复诊标识", 1, 4, 0, 0, "cells"},
    {"ChkMrProvided", Kind::CheckBox, "提供病历", 2, 4, 0, 0, "cells", {.hidden = true}},
    {"txtZHYE", Kind::TextBox, "", 1, 5, 2, 1, "cells", {.disabled = true}},
    {"Label16", Kind::Label, "医保号:", 0, 2, 0, 0, "cells", kCaption},
    {"", Kind::Label, "姓名：", 0, 0, 0, 0, "cells", kCaption},
    {"", Kind::Label, "性别：", 2, 0, 0, 0, "cells", kCaption},
    {"", Kind::Label, "年龄：", 4, 0, 0, 0, "cells", kCaption},
    {"", Kind::Label, "费别：", 0, 1, 0, 0, "cells", kCaption},
    {"", Kind::Label, "单位：", 2, 1, 0, 0, "cells", kCaption},
    {"", Kind::Label, "身份证号：", 2, 2, 0, 0, "cells", kCaption},
    {"", Kind::Label, "职业：", 0, 3, 0, 0, "cells", kCaption},
    {"", Kind::Label, "症状：", 2, 3, 0, 0, "cells", kCaption},
    {"", Kind::Label, "账户余额：", 0, 5, 0, 0, "cells", kCaption},
    {"vsFFeeDisp", Kind::Grid, "", 0, 0, 0, 0, "top"},
    {"fraVisit", Kind::Frame, "", 0, 0, 0, 0, "top", {.hidden = true}},
    {"visit", Kind::Line, "", 0, 0, 0, 0, "fraVisit"},
    {"optPTH", Kind::Option, "普通号", 0, 0, 0, 0, "visit", {.manualOption = true}},
    {"optMFH", Kind::Option, "免费号", 0, 0, 0, 0, "visit", {.manualOption = true}},
    {"labCost", Kind::Label, "", 0, 0, 0, 0, "visit"},
    {"", Kind::Stretch, "", 0, 0, 0, 0, "visit"},
    {"cmdRegist", Kind::Button, "身份登记(&S)", 0, 0, 0, 0, "visit", {.hidden = true, .noAutoDefault = true}},
    {"cmdClear", Kind::Button, "清屏(&L)", 0, 0, 0, 0, "visit", {.noAutoDefault = true}},
    {"CmdRegister", Kind::Button, "挂号(&R)", 0, 0, 0, 0, "visit", {.noAutoDefault = true}},
    {"cmdQuit", Kind::Button, "退出(&X)", 0, 0, 0, 0, "visit", {.noAutoDefault = true}},
    {"cmdDelete", Kind::Button, "删除(&D)", 0, 0, 0, 0, "visit", {.hidden = true, .noAutoDefault = true}},
    {"hints", Kind::Line, "", 0, 0, 0, 0, "top"},
    {"Label2", Kind::Label, "提示信息", 0, 0, 0, 0, "hints"},
    {"LblInformation", Kind::Label, "", 1, 0, 0, 0, "hints"},
};

}  // namespace

// buildControls must come before loadForm, which writes through the control pointers that
// buildControls binds.
FrmRegister::FrmRegister(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRegister"));
    setWindowTitle(kFormTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    buildControls();
    loadForm();
    // Its size as shown, so that it opens centred.
    ensurePolished();
    setFixedSize(sizeHint());
}

// Binds the table's controls to the members, then sets up the grid, the tab order, Enter handling,
// hints and signals. Nothing may touch a control member before the bind call.
void FrmRegister::buildControls()
{
    using platform::desktop::CheckBox;
    using platform::desktop::OptionButton;
    const Form f(this, kRegisterRows);
    f.bind({{OptMod0, "OptMod_0"}, {txtHCardNo, "txtHCardNo"}, {OptMod1, "OptMod_1"}, {txtPatientID, "txtPatientID"},
            {cmdDK, "cmdDK"}, {lblMzh, "lblMzh"}, {txtName, "txtName"}, {CmbSex, "CmbSex"}, {txtAge, "txtAge"},
            {CmbChargeType, "CmbChargeType"}, {txtUnitName, "txtUnitName"}, {TxtInsuranceNo, "TxtInsuranceNo"},
            {txtIdentityNo, "txtIdentityNo"}, {cboOccupation, "cboOccupation"}, {cmbMediCare, "cmbMediCare"},
            {TxtSympton, "TxtSympton"}, {ChkFirstVisit, "ChkFirstVisit"}, {ChkMrProvided, "ChkMrProvided"},
            {txtZHYE, "txtZHYE"}, {Label16, "Label16"}, {vsFFeeDisp, "vsFFeeDisp"}, {fraVisit, "fraVisit"},
            {optPTH, "optPTH"}, {optMFH, "optMFH"}, {labCost, "labCost"}, {cmdRegist, "cmdRegist"},
            {cmdClear, "cmdClear"}, {CmdRegister, "CmdRegister"}, {cmdQuit, "cmdQuit"}, {cmdDelete, "cmdDelete"},
            {Label2, "Label2"}, {LblInformation, "LblInformation"}});
    QFont big = txtZHYE->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    txtZHYE->setFont(big);
    // Row 0 is the fixed heading, so fee items start at row 1. AddFeeRow fills column 1 with the
    // item class, 2 the name, 3 the code, 4 the specification, 5 the price and 6 the reckoning
    // class, and BuildFeeArray reads them back by the same numbers. Columns 7 to 9 have no width
    // and stay invisible.
    vsFFeeDisp->setCols(10);
    vsFFeeDisp->setRows(10);
    vsFFeeDisp->setFixedRows(1);
    vsFFeeDisp->setFixedCols(0);
    vsFFeeDisp->setEditable(false);
    for (const auto& [col, width] : {std::pair{0, 200}, {1, 500}, {2, 2000}, {3, 1400}, {4, 800}, {5, 900},
                                     {6, 700}, {7, 0}, {8, 0}, {9, 0}})
        vsFFeeDisp->setColWidth(col, width);
    vsFFeeDisp->setMinimumHeight(180);

    // Tab: the two ways of finding a patient side by side, the card registration after 退出.
    setTabOrder(OptMod0, OptMod1);
    setTabOrder(cmdQuit, cmdRegist);
    setTabOrder(txtHCardNo, txtPatientID);
    // setTabOrder places the second widget right after the first, so the pairs must run in this
    // order, each continuing from the widget the previous pair placed.
    for (auto [a, b] : {std::pair<QWidget*, QWidget*>{txtPatientID, txtName}, {txtName, CmbSex}, {CmbSex, txtAge},
                        {txtAge, CmbChargeType}, {CmbChargeType, txtUnitName}, {txtUnitName, TxtInsuranceNo},
                        {TxtInsuranceNo, txtIdentityNo}, {txtIdentityNo, cboOccupation},
                        {cboOccupation, TxtSympton}, {TxtSympton, ChkFirstVisit}, {ChkFirstVisit, CmdRegister}})
        setTabOrder(a, b);

    // Enter as Tab, control by control (the hint table); the card box and the name box keep it.
    auto* enterAsTab = new platform::desktop::EnterAsTab(this);
    // The card box has to be left out because its own returnPressed handler below runs the lookup.
    // txtPatientID is not in the list, so Enter leaves that box and its lookup runs from the
    // validation.
    for (QWidget* w : std::initializer_list<QWidget*>{txtHCardNo, txtName, cmdDK, cmdClear, CmdRegister, cmdQuit,
                                                      cmdRegist, cmdDelete, optPTH, optMFH, OptMod0, OptMod1,
                                                      ChkFirstVisit})
        enterAsTab->exclude(w);

    // Hints.
    auto hintOn = [this](ValidateOnLeave* v, const QString& onFocus, bool clearOnLeave) {
        // A null text, as the drop-down lists pass, means that no hint is shown on entry and only
        // the clearing on leaving is connected.
        if (!onFocus.isNull())
            connect(v, &ValidateOnLeave::gotFocus, this, [this, onFocus] { hint(onFocus); });
        // The card box and the unit box pass false, so their hint stays on the line until another
        // control changes it.
        if (clearOnLeave)
            connect(v, &ValidateOnLeave::lostFocus, this, [this] { hint({}); });
    };

    auto* vCard = new ValidateOnLeave(txtHCardNo);
    hintOn(vCard, QStringLiteral("请输入病人住院号"), false);
    connect(vCard, &ValidateOnLeave::gotFocus, this, [this] {
        // The selected option decides later, in registerVisit, which patient ID is saved, so
        // entering this box has to select the card search.
        OptMod0->setValueQuietly(true);
        cardAtFocus_ = txtHCardNo->text();
    });
    // Compares with the text taken when the box got the focus: passing through an unchanged or
    // empty box runs no lookup and keeps what was edited in the other boxes.
    connect(vCard, &ValidateOnLeave::validate, this, [this](bool&) {
        if (txtHCardNo->text() != cardAtFocus_ && !txtHCardNo->text().isEmpty())
            lookUpCard();
    });
    connect(vCard, &ValidateOnLeave::lostFocus, this, [this] { cardAtFocus_.clear(); });
    connect(txtHCardNo, &QLineEdit::returnPressed, this, [this] {
        // Enter on an unchanged number keeps the patient's fields as they were edited.
        if (txtHCardNo->text().isEmpty() || txtHCardNo->text() == cardAtFocus_)
            return;
        // Must be set before the lookup. LoadPatient moves the focus to CmdRegister, which makes
        // the card box validate. With the new number already noted, that validation sees no change
        // and does not load the patient a second time.
        cardAtFocus_ = txtHCardNo->text();
        lookUpCard();
    });

    auto* vId = new ValidateOnLeave(txtPatientID);
    hintOn(vId, QStringLiteral("请输入病人住院号"), true);
    connect(vId, &ValidateOnLeave::gotFocus, this, [this] {
        OptMod1->setValueQuietly(true);
        patientAtFocus_ = txtPatientID->text();
        txtPatientID->selectAll();
    });
    // The same rule as for the card box. The ID is looked up on leaving, when it differs from the
    // text at entry and is not empty.
    connect(vId, &ValidateOnLeave::validate, this, [this](bool&) {
        if (txtPatientID->text() != patientAtFocus_ && !txtPatientID->text().isEmpty())
            lookUpPatientId();
    });
    connect(vId, &ValidateOnLeave::lostFocus, this, [this] { patientAtFocus_.clear(); });

    auto* vAge = new ValidateOnLeave(txtAge);
    hintOn(vAge, QStringLiteral("请输入病人年龄"), true);
    connect(vAge, &ValidateOnLeave::gotFocus, this, [this] { ageAtFocus_ = rt::Trim(txtAge->text()); });
    // Refuses an empty or non-numeric age by setting cancel.
    connect(vAge, &ValidateOnLeave::validate, this, [this](bool& cancel) {
        const QString text = rt::Trim(txtAge->text());
        if (text.isEmpty() || !rt::IsNumeric(text))
            cancel = true;
        // The tag holds the age that is saved, and it follows the box when the text was changed or
        // was empty at entry. An unchanged age keeps the tag that LoadPatient computed. Typing 45
        // over 44 sets the tag to "45".
        if (!(text == ageAtFocus_ && !ageAtFocus_.isEmpty()))
            txtAge->setProperty("Tag", rt::CStr(rt::Val(text)));
    });

    for (auto [box, text] : {std::pair<QWidget*, QString>{txtName, QStringLiteral("请输入病人姓名")},
                             {TxtInsuranceNo, QStringLiteral("请输入医保号")},
                             {TxtSympton, QStringLiteral("请输入症状描述")}})
        hintOn(new ValidateOnLeave(box), text, true);
    hintOn(new ValidateOnLeave(txtUnitName), QStringLiteral("请输入单位拼音输入码！"), false);
    for (QWidget* box : std::initializer_list<QWidget*>{CmbSex, cmbMediCare, CmbChargeType, cboOccupation})
        hintOn(new ValidateOnLeave(box), QString(), true);

    // Only a click by the user moves the focus. An option set from code must not pull it to the
    // card box while another control is in use.
    connect(OptMod0, &OptionButton::optionClick, this, [this](bool byUser) {
        if (byUser)
            txtHCardNo->setFocus();
    });
    txtPatientID->installEventFilter(this);
    connect(cmdRegist, &QPushButton::clicked, this, &FrmRegister::registerCard);
    connect(cmdDK, &QPushButton::clicked, this, &FrmRegister::readCard);
    connect(cmdClear, &QPushButton::clicked, this, &FrmRegister::clearScreen);
    connect(CmdRegister, &QPushButton::clicked, this, &FrmRegister::registerVisit);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);

    // Both options are marked manualOption in the table, so these two handlers keep them opposite
    // to each other. The cost label goes with the paid option. The quiet setter keeps one handler
    // from setting off the other.
    connect(optMFH, &OptionButton::optionClick, this, [this] {
        const bool free = optMFH->value();
        optPTH->setValueQuietly(!free);
        labCost->setVisible(!free);
    });
    connect(optPTH, &OptionButton::optionClick, this, [this] {
        const bool paid = optPTH->value();
        optMFH->setValueQuietly(!paid);
        labCost->setVisible(paid);
    });
    // Ticking the return visit selects the free option and hides the cost, and unticking goes back
    // to the paid one. registerVisit does not read this box; it takes effect there through optMFH.
    connect(ChkFirstVisit, &CheckBox::checkClick, this, [this] {
        const bool returnVisit = ChkFirstVisit->value() == 1;
        optMFH->setValueQuietly(returnVisit);
        optPTH->setValueQuietly(!returnVisit);
        labCost->setVisible(!returnVisit);
    });
}

// The fees must be loaded before setFeeDisplay, which chooses between the paid and the free option
// from feeTotal_.
void FrmRegister::loadForm()
{
    move(0, 0);
    OptMod1->show();
    txtPatientID->show();
    // The same box gets a different caption in the health-room edition, while LoadPatient fills it
    // from health_record_id in both.
    Label16->setText(glbPublic::gHealthRoomEdition ? QStringLiteral("军 衔:") : QStringLiteral("医保号:"));
    LoadLists();
    cmdRegist->show();
    fraVisit->show();
    LoadClinicFees();
    setFeeDisplay();
    loaded_ = true;
}

void FrmRegister::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    move(0, 0);
    setFixedSize(sizeHint());
}

void FrmRegister::keyPressEvent(QKeyEvent* event)
{
    // The form's own Enter acts only while no control has the focus; Escape does not close it.
    const int code = platform::desktop::keyCode(event);
    // Both keys end here. Passed on to QDialog, Enter would press a default button and Escape
    // would reject the dialog.
    if (code == platform::desktop::key::Return || code == platform::desktop::key::Escape) {
        if (!focusWidget())
            focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmRegister::hint(const QString& text) { LblInformation->setText(text); }

void FrmRegister::LoadLists()
{
    seams::OverrideCursor wait;
    RecordsetPtr rs;
    try {
        rs = callFinder(u"Quillet.Occupations", u"Find");
        // A null or closed result just leaves the occupations empty, since no check asks for an
        // occupation. The charge types below are treated more strictly.
        if (rs && rs->isOpen())
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                cboOccupation->addItem(textOf(*rs, u"occupation_Name"));
        closeQuietly(rs);
        cmbMediCare->addItems({QStringLiteral("区医保"), QStringLiteral("兵团医保"), QStringLiteral("市医保"),
                               QStringLiteral("其它")});
        rs = callFinder(u"Quillet.ChargeTypes", u"FindAll");
        // CheckRegistration demands a charge type, so without any in the dictionary no visit could
        // be saved. The user is told, and loading ends here.
        if (!hasRows(rs)) {
            closeQuietly(rs);
            // The wait cursor is given back before the box opens, otherwise the user would have to
            // answer it under an hourglass. The other methods with a wait cursor do the same
            // before their failure messages.
            wait.restore();
            seams::messageBox(this, seams::Icon::Critical, QStringLiteral("费用设置"), QStringLiteral("费别字典未设置！"));
            return;
        }
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            CmbChargeType->addItem(rt::CStr(rs->value(u"charge_type_name")));
        // The card file also stores "其他"; the list offers it so that such a patient loads.
        CmbSex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("其他")});
        closeQuietly(rs);
        noEntry(CmbSex);
        noEntry(CmbChargeType);
        noEntry(cboOccupation);
        noEntry(cmbMediCare);
    } catch (...) {
        wait.restore();
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Leaves the card box alone, because lookUpCard reads its number after this call. The patient ID
// box is emptied, so a lookup by ID has to copy its text first.
void FrmRegister::ClearPatientFields()
{
    for (QLineEdit* box : {txtPatientID, txtName, txtAge, txtIdentityNo, TxtInsuranceNo, txtUnitName, TxtSympton})
        box->clear();
    // The tag goes with the text: left behind, the previous patient's age would still be there to
    // be saved.
    txtAge->setProperty("Tag", QString());
    lblMzh->clear();
    for (QComboBox* box : {CmbSex, cboOccupation, CmbChargeType, cmbMediCare})
        noEntry(box);
    ChkFirstVisit->setValueQuietly(0);
    ChkMrProvided->setValueQuietly(0);
}

// Fills the form from the first row that the condition finds. The condition is SQL text starting
// with " and " and using the alias a, and the caller must have doubled the quotes in its value.
// Callers clear the patient boxes first, because columns that are not loaded are not reset here.
void FrmRegister::LoadPatient(const QString& condition)
{
    RecordsetPtr rs;
    try {
        auto connection = fennrow_core::RequireConnection();
        rs = RegistrationSql::patientsWithCards(*connection, condition);
        // With no match the method ends without a message, and the boxes stay as the caller
        // cleared them.
        if (!hasRows(rs)) {
            closeQuietly(rs);
            return;
        }
        rs->moveFirst();
        txtName->setText(rt::CStr(rs->value(u"Name")));
        // The person number goes into this label and into txtPatientID below. registerVisit takes
        // the label when the card search is selected.
        lblMzh->setText(rt::CStr(rs->value(u"PersonNo")));
        TxtInsuranceNo->setText(textOf(*rs, u"health_record_id"));
        txtIdentityNo->setText(textOf(*rs, u"ID_NO"));
        // A charge type the dictionary does not list is left unchosen.
        chooseEntry(CmbChargeType, textOf(*rs, u"charge_type"));
        const QString sex = textOf(*rs, u"Sex");
        // Unlike the charge type, a sex outside the list, an empty one included, ends the load.
        // The catch reports it; the name, numbers and charge type set above stay, while the
        // balance, age and patient ID are not filled.
        if (!chooseEntry(CmbSex, sex))
            throw platform::automation::Error(380, QStringLiteral("性别“") + sex + QStringLiteral("”不在性别列表中"),
                                              QStringLiteral("FrmRegister"));
        // Shown with two decimals, so 12.5 becomes 12.50. registerVisit reads the balance back
        // from this text.
        txtZHYE->setText(rt::Format(rt::CCur(rt::CStr(rs->value(u"PrepaymentsUse"))), QStringLiteral("0.00")));
        const QVariant birth = rs->value(u"BirthDay");
        // Without a usable birth date the age and its tag stay empty, and CheckRegistration then
        // demands that an age be typed.
        if (!birth.isNull() && birth.canConvert<QDateTime>() && birth.toDateTime().isValid()) {
            const QDateTime birthDay = birth.toDateTime();
            // The plain difference of the calendar years, without month and day: a birth on 31
            // December 2000 counts as 1 from 1 January 2001. This number goes into the tag and is
            // saved, while the box shows the text from GetAgeYears.
            const int years = QDate::currentDate().year() - birthDay.date().year();
            txtAge->setProperty("Tag", QString::number(years));
            // A question to the user and no refusal: loading goes on with the computed age. 0 and
            // 100 still pass without the message.
            if (years > 100 || years < 0)
                seams::messageBox(this, seams::Icon::Information, QStringLiteral("提示"),
                                  QStringLiteral("请确认病人的出生日期是否输入错误"));
            txtAge->setText(Common::GetAgeYears(birthDay));
        }
        txtPatientID->setText(rt::CStr(rs->value(u"PersonNo")));
        txtUnitName->setText(textOf(*rs, u"Unit"));
        // Keeps a number that was typed or read from a card. After a lookup by patient ID with an
        // empty card box, the record supplies the card number that CheckRegistration requires.
        if (txtHCardNo->text().isEmpty())
            txtHCardNo->setText(textOf(*rs, u"HCard_no"));
        rs->close();
        CmdRegister->setFocus();
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Can read the card box after the clearing because ClearPatientFields does not touch it. The
// doubled quotes keep a quote in the number from ending the SQL text.
void FrmRegister::lookUpCard()
{
    ClearPatientFields();
    LoadPatient(QStringLiteral(" and a.hcard_no='") + glbPublic::EscapeQuotes(txtHCardNo->text()) + u'\'');
}

void FrmRegister::lookUpPatientId()
{
    const QString id = txtPatientID->text();  // the clearing empties the box
    ClearPatientFields();
    LoadPatient(QStringLiteral(" and a.PersonNo='") + glbPublic::EscapeQuotes(id) + u'\'');
}

// The button has no effect unless gVisitCardType is exactly 1. A successful read leaves the number
// in modIC::gICCardNo, and the lookup is called directly. A failed read changes nothing on the
// form.
void FrmRegister::readCard()
{
    if (glbPublic::gVisitCardType != 1.0f)
        return;
    outpdata::WorkstationCardReader().beep(50);
    if (!modIC::ReadCardNumber())
        return;
    txtHCardNo->setText(modIC::gICCardNo);
    lookUpCard();
}

// F2 in the patient ID box opens the patient search. Returning true consumes the key, so the box
// does not see it as well.
bool FrmRegister::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPatientID && event->type() == QEvent::KeyPress &&
        platform::desktop::keyCode(static_cast<QKeyEvent*>(event)) == platform::desktop::key::F2) {
        searchPatient();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmRegister::searchPatient()
{
    auto* search = new frmMzPatientQuery(this);
    // Must be set before the dialog is shown: 1 makes it hand back the chosen row and close.
    search->TransferFrom = 1;
    seams::showModal(search);
    txtPatientID->setText(search->PatientId);
    // The result is read first, because the dialog takes PatientId with it. Without the delete,
    // each search would leave one more hidden child dialog alive until this form is destroyed.
    delete search;
    if (!txtPatientID->text().isEmpty()) {
        lookUpPatientId();
        patientAtFocus_ = txtPatientID->text();
    }
}

// Opens the card registration and takes over the number it leaves in HcardNo, copied before the
// dialog is deleted. The card search is selected, so that registerVisit uses the person number
// found through the new card. An empty number runs no lookup.
void FrmRegister::registerCard()
{
    auto* card = new frmInRegistCard(this);
    card->bFlag = true;
    seams::showModal(card);
    const QString number = card->HcardNo;
    delete card;
    OptMod0->setValueQuietly(true);
    txtHCardNo->setText(number);
    if (!number.isEmpty())
        lookUpCard();
}

void FrmRegister::clearScreen()
{
    for (QLineEdit* box : {txtName, txtAge, txtHCardNo, txtIdentityNo, TxtInsuranceNo, txtUnitName, TxtSympton})
        box->clear();
    txtAge->setProperty("Tag", QString());
    lblMzh->clear();
    for (QComboBox* box : {CmbSex, cboOccupation, CmbChargeType, cmbMediCare})
        noEntry(box);
    // Comes after the clearing, because the card box's gotFocus handler notes the current text. It
    // then notes the empty text, and a number typed next counts as changed.
    txtHCardNo->setFocus();
}

// ---- fees and saving ------------------------------------------------------------------------

RegistrationFeeArray FrmRegister::freeFeeRow()
{
    // One row at price zero with seven values in the order that BuildFeeArray uses: reckoning
    // class, item class, code, name, specification, price and a final 0. A change to that layout
    // must be made in both places.
    RegistrationFeeArray a;
    a.appendRow({QStringLiteral("H01"), QStringLiteral("Z"), QStringLiteral("110100001A"), QStringLiteral("挂号费"),
                 QStringLiteral("/"), QVariant::fromValue(rt::CCur(0.0)), 0});
    return a;
}

// Reads the fee items set for the workstation's clinic and has AddFeeRow price them one by one.
// Without a clinic ID it returns at once and leaves the grid and feeTotal_ as they are.
void FrmRegister::LoadClinicFees()
{
    if (glbPublic::gClinicId.isEmpty())
        return;
    seams::OverrideCursor wait;
    RecordsetPtr rs;
    try {
        rs = callFinder(u"Marvessa.ClinicPrice", u"Find", {rt::Trim(glbPublic::gClinicId)});
        if (!hasRows(rs)) {
            closeQuietly(rs);
            // Leaves just the heading row. BuildFeeArray takes fewer than two rows as having no
            // fees, which makes registerVisit refuse to save.
            vsFFeeDisp->setRows(1);
            wait.restore();
            seams::messageBox(this, seams::Icon::None, QString(), QStringLiteral("该号类的的费用项目未设置!"));
            return;
        }
        // Reset before the rows are added, since AddFeeRow adds to the total and a second load
        // would otherwise count the fees twice.
        feeTotal_ = rt::Currency{};
        // One row more than the items, for the heading: three items give four rows, and the items
        // go to rows 1 to 3.
        vsFFeeDisp->setRows(int(rs->recordCount()) + 1);
        int row = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            AddFeeRow(++row, rt::CStr(rs->value(u"Item_Class")), rt::CStr(rs->value(u"Item_Code")),
                      rt::CStr(rs->value(u"Item_Spec")));
        rs->close();
    } catch (...) {
        wait.restore();
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Looks up one item by class, code and specification, writes it into the given row and adds its
// price to feeTotal_. Errors are caught here, so one failing item does not stop LoadClinicFees
// from going on with the next.
void FrmRegister::AddFeeRow(int row, const QString& itemClass, const QString& itemCode, const QString& itemSpec)
{
    RecordsetPtr rs;
    try {
        rs = callFinder(u"Quillet.PriceLists", u"FindByCode",
                        {rt::Trim(itemClass), rt::Trim(itemCode), rt::Trim(itemSpec)});
        // The row is already counted in the grid, so it stays without data, and the total does not
        // include this item.
        if (!hasRows(rs)) {
            closeQuietly(rs);
            seams::messageBox(this, seams::Icon::None, QString(),
                              QStringLiteral("未找到该号类的的费用项目的价格信息!"));
            return;
        }
        rs->moveFirst();
        vsFFeeDisp->setTextMatrix(row, 0, QString());
        vsFFeeDisp->setTextMatrix(row, 1, rt::CStr(rs->value(u"item_class")));
        vsFFeeDisp->setTextMatrix(row, 3, rt::CStr(rs->value(u"item_code")));
        vsFFeeDisp->setTextMatrix(row, 4, rt::CStr(rs->value(u"item_Spec")));
        vsFFeeDisp->setTextMatrix(row, 2, rt::CStr(rs->value(u"item_name")));
        const QString price = rt::CStr(rs->value(u"Price"));
        vsFFeeDisp->setTextMatrix(row, 5, price);
        vsFFeeDisp->setTextMatrix(row, 6, rt::CStr(rs->value(u"Class_On_Reckoning")));
        feeTotal_ = feeTotal_ + rt::CCur(price);
        rs->close();
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Reads feeTotal_, so it must run after LoadClinicFees. A total other than zero selects the paid
// option under the clinic type's name; with items of 10 and 2.5 the label shows 12.50. A zero
// total hides the paid option and leaves the free one selected.
void FrmRegister::setFeeDisplay()
{
    if (feeTotal_ != rt::Currency{}) {
        optPTH->setText(glbPublic::gClinicType);
        optPTH->setValueQuietly(true);
        optMFH->setValueQuietly(false);
        labCost->setText(QStringLiteral("门诊诊查费：") + rt::Format(feeTotal_, QStringLiteral("0.00")) +
                         QStringLiteral("元"));
        labCost->show();
    } else {
        optPTH->hide();
        optMFH->setValueQuietly(true);
        labCost->hide();
    }
}

bool FrmRegister::CheckRegistration()
{
    // The tag is what gets saved, so it is checked along with the visible text: either one being
    // empty counts as no age.
    const QString ageTag = rt::Trim(txtAge->property("Tag").toString());
    struct Check {
        bool failed;
        const char16_t* message;
        QWidget* focus;
    };
    // The order decides which message the user sees, as only the first failure is reported. The
    // numeric test stands after the empty test, so a blank age asks for an age and not for a
    // number.
    const Check checks[] = {
        {rt::Trim(txtHCardNo->text()).isEmpty(), u"请输入就诊卡号！", txtHCardNo},
        {rt::Trim(txtName->text()).isEmpty(), u"请输入病人姓名！", txtName},
        {rt::Trim(CmbSex->currentText()).isEmpty(), u"请选择病人性别！", CmbSex},
        {ageTag.isEmpty() || rt::Trim(txtAge->text()).isEmpty(), u"请输入病人年龄(XX岁)！", txtAge},
        {!rt::IsNumeric(ageTag), u"请输入数值型数据！", txtAge},
        {rt::Trim(CmbChargeType->currentText()).isEmpty(), u"请选择费别！", CmbChargeType},
    };
    for (const Check& c : checks)
        if (c.failed) {
            seams::messageBox(this, seams::Icon::Information, kFormTitle, QString::fromUtf16(c.message));
            c.focus->setFocus();
            return false;
        }
    return true;
}

// Gives no value in two cases: the grid has no fee row, or reading a row failed and was reported
// here. registerVisit tells them apart by the row count.
std::optional<RegistrationFeeArray> FrmRegister::BuildFeeArray(bool paid)
{
    try {
        // Comes before the free case, so even a visit without charge needs a row below the
        // heading.
        if (vsFFeeDisp->rows() < 2)
            return std::nullopt;
        if (!paid)
            return freeFeeRow();
        RegistrationFeeArray a;
        for (int row = 1; row < vsFFeeDisp->rows(); ++row) {
            auto cell = [&](int col) { return rt::Trim(vsFFeeDisp->textMatrix(row, col)); };
            // The grid columns are taken in the order 6, 1, 3, 2, 4, 5, the same layout as
            // freeFeeRow. A price that does not convert throws and gives up the whole array, not
            // just its row.
            a.appendRow({cell(6), cell(1), cell(3), cell(2), cell(4), QVariant::fromValue(rt::CCur(cell(5))), 0});
        }
        return a;
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
        return std::nullopt;
    }
}

// Checks the boxes, settles the patient ID and whether the visit is charged, builds the fee rows
// and writes the visit. The form closes after a success; after a refusal or failure it stays open
// with its contents.
void FrmRegister::registerVisit()
{
    seams::OverrideCursor wait;
    try {
        if (!CheckRegistration())
            return;
        // After a card search the person number in the label counts, even if the ID box differs.
        // In other cases, or when the label is empty, the text of the ID box is used.
        const QString patientId =
            !lblMzh->text().isEmpty() && OptMod0->value() ? lblMzh->text() : txtPatientID->text();
        // A visit is charged only when gOneCardMode is exactly 3 and the free option is off. In
        // other modes the zero-price row and the free type are written, whatever option is
        // selected.
        const bool paid = glbPublic::gOneCardMode == 3.0f && !optMFH->value();
        std::optional<RegistrationFeeArray> fees;
        QString clinicType;
        if (paid) {
            const rt::Currency balance = rt::CCur(txtZHYE->text());
            // A balance equal to the fee is enough: with a total of 12.50, a balance of 12.50 goes
            // on and 12.49 is refused before anything is written.
            if (balance < feeTotal_) {
                wait.restore();
                seams::messageBox(this, seams::Icon::Critical, kWriterTitle,
                                  QStringLiteral("账户余额不能小于扣费金额，请充值。"));
                return;
            }
            fees = BuildFeeArray(true);
            clinicType = glbPublic::gClinicType;
        } else {
            fees = BuildFeeArray(false);
            clinicType = kFree;
        }
        if (!fees) {
            // No fee row: nothing can be written. A fee row that could not be read has been
            // reported by BuildFeeArray already.
            if (vsFFeeDisp->rows() < 2)
                throw rt::ConversionError(rt::ConversionError::TypeMismatch);
            return;
        }
        const QString card = rt::Trim(txtHCardNo->text());
        // The age comes from the tag and not from the box, whose text may be worded differently.
        // The card number is passed for two parameters.
        registNo_ = ClsClinic().InsertClinicMasterIC(
            rt::Trim(patientId), rt::Trim(txtName->text()), rt::Trim(CmbSex->currentText()),
            rt::Trim(txtAge->property("Tag").toString()), rt::Trim(CmbChargeType->currentText()),
            rt::Trim(txtUnitName->text()), card, card, clinicType, QVariant::fromValue(*fees));
        wait.restore();
        // A blank registration number is the sign that the write failed without an exception.
        if (!rt::Trim(registNo_).isEmpty()) {
            seams::messageBox(this, seams::Icon::Information, kWriterTitle, QStringLiteral("挂号成功!"));
            accept();
        } else {
            seams::messageBox(this, seams::Icon::Critical, kWriterTitle, QStringLiteral("挂号失败"));
        }
    } catch (...) {
        wait.restore();
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

namespace Registration {

// Registers a factory and not a form: a call of it constructs a new FrmRegister without a parent,
// so the lists and fees are read again for that form.
void RegisterForms()
{
    Forms::registerForm(QStringLiteral("FrmRegister"), [] { return new FrmRegister; });
}

}  // namespace Registration
