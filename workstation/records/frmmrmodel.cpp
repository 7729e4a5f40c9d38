/*
 * Maintains the outpatient record templates: a list on the left, the fields of the chosen template
 * on the right, and buttons to add, change, delete and save. While the user browses, a row change
 * loads its template through ShowTemplate, which also sets ModelId and ModelLoginId, the identity
 * the commands check and act on. CmdAdd_Click and CmdEdit_Click set EditState, which stops the
 * list from loading over the typed fields until cmdSave_Click has stored them. Saving gathers the
 * fields in writerValues, in the order of writerColumns, and then updates the list row without
 * reloading the list. ShownRow keeps the grid's signals from loading the shown row again.
 */
#include "workstation/records/frmmrmodel.h"

#include "platform/data/connection.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/data/clsmedrec.h"
#include "workstation/records/recordfields.h"
#include "workstation/records/recordssql.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace Records {

using platform::desktop::Form;
using platform::desktop::FormRow;
using platform::desktop::Grid;
using platform::desktop::Kind;
using platform::desktop::OptionButton;
using platform::desktop::ValidateOnLeave;
using platform::runtime::Trim;
namespace seams = platform::seams;

namespace {

// Design sizes of the fixed parts, in twips.
constexpr int kLeftWidth = 3585;
constexpr int kBtnHeight = 800;
constexpr int kPropertyHeight = 900;
// The record area starts right under this strip: ArrangeControls puts the strip at 30 and the
// scroll area at 480 + 30 = 510.
constexpr int kBoxHeight = 480;
constexpr int kClassHeight = 240;

// The writer's columns, in the order of its arguments.
const QStringList& writerColumns()
{
    // Position i here must stay position i in writerValues and in the v[i] arguments of
    // cmdSave_Click, for example 11 for the first diagnosis and 31 for the memo. A column added in
    // one place only would make storedAs compare the wrong pairs and take a good update for a
    // failed one.
    static const QStringList columns = {
        "model_code", "model_name", "dept_code", "creater", "login_id", "property", "patiend_talk", "exam_see",
        "exam_result", "diagnosis_code", "diagnosis_code2", "diagnosis", "diag_code1", "diag_code2", "diagnos1",
        "diag_codet1", "diag_codet2", "diagnos2", "other", "dispose", "input_code", "jws", "hys", "yjs", "gms",
        "jzs", "hunys", "xbs", "jiany", "cn_diag", "cn_diagCode", "memo"};
    return columns;
}

QString escape(const QString& s) { return glbPublic::EscapeQuotes(s); }

int twX(double px, const QWidget* w) { return int(platform::desktop::pixelsToTwipsX(px, w)); }
int twY(double px, const QWidget* w) { return int(platform::desktop::pixelsToTwipsY(px, w)); }

// The list of templates, their sharing, the buttons and the template's name line; placed by
// ArrangeControls where no place is given.
constexpr FormRow kListRows[] = {
    {"FrameList", Kind::Frame},
    {"lblClass", Kind::Label, "模板列表", 0, 0, 0, 0, "FrameList"},
    {"vsFm", Kind::Grid, "", 0, 0, 0, 0, "FrameList"},
    {"frameProperty", Kind::Frame, "共享属性"},
    {"opt1", Kind::Option, "全院共享", 120, 240, 1500, 300, "frameProperty"},
    {"opt2", Kind::Option, "全科共享", 1800, 240, 1500, 300, "frameProperty"},
    {"opt3", Kind::Option, "仅供本人", 120, 560, 1500, 300, "frameProperty"},
    {"Opt0", Kind::Option, "禁止使用", 1800, 560, 1500, 300, "frameProperty"},
    {"picBtn", Kind::Panel},
    {"CmdAdd", Kind::Button, "增加(&A)", 600, 30, 1020, 345, "picBtn"},
    {"CmdEdit", Kind::Button, "修改(&M)", 1900, 30, 1020, 345, "picBtn"},
    {"cmdDel", Kind::Button, "删除(&D)", 600, 420, 1020, 345, "picBtn"},
    {"cmdSave", Kind::Button, "保存(&S)", 1900, 420, 1020, 345, "picBtn"},
    {"picBox", Kind::Panel},
    {"", Kind::Label, "模板名称:", 60, 90, 1000, 300, "picBox"},
    {"txtMdName", Kind::TextBox, "", 1080, 60, 2760, 330, "picBox"},
    {"", Kind::Label, "输入码:", 4000, 90, 800, 300, "picBox"},
    {"txtInputCode", Kind::TextBox, "", 4800, 60, 1050, 330, "picBox"},
    {"", Kind::Label, "编码:", 6000, 90, 600, 300, "picBox"},
    {"txtMdNo", Kind::TextBox, "", 6600, 60, 915, 330, "picBox"},
};

// The record's fields, each behind its caption, in the record's font.
constexpr platform::desktop::Props kCaption{.align = int(Qt::AlignRight | Qt::AlignVCenter)};
constexpr platform::desktop::Props kRecordFont{.fontFamily = "宋体", .fontPoints = 12};
// Places are twips inside FrameLR. As given here the fields reach 14055 to the right (1530 +
// 12525) and 7020 down (6240 + 780), more than the record area has in a window of the design size,
// which is why the frame sits in a scroll area.
constexpr FormRow kRecordRows[] = {
    {"FrameLR", Kind::Frame, "病历内容:"},
    {"labBox", Kind::Panel, "", 0, 0, 0, 0, "FrameLR", {.style = "#labBox { border: 1px solid gray; }"}},
    {"", Kind::Label, "【病人主诉】", 430, 280, 1080, 300, "FrameLR", kCaption},
    {"txtPatientTalk", Kind::Memo, "", 1530, 240, 10680, 930, "FrameLR", kRecordFont},
    {"", Kind::Label, "【既 往 史】", 430, 1266, 1080, 300, "FrameLR", kCaption},
    {"txtJws", Kind::Memo, "", 1530, 1226, 8580, 375, "FrameLR",
      {.tip = "填写既往史", .fontFamily = "宋体", .fontPoints = 12}},
    {"", Kind::Label, "【婚育史】", 10300, 1266, 1080, 300, "FrameLR", kCaption},
    {"TxtHys", Kind::Memo, "", 11400, 1226, 2610, 375, "FrameLR",
      {.tip = "填写婚育史", .fontFamily = "宋体", .fontPoints = 12}},
    {"", Kind::Label, "【月 经 史】", 430, 1697, 1080, 300, "FrameLR", kCaption},
    {"TxtYjs", Kind::Memo, "", 1530, 1657, 2850, 375, "FrameLR",
      {.tip = "填写月经史", .fontFamily = "宋体", .fontPoints = 12}},
    {"", Kind::Label, "【过敏史】", 4750, 1697, 1080, 300, "FrameLR", kCaption},
    {"txtGmS", Kind::Memo, "", 5850, 1657, 2520, 375, "FrameLR",
      {.tip = "填写过敏史", .fontFamily = "宋体", .fontPoints = 12}},
    {"", Kind::Label, "【家族史】", 8500, 1697, 1080, 300, "FrameLR", kCaption},
    {"txtJzs", Kind::Memo, "", 9600, 1657, 2100, 375, "FrameLR",
      {.tip = "填写家族史", .fontFamily = "宋体", .fontPoints = 12}},
    {"", Kind::Label, "【婚姻】", 11800, 1697, 875, 300, "FrameLR"},
    {"CobHy", Kind::ComboBox, "", 12675, 1657, 1335, 375, "FrameLR",
      {.editable = true, .fontFamily = "宋体", .fontPoints = 12}},
    {"", Kind::Label, "【现 病 史】", 430, 2128, 1080, 300, "FrameLR", kCaption},
    {"txtXbS", Kind::Memo, "", 1530, 2088, 6120, 870, "FrameLR", kRecordFont},
    {"", Kind::Label, "【查体】", 7810, 2128, 1080, 300, "FrameLR", kCaption},
    {"txtExamSee", Kind::Memo, "", 8910, 2088, 5130, 870, "FrameLR", kRecordFont},
    {"", Kind::Label, "【辅助检查】", 430, 3054, 1080, 300, "FrameLR", kCaption},
    {"txtExamResult", Kind::Memo, "", 1530, 3014, 6120, 870, "FrameLR", kRecordFont},
    {"", Kind::Label, "【建议】", 7810, 3054, 1080, 300, "FrameLR", kCaption},
    {"txtJY", Kind::Memo, "", 8910, 3014, 5130, 870, "FrameLR", kRecordFont},
    {"", Kind::Label, "【中医诊断】", 430, 3980, 1080, 300, "FrameLR", kCaption},
    {"txtCnDiag", Kind::TextBox, "", 1530, 3940, 3570, 375, "FrameLR", kRecordFont},
    {"", Kind::Label, "【初步诊断】", 430, 4411, 1080, 300, "FrameLR", kCaption},
    {"txtDiagnosis", Kind::TextBox, "", 1530, 4371, 3570, 375, "FrameLR", kRecordFont},
    {"", Kind::Label, "【诊断2】", 5320, 4411, 1080, 300, "FrameLR", kCaption},
    {"TxtDiag2", Kind::TextBox, "", 6420, 4371, 3570, 375, "FrameLR", kRecordFont},
    {"", Kind::Label, "【诊断3】", 10090, 4411, 1080, 300, "FrameLR", kCaption},
    {"txtDiag3", Kind::TextBox, "", 11190, 4371, 2850, 375, "FrameLR", kRecordFont},
    {"", Kind::Label, "【处理意见】", 430, 4842, 1080, 300, "FrameLR", kCaption},
    {"txtDispose", Kind::Memo, "", 1530, 4802, 12525, 1380, "FrameLR", kRecordFont},
    {"", Kind::Label, "【备    注】", 430, 6280, 1080, 300, "FrameLR", kCaption},
    {"txtMemo", Kind::Memo, "", 1530, 6240, 12525, 780, "FrameLR", kRecordFont},
};

}  // namespace

frmMrModel::frmMrModel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMrModel"));
    setWindowTitle(QStringLiteral("门诊病历模板"));
    // Closing the window deletes it, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    // Opening: each step goes on past an error of the one before.
    resize(platform::desktop::twipsToPixelsX(10925, this), platform::desktop::twipsToPixelsY(7695, this));
    setWindowState(windowState() | Qt::WindowMaximized);
    // Only the controls are switched here. EditState itself stays empty while browsing and never
    // holds "LOCATE".
    SetEditState(QStringLiteral("LOCATE"));
    try {
        InitTemplateGrid();
    } catch (...) {
        // the opening goes on with the grid as it stands
    }
    LoadTemplateList();
}

void frmMrModel::buildControls()
{
    Form f(this, kListRows);
    f.bind({{FrameList, "FrameList"}, {lblClass, "lblClass"}, {vsFm, "vsFm"}, {frameProperty, "frameProperty"},
            {opt1, "opt1"}, {opt2, "opt2"}, {opt3, "opt3"}, {Opt0, "Opt0"}, {picBtn, "picBtn"}, {CmdAdd, "CmdAdd"},
            {CmdEdit, "CmdEdit"}, {cmdDel, "cmdDel"}, {cmdSave, "cmdSave"}, {picBox, "picBox"},
            {txtMdName, "txtMdName"}, {txtInputCode, "txtInputCode"}, {txtMdNo, "txtMdNo"}});
    txtInputCode->setValidator(new TypedLengthLimit(txtInputCode, 8));

    lrScroll = new QScrollArea(this);
    lrScroll->setObjectName(QStringLiteral("lrScroll"));
    lrScroll->setFrameShape(QFrame::NoFrame);
    // ArrangeControls sets the size of the frame. If the scroll area resized it instead, the frame
    // could be squeezed below its fields and the scroll bars would not appear when they are
    // needed.
    lrScroll->setWidgetResizable(false);
    f.add(kRecordRows);
    f.bind({{FrameLR, "FrameLR"}, {labBox, "labBox"}, {txtPatientTalk, "txtPatientTalk"}, {txtJws, "txtJws"},
            {TxtHys, "TxtHys"}, {TxtYjs, "TxtYjs"}, {txtGmS, "txtGmS"}, {txtJzs, "txtJzs"}, {CobHy, "CobHy"},
            {txtXbS, "txtXbS"}, {txtExamSee, "txtExamSee"}, {txtExamResult, "txtExamResult"}, {txtJY, "txtJY"},
            {txtCnDiag, "txtCnDiag"}, {txtDiagnosis, "txtDiagnosis"}, {TxtDiag2, "TxtDiag2"}, {txtDiag3, "txtDiag3"},
            {txtDispose, "txtDispose"}, {txtMemo, "txtMemo"}});
    CobHy->addItems(maritalStatuses());
    CobHy->setCurrentIndex(-1);
    // The bordered panel spans nearly the whole frame and shares its parent with the fields. It
    // must stay lowest in the stack, or it would cover them and take their clicks.
    labBox->lower();
    // The scroll area takes over the frame as its child, so the frame's fields have to be bound
    // and set up through their pointers and not through their place in the window.
    lrScroll->setWidget(FrameLR);

    connect(CmdAdd, &QPushButton::clicked, this, &frmMrModel::CmdAdd_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &frmMrModel::CmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMrModel::cmdSave_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmMrModel::cmdDel_Click);
    connect(vsFm, &Grid::rowColChange, this, &frmMrModel::vsFm_RowColChange);
    connect(vsFm, &Grid::dblClick, this, &frmMrModel::vsFm_DblClick);
    // This refuses editing even if InitTemplateGrid fails before it reaches its own setting, an
    // error the constructor passes over.
    connect(vsFm, &Grid::beforeEdit, this, [](int, int, bool& cancel) { cancel = true; });

    auto* name = new ValidateOnLeave(txtMdName);
    // The name at focus lets txtMdName_Validate tell a changed name from a mere pass through the
    // box.
    connect(name, &ValidateOnLeave::gotFocus, this, [this] { NameAtFocus = txtMdName->text(); });
    connect(name, &ValidateOnLeave::validate, this, [this](bool&) { txtMdName_Validate(); });
    // The four diagnosis boxes share FocusText. That works because only one box has the focus at a
    // time and each sets the text anew when it gets it.
    for (QLineEdit* box : {txtDiagnosis, TxtDiag2, txtDiag3, txtCnDiag}) {
        auto* leave = new ValidateOnLeave(box);
        connect(leave, &ValidateOnLeave::gotFocus, this, [this, box] { FocusText = box->text(); });
        connect(leave, &ValidateOnLeave::validate, this, [this, box](bool& cancel) { Diagnosis_Validate(box, cancel); });
        new platform::desktop::EnterAsTab(box);
    }
}

void frmMrModel::InitTemplateGrid()
{
    vsFm->setFixedRows(1);
    vsFm->setFixedCols(0);
    vsFm->setEditable(Grid::Editable::None);
    vsFm->setFormatString(QStringLiteral("ID|<模板名称|<医生|<所属科室|Login|权"));
    vsFm->setRows(1);
    vsFm->setColWidth(1, 1500);
    vsFm->setColWidth(2, 700);
    vsFm->setColWidth(3, 1000);
    // The hidden columns still carry data: 0 the template's id, 4 the login of its creator and 5
    // the letter of its sharing. Code that loads, deletes or double-clicks a row reads them back,
    // so the column order must not change.
    for (int c : {0, 4, 5})
        vsFm->setColHidden(c, true);
    vsFm->setCellAlignment(0, 0, 0, 3, Qt::AlignCenter);
}

void frmMrModel::LoadTemplateList()
{
    try {
        // Unlike the picker's rule, this one shows users their own templates whatever the
        // Property, 0 included. A template that its creator has barred from use therefore stays in
        // this list and can be opened for use again.
        const QString condition = QStringLiteral(" Property = 1 or (property =2 and dept_Code = '") +
                                  escape(glbPublic::gUserDeptCode) +
                                  QStringLiteral("') or (login_id = '") + escape(glbPublic::gLoginId) +
                                  QStringLiteral("')");
        const auto rs = glbPublic::SelectMrModels(condition);
        vsFm->setRows(1);
        if (!rs)
            return;  // reported by the query
        for (; !rs->eof(); rs->moveNext()) {
            const int r = vsFm->rows();
            vsFm->setRows(r + 1);
            vsFm->setTextMatrix(r, 0, fieldText(*rs, "model_id"));
            vsFm->setTextMatrix(r, 1, fieldText(*rs, "model_name"));
            vsFm->setTextMatrix(r, 2, fieldText(*rs, "Creater"));
            vsFm->setTextMatrix(r, 3, glbPublic::GetDeptName(fieldText(*rs, "dept_Code")));
            vsFm->setTextMatrix(r, 4, fieldText(*rs, "login_id"));
            // A missing Property becomes -1, so that it is not mistaken for 0, the value of a
            // barred template.
            MarkShareProperty(r, rs->isNull(u"Property") ? -1 : rs->value(u"Property").toInt());
        }
        rs->close();
        if (vsFm->rows() > 1) {
            // ShownRow is set before setRow so that vsFm_RowColChange finds the row already shown
            // and does not query it a second time. The direct call below then loads the template
            // once.
            ShownRow = 1;
            vsFm->setRow(1);
            ShowTemplate(vsFm->textMatrix(1, 0).toInt());
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmMrModel::ShowTemplate(qint32 modelId)
{
    try {
        const auto rs = glbPublic::SelectMrModels(QStringLiteral("  model_id =") + QString::number(modelId));
        if (!rs)
            return;
        // If the template is gone, for example deleted at another workstation, the fields are
        // emptied and ModelId becomes 0, so nothing of the earlier template can be edited or
        // deleted from here.
        if (rs->eof()) {
            ClearTemplateFields();
            return;
        }
        auto s = [&](const char* name) { return fieldText(*rs, QLatin1String(name)); };
        txtMdName->setText(s("model_name"));
        txtMdNo->setText(s("model_code"));
        txtInputCode->setText(s("input_code"));
        txtPatientTalk->setPlainText(s("patiend_talk"));
        txtExamSee->setPlainText(s("Exam_See"));
        txtExamResult->setPlainText(s("Exam_Result"));
        // The column names mislead: diagnosis_code and diagnosis_code2 are the two codes of the
        // first diagnosis, diag_code1 and diag_code2 those of the second (diagnos1), and
        // diag_codet1 and diag_codet2 those of the third (diagnos2).
        setDiagnosis(txtDiagnosis, s("Diagnosis"), s("diagnosis_code"), s("Diagnosis_code2"));
        setDiagnosis(TxtDiag2, s("diagnos1"), s("Diag_Code1"), s("Diag_code2"));
        setDiagnosis(txtDiag3, s("Diagnos2"), s("Diag_codet1"), s("Diag_codeT2"));
        txtDispose->setPlainText(s("Dispose"));
        txtJws->setPlainText(s("Jws"));
        TxtHys->setPlainText(s("Hys"));
        TxtYjs->setPlainText(s("Yjs"));
        txtGmS->setPlainText(s("Gms"));
        txtJzs->setPlainText(s("Jzs"));
        setComboText(CobHy, s("Hunys"));
        txtXbS->setPlainText(s("Xbs"));
        txtJY->setPlainText(s("Jiany"));
        txtMemo->setPlainText(s("Memo"));
        // The Chinese diagnosis has a single code column, which fills both codes of the box.
        // writerValues stores only the first of them.
        setDiagnosis(txtCnDiag, s("cn_diag"), s("cn_diagcode"), s("cn_diagcode"));
        const int property = rs->isNull(u"Property") ? -1 : rs->value(u"Property").toInt();
        OptionButton* options[] = {Opt0, opt1, opt2, opt3};
        // Buttons in an exclusive group cannot all be unchecked. Exclusion is off while the states
        // are set, so that a Property of -1, which matches no index, leaves all four empty and not
        // the choice of the template shown before. The array is ordered so that the index equals
        // the Property value.
        for (int i = 0; i < 4; ++i)
            options[i]->setAutoExclusive(false);
        for (int i = 0; i < 4; ++i)
            options[i]->setChecked(i == property);
        for (int i = 0; i < 4; ++i)
            options[i]->setAutoExclusive(true);
        // From here on CmdEdit_Click, cmdSave_Click and cmdDel_Click work on this template, and
        // its login decides whether the user may change it.
        ModelId = rs->value(u"model_id").toInt();
        ModelLoginId = s("login_id");
        rs->close();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmMrModel::MarkShareProperty(int row, int property)
{
    const QColor color = shareColor(property);
    // Without a valid colour for the value the row keeps the colour it has; the letter is written
    // in either case.
    if (color.isValid())
        vsFm->setCellForeColor(row, 0, row, 5, color);
    vsFm->setTextMatrix(row, 5, shareLetter(property));
}

// Switches the controls only. "LOCATE" opens the list commands and locks the fields, and any other
// text does the reverse. The list itself stays enabled, which is why vsFm_RowColChange has to
// check EditState, a separate member that the callers set themselves.
void frmMrModel::SetEditState(const QString& state)
{
    const bool browsing = state == u"LOCATE";
    CmdAdd->setEnabled(browsing);
    CmdEdit->setEnabled(browsing);
    cmdDel->setEnabled(browsing);
    cmdSave->setEnabled(!browsing);
    frameProperty->setEnabled(!browsing);
    FrameLR->setEnabled(!browsing);
    picBox->setEnabled(!browsing);
}

void frmMrModel::ClearTemplateFields()
{
    for (QLineEdit* box : {txtMdName, txtMdNo, txtInputCode})
        box->clear();
    for (QPlainTextEdit* box : {txtPatientTalk, txtJws, TxtHys, TxtYjs, txtGmS, txtJzs, txtXbS, txtExamSee,
                                txtExamResult, txtJY, txtDispose, txtMemo})
        box->clear();
    // The boxes are emptied through setDiagnosis so that the codes kept with them go together with
    // the text.
    for (QLineEdit* box : {txtCnDiag, txtDiagnosis, TxtDiag2, txtDiag3})
        setDiagnosis(box, {}, {}, {});
    CobHy->setCurrentIndex(-1);
    // The combo box is editable, so a status typed by hand may be no item of its list and has to
    // be emptied as text too.
    CobHy->setEditText(QString());
    // A new template starts as private to its creator (3) until another sharing is chosen.
    opt3->setChecked(true);
    // With no id and no login the ownership checks refuse to edit or delete until a template is
    // loaded or saved.
    ModelId = 0;
    ModelLoginId.clear();
}

void frmMrModel::ArrangeControls()
{
    const int H = twY(height(), this), W = twX(width(), this);
    if (H <= 0 || W <= 0)
        return;
    // The left column is stacked from the bottom. With H = 7695 the buttons start at 6895, the
    // sharing box at 5990 and ends at 6890, and the list frame is 5985 high, which leaves gaps of
    // 5 twips. The max with 0 keeps a very low window from giving negative heights.
    placeTwips(picBtn, 0, H - kBtnHeight, kLeftWidth, kBtnHeight);
    placeTwips(frameProperty, 0, H - kBtnHeight - kPropertyHeight - 5, kLeftWidth, kPropertyHeight);
    const int listHeight = std::max(0, H - kBtnHeight - kPropertyHeight - 10);
    placeTwips(FrameList, 0, 0, kLeftWidth, listHeight);
    placeTwips(lblClass, 60, 200, 1500, kClassHeight);
    placeTwips(vsFm, 60, 200 + kClassHeight + 40, kLeftWidth - 120, std::max(0, listHeight - kClassHeight - 160 - 280));
    // The buttons' and sharing's boxes as much higher as their texts grew them at our font,
    // the list above them as much lower; the list's caption as high as its text.
    using platform::desktop::grownBy;
    const int btnGrown = grownBy(picBtn).height(), propertyGrown = grownBy(frameProperty).height();
    const int classGrown = std::max(0, platform::desktop::heightForText(lblClass) - lblClass->height());
    // The growth is applied to places just set from the design sizes, so repeated resizing does
    // not add it up. If the buttons grew by 6 pixels and the sharing box by 4, the buttons' top
    // rises by 6, the sharing box's bottom by 6 and its top by 10, and the list's bottom rises by
    // 10.
    picBtn->setGeometry(picBtn->geometry().adjusted(0, -btnGrown, 0, 0));
    frameProperty->setGeometry(frameProperty->geometry().adjusted(0, -btnGrown - propertyGrown, 0, -btnGrown));
    FrameList->setGeometry(FrameList->geometry().adjusted(0, 0, 0, -btnGrown - propertyGrown));
    lblClass->setGeometry(lblClass->geometry().adjusted(0, 0, 0, classGrown));
    vsFm->setGeometry(vsFm->geometry().adjusted(0, classGrown, 0, -btnGrown - propertyGrown));
    placeTwips(picBox, kLeftWidth + 50, 30, std::max(0, W - kLeftWidth - 70), kBoxHeight);
    const int lrWidth = std::max(0, W - kLeftWidth - 70), lrHeight = std::max(0, H - kBoxHeight - 30);
    placeTwips(lrScroll, kLeftWidth + 50, kBoxHeight + 30, lrWidth, lrHeight);
    // The frame as big as the room it has, and never smaller than its fields.
    QRect fields;
    // labBox is left out because its size follows from the frame's. Its right edge lies 30 twips
    // inside the frame, so with the margin of 120 it would ask for a frame 90 twips wider at every
    // resize, and the frame would keep growing.
    for (QWidget* w : FrameLR->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != labBox)
            fields |= w->geometry();
    const int margin = platform::desktop::twipsToPixelsX(120, this);
    // QRect::right and bottom name the last pixel inside the rectangle, hence the + 1 to get the
    // extent.
    FrameLR->resize(std::max(lrScroll->width(), fields.right() + 1 + margin),
                    std::max(lrScroll->height(), fields.bottom() + 1 + margin));
    const int frameW = twX(FrameLR->width(), this), frameH = twY(FrameLR->height(), this);
    // The border panel keeps 30 twips from the left, right and bottom edges and 180 from the top,
    // where the frame's title is: 210 is 180 + 30.
    placeTwips(labBox, 30, 180, std::max(0, frameW - 60), std::max(0, frameH - 210));
}

void frmMrModel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void frmMrModel::CmdAdd_Click()
{
    SetEditState(QStringLiteral("NEW"));
    // This member steers cmdSave_Click and holds back the list, while the "NEW" above only opens
    // the controls.
    EditState = QStringLiteral("ADD");
    ClearTemplateFields();
}

void frmMrModel::CmdEdit_Click()
{
    // The test for an empty login is needed because two empty logins would compare as equal and
    // let the edit through with no template loaded.
    if (glbPublic::gLoginId != ModelLoginId || ModelLoginId.isEmpty()) {
        seams::messageBox(this, seams::Icon::Critical, QStringLiteral("警告"), QStringLiteral("只能修改自已创建的模板!"));
        return;
    }
    EditState = QStringLiteral("EDIT");
    SetEditState(QStringLiteral("EDIT"));
}

int frmMrModel::shareProperty() const
{
    if (opt1->isChecked())
        return 1;
    if (opt2->isChecked())
        return 2;
    if (opt3->isChecked())
        return 3;
    // The result is 0 for the barred option and also when no option is checked.
    return 0;
}

QStringList frmMrModel::writerValues() const
{
    using glbPublic::gLoginId;
    using glbPublic::gUserDeptCode;
    using glbPublic::gUserName;
    // The order is that of writerColumns. Department, name and login are those of the current
    // user, so an edit passes the user's present department and not the one stored before. The
    // empty value at position 18 stands for the column "other", which has no field in this window.
    return {Trim(txtMdNo->text()), Trim(txtMdName->text()), Trim(gUserDeptCode), Trim(gUserName), Trim(gLoginId),
            QString::number(shareProperty()), Trim(txtPatientTalk->toPlainText()), Trim(txtExamSee->toPlainText()),
            Trim(txtExamResult->toPlainText()), Trim(code1Of(txtDiagnosis)), Trim(code2Of(txtDiagnosis)),
            Trim(txtDiagnosis->text()), Trim(code1Of(TxtDiag2)), Trim(code2Of(TxtDiag2)), Trim(TxtDiag2->text()),
            Trim(code1Of(txtDiag3)), Trim(code2Of(txtDiag3)), Trim(txtDiag3->text()), QString(),
            Trim(txtDispose->toPlainText()), Trim(txtInputCode->text()), txtJws->toPlainText(),
            TxtHys->toPlainText(), TxtYjs->toPlainText(), txtGmS->toPlainText(), txtJzs->toPlainText(),
            CobHy->currentText(), txtXbS->toPlainText(), txtJY->toPlainText(), txtCnDiag->text(),
            code1Of(txtCnDiag), txtMemo->toPlainText()};
}

// The template writer tells nothing of an update: the row read back shows whether it took.
bool frmMrModel::storedAs(qint32 modelId, const QStringList& values) const
{
    const auto rs = glbPublic::SelectMrModels(QStringLiteral("  model_id =") + QString::number(modelId));
    if (!rs || rs->eof())
        return false;
    const QStringList& columns = writerColumns();
    // Texts are compared exactly, and a single differing column is enough for the update to count
    // as not stored.
    for (int i = 0; i < columns.size(); ++i)
        if (fieldText(*rs, columns[i]) != values[i])
            return false;
    return true;
}

// The creator columns can be filled from the current user because cmdSave_Click lets nobody else
// get this far with an edit, and a new template belongs to whoever adds it.
void frmMrModel::writeListRow(int row, qint32 id)
{
    vsFm->setTextMatrix(row, 0, QString::number(id));
    vsFm->setTextMatrix(row, 1, txtMdName->text());
    vsFm->setTextMatrix(row, 2, glbPublic::gUserName);
    vsFm->setTextMatrix(row, 3, glbPublic::GetDeptName(glbPublic::gUserDeptCode));
    vsFm->setTextMatrix(row, 4, glbPublic::gLoginId);
    MarkShareProperty(row, shareProperty());
}

void frmMrModel::cmdSave_Click()
{
    try {
        if (txtMdName->text().isEmpty()) {
            seams::msgBox(this, QStringLiteral("请输入模板名称!"), seams::vbOKOnly);
            txtMdName->setFocus();
            return;
        }
        // The owner is checked again although CmdEdit_Click did so, because a double click on the
        // list can have set another ModelLoginId since then.
        if (EditState == u"EDIT" && (glbPublic::gLoginId != ModelLoginId || ModelLoginId.isEmpty())) {
            seams::messageBox(this, seams::Icon::Critical, QStringLiteral("警告"),
                              QStringLiteral("只能修改自已创建的模板,双击选中自己的模板!"));
            return;
        }
        const QStringList v = writerValues();
        clsMedrec writer;
        if (EditState == u"ADD") {
            const qint32 id = writer.AddMrModel(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                                                v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21],
                                                v[22], v[23], v[24], v[25], v[26], v[27], v[28], v[29], v[30], v[31]);
            if (id <= 0)
                return;  // reported by the writer; the typed template stays for another try
            // The old row count is the index of the new row: with a header and 3 templates rows()
            // is 4, and the new template goes into row 4.
            const int r = vsFm->rows();
            vsFm->setRows(r + 1);
            writeListRow(r, id);
            // EditState is still "ADD" here, so the row change below loads nothing; ShownRow keeps
            // a later move within this row from loading it either.
            ShownRow = r;
            vsFm->setRow(r);
            ModelId = id;
            ModelLoginId = glbPublic::gLoginId;
        } else if (EditState == u"EDIT") {
            writer.UpdateMrModel(QString::number(ModelId), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                 v[10], v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21],
                                 v[22], v[23], v[24], v[25], v[26], v[27], v[28], v[29], v[30], v[31]);
            if (!storedAs(ModelId, v))
                return;  // nothing stored: the edit goes on
            for (int r = 1; r < vsFm->rows(); ++r)
                if (vsFm->textMatrix(r, 0).toInt() == ModelId)
                    writeListRow(r, ModelId);
        }
        // Only a stored template gets here. The returns above leave EditState and the open fields
        // as they are, so the user can correct the entry and save again.
        EditState.clear();
        SetEditState(QStringLiteral("LOCATE"));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmMrModel::cmdDel_Click()
{
    if (glbPublic::gLoginId != ModelLoginId || ModelLoginId.isEmpty()) {
        seams::messageBox(this, seams::Icon::Critical, QStringLiteral("警告"), QStringLiteral("只能删除自已创建的模板!"));
        return;
    }
    try {
        const auto connection = fennrow_core::RequireConnection();
        // The list is touched only after the deletion: if it throws, the rows stay as they were
        // and the error is reported.
        RecordsSql::deleteRecordTemplate(*connection, ModelId);
        // Removing a row shifts those below it, so the remembered number would mean another
        // template. 0 is the header and matches no template row.
        ShownRow = 0;
        // Going from the end upwards keeps the numbers of the rows still to be checked valid after
        // a removal.
        for (int r = vsFm->rows() - 1; r >= 1; --r)
            if (vsFm->textMatrix(r, 0).toInt() == ModelId)
                vsFm->removeItem(r);
        if (vsFm->rows() <= 1) {
            ClearTemplateFields();
            return;
        }
        // The selection stays at the same place or moves to the last row: with 4 templates left, a
        // current row of 5 becomes 4. The return above guarantees at least one template, without
        // which clamp would get an upper bound below its lower one.
        const int r = std::clamp(vsFm->row(), 1, vsFm->rows() - 1);
        ShownRow = r;
        vsFm->setRow(r);
        ShowTemplate(vsFm->textMatrix(r, 0).toInt());
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmMrModel::vsFm_RowColChange()
{
    // While a template is being added or edited, loading another would overwrite the typed fields.
    if (EditState == u"ADD" || EditState == u"EDIT")
        return;
    const int r = vsFm->row();
    // A move to another column of the shown row also raises this signal and needs no new query.
    if (r < 1 || r >= vsFm->rows() || r == ShownRow)
        return;
    ShownRow = r;
    ShowTemplate(vsFm->textMatrix(r, 0).toInt());
}

void frmMrModel::vsFm_DblClick()
{
    const int r = vsFm->row();
    if (r < 1 || r >= vsFm->rows())
        return;
    ModelId = vsFm->textMatrix(r, 0).toInt();
    ModelLoginId = vsFm->textMatrix(r, 4);
}

void frmMrModel::txtMdName_Validate()
{
    // The input code is derived again only for a changed name, so a code corrected by hand
    // survives a pass through the name box.
    if (txtMdName->text() == NameAtFocus)
        return;
    txtInputCode->setText(inputCodeOf(txtMdName->text()));
}

void frmMrModel::Diagnosis_Validate(QLineEdit* box, bool& cancel)
{
    try {
        const QString t = Trim(box->text());
        if (t.isEmpty()) {
            // An emptied box loses its codes as well; otherwise the template would be saved with
            // the code of a diagnosis it no longer names.
            setDiagnosis(box, box->text(), {}, {});
            FocusText.clear();
            return;
        }
        // An unchanged text needs no new pick, so tabbing through a filled box opens no search and
        // keeps its codes.
        if (t == FocusText)
            return;
        bool found = false;
        QString name, code1, code2;
        // The Chinese diagnosis has its own pick function; the other three boxes share the ICD-10
        // one, which answers in QVariants.
        if (box == txtCnDiag) {
            found = Common::PickCnDiagnosis(t, code1, code2, name);
        } else {
            QVariant c1, c2, n;
            found = glbPublic::PickDiagnosisICD10(t, c1, c2, n);
            code1 = c1.toString();
            code2 = c2.toString();
            name = n.toString();
        }
        if (found) {
            setDiagnosis(box, name, code1, code2);
            // The text is now the picked name and not what was typed. Remembering it keeps another
            // check of the same box from searching for that name again.
            FocusText = box->text();
            return;
        }
        cancel = true;
        FocusText.clear();
        // After the focus has come back, the whole text is selected for retyping.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Records
