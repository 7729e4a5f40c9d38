/*
 * Builds the consultation window, fits it to its size and font, and hands its events to the tab
 * parts that do the clinical work. The constructor makes the widgets from the row tables and then
 * calls the factories registered by that time; a part without a factory stays null, and the calls
 * to it are skipped. GetVisitPatient() puts a visit into the panel and state_, then lets the parts
 * load and reset what belongs to it. Size changes run from resizeEvent() through Form_Resize() and
 * ContralSize() to layOut(), whose remembered result lets LayOutTexts() work less when only texts
 * change.
 */
#include "workstation/consultation/frmcf.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "workstation/consultation/lineflow.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/shell/forms.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"
#include "workstation/shell/medicalrecordprint.h"
#include "workstation/core/caches.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/shell/frmmain.h"
#include "workstation/core/update.h"
#include "workstation/data/registration.h"
#include "workstation/shell/fillers.h"
#include "platform/files/fileops.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/data/recordset.h"
#include "platform/runtime/format.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QStackedWidget>

using namespace platform::desktop;
namespace seams = platform::seams;
using Consultation::setTag;
using Consultation::Tag;
using Consultation::flowLines;
using Consultation::recordLines;

namespace Consultation {

// Makes room for a picker's drop-down list and takes it back when the list closes. Qt clips a
// child to its parent, so an open list needs the picker as wide as the list and the row as high as
// the picker's bottom edge. The closed sizes are kept as properties on the two widgets, so nothing
// has to be remembered by the caller.
void FitPickerList(platform::desktop::myGroupBox* picker)
{
    picker->raise();
    QWidget* row = picker->parentWidget();
    if (!row)
        return;
    if (picker->isListOpen()) {
        // Stored only when nothing is stored yet. A second call while the list is open would
        // otherwise take the widened width for the closed one, and the picker would never shrink
        // back.
        if (!picker->property("closedWidth").isValid())
            picker->setProperty("closedWidth", picker->width());
        picker->resize(std::max(picker->width(), picker->Frame1->geometry().right() + 1), picker->height());
        const int bottom = picker->geometry().bottom() + 1;
        // The row grows only when the list reaches below it. A row 27 pixels high with a list
        // ending at 180 becomes 180 high and remembers 27; a row that is high enough keeps its
        // height and stores nothing.
        if (bottom > row->height()) {
            if (!row->property("closedHeight").isValid())
                row->setProperty("closedHeight", row->height());
            row->resize(row->width(), bottom);
        }
        // The row now covers what lies below it on the page, so it has to be on top of its
        // siblings for the list to be seen.
        row->raise();
        return;
    }
    // An invalid QVariant removes the property. The next opening then measures the closed width
    // afresh, and a call for a picker that was not open changes no size.
    if (picker->property("closedWidth").isValid()) {
        picker->resize(picker->property("closedWidth").toInt(), picker->height());
        picker->setProperty("closedWidth", QVariant());
    }
    if (row->property("closedHeight").isValid()) {
        row->resize(row->width(), row->property("closedHeight").toInt());
        row->setProperty("closedHeight", QVariant());
    }
}

void RegisterForms()
{
    // Forms made by name get Form_Load() right after the constructor. Code that constructs frmCF
    // itself, as a test or a bench may, gets the widgets and parts without the lists, switches and
    // defaults that Form_Load() sets.
    Forms::registerForm(QStringLiteral("frmCF"), [] {
        auto* cf = new frmCF;
        cf->Form_Load();
        return cf;
    });
}

}  // namespace Consultation

namespace {

// Hands the pointer back with its own type, so that a widget can be created, named and stored in
// one expression. The names matter: some widgets are later found again by findChild().
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left, top, width, height));
}

// Pulls what reaches past a strip's right edge back inside it: a grid, frame or box that
// keeps half its width narrows; a text narrows where its text still fits. What was narrowed
// widens again, up to its own width, as the strip widens.
void pullInside(QWidget* strip)
{
    for (QWidget* c : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow())
            continue;
        // The width the child would have if there were room: what it has now plus what earlier
        // passes took away. The property is missing on the first pass and then reads as 0.
        const int own = c->width() + c->property("narrowedBy").toInt();
        const int narrower = std::min(own, strip->width() - c->x());
        const bool text = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c);
        // Take a grid of 850 at x = 10. In a strip of 800 it may have 790, which is more than
        // half, so it narrows and stores 60. In a strip of 900 the sum is 850 again and it gets
        // its full width back. In a strip of 300 only 290 would be left, so it keeps 850 and is
        // cut off at the edge instead of becoming unusably narrow.
        const int width = narrower < own && (text ? narrower >= platform::desktop::widthForText(c) : 2 * narrower >= own)
                              ? narrower
                              : own;
        c->resize(width, c->height());
        c->setProperty("narrowedBy", own - width);
    }
}

// A page of the tabs as wide as `width`: the strips that span its designed width follow it
// (what lies at their right edge pulled inside), a box past its right edge moves in, and
// back out as the page widens.
void fitPageWidth(QWidget* page, int width, int designWidth)
{
    for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Decided once, on the first pass, while the child still has its designed place and size.
        // After a resize the same test against the designed width could give another answer.
        if (!c->property("spansPage").isValid())
            c->setProperty("spansPage", c->x() <= 0 && c->geometry().right() + 1 >= designWidth);
        if (c->property("spansPage").toBool()) {
            c->resize(width, c->height());
            // A strip whose lines were recorded wraps them through flowLines(), so narrowing its
            // children here as well would work against that.
            if (!Consultation::hasLines(c))
                pullInside(c);
            continue;
        }
        // The same bookkeeping as in pullInside(), for the position. A box 100 wide designed at
        // 650 on a page of 700 moves to 600 and stores 50; on a page of 800 it adds up to 650
        // again and goes back there. On a page narrower than the box it stops at 0, so its left
        // part stays visible.
        const int own = c->x() + c->property("movedInBy").toInt();
        const int x = std::max(0, std::min(own, width - c->width()));
        c->move(x, c->y());
        c->setProperty("movedInBy", own - x);
    }
}

void layOutInside(frmCF& cf);

constexpr int PanelHeight = 1575;  // twips below which the tab strip starts
// A least height: the constructor gives the strip more where its tabs need more at the font in
// use.
constexpr int TabBarHeight = 360;
constexpr int QueueWidth = 2985;    // the patient queue's width when it has none
// Used as the least height of the help line; layOutPanel() makes it higher when its text needs it.
constexpr int HelpHeight = 255;     // the help line's designed height

// The patient panel above the tab strip: three lines that fit the screen's designed width
// (11975 twips beside the queue) at our font, and the help line below the pages.
constexpr FormRow kPanelRows[] = {
    {"panel", Kind::Panel, "", 0, 300, 12000, PanelHeight - 300},
    {"lblTitle", Kind::Label, " 病人基本信息", 0, 0, 12000, 300},
    {"", Kind::Label, "就诊号:", 120, 60, 630, 315, "panel"},
    {"lblVisitNo", Kind::SunkenLabel, "", 750, 60, 1300, 315, "panel"},
    {"", Kind::Label, "门诊号:", 2110, 60, 630, 315, "panel"},
    {"lblPatientId", Kind::SunkenLabel, "", 2740, 60, 1200, 315, "panel"},
    {"", Kind::Label, "姓  名:", 4000, 60, 570, 315, "panel"},
    {"lblName", Kind::SunkenLabel, "", 4570, 60, 1000, 315, "panel"},
    {"LblNamePy", Kind::SunkenLabel, "", 5630, 60, 1500, 315, "panel"},
    {"", Kind::Label, "性别:", 7190, 60, 450, 315, "panel"},
    {"lblSex", Kind::SunkenLabel, "", 7640, 60, 450, 315, "panel"},
    {"", Kind::Label, "年龄:", 8150, 60, 450, 315, "panel"},
    {"lblAge", Kind::SunkenLabel, "", 8600, 60, 650, 315, "panel"},
    {"OptFz", Kind::Option, "复诊", 9310, 60, 700, 315, "panel"},
    {"OptCz", Kind::Option, "初诊", 10070, 60, 700, 315, "panel"},
    {"", Kind::Label, "民族:", 120, 435, 450, 315, "panel"},
    {"lblNation", Kind::SunkenLabel, "", 570, 435, 800, 315, "panel"},
    {"", Kind::Label, "单位:", 1430, 435, 450, 315, "panel"},
    {"lblUnit", Kind::SunkenLabel, "", 1880, 435, 1700, 315, "panel"},
    {"", Kind::Label, "住址:", 3640, 435, 450, 315, "panel"},
    {"lblAddress", Kind::SunkenLabel, "", 4090, 435, 2000, 315, "panel"},
    {"LblIdno", Kind::SunkenLabel, "", 6150, 435, 1900, 315, "panel"},
    {"lblBirth", Kind::SunkenLabel, "", 8110, 435, 1100, 315, "panel"},
    {"LblIndenty", Kind::SunkenLabel, "", 9270, 435, 700, 315, "panel"},
    {"lblPhone", Kind::SunkenLabel, "", 10030, 435, 800, 315, "panel"},
    {"", Kind::Label, "费  别:", 120, 810, 570, 315, "panel"},
    {"lblChargeType", Kind::SunkenLabel, "", 690, 810, 900, 315, "panel"},
    {"CobChargeType", Kind::ComboBox, "", 1650, 810, 1100, 315, "panel"},
    {"", Kind::Label, "卡  号:", 2810, 810, 570, 315, "panel"},
    {"TxtCardNo", Kind::TextBox, "", 3380, 810, 1400, 315, "panel"},
    {"", Kind::Label, "诊断:", 4840, 810, 450, 315, "panel"},
    {"lblDiagnosis", Kind::SunkenLabel, "", 5290, 810, 1800, 315, "panel"},
    {"LblTelphone", Kind::SunkenLabel, "", 7150, 810, 800, 315, "panel"},
    {"lblMrNo", Kind::SunkenLabel, "", 8010, 810, 600, 315, "panel"},
    {"CmdNxtPat", Kind::Button, "结束就诊", 8670, 810, 950, 315, "panel"},
    {"CmdRegister", Kind::Button, "挂号", 9680, 810, 600, 315, "panel"},
    {"CmdBrRy", Kind::Button, "病人住院", 10340, 810, 950, 315, "panel"},
    {"lblHelp", Kind::Label, "说明：右击鼠标对处方进行相关的操作、ESC取消当前行的录入", 0, 8000, 12000, HelpHeight},
};

// The tabs' pages, one table each.
constexpr FormRow kRecordRows[] = {
    {"FrameLR", Kind::Frame, "病历内容:", 60, 60, 8200, 5200},
    {"", Kind::Label, "【病人主诉】", 120, 300, 1150, 315, "FrameLR"},
    {"txtPatientTalk", Kind::TextBox, "", 1270, 300, 6800, 315, "FrameLR"},
    {"", Kind::Label, "【现 病 史】", 120, 690, 1150, 315, "FrameLR"},
    {"txtXbS", Kind::TextBox, "", 1270, 690, 6800, 315, "FrameLR"},
    {"", Kind::Label, "【既 往 史】", 120, 1080, 1150, 315, "FrameLR"},
    {"txtJws", Kind::TextBox, "", 1270, 1080, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【婚 育 史】", 4130, 1080, 1150, 315, "FrameLR"},
    {"TxtHys", Kind::TextBox, "", 5280, 1080, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【月经史】", 120, 1470, 1150, 315, "FrameLR"},
    {"TxtYjs", Kind::TextBox, "", 1270, 1470, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【过 敏 史】", 4130, 1470, 1150, 315, "FrameLR"},
    {"txtGmS", Kind::TextBox, "", 5280, 1470, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【家族史】", 120, 1860, 1150, 315, "FrameLR"},
    {"txtJzs", Kind::TextBox, "", 1270, 1860, 1500, 315, "FrameLR"},
    {"", Kind::Label, "【婚    姻】", 2830, 1860, 1150, 315, "FrameLR"},
    {"CobHy", Kind::ComboBox, "", 3980, 1860, 1100, 315, "FrameLR"},
    {"", Kind::Label, "【发病日期】", 5140, 1860, 1150, 315, "FrameLR"},
    {"DtFbrq", Kind::DatePicker, "", 6290, 1860, 1500, 315, "FrameLR"},
    {"", Kind::Label, "【查体】", 120, 2250, 1150, 315, "FrameLR"},
    {"txtExamSee", Kind::TextBox, "", 1270, 2250, 6800, 315, "FrameLR"},
    {"", Kind::Label, "【辅助检查】", 120, 2640, 1150, 315, "FrameLR"},
    {"txtExamResult", Kind::TextBox, "", 1270, 2640, 6800, 315, "FrameLR"},
    {"", Kind::Label, "【血压】", 120, 3030, 1150, 315, "FrameLR"},
    {"TxtGxy", Kind::TextBox, "", 1270, 3030, 700, 315, "FrameLR"},
    {"", Kind::Label, "/", 1970, 3030, 120, 315, "FrameLR"},
    {"TxtDxy", Kind::TextBox, "", 2090, 3030, 700, 315, "FrameLR"},
    {"", Kind::Label, "mmHg", 2790, 3030, 600, 315, "FrameLR"},
    {"", Kind::Label, "【初步诊断】", 120, 3420, 1150, 315, "FrameLR"},
    {"txtDiagnosis", Kind::TextBox, "", 1270, 3420, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【诊断2】", 4130, 3420, 1150, 315, "FrameLR"},
    {"TxtDiag2", Kind::TextBox, "", 5280, 3420, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【诊断3】", 120, 3810, 1150, 315, "FrameLR"},
    {"txtDiag3", Kind::TextBox, "", 1270, 3810, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【中医诊断】", 4130, 3810, 1150, 315, "FrameLR"},
    {"txtCnDiag", Kind::TextBox, "", 5280, 3810, 2800, 315, "FrameLR"},
    {"", Kind::Label, "【建议】", 120, 4200, 1150, 315, "FrameLR"},
    {"txtJY", Kind::TextBox, "", 1270, 4200, 6800, 315, "FrameLR"},
    {"frameCL", Kind::Frame, "处理意见", 60, 5300, 4100, 700},
    {"txtDispose", Kind::TextBox, "", 120, 270, 3900, 315, "frameCL"},
    {"Frame6", Kind::Frame, "备注", 4200, 5300, 4060, 700},
    {"txtMemo", Kind::TextBox, "", 120, 270, 3860, 315, "Frame6"},
    {"Frame13", Kind::Frame, "西医诊断", 8320, 60, 3600, 4400},
    {"vsXYZD", Kind::Grid, "", 60, 270, 3480, 3600, "Frame13"},
    {"CmdXYZDAdd", Kind::Button, "+", 120, 3930, 500, 315, "Frame13"},
    {"CmdXYZDDel", Kind::Button, "-", 680, 3930, 500, 315, "Frame13"},
    {"Picture1", Kind::Panel, "", 8320, 4500, 3600, 1500},
    {"CmdHisMr", Kind::Button, "历史病历", 0, 0, 1150, 375, "Picture1"},
    {"CmdLgbl", Kind::Button, "留观病历", 1210, 0, 1150, 375, "Picture1"},
    {"CmdXYtx", Kind::Button, "血液透析病历", 2420, 0, 1150, 375, "Picture1"},
    {"CmdLoadModel", Kind::Button, "调用模板", 0, 435, 1150, 375, "Picture1"},
    {"cmdMRModel", Kind::Button, "存为模板(&M)", 1210, 435, 1150, 375, "Picture1"},
    {"CmdUse", Kind::Button, "用上次病历", 2420, 435, 1150, 375, "Picture1"},
    {"cmdMrPrivew", Kind::Button, "预览病历(&V)", 0, 870, 1150, 375, "Picture1"},
    {"cmdAddMR", Kind::Button, "保存病历(&S)", 1210, 870, 1150, 375, "Picture1"},
};

// Each row gives a name, a kind, a text, then left, top, width and height in twips, and the parent
// whose corner the place is measured from. Captions without a name are not bound to a member.
// layOutInside() repeats the 5400 of frCli and the 1900 of vsFcClinic when it takes height back,
// so those numbers have to change in both places.
constexpr FormRow kClinicRows[] = {
    {"FrmClinic", Kind::Frame, "", 0, 0, 12000, 6000},
    {"", Kind::Label, "诊断:", 120, 120, 540, 315, "FrmClinic"},
    {"CobDiagZL", Kind::ListPicker, "", 660, 120, 4000, 315, "FrmClinic"},
    {"ChkLLxm", Kind::CheckBox, "理疗项目", 4720, 120, 1100, 315, "FrmClinic"},
    {"txtLLCs", Kind::TextBox, "", 5880, 120, 500, 315, "FrmClinic"},
    {"Label55", Kind::Label, "次", 6380, 120, 300, 315, "FrmClinic"},
    {"CmdAddClinic", Kind::Button, "新增", 6740, 120, 800, 315, "FrmClinic", {.tip = "新增一行数据"}},
    {"CmdCliDel", Kind::Button, "删除", 7600, 120, 800, 315, "FrmClinic", {.tip = "删除选中行数据"}},
    {"cmdSaveCli", Kind::Button, "保存", 8460, 120, 800, 315, "FrmClinic", {.tip = "保存数据"}},
    {"CmdZsd", Kind::Button, "模板", 9320, 120, 800, 315, "FrmClinic"},
    {"frCli", Kind::Panel, "", 0, 500, 12000, 5400, "FrmClinic"},
    {"vsFcClinicS", Kind::Grid, "", 60, 0, 11880, 3400, "frCli"},
    {"vsFcClinic", Kind::Grid, "", 60, 3450, 11880, 1900, "frCli"},
};

// prescTools and lblTotalCaption have no member; the first is looked up by name wherever it is
// needed. The grid ends at 840 + 4300 = 5140 and the tools start at 5180. layOutInside() uses the
// same 4300 and the same gap of 40, so it must follow a change here.
constexpr FormRow kPrescRows[] = {
    {"frameBox", Kind::Panel, "", 0, 0, 12000, 400},
    {"opt1", Kind::Option, "西药", 120, 45, 700, 315, "frameBox"},
    {"opt2", Kind::Option, "中药", 880, 45, 700, 315, "frameBox"},
    {"opt3", Kind::Option, "成药", 1640, 45, 700, 315, "frameBox"},
    {"lblJs", Kind::Label, "中药剂数:", 2400, 45, 900, 315, "frameBox"},
    {"txtJS", Kind::TextBox, "", 3300, 45, 500, 315, "frameBox"},
    {"ChkDj", Kind::CheckBox, "代煎", 3860, 45, 700, 315, "frameBox"},
    {"cboCf", Kind::ComboBox, "", 4620, 45, 900, 315, "frameBox"},
    {"cmdCF", Kind::Button, "新开一单", 5580, 45, 1000, 315, "frameBox"},
    {"Label17", Kind::Label, "药房:", 6640, 45, 540, 315, "frameBox"},
    {"CobYJ", Kind::ComboBox, "", 7180, 45, 1400, 315, "frameBox"},
    {"Label13", Kind::Label, "处方类别:", 8640, 45, 900, 315, "frameBox"},
    {"CobPrescType", Kind::ComboBox, "", 9540, 45, 1300, 315, "frameBox"},
    {"frameBox2", Kind::Panel, "", 0, 420, 12000, 400},
    {"Label46", Kind::Label, "诊断:", 120, 45, 540, 315, "frameBox2"},
    {"CobDiagCF", Kind::ListPicker, "", 660, 45, 4200, 315, "frameBox2"},
    {"CobDiag1", Kind::ComboBox, "", 4920, 45, 1, 315, "frameBox2", {.hidden = true}},
    {"TxtCMemo", Kind::TextBox, "", 4981, 45, 3000, 315, "frameBox2"},
    {"vsFc", Kind::Grid, "", 0, 840, 12000, 4300},
    {"prescTools", Kind::Panel, "", 0, 5180, 12000, 420},
    {"cmdTrans", Kind::Button, "保存", 60, 30, 700, 360, "prescTools", {.tip = "保存处方！"}},
    {"CmdAddPreRow", Kind::Button, "新增", 820, 30, 700, 360, "prescTools"},
    {"CmdPreDel", Kind::Button, "删除", 1580, 30, 700, 360, "prescTools", {.tip = "删除选中行数据"}},
    {"CmdChiPresc", Kind::Button, "子处方", 2340, 30, 700, 360, "prescTools"},
    {"CmdAddPresc", Kind::Button, "加方", 3100, 30, 700, 360, "prescTools"},
    {"cmdDelete", Kind::Button, "取消处方", 3860, 30, 900, 360, "prescTools", {.tip = "删除当前处方!"}},
    {"cmdChkPresc", Kind::Button, "审核", 4820, 30, 700, 360, "prescTools", {.tip = "保存完即审核"}},
    {"CmdUseHIs", Kind::Button, "历史处方", 5580, 30, 900, 360, "prescTools"},
    {"CmdPrModel", Kind::Button, "模板", 6540, 30, 700, 360, "prescTools"},
    {"cmdCYCF", Kind::Button, "成药处方", 7300, 30, 900, 360, "prescTools"},
    {"CmdDtpw", Kind::Button, "配伍禁忌", 8260, 30, 900, 360, "prescTools", {.tip = "分析处方中的配伍禁忌等"}},
    {"CmdPrnPresc", Kind::Button, "打印输液卡", 9220, 30, 1000, 360, "prescTools", {.tip = "打印处方", .hidden = true}},
    {"lblTotalCaption", Kind::Label, "预计金额:", 10280, 30, 900, 360, "prescTools"},
    {"lblTotal", Kind::Label, "", 11180, 30, 900, 360, "prescTools"},
};

// The two grids share the width, 4500 + 7500 = 12000. At other widths the left one keeps its size
// and the right one takes what is left.
constexpr FormRow kHisPrescRows[] = {
    {"FraHisPham", Kind::Frame, "历史处方列表", 0, 0, 12000, 6000},
    {"vsFgPrMaster", Kind::Grid, "", 0, 270, 4500, 5000, "FraHisPham"},
    {"vsFgPhamhis", Kind::Grid, "", 4500, 270, 7500, 5000, "FraHisPham"},
    {"lblPreseNo", Kind::SunkenLabel, "", 120, 5330, 1500, 315, "FraHisPham"},
    {"lblHisTotal", Kind::SunkenLabel, "", 1680, 5330, 1500, 315, "FraHisPham"},
    {"CmdPhamClear", Kind::Button, "刷新", 3240, 5330, 800, 315, "FraHisPham"},
    {"CmdPhamCancel", Kind::Button, "作废处方", 4100, 5330, 1000, 315, "FraHisPham"},
    {"cmdSecChk", Kind::Button, "审核", 5160, 5330, 800, 315, "FraHisPham"},
    {"cmdPrintSYD", Kind::Button, "打印输液卡", 6020, 5330, 1200, 315, "FraHisPham"},
    {"CmdRePnt", Kind::Button, "打印处方", 7280, 5330, 1000, 315, "FraHisPham"},
};

// The left grid has to be as wide as the one in the history of prescriptions: layOutInside() works
// out the right grid's width there and copies it to this page.
constexpr FormRow kHisClinicRows[] = {
    {"Frame1", Kind::Frame, "历史治疗项目", 0, 0, 12000, 6000},
    {"vsFcPrMaster", Kind::Grid, "", 0, 270, 4500, 5000, "Frame1"},
    {"vsFcHisClinic", Kind::Grid, "", 4500, 270, 7500, 5000, "Frame1"},
    {"LblHisCliTotal", Kind::SunkenLabel, "", 120, 5330, 1500, 315, "Frame1"},
    {"CmdCliClear", Kind::Button, "刷新", 1680, 5330, 800, 315, "Frame1"},
    {"CmdCliCancel", Kind::Button, "作废处置", 2540, 5330, 1000, 315, "Frame1"},
    {"CmdPrnMzlld", Kind::Button, "打印理疗单", 3600, 5330, 1100, 315, "Frame1"},
};

// The upper frame ends at 3600 and the history starts at 3650, reaching 6000. The heights 2350 of
// Frame12 and 2000 of vsLSJC are used again in layOutInside(), where the history gives up height
// on a short page.
constexpr FormRow kExamRows[] = {
    {"Frame3", Kind::Frame, "", 0, 0, 12000, 3600},
    {"", Kind::Label, "类    别：", 120, 200, 900, 315, "Frame3"},
    {"CobExamType", Kind::ComboBox, "", 1020, 200, 1600, 315, "Frame3"},
    {"", Kind::Label, "部位:", 2680, 200, 540, 315, "Frame3"},
    {"CobPart", Kind::ListPicker, "", 3220, 200, 4000, 315, "Frame3"},
    {"", Kind::Label, "执行科室:", 7280, 200, 900, 315, "Frame3"},
    {"TxtPerform", Kind::TextBox, "", 8180, 200, 1600, 315, "Frame3"},
    {"", Kind::Label, "主    诉：", 120, 600, 900, 315, "Frame3"},
    {"TxtZS", Kind::TextBox, "", 1020, 600, 4000, 315, "Frame3"},
    {"", Kind::Label, "病    史：", 5080, 600, 900, 315, "Frame3"},
    {"txtBs", Kind::TextBox, "", 5980, 600, 4000, 315, "Frame3"},
    {"", Kind::Label, "诊    断：", 120, 1000, 900, 315, "Frame3"},
    {"txtClin_diag", Kind::TextBox, "", 1020, 1000, 4000, 315, "Frame3"},
    {"", Kind::Label, "检查目的：", 5080, 1000, 900, 315, "Frame3"},
    {"txtTEST_CAUSE", Kind::TextBox, "", 5980, 1000, 3000, 315, "Frame3"},
    {"CmdSaveJCSQD", Kind::Button, "保存", 9040, 1000, 800, 315, "Frame3"},
    {"vsFGJcModel", Kind::Grid, "", 60, 1400, 4000, 2100, "Frame3"},
    {"vsFGJcDetail", Kind::Grid, "", 4100, 1400, 7840, 2100, "Frame3"},
    {"Frame12", Kind::Frame, "历史检查信息", 0, 3650, 12000, 2350},
    {"vsLSJC", Kind::Grid, "", 60, 270, 10600, 2000, "Frame12"},
    {"cmdPrintJC", Kind::Button, "打印", 10720, 300, 1200, 375, "Frame12", {.tip = "打印检查申请单"}},
    {"cmdCancleJC", Kind::Button, "作废", 10720, 750, 1200, 375, "Frame12", {.tip = "作废检查申请单"}},
};

// Three frames one below the other, ending at 3750 + 2250 = 6000. The heights of Frame8, VsFgLab,
// Frame11 and vsLSJY are repeated in layOutInside(), which takes height from both lower frames
// when the first one has wrapped.
constexpr FormRow kLabRows[] = {
    {"Frame7", Kind::Frame, "标本信息", 0, 0, 12000, 1250},
    {"", Kind::Label, "执行科室:", 120, 270, 900, 315, "Frame7"},
    {"CobPerformLab", Kind::ComboBox, "", 1020, 270, 1800, 315, "Frame7"},
    {"TxtLabPerform", Kind::TextBox, "", 2880, 270, 1300, 315, "Frame7"},
    {"", Kind::Label, "临床诊断:", 4240, 270, 900, 315, "Frame7"},
    {"TxtClindiag", Kind::TextBox, "", 5140, 270, 3000, 315, "Frame7"},
    {"", Kind::Label, "申请日期:", 8200, 270, 900, 315, "Frame7"},
    {"TxtLabDate", Kind::TextBox, "", 9100, 270, 1300, 315, "Frame7"},
    {"", Kind::Label, "检验分类:", 120, 700, 900, 315, "Frame7"},
    {"CobLabClass", Kind::ComboBox, "", 1020, 700, 1800, 315, "Frame7"},
    {"", Kind::Label, "标本：", 2880, 700, 540, 315, "Frame7"},
    {"CobSpeciman", Kind::ComboBox, "", 3420, 700, 1400, 315, "Frame7"},
    {"", Kind::Label, "标本说明:", 4880, 700, 900, 315, "Frame7"},
    {"txtLabMemo", Kind::TextBox, "", 5780, 700, 2500, 315, "Frame7"},
    {"Frame8", Kind::Frame, "检验项目", 0, 1300, 12000, 2400},
    {"VsFgLab", Kind::Grid, "", 60, 270, 10600, 2050, "Frame8"},
    {"CmdSelAllCli", Kind::Button, "全选", 10720, 300, 1200, 375, "Frame8"},
    {"CmdDeSelCli", Kind::Button, "全不选", 10720, 750, 1200, 375, "Frame8"},
    {"CmdSaveLab", Kind::Button, "保存", 10720, 1200, 1200, 375, "Frame8", {.tip = "保存检验申请单"}},
    {"CmdClearCli", Kind::Button, "清除", 10720, 1650, 1200, 375, "Frame8"},
    {"Frame11", Kind::Frame, "历史检验信息", 0, 3750, 12000, 2250},
    {"vsLSJY", Kind::Grid, "", 60, 270, 10600, 1900, "Frame11"},
    {"cmdPrintJY", Kind::Button, "打印", 10720, 300, 1200, 375, "Frame11", {.tip = "打印检验申请单"}},
    {"cmdCancleJY", Kind::Button, "作废", 10720, 750, 1200, 375, "Frame11", {.tip = "作废检验申请单"}},
};

// The two grids lie on the page itself and not in a frame. The lower one is therefore passed to
// the height reduction in layOutInside() both as the box and as its own grid.
constexpr FormRow kInsuranceRows[] = {
    {"Frame9", Kind::Frame, "", 0, 0, 12000, 1250},
    {"", Kind::Label, "流 水 号:", 120, 270, 900, 315, "Frame9"},
    {"txtLsh", Kind::TextBox, "", 1020, 270, 1800, 315, "Frame9"},
    {"", Kind::Label, "医院编号:", 2880, 270, 900, 315, "Frame9"},
    {"txtYYBH", Kind::TextBox, "", 3780, 270, 1500, 315, "Frame9"},
    {"", Kind::Label, "姓    名:", 5340, 270, 900, 315, "Frame9"},
    {"txtName", Kind::TextBox, "", 6240, 270, 1300, 315, "Frame9"},
    {"", Kind::Label, "身份证号:", 7600, 270, 900, 315, "Frame9"},
    {"txtSFZ", Kind::TextBox, "", 8500, 270, 2200, 315, "Frame9"},
    {"", Kind::Label, "医疗类别:", 120, 700, 900, 315, "Frame9"},
    {"comYLLB", Kind::ComboBox, "", 1020, 700, 1800, 315, "Frame9"},
    {"", Kind::Label, "诊断疾病:", 2880, 700, 900, 315, "Frame9"},
    {"comMBLB", Kind::ComboBox, "", 3780, 700, 2400, 315, "Frame9"},
    {"optMZ", Kind::Option, "门诊", 6240, 700, 700, 315, "Frame9"},
    {"optZY", Kind::Option, "住院", 7000, 700, 700, 315, "Frame9"},
    {"cmdClear", Kind::Button, "市医保IE", 7760, 700, 1000, 315, "Frame9"},
    {"cmdSYBQuery", Kind::Button, "处方查询", 8820, 700, 1000, 315, "Frame9"},
    {"vsDetail", Kind::Grid, "", 0, 1300, 12000, 2300},
    {"VSDetailMX", Kind::Grid, "", 0, 3650, 12000, 2300},
};

// The window a child form is shown in: its sub-window inside the main window, else itself.
QWidget* frameOf(QWidget* form)
{
    // Inside the main window the sub-window is what has a place there; moving or sizing the form
    // alone would only shift it within its own frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

}  // namespace

// The order is fixed by what each stage needs. The pages exist before the build methods fill them,
// the widgets are bound and placed before the parts are made with a reference to this form, and
// the lines are recorded while everything still has its designed place. Signals are connected
// last, so the building itself runs none of the handlers here.
frmCF::frmCF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCF"));
    setWindowTitle(QStringLiteral("门诊病人管理"));
    setTag(this, QStringLiteral("门诊处方"));
    // A form closed by the user deletes itself. Whoever keeps one in a smart pointer has to switch
    // this off first.
    setAttribute(Qt::WA_DeleteOnClose);

    buildPanel();
    TabStrWork = named(new TabStrip(this), "TabStrWork");
    TabStrWork->setCaptions({QStringLiteral("门诊病历"), QStringLiteral("诊疗项目"), QStringLiteral("门诊处方"),
                             QStringLiteral("历史处方"), QStringLiteral("历史治疗项目"), QStringLiteral("检查申请单"),
                             QStringLiteral("检验申请单"), QStringLiteral("医保电子处方")});
    pages = named(new QStackedWidget(this), "pages");
    // Page i is shown for tab i, so the eight pages, the eight captions above and the values of
    // TabIndex have to keep the same order.
    for (int i = 0; i < 8; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page%1").arg(i));
        pages->addWidget(page);
    }
    buildRecordTab(pages->widget(TabRecord));
    buildClinicTab(pages->widget(TabClinic));
    buildPrescTab(pages->widget(TabPresc));
    buildHisPrescTab(pages->widget(TabHisPresc));
    buildHisClinicTab(pages->widget(TabHisClinic));
    buildExamTab(pages->widget(TabExam));
    buildLabTab(pages->widget(TabLab));
    buildInsuranceTab(pages->widget(TabInsurance));
    buildToolbar();

    // The tab strip's own top and the help line's height are designed; ContralSize does the rest.
    place(TabStrWork, 0, PanelHeight, 12000, TabBarHeight);
    // The strip holds its tabs at our font; the pages start below it.
    TabStrWork->resize(TabStrWork->width(), std::max(TabStrWork->height(), TabStrWork->sizeHint().height()));
    // The pages get their designed size before anything is measured on them; fitPageWidth() later
    // compares the children with this width of 12000 twips.
    pages->setGeometry(0, TabStrWork->geometry().bottom() + 1, twipsToPixelsX(12000), twipsToPixelsY(6000));

    // The factories are read once, here. One that is registered later has no effect on a form that
    // already exists, and a missing one leaves its part null.
    auto& f = Consultation::tabFactories();
    if (f.record) recordTab_ = f.record(*this);
    if (f.visit) visitPanel_ = f.visit(*this);
    if (f.prescription) prescriptionTab_ = f.prescription(*this);
    if (f.orders) ordersTab_ = f.orders(*this);
    if (f.insurance) insuranceTab_ = f.insurance(*this);
    if (f.print) printPart_ = f.print(*this);

    // The lines as designed, laid out again at every size (ContralSize).
    recordLines(panel);
    // The boxes named here are the long ones that stretch with the frame. arrangeRecord() asks
    // flowLines() whether one of them had to wrap, and from that decides where the diagnoses go.
    recordLines(FrameLR, {txtPatientTalk, txtXbS, txtExamSee, txtExamResult, txtJY});
    recordLines(frameCL, {txtDispose});
    recordLines(Frame6, {txtMemo});
    recordLines(Frame13);
    QWidget* prescTools = pages->widget(TabPresc)->findChild<QWidget*>(QStringLiteral("prescTools"));
    for (QWidget* strip : std::initializer_list<QWidget*>{frameBox, frameBox2, prescTools, FrmClinic, Frame3, Frame7, Frame9})
        recordLines(strip);

    connectHandlers();
    // Taken after the parts were made, so widgets they added in their constructors are in the
    // lists too. Children added later are not.
    for (QWidget* w : findChildren<QWidget*>())
        controls_ << w;
    for (QPushButton* b : findChildren<QPushButton*>())
        buttons_ << b;
}

frmCF::~frmCF() = default;

void frmCF::buildPanel()
{
    // Form creates the widgets from the table, and bind() then stores each one in its member by
    // name. A new member needs both its row and its entry here.
    const Form f(this, kPanelRows);
    f.bind({{panel, "panel"}, {lblTitle, "lblTitle"}, {lblVisitNo, "lblVisitNo"}, {lblPatientId, "lblPatientId"},
            {lblName, "lblName"}, {LblNamePy, "LblNamePy"}, {lblSex, "lblSex"}, {lblAge, "lblAge"}, {OptFz, "OptFz"},
            {OptCz, "OptCz"}, {lblNation, "lblNation"}, {lblUnit, "lblUnit"}, {lblAddress, "lblAddress"},
            {LblIdno, "LblIdno"}, {lblBirth, "lblBirth"}, {LblIndenty, "LblIndenty"}, {lblPhone, "lblPhone"},
            {lblChargeType, "lblChargeType"}, {CobChargeType, "CobChargeType"}, {TxtCardNo, "TxtCardNo"},
            {lblDiagnosis, "lblDiagnosis"}, {LblTelphone, "LblTelphone"}, {lblMrNo, "lblMrNo"},
            {CmdNxtPat, "CmdNxtPat"}, {CmdRegister, "CmdRegister"}, {CmdBrRy, "CmdBrRy"}, {lblHelp, "lblHelp"}});
    // A label paints no background of its own by default; this makes the title a coloured bar over
    // the whole width.
    lblTitle->setAutoFillBackground(true);
}

void frmCF::buildRecordTab(QWidget* page)
{
    // The record scrolls where its lines, wrapped at a large font, are higher than the page.
    auto* scroll = named(new QScrollArea(page), "recordScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // arrangeRecord() always fits the sheet to the width it is given, so only the height can need
    // scrolling.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent, because setWidget() below takes it over. The scroll area does not
    // resize it by itself, so it starts at the designed size and layOutInside() sizes it at each
    // layout.
    auto* sheet = named(new QWidget, "recordSheet");
    sheet->resize(twipsToPixelsX(12000), twipsToPixelsY(6000));
    scroll->setWidget(sheet);
    scroll->setGeometry(sheet->rect());
    const Form f(sheet, kRecordRows);
    f.bind({{FrameLR, "FrameLR"}, {txtPatientTalk, "txtPatientTalk"}, {txtXbS, "txtXbS"}, {txtJws, "txtJws"},
            {TxtHys, "TxtHys"}, {TxtYjs, "TxtYjs"}, {txtGmS, "txtGmS"}, {txtJzs, "txtJzs"}, {CobHy, "CobHy"},
            {DtFbrq, "DtFbrq"}, {txtExamSee, "txtExamSee"}, {txtExamResult, "txtExamResult"}, {TxtGxy, "TxtGxy"},
            {TxtDxy, "TxtDxy"}, {txtDiagnosis, "txtDiagnosis"}, {TxtDiag2, "TxtDiag2"}, {txtDiag3, "txtDiag3"},
            {txtCnDiag, "txtCnDiag"}, {txtJY, "txtJY"}, {frameCL, "frameCL"}, {txtDispose, "txtDispose"},
            {Frame6, "Frame6"}, {txtMemo, "txtMemo"}, {Frame13, "Frame13"}, {vsXYZD, "vsXYZD"},
            {CmdXYZDAdd, "CmdXYZDAdd"}, {CmdXYZDDel, "CmdXYZDDel"}, {Picture1, "Picture1"}, {CmdHisMr, "CmdHisMr"},
            {CmdLgbl, "CmdLgbl"}, {CmdXYtx, "CmdXYtx"}, {CmdLoadModel, "CmdLoadModel"}, {cmdMRModel, "cmdMRModel"},
            {CmdUse, "CmdUse"}, {cmdMrPrivew, "cmdMrPrivew"}, {cmdAddMR, "cmdAddMR"}});
    CobHy->addItems({QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离婚"), QStringLiteral("丧偶"),
                     QStringLiteral("其他")});
    // Adding items to an empty box selects the first one. Without this line a record would start
    // with 未婚 although nobody chose it.
    CobHy->setCurrentIndex(-1);
}

void frmCF::buildClinicTab(QWidget* page)
{
    const Form f(page, kClinicRows);
    f.bind({{FrmClinic, "FrmClinic"}, {CobDiagZL, "CobDiagZL"}, {ChkLLxm, "ChkLLxm"}, {txtLLCs, "txtLLCs"},
            {CmdAddClinic, "CmdAddClinic"}, {CmdCliDel, "CmdCliDel"}, {cmdSaveCli, "cmdSaveCli"}, {CmdZsd, "CmdZsd"},
            {frCli, "frCli"}, {vsFcClinicS, "vsFcClinicS"}, {vsFcClinic, "vsFcClinic"}});
    // frCli comes later in the table and would lie over the picker; raised, the picker shows its
    // list above the grids.
    CobDiagZL->raise();
}

void frmCF::buildPrescTab(QWidget* page)
{
    const Form f(page, kPrescRows);
    f.bind({{frameBox, "frameBox"}, {opt1, "opt1"}, {opt2, "opt2"}, {opt3, "opt3"}, {lblJs, "lblJs"},
            {txtJS, "txtJS"}, {ChkDj, "ChkDj"}, {cboCf, "cboCf"}, {cmdCF, "cmdCF"}, {Label17, "Label17"},
            {CobYJ, "CobYJ"}, {Label13, "Label13"}, {CobPrescType, "CobPrescType"}, {frameBox2, "frameBox2"},
            {Label46, "Label46"}, {CobDiagCF, "CobDiagCF"}, {CobDiag1, "CobDiag1"}, {TxtCMemo, "TxtCMemo"},
            {vsFc, "vsFc"}, {cmdTrans, "cmdTrans"}, {CmdAddPreRow, "CmdAddPreRow"}, {CmdPreDel, "CmdPreDel"},
            {CmdChiPresc, "CmdChiPresc"}, {CmdAddPresc, "CmdAddPresc"}, {cmdDelete, "cmdDelete"},
            {cmdChkPresc, "cmdChkPresc"}, {CmdUseHIs, "CmdUseHIs"}, {CmdPrModel, "CmdPrModel"}, {cmdCYCF, "cmdCYCF"},
            {CmdDtpw, "CmdDtpw"}, {CmdPrnPresc, "CmdPrnPresc"}, {lblTotal, "lblTotal"}});
    CobDiagCF->raise();
}

void frmCF::buildHisPrescTab(QWidget* page)
{
    const Form f(page, kHisPrescRows);
    f.bind({{FraHisPham, "FraHisPham"}, {vsFgPrMaster, "vsFgPrMaster"}, {vsFgPhamhis, "vsFgPhamhis"},
            {lblPreseNo, "lblPreseNo"}, {lblHisTotal, "lblHisTotal"}, {CmdPhamClear, "CmdPhamClear"},
            {CmdPhamCancel, "CmdPhamCancel"}, {cmdSecChk, "cmdSecChk"}, {cmdPrintSYD, "cmdPrintSYD"},
            {CmdRePnt, "CmdRePnt"}});
}

void frmCF::buildHisClinicTab(QWidget* page)
{
    const Form f(page, kHisClinicRows);
    f.bind({{Frame1, "Frame1"}, {vsFcPrMaster, "vsFcPrMaster"}, {vsFcHisClinic, "vsFcHisClinic"},
            {LblHisCliTotal, "LblHisCliTotal"}, {CmdCliClear, "CmdCliClear"}, {CmdCliCancel, "CmdCliCancel"},
            {CmdPrnMzlld, "CmdPrnMzlld"}});
}

void frmCF::buildExamTab(QWidget* page)
{
    const Form f(page, kExamRows);
    f.bind({{Frame3, "Frame3"}, {CobExamType, "CobExamType"}, {CobPart, "CobPart"}, {TxtPerform, "TxtPerform"},
            {TxtZS, "TxtZS"}, {txtBs, "txtBs"}, {txtClin_diag, "txtClin_diag"}, {txtTEST_CAUSE, "txtTEST_CAUSE"},
            {CmdSaveJCSQD, "CmdSaveJCSQD"}, {vsFGJcModel, "vsFGJcModel"}, {vsFGJcDetail, "vsFGJcDetail"},
            {Frame12, "Frame12"}, {vsLSJC, "vsLSJC"}, {cmdPrintJC, "cmdPrintJC"}, {cmdCancleJC, "cmdCancleJC"}});
    CobPart->raise();
}

void frmCF::buildLabTab(QWidget* page)
{
    const Form f(page, kLabRows);
    f.bind({{Frame7, "Frame7"}, {CobPerformLab, "CobPerformLab"}, {TxtLabPerform, "TxtLabPerform"},
            {TxtClindiag, "TxtClindiag"}, {TxtLabDate, "TxtLabDate"}, {CobLabClass, "CobLabClass"},
            {CobSpeciman, "CobSpeciman"}, {txtLabMemo, "txtLabMemo"}, {Frame8, "Frame8"}, {VsFgLab, "VsFgLab"},
            {CmdSelAllCli, "CmdSelAllCli"}, {CmdDeSelCli, "CmdDeSelCli"}, {CmdSaveLab, "CmdSaveLab"},
            {CmdClearCli, "CmdClearCli"}, {Frame11, "Frame11"}, {vsLSJY, "vsLSJY"}, {cmdPrintJY, "cmdPrintJY"},
            {cmdCancleJY, "cmdCancleJY"}});
}

void frmCF::buildInsuranceTab(QWidget* page)
{
    const Form f(page, kInsuranceRows);
    f.bind({{Frame9, "Frame9"}, {txtLsh, "txtLsh"}, {txtYYBH, "txtYYBH"}, {txtName, "txtName"}, {txtSFZ, "txtSFZ"},
            {comYLLB, "comYLLB"}, {comMBLB, "comMBLB"}, {optMZ, "optMZ"}, {optZY, "optZY"}, {cmdClear, "cmdClear"},
            {cmdSYBQuery, "cmdSYBQuery"}, {vsDetail, "vsDetail"}, {VSDetailMX, "VSDetailMX"}});
}

void frmCF::buildToolbar()
{
    actbar = named(new ActionBar(this), "actbar");
    actbar->hide();  // its bands serve as the screen's pop-up menus
    struct ToolDef { const char* name; const char* caption; };
    const ToolDef tools[] = {
        {"tbAdd", "增加一行"}, {"tbDel", "删除一行"}, {"tbInsert", "插入一行"}, {"tbDelPresc", "取消处方"},
        {"tbTran", "传送处方"}, {"tbStartGroup", "开始分组"}, {"tbEndGroup", "结束分组"},
        {"tbCancelGroup", "取消分组"}, {"tbPACS", "pacs图像"}, {"tbLIS", "LIS报告"}, {"tbRIS", "放射报告"},
    };
    // The bands below refer to the tools by name, so the tools are added first. actbar_ToolClick()
    // compares the same names, and a name changed here has to be changed there.
    for (const ToolDef& t : tools)
        actbar->addTool(QString::fromLatin1(t.name), QString::fromUtf8(t.caption));
    // mousePressEvent() opens the tbPresc band on a right click. Form_Load() shows or hides the
    // three tools of tbjk one by one, according to which interfaces are switched on.
    const QString presc = QStringLiteral("tbPresc"), jk = QStringLiteral("tbjk");
    actbar->addBand(presc, QStringLiteral("处方处理"), ActionBar::BandKind::Popup);
    for (const char* t : {"tbAdd", "tbDel", "tbInsert"})
        actbar->addToBand(presc, QString::fromLatin1(t));
    actbar->addSeparator(presc);
    actbar->addToBand(presc, QStringLiteral("tbDelPresc"));
    actbar->addSeparator(presc);
    for (const char* t : {"tbTran", "tbStartGroup", "tbEndGroup", "tbCancelGroup"})
        actbar->addToBand(presc, QString::fromLatin1(t));
    actbar->addBand(jk, QStringLiteral("接口"), ActionBar::BandKind::Popup);
    for (const char* t : {"tbPACS", "tbLIS", "tbRIS"})
        actbar->addToBand(jk, QString::fromLatin1(t));
}

void frmCF::connectHandlers()
{
    // The page follows the tab shown now: a click handler that switches the tab again
    // runs inside the first change's signal.
    connect(TabStrWork, &QTabBar::currentChanged, this, [this] { pages->setCurrentIndex(TabStrWork->currentIndex()); });
    // The handler is given the tab that was left, which it cannot find out afterwards, since the
    // strip already stands on the new one.
    connect(TabStrWork, &TabStrip::tabClick, this, &frmCF::TabStrWork_Click);
    connect(TabStrWork, &TabStrip::tabDblClick, this, &frmCF::TabStrWork_DblClick);
    connect(actbar, &ActionBar::toolClick, this, &frmCF::actbar_ToolClick);
    connect(vsDetail, &Grid::gridClick, this, &frmCF::vsDetail_Click);
    connect(CmdHisMr, &QPushButton::clicked, this, &frmCF::CmdHisMr_Click);
    connect(CmdLgbl, &QPushButton::clicked, this, &frmCF::CmdLgbl_Click);
    connect(CmdXYtx, &QPushButton::clicked, this, &frmCF::CmdXYtx_Click);
    connect(CmdLoadModel, &QPushButton::clicked, this, &frmCF::CmdLoadModel_Click);
    connect(cmdMRModel, &QPushButton::clicked, this, &frmCF::cmdMRModel_Click);
    connect(CmdUse, &QPushButton::clicked, this, &frmCF::CmdUse_Click);
    connect(cmdMrPrivew, &QPushButton::clicked, this, &frmCF::cmdMrPrivew_Click);

    enterAsTab_ = new EnterAsTab(this);
    // the grids move between their own cells on Enter (the cursor advance of each grid)
    for (Grid* grid : findChildren<Grid*>())
        enterAsTab_->exclude(grid);
    auto* preview = new KeyPreview(this);
    connect(preview, &KeyPreview::keyDown, this, [this](int& keyCode, int) {
        // The key works only while the record tab is in front, where the template would be
        // applied. keyCode is passed by reference and is left as it came.
        if (keyCode == 113 && TabStrWork->currentIndex() == TabRecord)
            CmdLoadModel_Click();
    });
}

void frmCF::SelectPhamList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                           const QString& sheetName)
{
    if (prescriptionTab_)
        prescriptionTab_->SelectPhamList(lRow, Sheetid, PerFormBy, sheetName);
}

bool frmCF::FindSetSamePhamZsd(const QString& Sheetid) const
{
    // Without a prescription part the answer is false, the same as when the part says no.
    return prescriptionTab_ && prescriptionTab_->FindSetSamePhamZsd(Sheetid);
}

void frmCF::SelectPhamListFromHis(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                  const QString& sheetName)
{
    if (prescriptionTab_)
        prescriptionTab_->SelectPhamListFromHis(lRow, Sheetid, PerFormBy, sheetName);
}

void frmCF::ImportHisLine(const QString& memo, const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                          const QString& sheetName)
{
    // An empty remark leaves the one already in the box, so importing several lines keeps the last
    // remark that was given.
    if (!memo.isEmpty())
        TxtCMemo->setText(memo);
    // A grid with its heading alone has no line to write to, so the first one is made before the
    // part fills it.
    if (vsFc->rows() == 1)
        vsFc->setRows(2);
    SelectPhamListFromHis(lRow, Sheetid, PerFormBy, sheetName);
}

QString frmCF::PatientId() const { return lblPatientId->text(); }

// Goes through the strip and not through pages, so the page change and the checks in
// TabStrWork_Click() follow from its signals as they do for a mouse click.
void frmCF::ShowTab(TabIndex tab) { TabStrWork->setCurrentIndex(tab); }

void frmCF::BJxw_RIS(const QString& ExamNo)
{
    if (prescriptionTab_)
        prescriptionTab_->BJxw_RIS(ExamNo);
}

bool frmCF::VisitOpen() const
{
    // Both halves are needed: the visit number comes from the state and the patient number from
    // the label. Blanks count as empty. ClearPatientPanel() empties both, which is how a refused
    // visit ends up as not open.
    return !platform::runtime::Trim(state_.mRegistNo).isEmpty() && !platform::runtime::Trim(lblPatientId->text()).isEmpty();
}

namespace {

// The fixed chronic-disease list of the insurance tab, code "|" name.
const char* const fixedDiseases[] = {
    "D01|癫痫", "F01|肺源性心脏病", "G01|高血压病II期(含II期)", "G02|冠状动脉粥样硬化性心脏病", "G03|肝硬化",
    "H01|重型系统性红斑狼疮", "J01|精神病", "M01|慢性支气管炎", "M02|慢性肾炎", "M03|慢性活动性肝炎",
    "M04|肾病综合症", "M05|慢性肾功能衰竭", "M06|慢性前列腺炎", "N01|脑血管意外后并发症后遗症", "T01|糖尿病",
    "T02|糖尿病并发症", "Z01|各种恶性肿瘤", "JMDB01|各种恶性肿瘤(居民)", "JMDB02|血液病(居民)",
    "JMDB03|慢性肾功能衰竭(居民)", "JMDB04|器官移植(居民)",
};

}  // namespace

// Runs once after the constructor. Steps that fill a list stand before the steps that choose from
// it, and the window is sized first, so the first layout happens with the designed texts. What one
// step fails to set keeps the value it had from the constructor.
void frmCF::Form_Load()
{
    using platform::runtime::Trim;
    // A failing step is reported and the load goes on with the next.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            glbPublic::ReportError(glbPublic::CaughtError());
        }
    };
    step([&] {
        // Without a main window the form is laid out at 12000 by 8000 twips, about the designed
        // size. With one, it takes the client area in whole twips.
        float w = 12000, h = 8000;
        if (frmMain* main = frmMain::instance()) {
            w = std::round(main->ScaleWidth());
            h = std::round(main->ScaleHeight());
        }
        ContralSize(w, h);
    });
    step([] { glbPublic::LoadFreqAndAdministration(); });
    step([&] { if (recordTab_) recordTab_->GetAllListBox(); });
    step([&] { OptFz->setValue(true); });
    step([&] { if (prescriptionTab_) prescriptionTab_->FillPharmacyList(); });
    step([&] { FormatPrescriptionGrids(); });
    step([&] { FormatOrderGrids(); });
    step([&] { CmdDtpw->setEnabled(glbPublic::gDtJk == u"1"); });
    // The lower treatment grid is shown only when the marker file lies in the workstation folder.
    // Its contents do not matter, and when the path cannot be resolved the grid stays hidden. The
    // grid is still filled and laid out while it is hidden.
    step([&] {
        const QString marker = platform::files::joinPath(platform::files::workstationFolder(), QStringLiteral("调试.txt"));
        const auto resolved = platform::files::resolvePath(marker);
        vsFcClinic->setVisible(resolved && platform::files::fileExists(*resolved));
    });
    step([&] { Common::FillPrescTypeCombo(CobPrescType); });
    step([] {
        ModUpDate::AddColumnIfMissing(QStringLiteral("diag"), QStringLiteral("varchar(254) default ''"),
                                      QStringLiteral("presc_master"), QStringLiteral("outpdoctor"));
    });
    // Stands after the filling step, because the default is chosen by its name from the items of
    // the list.
    step([&] { CobPrescType->setCurrentText(Trim(glbPublic::gDefaultPrescType.Name)); });
    step([&] {
        actbar->setToolVisible(QStringLiteral("tbRIS"), glbPublic::gExamCriticalOn);
        actbar->setToolVisible(QStringLiteral("tbPACS"), glbPublic::gPacsOn);
        actbar->setToolVisible(QStringLiteral("tbLIS"), glbPublic::gLabCriticalOn);
    });
    // Hidden first and shown again only for stations that register patients themselves; only those
    // ask for a clinic number here.
    step([&] {
        CmdRegister->hide();
        if (glbPublic::gGpRegistration) {
            CmdRegister->show();
            ClsClinic().GetClincNo();
        }
    });
    // These start disabled because no visit is open yet. This class does not switch them on again,
    // so the parts have to do it when adding or deleting becomes possible.
    step([&] {
        for (QWidget* w : std::initializer_list<QWidget*>{CmdChiPresc, CmdAddPresc, CmdAddPreRow, CmdPreDel, CmdAddClinic,
                                                          CmdCliDel, CmdSelAllCli, CmdDeSelCli, CmdSaveLab})
            w->setEnabled(false);
    });
    // The tabs are blanked and not removed. Removing one would shift the numbers of those behind
    // it, and the index of a tab would no longer match its page and its TabIndex value.
    step([&] {
        if (!glbPublic::gHealthRoomEdition)
            return;
        TabStrWork->setTabEnabled(TabExam, false);
        TabStrWork->setTabText(TabExam, QString());
        TabStrWork->setTabText(TabLab, QString());
        for (QWidget* w : {CmdLgbl, CmdXYtx, CmdBrRy})
            w->hide();
        CobChargeType->setEnabled(false);
    });
    step([&] {
        for (myGroupBox* picker : {CobDiagCF, CobDiagZL, CobPart})
            picker->setNoMustWriteOther(true);
    });
    // The treatment tab is the usual start. Only a patient who is shown without a diagnosis is
    // taken to the record tab, where one can be entered.
    step([&] {
        TabStrWork->setCurrentIndex(TabClinic);
        if (lblDiagnosis->text().isEmpty() && !lblPatientId->text().isEmpty())
            TabStrWork->setCurrentIndex(TabRecord);
    });
    step([&] { TxtLabDate->setText(platform::runtime::Format(Common::GetServerDate(true), QStringLiteral("YYYY-MM-DD"))); });
    step([&] { Common::FillSpecimenCombo(CobSpeciman); });
    step([&] { if (opt1->value()) ChkDj->setEnabled(false); });
    step([] { Common::LoadGlobalParameters(); });
    step([&] {
        cmdChkPresc->setEnabled(glbPublic::gPrescSecondAudit);
        cmdSecChk->setEnabled(glbPublic::gPrescSecondAudit);
    });
    // The list of orders starts with one entry. GetVisitPatient() empties it and puts the same
    // single entry back for each new visit.
    step([&] {
        cboCf->addItem(QStringLiteral("第1单"));
        cboCf->setCurrentIndex(cboCf->count() - 1);
    });
    step([&] { Common::FillExamClassCombo(CobExamType); });
    step([&] {
        CobPart->raise();
        Common::FillExamPartList(CobPart, QString());
    });
    step([&] { CmdPrnPresc->setVisible(glbPublic::gAutoPrintPresc); });
    step([&] {
        state_.mCurrentRow = 0;
        if (recordTab_)
            recordTab_->BuildDiagnosisList();
    });
    // Declared outside the steps because one fills it and another reads it. If loading fails or
    // there is no insurance part it stays empty, and the list of care types then offers just the
    // blank entry.
    QList<Consultation::InsuranceCode> codes;
    step([&] {
        if (insuranceTab_) {
            codes = insuranceTab_->LoadInsuranceCodeTable();
            insuranceTab_->FormatInsuranceGrids();
        }
    });
    step([&] {
        comYLLB->addItem(QString());
        // Keeps the care types for outpatients only. An entry reads code, bar, name, the same form
        // as in fixedDiseases, so both lists can be split at the bar.
        for (const auto& c : codes)
            if (c.typeCode == u"医疗类别" && c.codeName.contains(u"门诊"))
                comYLLB->addItem(c.code + u'|' + c.codeName);
    });
    step([&] {
        comMBLB->addItem(QString());
        for (const char* d : fixedDiseases)
            comMBLB->addItem(QString::fromUtf8(d));
    });
    // The number of sessions starts at 1 and locked, as the therapy box beside it is not ticked.
    step([&] {
        ChkLLxm->setValue(0);
        txtLLCs->setEnabled(false);
        txtLLCs->setText(QStringLiteral("1"));
    });
}

// Opens a visit in a fixed order: look it up, set state_ and the panel, lay the texts out, fetch
// allergies and history, check the card or patient number, and only then load the record and reset
// the order grids. The parts called near the end read the panel and the state, so these have to be
// complete by then. An unknown number returns before a label or the state has been touched.
void frmCF::GetVisitPatient(const QString& VisitNo, const QVariant&)
{
    using platform::runtime::Trim;
    try {
        // The number goes into the statement as text, so quotes in it are escaped first; a stray
        // one would otherwise end the literal early.
        const auto rs = glbPublic::SelectClinicMasters(QStringLiteral("regist_no='") +
                                                       glbPublic::EscapeQuotes(VisitNo) + u'\'');
        if (!rs)
            return;  // reported by the query
        if (!rs->isOpen() || rs->eof()) {
            if (prescriptionTab_)
                prescriptionTab_->ClearDrugGrid();
            return;
        }
        // Null reads as the empty text, trimmed or not as each field is taken.
        auto raw = [&](const char* field) { return rs->text(QString::fromLatin1(field)); };
        auto trimmed = [&](const char* field) { return Trim(raw(field)); };

        for (QWidget* w : std::initializer_list<QWidget*>{LblIndenty, LblNamePy, lblPatientId})
            static_cast<QLabel*>(w)->clear();
        TxtCardNo->clear();
        state_.mPatientId = raw("patient_id");
        // The number the caller asked for is kept, and not the one in the row, while the label
        // below shows the row's.
        state_.mRegistNo = VisitNo;
        // Another visit: a record date of the one before does not belong to it.
        state_.mRecordDate = QDateTime();

        lblVisitNo->setText(raw("Regist_NO"));
        // Long numbers would be cut off in the designed width. The label is fitted to its text
        // here, and LayOutTexts() further down moves its neighbours out of the way.
        platform::desktop::fitToText(lblVisitNo);
        lblAge->setText(raw("Age"));
        platform::desktop::fitToText(lblAge);
        const QString cardNo = trimmed("HCard_no");
        TxtCardNo->setText(cardNo);
        lblPatientId->setText(raw("patient_id"));
        platform::desktop::fitToText(lblPatientId);
        lblName->setText(raw("Name"));
        LblNamePy->setText(Common::GetPinyin(Trim(raw("Name"))));
        platform::desktop::fitToText(LblNamePy);
        lblSex->setText(raw("Sex"));
        lblNation->setText(trimmed("Nation"));
        lblUnit->setText(trimmed("Unit"));
        lblChargeType->setText(raw("charge_type"));
        lblAddress->setText(raw("home_address"));
        LblIdno->setText(trimmed("ID_NO"));
        // A missing birth date has to show as an empty label. Handled here, it does not reach the
        // formatting, which would have to turn a null into some date text.
        const QVariant birth = rs->value(u"BirthDay");
        lblBirth->setText(birth.isNull() || !birth.isValid() ? QString()
                                                              : Trim(platform::runtime::Format(birth, QStringLiteral("YYYY-MM-DD"))));
        txtName->setText(trimmed("Name"));
        // The box can be edited, so the tag keeps the name as it was read from the visit.
        setTag(txtName, trimmed("Name"));
        txtSFZ->setText(trimmed("ID_NO"));
        // The panel's lines wrap again for the patient's texts.
        LayOutTexts();

        if (glbPublic::gGeneralPracticeMode) {
            QString allergies, history;
            // The two columns exist in the result only when the card program supplies them, so the
            // test is for the columns and not for their contents. Columns that are present but
            // empty are taken as they are and do not lead to the second query.
            if (rs->fieldIndex(u"Gms") >= 0 && rs->fieldIndex(u"Jws") >= 0) {
                allergies = trimmed("Gms");
                history = trimmed("Jws");
            } else if (!cardNo.isEmpty()) {
                // Without the card program the visit row alone has no allergy and history
                // columns: they are the card patient's, found by the visit's card as the card
                // program's statement joins them.
                auto gateway = fennrow_core::NewGateway();
                const auto patient = fennrow_core::ExecuteSQLText(
                    *gateway, QStringLiteral("select top 1 Gms, JWS from outpadm.dbo.outp_patient_master where HCard_No='") +
                                  glbPublic::EscapeQuotes(cardNo) + u'\'');
                if (patient->isOpen() && !patient->eof()) {
                    allergies = fennrow_core::TrimmedText(*patient, QStringLiteral("Gms"));
                    history = fennrow_core::TrimmedText(*patient, QStringLiteral("JWS"));
                }
            }
            // Written even when nothing was found, so that allergies and history of the patient
            // before do not stay in the boxes.
            txtGmS->setText(allergies);
            txtJws->setText(history);
            if (visitPanel_)
                visitPanel_->OfferFollowUpRecords(cardNo);
        }

        // With one card for everything, a visit without a card number cannot be used: the panel is
        // emptied again and VisitOpen() turns false. Otherwise the patient number is what must be
        // there, and without it the method stops before the record is loaded. Only in that second
        // mode are the patient's details loaded separately.
        if (glbPublic::gOneCardMode != 0) {
            if (cardNo.isEmpty()) {
                seams::msgBox(this, QStringLiteral("病人没有卡号，请重新到挂号室办理就诊卡。"), seams::vbOKOnly);
                ClearPatientPanel();
                return;
            }
        } else if (Trim(state_.mPatientId).isEmpty()) {
            seams::msgBox(this, QStringLiteral("此病人挂号时没有输入病人id，请重新挂号后使用！"), seams::vbOKOnly);
            return;
        } else if (visitPanel_) {
            visitPanel_->LoadPatientDetails();
        }

        // Comes after the checks, so a refused visit never shows a record. It also comes before
        // the two diagnosis pickers are emptied, so they start blank whatever the loading did.
        if (recordTab_)
            recordTab_->LoadMedicalRecord();
        TabStrWork->setCurrentIndex(TabClinic);
        CobDiagZL->setText(QString());
        CobDiagCF->setText(QString());
        Common::SelectComboItem(CobChargeType, lblChargeType->text());
        // Offered once the record and the panel are complete, so the doctor decides with the right
        // patient on the screen.
        if (visitPanel_)
            visitPanel_->OfferToAcceptPatient(state_.mPatientId, Trim(lblName->text()), Trim(TxtCardNo->text()),
                                              Trim(VisitNo), Trim(glbPublic::gUserName));
        // The lines and the order list still belong to the visit before. The grid is reset and the
        // list goes back to one entry together, since an entry without its lines would point at
        // nothing.
        if (prescriptionTab_)
            prescriptionTab_->ResetDrugGrid();
        cboCf->clear();
        cboCf->addItem(QStringLiteral("第1单"));
        cboCf->setCurrentIndex(0);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

namespace {

// The record page in its scroll area, as wide as the page: the record frame with the western
// diagnoses and the record buttons in a column at its right while its long boxes keep their
// room beside their captions; else the record frame takes the page's width, its long boxes
// as wide as it, and the diagnoses and buttons follow below. Returns the height it takes.
int arrangeRecord(frmCF& cf, int width)
{
    auto px = [&](double twips) { return twipsToPixelsX(twips, &cf); };
    auto py = [&](double twips) { return twipsToPixelsY(twips, &cf); };
    const int gap = px(60), below = py(40);
    // The buttons may need more than the designed 3600 when the font is large. The column takes
    // the wider of the two, so the diagnoses and the buttons below them line up.
    const int buttons = std::max(px(3600), Consultation::alignButtonColumns(cf.Picture1));
    const int column = std::max(px(3600), buttons);
    // The column keeps its gap and right margin where there is room, else meets the record.
    const int designedRight = cf.FrameLR->x() + px(8200);
    // In twips, a page of 12000 puts the column at 12000 - 3600 - 80 = 8320, as designed. At 11900
    // that leaves no gap to the record's edge at 8260, so the right margin is given up and the
    // column stands at 8300. At 11800 it would start at 8260 and end at 11860, past the page, and
    // so it goes below the record.
    int columnX = width - column - px(80);
    if (columnX - gap < designedRight)
        columnX = std::max(designedRight, width - column);
    bool beside = columnX + column <= width;
    if (beside) {
        // The record takes what the column leaves, but not less than its designed width.
        // flowLines() then tells whether a long box had to drop under its caption; if so, standing
        // side by side costs too much room and the column moves below.
        cf.FrameLR->resize(std::max(px(8200), columnX - gap - cf.FrameLR->x()), cf.FrameLR->height());
        beside = !flowLines(cf.FrameLR).stretchWrapped;
    }
    if (!beside) {
        // The full width with the same margin on both sides. The lines are laid out again because
        // the pass above, if it ran, did so for a narrower frame.
        cf.FrameLR->resize(width - 2 * cf.FrameLR->x(), cf.FrameLR->height());
        flowLines(cf.FrameLR);
    }
    // Handling and remarks side by side under the record, as wide as it.
    const QRect record = cf.FrameLR->geometry();
    const int notesTop = record.bottom() + 1 + below;
    // Half of the record's width, in the proportion of the designed 4100 to 8200. The remarks take
    // the rest up to the record's right edge: at the designed size 8260 - 4200 = 4060.
    cf.frameCL->setGeometry(record.x(), notesTop, record.width() * 4100 / 8200, cf.frameCL->height());
    const int remarksX = cf.frameCL->geometry().right() + 1 + px(40);
    cf.Frame6->setGeometry(remarksX, notesTop, record.right() + 1 - remarksX, cf.Frame6->height());
    flowLines(cf.frameCL);
    flowLines(cf.Frame6);
    // Measured after both frames have wrapped, since either one can turn out the higher.
    const int notesBottom = std::max(cf.frameCL->geometry().bottom(), cf.Frame6->geometry().bottom()) + 1;
    // Level with the top of the record in the column, or below the notes at the record's left
    // edge.
    const QPoint diagnoses = beside ? QPoint(columnX, record.y()) : QPoint(record.x(), notesBottom + below);
    cf.Frame13->setGeometry(QRect(diagnoses, QSize(column, cf.Frame13->height())));
    cf.vsXYZD->resize(column - 2 * cf.vsXYZD->x(), cf.vsXYZD->height());
    flowLines(cf.Frame13);
    // The record buttons under the diagnoses, or beside them where the record is whole width.
    QPoint tools(diagnoses.x(), cf.Frame13->geometry().bottom() + 1 + below);
    // When the diagnoses are already below the record, the buttons go to their right if both fit,
    // which saves height. Otherwise they stay below them.
    if (!beside && diagnoses.x() + column + gap + buttons <= width)
        tools = QPoint(diagnoses.x() + column + gap, diagnoses.y());
    cf.Picture1->setGeometry(QRect(tools, QSize(buttons, cf.Picture1->height())));
    // The lowest of the three blocks that can end the page, with a margin. The caller compares
    // this with the visible height to see whether a scroll bar is needed.
    return std::max({notesBottom, cf.Frame13->geometry().bottom() + 1, cf.Picture1->geometry().bottom() + 1}) + py(60);
}

// The patient panel at the window's width with the help line: the panel's labels show the
// patient's texts whole, its lines wrap, and the tab strip and its pages start below it.
void layOutPanel(frmCF& cf)
{
    auto px = [&](double twips) { return twipsToPixelsX(twips, &cf); };
    auto py = [&](double twips) { return twipsToPixelsY(twips, &cf); };
    // The title's width is the measure for the rest of the layout: the panel, the tab strip, the
    // pages and the wide grids copy it. It has to be set before them, which is why this function
    // runs first.
    cf.lblTitle->resize(px(pixelsToTwipsX(cf.width(), &cf)), cf.lblTitle->height());
    // The help line as high as its text at our font.
    cf.lblHelp->resize(cf.lblTitle->width(), std::max(py(HelpHeight), cf.lblHelp->sizeHint().height()));
    // The patient's name shows whole and the card box holds a card of twelve digits.
    platform::desktop::fitToText(cf.lblName);
    // A box sized for twelve digits keeps its width while cards of usual length come and go, so
    // the line does not jump. Only a longer number makes it wider.
    const QString card = cf.TxtCardNo->text();
    Consultation::widenForText(cf.TxtCardNo, card.size() > 12 ? card : QStringLiteral("000000000000"));
    // The panel's lines wrap at the window's width (a label that grew to its text has widened
    // the panel past it); the tab strip and its pages start below it.
    cf.panel->resize(cf.lblTitle->width(), cf.panel->height());
    // Wrapping can change the panel's height, so the tab strip and the pages are moved only after
    // it.
    flowLines(cf.panel);
    cf.TabStrWork->move(cf.TabStrWork->x(), cf.panel->geometry().bottom() + 1);
    cf.pages->move(cf.pages->x(), cf.TabStrWork->geometry().bottom() + 1);
}

// The text boxes on the tabs that widen to show their texts whole: the record's copies on the
// examination request and the patient's name on the insurance tab, with their strips.
void widenTextBoxes(frmCF& cf)
{
    for (QLineEdit* box : {cf.TxtZS, cf.txtBs, cf.txtName})
        Consultation::widenForText(box, box->text());
}

// Lays the screen out inside its window at the window's size.
void layOutInside(frmCF& cf)
{
    // Each step stands alone: a failing one does not stop the others.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            // a control that cannot be sized keeps its size; the next step still runs
        }
    };
    auto px = [&](double twips) { return twipsToPixelsX(twips, &cf); };
    auto py = [&](double twips) { return twipsToPixelsY(twips, &cf); };
    auto th = [&](int pixels) { return pixelsToTwipsY(pixels, &cf); };
    step([&] { layOutPanel(cf); });
    step([&] {
        // The pages get their new width before their children are fitted to it, as fitPageWidth()
        // is given the width of pages.
        for (QWidget* w : std::initializer_list<QWidget*>{cf.TabStrWork, cf.pages, cf.vsFc, cf.FrmClinic, cf.FraHisPham})
            w->resize(cf.lblTitle->width(), w->height());
        // The record page is arranged on its own, below.
        for (int i = 0; i < cf.pages->count(); ++i)
            if (i != frmCF::TabRecord)
                fitPageWidth(cf.pages->widget(i), cf.pages->width(), px(12000));
        // The left margin is taken off twice, so the grid keeps the same distance on the right.
        cf.vsFcClinicS->resize(cf.lblTitle->width() - cf.vsFcClinicS->x() * 2, cf.vsFcClinicS->height());
        cf.frCli->resize(cf.lblTitle->width(), cf.frCli->height());
        cf.vsFcClinic->resize(cf.lblTitle->width() - cf.vsFcClinic->x() * 2, cf.vsFcClinic->height());
    });
    step([&] {
        // The right grid begins where the left one ends and fills the rest. Both history pages are
        // laid out alike, so the second copies the width found for the first.
        cf.vsFgPhamhis->resize(cf.lblTitle->width() - cf.vsFgPrMaster->width(), cf.vsFgPhamhis->height());
        cf.vsFcHisClinic->resize(cf.vsFgPhamhis->width(), cf.vsFcHisClinic->height());
        cf.Frame1->resize(cf.lblHelp->width(), cf.Frame1->height());
    });
    // The window's own frame takes its share of the height given: the rest is laid out inside.
    const double scaleHeight = th(cf.height());
    // The help line stands at the bottom with 80 twips below it. Its real height is used, because
    // layOutPanel() may have made it higher than designed.
    step([&] { cf.lblHelp->move(cf.lblHelp->x(), py(scaleHeight - th(cf.lblHelp->height()) - 80)); });
    // The tab strip is drawn as its bar with the pages below it; together they are its height.
    step([&] {
        // What is left between the top of the tab strip and the help line. With a height of 8000,
        // the strip at 1575 and a help line of 255 this is 8000 - 1575 - 255 - 80 = 6090, from
        // which the strip itself is taken. A very low window gives 0 and not a negative height.
        const double tabHeight = scaleHeight - th(cf.TabStrWork->y()) - th(cf.lblHelp->height()) - 80;
        cf.pages->resize(cf.pages->width(), std::max(0, py(tabHeight) - cf.TabStrWork->height()));
    });
    step([&] {
        // The frames lie on the pages: they reach 80 twips short of the pages' bottom.
        const int frameHeight = std::max(0, cf.pages->height() - py(80));
        // Uses the page height from the step before. The clinic frame's height is in turn the
        // limit to which frCli is shortened below, so these steps cannot change places.
        cf.Frame1->resize(cf.Frame1->width(), frameHeight);
        cf.FrmClinic->resize(cf.FrmClinic->width(), frameHeight);
        cf.FraHisPham->resize(cf.FraHisPham->width(), frameHeight);
    });
    // The strips' lines wrap at the pages' width; what lies below them moves down.
    step([&] {
        // A date box holds a date.
        cf.TxtLabDate->resize(std::max(px(1300), Consultation::widthForBoxText(cf.TxtLabDate, QStringLiteral("0000-00-00"))),
                              cf.TxtLabDate->height());
        // The boxes of the record's copies and of the patient's name show their texts whole.
        widenTextBoxes(cf);
        QWidget* prescTools = cf.pages->widget(frmCF::TabPresc)->findChild<QWidget*>(QStringLiteral("prescTools"));
        for (QWidget* strip : std::initializer_list<QWidget*>{cf.frameBox, cf.frameBox2, prescTools, cf.Frame3, cf.Frame7, cf.Frame9})
            flowLines(strip);
        flowLines(cf.FrmClinic, true);
        // Back to the designed height first. The grid may have been shortened by an earlier
        // layout, and starting from that would make it smaller at each pass and never larger
        // again.
        cf.vsFc->resize(cf.vsFc->width(), py(4300));
        // The strips above have their final heights now, so what lies under them can be moved to
        // its place.
        for (int page : {frmCF::TabPresc, frmCF::TabExam, frmCF::TabLab, frmCF::TabInsurance})
            Consultation::stackBelowStrips(cf.pages->widget(page));
        // A frame pushed past the bottom of what holds it gives the height back from its grid.
        const auto giveBack = [&](QWidget* box, QWidget* grid, int boxHeight, int gridHeight, int bottom) {
            // How far the box at its designed height would reach past the bottom, limited to half
            // the grid. A box of 5400 at 500 over a bottom at 5660 gives up 240 and becomes 5160,
            // and its grid goes from 1900 to 1660. Each pass starts from the designed heights, so
            // nothing adds up over repeated layouts.
            const int give = std::clamp(box->y() + py(boxHeight) - bottom, 0, py(gridHeight) / 2);
            box->resize(box->width(), py(boxHeight) - give);
            grid->resize(grid->width(), py(gridHeight) - give);
        };
        giveBack(cf.frCli, cf.vsFcClinic, 5400, 1900, cf.FrmClinic->height());
        giveBack(cf.Frame12, cf.vsLSJC, 2350, 2000, cf.pages->height());
        giveBack(cf.Frame11, cf.vsLSJY, 2250, 1900, cf.pages->height());
        // What the laboratory history still reaches past the page the tests' frame above it
        // gives up from its grid; the history moves up by as much.
        const int rest = std::max(0, cf.Frame11->geometry().bottom() + 1 - cf.pages->height());
        // The bottom is chosen so that the excess comes out as exactly rest: designed end less
        // rest. With rest at 0 the frame gets its full designed height back.
        giveBack(cf.Frame8, cf.VsFgLab, 2400, 2050, cf.Frame8->y() + py(2400) - rest);
        // Moved by what Frame8 really gave up and not by rest, since giveBack() stops at half the
        // grid. Moving by rest could push the history over the tests.
        cf.Frame11->move(cf.Frame11->x(), cf.Frame11->y() - (py(2400) - cf.Frame8->height()));
        // Box and grid are the same widget here, with the same designed height, so both resizes
        // come to the same result.
        giveBack(cf.VSDetailMX, cf.VSDetailMX, 2300, 2300, cf.pages->height());
        for (QWidget* frame : std::initializer_list<QWidget*>{cf.FraHisPham, cf.Frame1, cf.Frame12, cf.Frame8, cf.Frame11})
            Consultation::keepUnderTitle(frame);
        // The prescription grid gives up what the strips took beyond the page.
        const int over = prescTools->geometry().bottom() + 1 - cf.pages->height();
        // Not more than half of the grid is given up, so some lines stay visible on a low page.
        // The tools then follow directly under the grid with the designed gap of 40.
        if (over > 0) {
            cf.vsFc->resize(cf.vsFc->width(), std::max(cf.vsFc->height() / 2, cf.vsFc->height() - over));
            prescTools->move(prescTools->x(), cf.vsFc->geometry().bottom() + 1 + py(40));
        }
    });
    step([&] {
        auto* scroll = cf.pages->widget(frmCF::TabRecord)->findChild<QScrollArea*>(QStringLiteral("recordScroll"));
        scroll->setGeometry(0, 0, cf.pages->width(), cf.pages->height());
        int width = scroll->width();
        // Tried at full width first. When the result is higher than the visible area, a vertical
        // bar will appear and take its share, so the record is arranged a second time for the
        // narrower width. Arranging once only would leave the right edge under the bar.
        int height = arrangeRecord(cf, width);
        if (height > scroll->height()) {
            width -= scroll->verticalScrollBar()->sizeHint().width();
            height = arrangeRecord(cf, width);
        }
        // At least as high as the visible area, so the sheet fills the page when the record is
        // short.
        scroll->widget()->resize(width, std::max(height, scroll->height()));
    });
}

}  // namespace

// Takes the client area of the main window in twips and sizes the window so that its right edge
// meets that of the area.
void frmCF::ContralSize(float xw, float xy)
{
    auto px = [this](double twips) { return twipsToPixelsX(twips, this); };
    auto py = [this](double twips) { return twipsToPixelsY(twips, this); };
    QWidget* window = frameOf(this);
    // A window inside the main one starts to the right of the queue, and its offset counts against
    // the width: 15000 with the window at 2985 leaves 12015. A window on its own has nothing
    // beside it and takes the full width.
    const double left = window->parentWidget() ? pixelsToTwipsX(window->x(), this) : 0.0;
    try {
        window->resize(px(xw - left), py(xy));
    } catch (...) {
        // a window that cannot be sized keeps its size; the layout inside still runs
    }
    // Called even when the size has not changed. Qt sends no resize event in that case, and a new
    // font or other texts would otherwise not be laid out.
    layOut();
}

void frmCF::layOut()
{
    // The size, the font and the children's places are noted after the layout and not before it,
    // so that they describe the finished state. LayOutTexts() compares against them.
    layOutInside(*this);
    laidOutAt_ = size();
    laidOutFont_ = font();
    laidOutChildren_ = childrenPlaces();
}

QList<std::pair<QPointer<QWidget>, QRect>> frmCF::childrenPlaces() const
{
    // Held by QPointer, so a child that was deleted since turns to null. The comparison then finds
    // a difference and leads to a full layout, and no dead pointer is used. Children that are
    // windows of their own are left out, as their place says nothing about this layout.
    QList<std::pair<QPointer<QWidget>, QRect>> places;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            places.append({w, w->geometry()});
    return places;
}

// The short way when only the patient's texts have changed. It lays out just the panel, the three
// widened boxes and their two strips, and then checks that nothing below them had to move. In case
// of doubt it falls back to layOut(), so the outcome is the same and only the work differs.
void frmCF::LayOutTexts()
{
    // An empty list means that no layout has been made yet. After a change of size or font the
    // remembered places no longer hold either.
    if (laidOutChildren_.isEmpty() || laidOutAt_ != size() || laidOutFont_ != font()) {
        layOut();
        return;
    }
    // Taken before the lines are laid out, to see afterwards whether a strip has become higher or
    // lower.
    const int examHeight = Frame3->height(), insuranceHeight = Frame9->height();
    try {
        layOutPanel(*this);
        widenTextBoxes(*this);
        flowLines(Frame3);
        flowLines(Frame9);
    } catch (...) {
        // The short way has no guard around its single steps, so after a failure the full layout
        // is left to finish the job.
        layOut();  // the whole layout steps over what cannot be sized
        return;
    }
    // What lies below the panel and the strips stays where it is while they keep their
    // heights (and the window's children their places); else it all moves.
    if (laidOutAt_ != size() || Frame3->height() != examHeight || Frame9->height() != insuranceHeight ||
        childrenPlaces() != laidOutChildren_)
        layOut();
}

void frmCF::Form_Resize()
{
    frmMain* main = frmMain::instance();
    // Without a main window there is no area to fill, so a form standing alone keeps the size it
    // was given.
    if (!main || resizing_)
        return;
    // Laying out resizes the window, which comes back here.
    resizing_ = true;
    // A guard and not a plain assignment at the end, so the flag is reset even when a step throws.
    // If it stayed set, the form would ignore each later resize.
    const auto done = qScopeGuard([this] { resizing_ = false; });
    QWidget* window = frameOf(this);
    QWidget* queue = Forms::sharedInstance(QStringLiteral("frmWork"));
    QWidget* queueWindow = queue ? frameOf(queue) : nullptr;
    // A queue that has not been sized yet would put this form at 0, under the place the queue is
    // about to take, so it gets its designed width first.
    if (queueWindow && queueWindow->width() == 0)
        queueWindow->resize(twipsToPixelsX(QueueWidth, queueWindow), queueWindow->height());
    // Moved before it is sized, because ContralSize() takes the window's left edge off the width.
    window->move(queueWindow ? queueWindow->width() : twipsToPixelsX(QueueWidth, window), 0);
    // To the right edge of the client area: the original took it as the frame's outer width
    // less 400 twips of border and scroll bar, which our frame does not have (a strip stayed
    // empty on the right).
    ContralSize(std::round(main->ScaleWidth()), std::round(main->ScaleHeight()));
}

// The base class goes first; the form's own layout then works with the new size.
void frmCF::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

namespace {

// Raises the widgets in turn (each to the top of its parent's children), unless they already
// stand as that would leave them: each the last of its parent's children in this order, and
// made where their parent is, so that no raise would move or make one.
void raiseInTurn(std::initializer_list<QWidget*> widgets)
{
    // Raising a widget that is already on top still costs a restacking, so the order is checked
    // beforehand. With children A, B, C, D and the request C, D, C is third and D follows it as
    // the last, so nothing is done. For D, C the check fails, both are raised in turn, and the
    // order becomes A, B, D, C.
    bool placed = true;
    for (auto w = widgets.begin(); placed && w != widgets.end(); ++w) {
        const QWidget* parent = (*w)->parentWidget();
        // A widget not yet created under a created parent is the case where raise() would do more
        // than reorder, so it does not count as placed.
        if (!parent || (!(*w)->testAttribute(Qt::WA_WState_Created) && parent->testAttribute(Qt::WA_WState_Created))) {
            placed = false;
            break;
        }
        // the widgets of this parent raised after this one follow it at the end of the list
        const QObjectList& children = parent->children();
        // Each widget named later with the same parent must stand directly behind the one before
        // it, and the last of them must be the parent's last child. Widgets with other parents are
        // skipped here, since they are stacked in their own list.
        qsizetype at = children.indexOf(*w);
        for (auto later = std::next(w); placed && later != widgets.end(); ++later)
            if ((*later)->parentWidget() == parent)
                placed = ++at < children.size() && children[at] == *later;
        placed = placed && at == children.size() - 1;
    }
    if (placed)
        return;
    for (QWidget* w : widgets)
        w->raise();
}

}  // namespace

void frmCF::RefreshWin()
{
    // The order is the stacking order: the last one named ends on top of its siblings.
    raiseInTurn({Label46, frameBox, frameBox2, TxtCMemo, Label13, CobPrescType});
    Label46->update();
    CobDiag1->update();
    // A grid whose updates are switched off ignores update(), so they are switched on again first.
    vsFc->setUpdatesEnabled(true);
    vsFc->update();
    for (QWidget* w : {frameBox, frameBox2})
        w->update();
    TxtCMemo->setFrame(true);
    TxtCMemo->update();
    Label13->update();
    CobPrescType->update();
    for (QWidget* w : std::initializer_list<QWidget*>{opt1, opt2, opt3, txtJS, lblJs, ChkDj, CmdAddPreRow, cmdTrans, CmdPreDel, Label17})
        w->update();
    // Decoction applies to Chinese medicine, so the box is locked while western medicine is
    // chosen. Here it is only locked; leaving western medicine does not unlock it in this method.
    if (opt1->value())
        ChkDj->setEnabled(false);
    frCli->update();
    vsFcClinicS->update();
    // The list was made in the constructor, and a button deleted since then shows as null and is
    // passed over.
    for (const QPointer<QPushButton>& b : buttons_)
        if (b)
            b->update();
    if (opt1->value())
        ChkDj->setEnabled(false);
}

void frmCF::ClearHISData()
{
    if (prescriptionTab_)
        prescriptionTab_->RefreshHistoryTabs();
}

int frmCF::KeyPress(int keyAsii, QLineEdit* TxtObj) const
{
    // Returns the character to keep or 0 to drop it. Digits and backspace, code 8, pass.
    if (keyAsii == 8 || (keyAsii >= '0' && keyAsii <= '9'))
        return keyAsii;
    // One decimal point is enough: after 12.5 a second point gives 0, while after 12 it passes.
    // Without a box to look into, the point is let through.
    if (keyAsii == '.')
        return TxtObj && TxtObj->text().contains(u'.') ? 0 : keyAsii;
    return 0;
}

// Checks whether the tab may be entered and then prepares it. The handler can move to another tab
// itself, in which case it runs again for that one before the first run goes on.
void frmCF::TabStrWork_Click(int previousTab)
{
    const int tab = TabStrWork->currentIndex();
    pages->setCurrentIndex(tab);
    const bool history = [](int t) { return t == TabHisPresc || t == TabHisClinic; }(previousTab);
    // The number of the chosen past prescription survives only when going from a history tab to a
    // tab that is not one, so it can be used there. From 历史处方 to 门诊处方 it stays; between the two
    // history tabs, or when coming from elsewhere, it is emptied.
    if (!history || (previousTab == TabHisClinic && tab == TabHisPresc) || (previousTab == TabHisPresc && tab == TabHisClinic))
        lblPreseNo->clear();

    // A patient without a diagnosis is sent back to the record with the cursor in the diagnosis
    // box. With no patient open the tab can be looked at freely.
    if (tab == TabPresc && !lblPatientId->text().isEmpty() && lblDiagnosis->text().isEmpty()) {
        seams::msgBox(this, QStringLiteral("必须先填写诊断!才能继续下面的工作。"), seams::vbOKOnly);
        TabStrWork->setCurrentIndex(TabRecord);
        txtDiagnosis->setFocus();
    }

    // Read again, because the check above may have moved to the record tab. With the old value the
    // prescription branch would still run for a tab that was just refused.
    const int now = TabStrWork->currentIndex();
    if (now == TabPresc) {
        if (vsFc->rows() == 1)
            vsFc->setRows(2);
        // Column 44 is the highest one written below, so a grid that has not been given its
        // columns is left alone.
        if (vsFc->cols() > 44) {
            for (int c : {0, 2, 42, 43, 44})
                vsFc->setTextMatrix(1, c, QStringLiteral("1"));
            vsFc->setTextMatrix(1, 1, QStringLiteral("●"));
        }
        // The diagnosis picker has to lie above the box for the prescription type, or its open
        // list would be covered.
        CobDiagCF->raise();
        CobPrescType->lower();
        if (platform::runtime::Trim(CobDiagCF->Text()).isEmpty())
            CobPrescType->setEnabled(true);
    } else if (now == TabExam) {
        // The request starts from the record's complaint and history each time the tab is opened,
        // so changes made in these boxes before are replaced.
        TxtZS->setText(txtPatientTalk->text());
        txtBs->setText(txtXbS->text());
        // Their boxes widen to the copies.
        LayOutTexts();
        txtClin_diag->setText(recordDiagnosis(1).last());
        // The examination tab asks with JY and the laboratory tab below with HY.
        if (ordersTab_)
            ordersTab_->LoadHistoryRequests(QStringLiteral("JY"));
    } else if (now == TabLab) {
        TxtClindiag->setText(recordDiagnosis(1).last());
        if (ordersTab_)
            ordersTab_->LoadHistoryRequests(QStringLiteral("HY"));
    } else if (now == TabRecord) {
        // Leaves one line under the heading, so that a diagnosis can be typed at once.
        if (vsXYZD->rows() == 1)
            vsXYZD->setRows(2);
    }
}

void frmCF::TabStrWork_DblClick()
{
    if (!prescriptionTab_)
        return;
    // One method of the part loads both histories: true stands for the prescriptions and false for
    // the treatments. Double-clicks on the other tabs do nothing.
    if (TabStrWork->currentIndex() == TabHisPresc)
        prescriptionTab_->LoadHistoryPrescriptions(true);
    else if (TabStrWork->currentIndex() == TabHisClinic)
        prescriptionTab_->LoadHistoryPrescriptions(false);
}

void frmCF::actbar_ToolClick(const QString& name)
{
    // The mark goes along with the save only when a second check of prescriptions is in use;
    // otherwise it is empty.
    const QString audit = glbPublic::gPrescSecondAudit ? QStringLiteral("I") : QString();
    auto* p = prescriptionTab_.get();
    if (!p)
        return;
    // Names as given in buildToolbar(). The three result tools share one method and differ in its
    // number: 3 for pacs, 1 for LIS and 2 for RIS.
    if (name == u"tbAdd")
        p->AddDrugRow();
    else if (name == u"tbDel")
        p->DeleteDrugRow();
    else if (name == u"tbInsert")
        p->InsertDrugRow();
    else if (name == u"tbDelPresc")
        p->CancelPrescription();
    else if (name == u"tbTran")
        p->SavePrescription(audit);
    else if (name == u"tbPACS")
        p->OpenHistoryResults(3);
    else if (name == u"tbLIS")
        p->OpenHistoryResults(1);
    else if (name == u"tbRIS")
        p->OpenHistoryResults(2);
    // tbStartGroup, tbEndGroup, tbCancelGroup and any other name: nothing
}

// Shows the lines that belong to the clicked one. They follow it directly and carry the same
// number in column 0, so the loop stops at the first line with another number.
void frmCF::vsDetail_Click()
{
    // Back to the heading rows, or to one row if there are none, so lines of an earlier click do
    // not remain. A click on the heading stops after this and leaves the lower grid empty.
    VSDetailMX->setRows(VSDetailMX->fixedRows() > 0 ? VSDetailMX->fixedRows() : 1);
    const int r = vsDetail->row();
    if (r < 1)
        return;
    const QString key = vsDetail->textMatrix(r, 0);
    // Compared as numbers and not as texts, so differing blanks do not separate lines that belong
    // together.
    const double number = platform::runtime::Val(key);
    int i = 0;
    for (int j = r + 1; j < vsDetail->rows(); ++j) {
        if (platform::runtime::Val(vsDetail->textMatrix(j, 0)) != number)
            break;
        ++i;
        // Row 0 stays the heading, so the first match goes to row 1. If row 3 was clicked and rows
        // 4 and 5 have its number, the lower grid ends with three rows.
        VSDetailMX->setRows(i + 1);
        // Columns 2 to 41 move one to the left, to 1 to 40. Both limits are tested, because the
        // two grids can have fewer columns than that.
        for (int c = 2; c <= 41 && c < vsDetail->cols(); ++c)
            if (c - 1 < VSDetailMX->cols())
                VSDetailMX->setTextMatrix(i, c - 1, vsDetail->textMatrix(j, c));
    }
}

void frmCF::CmdHisMr_Click()
{
    // Read before the list is opened. The callback refers to this local text, so it has to run
    // before open() returns.
    const QString patientId = platform::runtime::Trim(lblPatientId->text());
    Forms::open(QStringLiteral("FrmHisMrList"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr, [&](QWidget* w) {
                    if (auto* list = dynamic_cast<Consultation::FrmHisMrList*>(w))
                        list->GetPatMrList(patientId);
                });
}

namespace {

void openDocument(frmCF& cf, int kind, const QString& complaint)
{
    // Set before the document is opened, so that the value is already there while the new form is
    // being made. The callers pass 1 for 留观病历 and 2 for 血液透析病历.
    glbPublic::gDocFormKind = kind;
    Forms::open(QStringLiteral("FrmMode"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modeless},
                nullptr, [&](QWidget* w) {
                    auto* doc = dynamic_cast<Consultation::FrmMode*>(w);
                    // A form of another type under this name is opened without patient data.
                    if (!doc)
                        return;
                    doc->patName = cf.lblName->text();
                    doc->Age = cf.lblAge->text();
                    doc->Sex = cf.lblSex->text();
                    doc->Nation = cf.lblNation->text();
                    doc->BirthDay = cf.lblBirth->text();
                    doc->Address = cf.lblAddress->text();
                    doc->CardNO = cf.TxtCardNo->text();
                    doc->Doctor = glbPublic::gUserName;
                    doc->mZH = cf.lblVisitNo->text();
                    doc->Brzs = complaint;
                    doc->Jws = cf.txtJws->text();
                    doc->Gms = cf.txtGmS->text();
                    doc->Hyzk = cf.CobHy->currentText();
                    doc->Sfzh = cf.LblIdno->text();
                });
}

}  // namespace

void frmCF::CmdLgbl_Click() { openDocument(*this, 1, txtPatientTalk->text()); }

// The complaint of the open record, not the request tab's copy, which may still hold the
// previous patient's.
void frmCF::CmdXYtx_Click() { openDocument(*this, 2, txtPatientTalk->text()); }

void frmCF::CmdLoadModel_Click()
{
    if (recordTab_)
        recordTab_->ApplyRecordTemplate();
}

// Gives three texts for diagnosis n: the code, a middle text and the name. Callers that want the
// name take last(), and cmdMRModel_Click() puts three such groups in a row, so the list must keep
// its length and order.
QStringList frmCF::recordDiagnosis(int n) const
{
    // The grid comes first, where line n holds diagnosis n. A missing line or one with a blank
    // name falls back to the single boxes.
    if (n < vsXYZD->rows() && !platform::runtime::Trim(vsXYZD->textMatrix(n, 1)).isEmpty())
        return {vsXYZD->textMatrix(n, 2), QString(), vsXYZD->textMatrix(n, 1)};
    // There are three boxes: 1 and 2 have their own, and another number gets the third. The code
    // is kept in the box's tag and the middle text in its tool tip.
    const QLineEdit* box = n == 1 ? txtDiagnosis : n == 2 ? TxtDiag2 : txtDiag3;
    return {Tag(box), box->toolTip(), box->text()};
}

void frmCF::cmdMRModel_Click()
{
    try {
        // The receiver tells these texts apart by their position alone: 3 from the examination, 3
        // times 3 from the diagnoses and 12 more, 24 in all. A text added or dropped here has to
        // be matched in GetMrContext(). They are collected before the dialog opens.
        const QStringList texts = QStringList{txtPatientTalk->text(), txtExamSee->text(), txtExamResult->text()} +
                                  recordDiagnosis(1) + recordDiagnosis(2) + recordDiagnosis(3) +
                                  QStringList{
            txtDispose->text(), txtJws->text(), TxtHys->text(), TxtYjs->text(), txtGmS->text(), txtJzs->text(),
            CobHy->currentText(), txtXbS->text(), txtJY->text(), txtCnDiag->text(), Tag(txtCnDiag), txtMemo->text(),
        };
        Forms::open(QStringLiteral("frmSaveAsModel"),
                    {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal}, nullptr,
                    [&](QWidget* w) {
                        if (auto* save = dynamic_cast<Consultation::frmSaveAsModel*>(w))
                            save->GetMrContext(texts);
                    });
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void frmCF::CmdUse_Click()
{
    if (recordTab_)
        recordTab_->GetHisMrModel(platform::runtime::Trim(lblPatientId->text()));
}

void frmCF::cmdMrPrivew_Click()
{
    // A record that has not been saved has no date, and one before the year 2000 is not taken as
    // real. The current time is put into state_ and not just printed, so a second preview shows
    // the same time. Opening another visit empties it again.
    if (!state_.mRecordDate.isValid() || state_.mRecordDate < QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
        state_.mRecordDate = QDateTime::currentDateTime();
    using platform::runtime::Trim;
    // Past and present history are printed as one text, and so are treatment and advice. The
    // arguments are told apart only by position, and many have the same type, so a swap would
    // compile without complaint.
    glbPublic::PrintMedicalRecord(lblName->text(), lblSex->text(), lblAge->text(), TxtCardNo->text(), state_.mRecordDate,
                                  txtPatientTalk->text(), txtJws->text() + txtXbS->text(), txtExamSee->text(),
                                  txtDiagnosis->text(), TxtDiag2->text(), txtDiag3->text(),
                                  Trim(txtDispose->text()) + Trim(txtJY->text()), txtCnDiag->text(),
                                  qint32(winId()));
}

void frmCF::ClearPatientPanel()
{
    TxtCardNo->clear();
    for (QLabel* l : {lblName, lblVisitNo, lblSex, lblAge, lblNation, lblChargeType, lblDiagnosis, lblUnit,
                      lblPatientId, lblBirth, LblIndenty, LblNamePy})
        l->clear();
    // With the number gone from the state as well as the patient number from the label,
    // VisitOpen() answers false and the screen counts as empty.
    state_.mRegistNo.clear();
    CobDiagZL->setText(QString());
    CobDiagCF->setText(QString());
    txtName->clear();
    txtSFZ->clear();
}

void frmCF::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu needs a place on the screen, so the global position is used and not the one
        // inside the form. Returning here keeps the click from the base class, which would pass it
        // on to the parent.
        actbar->popupBand(QStringLiteral("tbPresc"), event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void frmCF::closeEvent(QCloseEvent* event)
{
    // The drug-safety kit's close operation does nothing; nothing is saved or asked.
    event->accept();
}
