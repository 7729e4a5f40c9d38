#include "workstation/consultation/frmcf.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/forms.h"
#include "workstation/core/globals.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/helpers.h"
#include "workstation/core/lookups.h"
#include "workstation/core/medicalrecordprint.h"
#include "workstation/core/caches.h"
#include "workstation/core/database.h"
#include "workstation/core/gateway.h"
#include "workstation/core/frmmain.h"
#include "workstation/core/update.h"
#include "workstation/data/registration.h"
#include "platform/files/fileops.h"
#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/data/recordset.h"
#include "platform/runtime/format.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QPushButton>
#include <QStackedWidget>

using namespace platform::desktop;
namespace seams = platform::seams;
using Consultation::setTag;
using Consultation::Tag;

namespace Consultation {

QString Tag(const QObject* control) { return control ? control->property("Tag").toString() : QString(); }

void setTag(QObject* control, const QString& tag)
{
    if (control)
        control->setProperty("Tag", tag);
}

TabFactories& tabFactories()
{
    static TabFactories factories;
    return factories;
}

void RegisterForms()
{
    Forms::registerForm(QStringLiteral("frmCF"), [] {
        auto* cf = new frmCF;
        cf->Form_Load();
        return cf;
    });
}

}  // namespace Consultation

namespace {

// Places the widgets of one row left to right in twips.
class Row {
public:
    Row(QWidget* parent, int top, int left = 120, int height = 315)
        : parent_(parent), top_(top), x_(left), height_(height) {}

    template <typename W>
    W* add(W* w, int width, int gap = 60)
    {
        w->setParent(parent_);
        w->setGeometry(twipsToPixelsX(x_), twipsToPixelsY(top_), twipsToPixelsX(width), twipsToPixelsY(height_));
        x_ += width + gap;
        return w;
    }
    QLabel* label(const QString& caption, int width) { return add(new QLabel(caption), width, 0); }

private:
    QWidget* parent_;
    int top_, x_, height_;
};

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* lbl(const char* name, const QString& caption = {})
{
    auto* l = named(new QLabel(caption), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}
QLineEdit* edit(const char* name) { return named(new QLineEdit, name); }
QComboBox* combo(const char* name) { return named(new QComboBox, name); }
QPushButton* button(const char* name, const QString& caption) { return named(new QPushButton(caption), name); }
Grid* grid(const char* name) { return named(new Grid, name); }
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = named(new QGroupBox(caption, parent), name);
    return f;
}
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

constexpr int PanelHeight = 1575;  // twips below which the tab strip starts
constexpr int TabBarHeight = 360;
constexpr int QueueWidth = 2985;    // the patient queue's width when it has none

// The window a child form is shown in: its sub-window inside the main window, else itself.
QWidget* frameOf(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

}  // namespace

frmCF::frmCF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCF"));
    setWindowTitle(QStringLiteral("门诊病人管理"));
    setTag(this, QStringLiteral("门诊处方"));
    setAttribute(Qt::WA_DeleteOnClose);

    buildPanel();
    TabStrWork = named(new TabStrip(this), "TabStrWork");
    TabStrWork->setCaptions({QStringLiteral("门诊病历"), QStringLiteral("诊疗项目"), QStringLiteral("门诊处方"),
                             QStringLiteral("历史处方"), QStringLiteral("历史治疗项目"), QStringLiteral("检查申请单"),
                             QStringLiteral("检验申请单"), QStringLiteral("医保电子处方")});
    pages = named(new QStackedWidget(this), "pages");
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
    pages->setGeometry(0, TabStrWork->geometry().bottom() + 1, twipsToPixelsX(12000), twipsToPixelsY(6000));

    auto& f = Consultation::tabFactories();
    if (f.record) recordTab_ = f.record(*this);
    if (f.visit) visitPanel_ = f.visit(*this);
    if (f.prescription) prescriptionTab_ = f.prescription(*this);
    if (f.orders) ordersTab_ = f.orders(*this);
    if (f.insurance) insuranceTab_ = f.insurance(*this);
    if (f.print) printPart_ = f.print(*this);

    connectHandlers();
    for (QWidget* w : findChildren<QWidget*>())
        controls_ << w;
    for (QPushButton* b : findChildren<QPushButton*>())
        buttons_ << b;
}

frmCF::~frmCF() = default;

void frmCF::buildPanel()
{
    panel = named(new QWidget(this), "panel");
    lblTitle = named(new QLabel(QStringLiteral(" 病人基本信息"), this), "lblTitle");
    lblTitle->setAutoFillBackground(true);
    place(lblTitle, 0, 0, 12000, 300);
    place(panel, 0, 300, 12000, PanelHeight - 300);

    // Three lines that fit the screen's designed width (11975 twips beside the queue) at our font.
    Row r1(panel, 60);
    r1.label(QStringLiteral("就诊号:"), 630);
    lblVisitNo = r1.add(lbl("lblVisitNo"), 1300);  // a 12-digit number: the date and the day's counter
    r1.label(QStringLiteral("门诊号:"), 630);
    lblPatientId = r1.add(lbl("lblPatientId"), 1200);
    r1.label(QStringLiteral("姓  名:"), 570);
    lblName = r1.add(lbl("lblName"), 1000);
    LblNamePy = r1.add(lbl("LblNamePy"), 1500);
    r1.label(QStringLiteral("性别:"), 450);
    lblSex = r1.add(lbl("lblSex"), 450);
    r1.label(QStringLiteral("年龄:"), 450);
    lblAge = r1.add(lbl("lblAge"), 650);
    OptFz = r1.add(named(new OptionButton(QStringLiteral("复诊")), "OptFz"), 700);
    OptCz = r1.add(named(new OptionButton(QStringLiteral("初诊")), "OptCz"), 700);

    Row r2(panel, 435);
    r2.label(QStringLiteral("民族:"), 450);
    lblNation = r2.add(lbl("lblNation"), 800);
    r2.label(QStringLiteral("单位:"), 450);
    lblUnit = r2.add(lbl("lblUnit"), 1700);
    r2.label(QStringLiteral("住址:"), 450);
    lblAddress = r2.add(lbl("lblAddress"), 2000);
    LblIdno = r2.add(lbl("LblIdno"), 1900);
    lblBirth = r2.add(lbl("lblBirth"), 1100);
    LblIndenty = r2.add(lbl("LblIndenty"), 700);
    lblPhone = r2.add(lbl("lblPhone"), 800);

    Row r3(panel, 810);
    r3.label(QStringLiteral("费  别:"), 570);
    lblChargeType = r3.add(lbl("lblChargeType"), 900);
    CobChargeType = r3.add(combo("CobChargeType"), 1100);
    r3.label(QStringLiteral("卡  号:"), 570);
    TxtCardNo = r3.add(edit("TxtCardNo"), 1400);
    r3.label(QStringLiteral("诊断:"), 450);
    lblDiagnosis = r3.add(lbl("lblDiagnosis"), 1800);
    LblTelphone = r3.add(lbl("LblTelphone"), 800);
    lblMrNo = r3.add(lbl("lblMrNo"), 600);
    CmdNxtPat = r3.add(button("CmdNxtPat", QStringLiteral("结束就诊")), 950);
    CmdRegister = r3.add(button("CmdRegister", QStringLiteral("挂号")), 600);
    CmdBrRy = r3.add(button("CmdBrRy", QStringLiteral("病人住院")), 950);

    lblHelp = named(new QLabel(QStringLiteral("说明：右击鼠标对处方进行相关的操作、ESC取消当前行的录入"), this), "lblHelp");
    place(lblHelp, 0, 8000, 12000, 255);
}

void frmCF::buildRecordTab(QWidget* page)
{
    FrameLR = frame(page, "FrameLR", QStringLiteral("病历内容:"));
    place(FrameLR, 60, 60, 8200, 5200);
    int top = 300;
    constexpr int CaptionWidth = 1150;
    auto line = [&](std::initializer_list<std::pair<QString, QLineEdit**>> fields, int width) {
        Row r(FrameLR, top);
        for (const auto& [caption, target] : fields) {
            r.label(caption, CaptionWidth);
            *target = r.add(*target, width);
        }
        top += 390;
    };
    txtPatientTalk = edit("txtPatientTalk");
    txtXbS = edit("txtXbS");
    txtJws = edit("txtJws");
    TxtHys = edit("TxtHys");
    TxtYjs = edit("TxtYjs");
    txtGmS = edit("txtGmS");
    txtJzs = edit("txtJzs");
    txtExamSee = edit("txtExamSee");
    txtExamResult = edit("txtExamResult");
    TxtGxy = edit("TxtGxy");
    TxtDxy = edit("TxtDxy");
    txtDiagnosis = edit("txtDiagnosis");
    TxtDiag2 = edit("TxtDiag2");
    txtDiag3 = edit("txtDiag3");
    txtCnDiag = edit("txtCnDiag");
    txtJY = edit("txtJY");
    line({{QStringLiteral("【病人主诉】"), &txtPatientTalk}}, 6800);
    line({{QStringLiteral("【现 病 史】"), &txtXbS}}, 6800);
    line({{QStringLiteral("【既 往 史】"), &txtJws}, {QStringLiteral("【婚 育 史】"), &TxtHys}}, 2800);
    line({{QStringLiteral("【月经史】"), &TxtYjs}, {QStringLiteral("【过 敏 史】"), &txtGmS}}, 2800);
    {
        Row r(FrameLR, top);
        r.label(QStringLiteral("【家族史】"), CaptionWidth);
        txtJzs = r.add(txtJzs, 1500);
        r.label(QStringLiteral("【婚    姻】"), CaptionWidth);
        CobHy = r.add(combo("CobHy"), 1100);
        CobHy->addItems({QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离婚"), QStringLiteral("丧偶"),
                         QStringLiteral("其他")});
        CobHy->setCurrentIndex(-1);
        r.label(QStringLiteral("【发病日期】"), CaptionWidth);
        DtFbrq = r.add(named(new DatePicker, "DtFbrq"), 1500);
        top += 390;
    }
    line({{QStringLiteral("【查体】"), &txtExamSee}}, 6800);
    line({{QStringLiteral("【辅助检查】"), &txtExamResult}}, 6800);
    {
        Row r(FrameLR, top);
        r.label(QStringLiteral("【血压】"), CaptionWidth);
        TxtGxy = r.add(TxtGxy, 700, 0);
        r.label(QStringLiteral("/"), 120);
        TxtDxy = r.add(TxtDxy, 700, 0);
        r.label(QStringLiteral("mmHg"), 600);
        top += 390;
    }
    line({{QStringLiteral("【初步诊断】"), &txtDiagnosis}, {QStringLiteral("【诊断2】"), &TxtDiag2}}, 2800);
    line({{QStringLiteral("【诊断3】"), &txtDiag3}, {QStringLiteral("【中医诊断】"), &txtCnDiag}}, 2800);
    line({{QStringLiteral("【建议】"), &txtJY}}, 6800);

    frameCL = frame(page, "frameCL", QStringLiteral("处理意见"));
    place(frameCL, 60, 5300, 4100, 700);
    txtDispose = Row(frameCL, 270).add(edit("txtDispose"), 3900);
    Frame6 = frame(page, "Frame6", QStringLiteral("备注"));
    place(Frame6, 4200, 5300, 4060, 700);
    txtMemo = Row(Frame6, 270).add(edit("txtMemo"), 3860);

    Frame13 = frame(page, "Frame13", QStringLiteral("西医诊断"));
    place(Frame13, 8320, 60, 3600, 4400);
    vsXYZD = grid("vsXYZD");
    vsXYZD->setParent(Frame13);
    place(vsXYZD, 60, 270, 3480, 3600);
    Row rz(Frame13, 3930);
    CmdXYZDAdd = rz.add(button("CmdXYZDAdd", QStringLiteral("+")), 500);
    CmdXYZDDel = rz.add(button("CmdXYZDDel", QStringLiteral("-")), 500);

    Picture1 = named(new QWidget(page), "Picture1");
    place(Picture1, 8320, 4500, 3600, 1500);
    Row p1(Picture1, 0, 0, 375), p2(Picture1, 435, 0, 375), p3(Picture1, 870, 0, 375);
    CmdHisMr = p1.add(button("CmdHisMr", QStringLiteral("历史病历")), 1150);
    CmdLgbl = p1.add(button("CmdLgbl", QStringLiteral("留观病历")), 1150);
    CmdXYtx = p1.add(button("CmdXYtx", QStringLiteral("血液透析病历")), 1150);
    CmdLoadModel = p2.add(button("CmdLoadModel", QStringLiteral("调用模板")), 1150);
    cmdMRModel = p2.add(button("cmdMRModel", QStringLiteral("存为模板(&M)")), 1150);
    CmdUse = p2.add(button("CmdUse", QStringLiteral("用上次病历")), 1150);
    cmdMrPrivew = p3.add(button("cmdMrPrivew", QStringLiteral("预览病历(&V)")), 1150);
    cmdAddMR = p3.add(button("cmdAddMR", QStringLiteral("保存病历(&S)")), 1150);
}

void frmCF::buildClinicTab(QWidget* page)
{
    FrmClinic = frame(page, "FrmClinic", QString());
    place(FrmClinic, 0, 0, 12000, 6000);
    Row r(FrmClinic, 120);
    r.label(QStringLiteral("诊断:"), 540);
    CobDiagZL = r.add(named(new myGroupBox, "CobDiagZL"), 4000);
    ChkLLxm = r.add(named(new CheckBox(QStringLiteral("理疗项目")), "ChkLLxm"), 1100);
    txtLLCs = r.add(edit("txtLLCs"), 500, 0);
    r.add(named(new QLabel(QStringLiteral("次")), "Label55"), 300);
    CmdAddClinic = r.add(button("CmdAddClinic", QStringLiteral("新增")), 800);
    CmdAddClinic->setToolTip(QStringLiteral("新增一行数据"));
    CmdCliDel = r.add(button("CmdCliDel", QStringLiteral("删除")), 800);
    CmdCliDel->setToolTip(QStringLiteral("删除选中行数据"));
    cmdSaveCli = r.add(button("cmdSaveCli", QStringLiteral("保存")), 800);
    cmdSaveCli->setToolTip(QStringLiteral("保存数据"));
    CmdZsd = r.add(button("CmdZsd", QStringLiteral("模板")), 800);
    frCli = named(new QWidget(FrmClinic), "frCli");
    place(frCli, 0, 500, 12000, 5400);
    vsFcClinicS = grid("vsFcClinicS");
    vsFcClinicS->setParent(frCli);
    place(vsFcClinicS, 60, 0, 11880, 3400);
    vsFcClinic = grid("vsFcClinic");
    vsFcClinic->setParent(frCli);
    place(vsFcClinic, 60, 3450, 11880, 1900);
    CobDiagZL->raise();
}

void frmCF::buildPrescTab(QWidget* page)
{
    frameBox = named(new QWidget(page), "frameBox");
    place(frameBox, 0, 0, 12000, 400);
    Row r(frameBox, 45);
    opt1 = r.add(named(new OptionButton(QStringLiteral("西药")), "opt1"), 700);
    opt2 = r.add(named(new OptionButton(QStringLiteral("中药")), "opt2"), 700);
    opt3 = r.add(named(new OptionButton(QStringLiteral("成药")), "opt3"), 700);
    lblJs = r.add(named(new QLabel(QStringLiteral("中药剂数:")), "lblJs"), 900, 0);
    txtJS = r.add(edit("txtJS"), 500);
    ChkDj = r.add(named(new CheckBox(QStringLiteral("代煎")), "ChkDj"), 700);
    cboCf = r.add(combo("cboCf"), 900);
    cmdCF = r.add(button("cmdCF", QStringLiteral("新开一单")), 1000);
    Label17 = r.add(named(new QLabel(QStringLiteral("药房:")), "Label17"), 540, 0);
    CobYJ = r.add(combo("CobYJ"), 1400);
    Label13 = r.add(named(new QLabel(QStringLiteral("处方类别:")), "Label13"), 900, 0);
    CobPrescType = r.add(combo("CobPrescType"), 1300);

    frameBox2 = named(new QWidget(page), "frameBox2");
    place(frameBox2, 0, 420, 12000, 400);
    Row r2(frameBox2, 45);
    Label46 = r2.add(named(new QLabel(QStringLiteral("诊断:")), "Label46"), 540, 0);
    CobDiagCF = r2.add(named(new myGroupBox, "CobDiagCF"), 4200);
    CobDiag1 = r2.add(combo("CobDiag1"), 1);
    CobDiag1->hide();
    TxtCMemo = r2.add(edit("TxtCMemo"), 3000);

    vsFc = grid("vsFc");
    vsFc->setParent(page);
    place(vsFc, 0, 840, 12000, 4300);

    auto* tools = named(new QWidget(page), "prescTools");
    place(tools, 0, 5180, 12000, 420);
    Row r3(tools, 30, 60, 360);
    cmdTrans = r3.add(button("cmdTrans", QStringLiteral("保存")), 700);
    cmdTrans->setToolTip(QStringLiteral("保存处方！"));
    CmdAddPreRow = r3.add(button("CmdAddPreRow", QStringLiteral("新增")), 700);
    CmdPreDel = r3.add(button("CmdPreDel", QStringLiteral("删除")), 700);
    CmdPreDel->setToolTip(QStringLiteral("删除选中行数据"));
    CmdChiPresc = r3.add(button("CmdChiPresc", QStringLiteral("子处方")), 700);
    CmdAddPresc = r3.add(button("CmdAddPresc", QStringLiteral("加方")), 700);
    cmdDelete = r3.add(button("cmdDelete", QStringLiteral("取消处方")), 900);
    cmdDelete->setToolTip(QStringLiteral("删除当前处方!"));
    cmdChkPresc = r3.add(button("cmdChkPresc", QStringLiteral("审核")), 700);
    cmdChkPresc->setToolTip(QStringLiteral("保存完即审核"));
    CmdUseHIs = r3.add(button("CmdUseHIs", QStringLiteral("历史处方")), 900);
    CmdPrModel = r3.add(button("CmdPrModel", QStringLiteral("模板")), 700);
    cmdCYCF = r3.add(button("cmdCYCF", QStringLiteral("成药处方")), 900);
    CmdDtpw = r3.add(button("CmdDtpw", QStringLiteral("配伍禁忌")), 900);
    CmdDtpw->setToolTip(QStringLiteral("分析处方中的配伍禁忌等"));
    CmdPrnPresc = r3.add(button("CmdPrnPresc", QStringLiteral("打印输液卡")), 1000);
    CmdPrnPresc->setToolTip(QStringLiteral("打印处方"));
    CmdPrnPresc->hide();
    lblTotal = r3.add(named(new QLabel(QStringLiteral("预计金额:")), "lblTotal"), 1800);
    CobDiagCF->raise();
}

void frmCF::buildHisPrescTab(QWidget* page)
{
    FraHisPham = frame(page, "FraHisPham", QStringLiteral("历史处方列表"));
    place(FraHisPham, 0, 0, 12000, 6000);
    vsFgPrMaster = grid("vsFgPrMaster");
    vsFgPrMaster->setParent(FraHisPham);
    place(vsFgPrMaster, 0, 270, 4500, 5000);
    vsFgPhamhis = grid("vsFgPhamhis");
    vsFgPhamhis->setParent(FraHisPham);
    place(vsFgPhamhis, 4500, 270, 7500, 5000);
    Row r(FraHisPham, 5330);
    lblPreseNo = r.add(lbl("lblPreseNo"), 1500);
    lblHisTotal = r.add(lbl("lblHisTotal"), 1500);
    CmdPhamClear = r.add(button("CmdPhamClear", QStringLiteral("刷新")), 800);
    CmdPhamCancel = r.add(button("CmdPhamCancel", QStringLiteral("作废处方")), 1000);
    cmdSecChk = r.add(button("cmdSecChk", QStringLiteral("审核")), 800);
    cmdPrintSYD = r.add(button("cmdPrintSYD", QStringLiteral("打印输液卡")), 1200);
    CmdRePnt = r.add(button("CmdRePnt", QStringLiteral("打印处方")), 1000);
}

void frmCF::buildHisClinicTab(QWidget* page)
{
    Frame1 = frame(page, "Frame1", QStringLiteral("历史治疗项目"));
    place(Frame1, 0, 0, 12000, 6000);
    vsFcPrMaster = grid("vsFcPrMaster");
    vsFcPrMaster->setParent(Frame1);
    place(vsFcPrMaster, 0, 270, 4500, 5000);
    vsFcHisClinic = grid("vsFcHisClinic");
    vsFcHisClinic->setParent(Frame1);
    place(vsFcHisClinic, 4500, 270, 7500, 5000);
    Row r(Frame1, 5330);
    LblHisCliTotal = r.add(lbl("LblHisCliTotal"), 1500);
    CmdCliClear = r.add(button("CmdCliClear", QStringLiteral("刷新")), 800);
    CmdCliCancel = r.add(button("CmdCliCancel", QStringLiteral("作废处置")), 1000);
    CmdPrnMzlld = r.add(button("CmdPrnMzlld", QStringLiteral("打印理疗单")), 1100);
}

void frmCF::buildExamTab(QWidget* page)
{
    Frame3 = frame(page, "Frame3", QString());
    place(Frame3, 0, 0, 12000, 3600);
    Row r1(Frame3, 200), r2(Frame3, 600), r3(Frame3, 1000);
    r1.label(QStringLiteral("类    别："), 900);
    CobExamType = r1.add(combo("CobExamType"), 1600);
    r1.label(QStringLiteral("部位:"), 540);
    CobPart = r1.add(named(new myGroupBox, "CobPart"), 4000);
    r1.label(QStringLiteral("执行科室:"), 900);
    TxtPerform = r1.add(edit("TxtPerform"), 1600);
    r2.label(QStringLiteral("主    诉："), 900);
    TxtZS = r2.add(edit("TxtZS"), 4000);
    r2.label(QStringLiteral("病    史："), 900);
    txtBs = r2.add(edit("txtBs"), 4000);
    r3.label(QStringLiteral("诊    断："), 900);
    txtClin_diag = r3.add(edit("txtClin_diag"), 4000);
    r3.label(QStringLiteral("检查目的："), 900);
    txtTEST_CAUSE = r3.add(edit("txtTEST_CAUSE"), 3000);
    CmdSaveJCSQD = r3.add(button("CmdSaveJCSQD", QStringLiteral("保存")), 800);
    vsFGJcModel = grid("vsFGJcModel");
    vsFGJcModel->setParent(Frame3);
    place(vsFGJcModel, 60, 1400, 4000, 2100);
    vsFGJcDetail = grid("vsFGJcDetail");
    vsFGJcDetail->setParent(Frame3);
    place(vsFGJcDetail, 4100, 1400, 7840, 2100);
    CobPart->raise();

    Frame12 = frame(page, "Frame12", QStringLiteral("历史检查信息"));
    place(Frame12, 0, 3650, 12000, 2350);
    vsLSJC = grid("vsLSJC");
    vsLSJC->setParent(Frame12);
    place(vsLSJC, 60, 270, 10600, 2000);
    cmdPrintJC = button("cmdPrintJC", QStringLiteral("打印"));
    cmdPrintJC->setToolTip(QStringLiteral("打印检查申请单"));
    cmdPrintJC->setParent(Frame12);
    place(cmdPrintJC, 10720, 300, 1200, 375);
    cmdCancleJC = button("cmdCancleJC", QStringLiteral("作废"));
    cmdCancleJC->setToolTip(QStringLiteral("作废检查申请单"));
    cmdCancleJC->setParent(Frame12);
    place(cmdCancleJC, 10720, 750, 1200, 375);
}

void frmCF::buildLabTab(QWidget* page)
{
    Frame7 = frame(page, "Frame7", QStringLiteral("标本信息"));
    place(Frame7, 0, 0, 12000, 1250);
    Row r1(Frame7, 270), r2(Frame7, 700);
    r1.label(QStringLiteral("执行科室:"), 900);
    CobPerformLab = r1.add(combo("CobPerformLab"), 1800);
    TxtLabPerform = r1.add(edit("TxtLabPerform"), 1300);
    r1.label(QStringLiteral("临床诊断:"), 900);
    TxtClindiag = r1.add(edit("TxtClindiag"), 3000);
    r1.label(QStringLiteral("申请日期:"), 900);
    TxtLabDate = r1.add(edit("TxtLabDate"), 1300);
    r2.label(QStringLiteral("检验分类:"), 900);
    CobLabClass = r2.add(combo("CobLabClass"), 1800);
    r2.label(QStringLiteral("标本："), 540);
    CobSpeciman = r2.add(combo("CobSpeciman"), 1400);
    r2.label(QStringLiteral("标本说明:"), 900);
    txtLabMemo = r2.add(edit("txtLabMemo"), 2500);

    Frame8 = frame(page, "Frame8", QStringLiteral("检验项目"));
    place(Frame8, 0, 1300, 12000, 2400);
    VsFgLab = grid("VsFgLab");
    VsFgLab->setParent(Frame8);
    place(VsFgLab, 60, 270, 10600, 2050);
    CmdSelAllCli = button("CmdSelAllCli", QStringLiteral("全选"));
    CmdDeSelCli = button("CmdDeSelCli", QStringLiteral("全不选"));
    CmdSaveLab = button("CmdSaveLab", QStringLiteral("保存"));
    CmdClearCli = button("CmdClearCli", QStringLiteral("清除"));
    int top = 300;
    for (QPushButton* b : {CmdSelAllCli, CmdDeSelCli, CmdSaveLab, CmdClearCli}) {
        b->setParent(Frame8);
        place(b, 10720, top, 1200, 375);
        top += 450;
    }

    Frame11 = frame(page, "Frame11", QStringLiteral("历史检验信息"));
    place(Frame11, 0, 3750, 12000, 2250);
    vsLSJY = grid("vsLSJY");
    vsLSJY->setParent(Frame11);
    place(vsLSJY, 60, 270, 10600, 1900);
    cmdPrintJY = button("cmdPrintJY", QStringLiteral("打印"));
    cmdPrintJY->setToolTip(QStringLiteral("打印检验申请单"));
    cmdPrintJY->setParent(Frame11);
    place(cmdPrintJY, 10720, 300, 1200, 375);
    cmdCancleJY = button("cmdCancleJY", QStringLiteral("作废"));
    cmdCancleJY->setToolTip(QStringLiteral("作废检验申请单"));
    cmdCancleJY->setParent(Frame11);
    place(cmdCancleJY, 10720, 750, 1200, 375);
}

void frmCF::buildInsuranceTab(QWidget* page)
{
    Frame9 = frame(page, "Frame9", QString());
    place(Frame9, 0, 0, 12000, 1250);
    Row r1(Frame9, 270), r2(Frame9, 700);
    r1.label(QStringLiteral("流 水 号:"), 900);
    txtLsh = r1.add(edit("txtLsh"), 1800);
    r1.label(QStringLiteral("医院编号:"), 900);
    txtYYBH = r1.add(edit("txtYYBH"), 1500);
    r1.label(QStringLiteral("姓    名:"), 900);
    txtName = r1.add(edit("txtName"), 1300);
    r1.label(QStringLiteral("身份证号:"), 900);
    txtSFZ = r1.add(edit("txtSFZ"), 2200);
    r2.label(QStringLiteral("医疗类别:"), 900);
    comYLLB = r2.add(combo("comYLLB"), 1800);
    r2.label(QStringLiteral("诊断疾病:"), 900);
    comMBLB = r2.add(combo("comMBLB"), 2400);
    optMZ = r2.add(named(new OptionButton(QStringLiteral("门诊")), "optMZ"), 700);
    optZY = r2.add(named(new OptionButton(QStringLiteral("住院")), "optZY"), 700);
    cmdClear = r2.add(button("cmdClear", QStringLiteral("市医保IE")), 1000);
    cmdSYBQuery = r2.add(button("cmdSYBQuery", QStringLiteral("处方查询")), 1000);
    vsDetail = grid("vsDetail");
    vsDetail->setParent(page);
    place(vsDetail, 0, 1300, 12000, 2300);
    VSDetailMX = grid("VSDetailMX");
    VSDetailMX->setParent(page);
    place(VSDetailMX, 0, 3650, 12000, 2300);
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
    for (const ToolDef& t : tools)
        actbar->addTool(QString::fromLatin1(t.name), QString::fromUtf8(t.caption));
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
    return prescriptionTab_ && prescriptionTab_->FindSetSamePhamZsd(Sheetid);
}

void frmCF::SelectPhamListFromHis(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                  const QString& sheetName)
{
    if (prescriptionTab_)
        prescriptionTab_->SelectPhamListFromHis(lRow, Sheetid, PerFormBy, sheetName);
}

void frmCF::BJxw_RIS(const QString& ExamNo)
{
    if (prescriptionTab_)
        prescriptionTab_->BJxw_RIS(ExamNo);
}

bool frmCF::VisitOpen() const
{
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

void frmCF::Form_Load()
{
    using platform::runtime::Trim;
    // A failing step is reported and the load goes on with the next.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            glbPublic::ReportError(glbPublic::CaughtError(QStringLiteral("frmCF")));
        }
    };
    step([&] {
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
    step([&] { CobPrescType->setCurrentText(Trim(glbPublic::gDefaultPrescType.Name)); });
    step([&] {
        actbar->setToolVisible(QStringLiteral("tbRIS"), glbPublic::gExamCriticalOn);
        actbar->setToolVisible(QStringLiteral("tbPACS"), glbPublic::gPacsOn);
        actbar->setToolVisible(QStringLiteral("tbLIS"), glbPublic::gLabCriticalOn);
    });
    step([&] {
        CmdRegister->hide();
        if (glbPublic::gGpRegistration) {
            CmdRegister->show();
            ClsClinic().GetClincNo();
        }
    });
    step([&] {
        for (QWidget* w : std::initializer_list<QWidget*>{CmdChiPresc, CmdAddPresc, CmdAddPreRow, CmdPreDel, CmdAddClinic,
                                                          CmdCliDel, CmdSelAllCli, CmdDeSelCli, CmdSaveLab})
            w->setEnabled(false);
    });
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
    QList<Consultation::InsuranceCode> codes;
    step([&] {
        if (insuranceTab_) {
            codes = insuranceTab_->LoadInsuranceCodeTable();
            insuranceTab_->FormatInsuranceGrids();
        }
    });
    step([&] {
        comYLLB->addItem(QString());
        for (const auto& c : codes)
            if (c.typeCode == u"医疗类别" && c.codeName.contains(u"门诊"))
                comYLLB->addItem(c.code + u'|' + c.codeName);
    });
    step([&] {
        comMBLB->addItem(QString());
        for (const char* d : fixedDiseases)
            comMBLB->addItem(QString::fromUtf8(d));
    });
    step([&] {
        ChkLLxm->setValue(0);
        txtLLCs->setEnabled(false);
        txtLLCs->setText(QStringLiteral("1"));
    });
}

void frmCF::GetVisitPatient(const QString& VisitNo, const QVariant&)
{
    using platform::runtime::Trim;
    try {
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
        state_.mRegistNo = VisitNo;
        // Another visit: a record date of the one before does not belong to it.
        state_.mRecordDate = QDateTime();

        lblVisitNo->setText(raw("Regist_NO"));
        lblAge->setText(raw("Age"));
        const QString cardNo = trimmed("HCard_no");
        TxtCardNo->setText(cardNo);
        lblPatientId->setText(raw("patient_id"));
        lblName->setText(raw("Name"));
        LblNamePy->setText(Common::GetPinyin(Trim(raw("Name"))));
        platform::desktop::fitToText(LblNamePy);
        lblSex->setText(raw("Sex"));
        lblNation->setText(trimmed("Nation"));
        lblUnit->setText(trimmed("Unit"));
        lblChargeType->setText(raw("charge_type"));
        lblAddress->setText(raw("home_address"));
        LblIdno->setText(trimmed("ID_NO"));
        const QVariant birth = rs->value(u"BirthDay");
        lblBirth->setText(birth.isNull() || !birth.isValid() ? QString()
                                                              : Trim(platform::runtime::Format(birth, QStringLiteral("YYYY-MM-DD"))));
        txtName->setText(trimmed("Name"));
        setTag(txtName, trimmed("Name"));
        txtSFZ->setText(trimmed("ID_NO"));

        if (glbPublic::gGeneralPracticeMode) {
            QString allergies, history;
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
            txtGmS->setText(allergies);
            txtJws->setText(history);
            if (visitPanel_)
                visitPanel_->OfferFollowUpRecords(cardNo);
        }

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

        if (recordTab_)
            recordTab_->LoadMedicalRecord();
        TabStrWork->setCurrentIndex(TabClinic);
        CobDiagZL->setText(QString());
        CobDiagCF->setText(QString());
        Common::SelectComboItem(CobChargeType, lblChargeType->text());
        if (visitPanel_)
            visitPanel_->OfferToAcceptPatient(state_.mPatientId, Trim(lblName->text()), Trim(TxtCardNo->text()),
                                              Trim(VisitNo), Trim(glbPublic::gUserName));
        if (prescriptionTab_)
            prescriptionTab_->ResetDrugGrid();
        cboCf->clear();
        cboCf->addItem(QStringLiteral("第1单"));
        cboCf->setCurrentIndex(0);
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError(QStringLiteral("frmCF")));
    }
}

void frmCF::ContralSize(float xw, float xy)
{
    // Each step stands alone: a failing one does not stop the others.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    auto px = [this](double twips) { return twipsToPixelsX(twips, this); };
    auto py = [this](double twips) { return twipsToPixelsY(twips, this); };
    auto tw = [this](int pixels) { return pixelsToTwipsX(pixels, this); };
    auto th = [this](int pixels) { return pixelsToTwipsY(pixels, this); };
    QWidget* window = frameOf(this);
    const double left = window->parentWidget() ? tw(window->x()) : 0.0;
    step([&] { window->resize(px(xw - left), py(xy)); });
    const double scaleWidth = tw(width());
    step([&] {
        lblTitle->resize(px(scaleWidth), lblTitle->height());
        lblHelp->resize(lblTitle->width(), lblHelp->height());
        panel->resize(lblTitle->width(), panel->height());
    });
    step([&] {
        for (QWidget* w : std::initializer_list<QWidget*>{TabStrWork, pages, vsFc, FrmClinic, FraHisPham})
            w->resize(lblTitle->width(), w->height());
        vsFcClinicS->resize(lblTitle->width() - vsFcClinicS->x() * 2, vsFcClinicS->height());
        frCli->resize(lblTitle->width(), frCli->height());
        vsFcClinic->resize(lblTitle->width() - vsFcClinic->x() * 2, vsFcClinic->height());
    });
    step([&] {
        vsFgPhamhis->resize(lblTitle->width() - vsFgPrMaster->width(), vsFgPhamhis->height());
        vsFcHisClinic->resize(vsFgPhamhis->width(), vsFcHisClinic->height());
        Frame1->resize(lblHelp->width(), Frame1->height());
    });
    // The window's own frame takes its share of the height given: the rest is laid out inside.
    const double scaleHeight = th(height());
    step([&] { lblHelp->move(lblHelp->x(), py(scaleHeight - th(lblHelp->height()) - 80)); });
    // The tab strip is drawn as its bar with the pages below it; together they are its height.
    step([&] {
        const double tabHeight = scaleHeight - th(TabStrWork->y()) - th(lblHelp->height()) - 80;
        pages->resize(pages->width(), std::max(0, py(tabHeight) - TabStrWork->height()));
    });
    step([&] {
        // The frames lie on the pages: they reach 80 twips short of the pages' bottom.
        const int frameHeight = std::max(0, pages->height() - py(80));
        Frame1->resize(Frame1->width(), frameHeight);
        FrmClinic->resize(FrmClinic->width(), frameHeight);
        FraHisPham->resize(FraHisPham->width(), frameHeight);
    });
}

void frmCF::Form_Resize()
{
    frmMain* main = frmMain::instance();
    if (!main || resizing_)
        return;
    // Laying out resizes the window, which comes back here.
    resizing_ = true;
    const auto done = qScopeGuard([this] { resizing_ = false; });
    QWidget* window = frameOf(this);
    QWidget* queue = Forms::sharedInstance(QStringLiteral("frmWork"));
    QWidget* queueWindow = queue ? frameOf(queue) : nullptr;
    if (queueWindow && queueWindow->width() == 0)
        queueWindow->resize(twipsToPixelsX(QueueWidth, queueWindow), queueWindow->height());
    window->move(queueWindow ? queueWindow->width() : twipsToPixelsX(QueueWidth, window), 0);
    // To the right edge of the client area: the original took it as the frame's outer width
    // less 400 twips of border and scroll bar, which our frame does not have (a strip stayed
    // empty on the right).
    ContralSize(std::round(main->ScaleWidth()), std::round(main->ScaleHeight()));
}

void frmCF::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCF::RefreshWin()
{
    Label46->raise();
    Label46->update();
    CobDiag1->update();
    vsFc->setUpdatesEnabled(true);
    vsFc->update();
    for (QWidget* w : {frameBox, frameBox2}) {
        w->raise();
        w->update();
    }
    TxtCMemo->raise();
    TxtCMemo->setFrame(true);
    TxtCMemo->update();
    Label13->raise();
    CobPrescType->raise();
    Label13->update();
    CobPrescType->update();
    for (QWidget* w : std::initializer_list<QWidget*>{opt1, opt2, opt3, txtJS, lblJs, ChkDj, CmdAddPreRow, cmdTrans, CmdPreDel, Label17})
        w->update();
    if (opt1->value())
        ChkDj->setEnabled(false);
    frCli->update();
    vsFcClinicS->update();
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
    if (keyAsii == 8 || (keyAsii >= '0' && keyAsii <= '9'))
        return keyAsii;
    if (keyAsii == '.')
        return TxtObj && TxtObj->text().contains(u'.') ? 0 : keyAsii;
    return 0;
}

void frmCF::TabStrWork_Click(int previousTab)
{
    const int tab = TabStrWork->currentIndex();
    pages->setCurrentIndex(tab);
    const bool history = [](int t) { return t == TabHisPresc || t == TabHisClinic; }(previousTab);
    if (!history || (previousTab == TabHisClinic && tab == TabHisPresc) || (previousTab == TabHisPresc && tab == TabHisClinic))
        lblPreseNo->clear();

    if (tab == TabPresc && !lblPatientId->text().isEmpty() && lblDiagnosis->text().isEmpty()) {
        seams::msgBox(this, QStringLiteral("必须先填写诊断!才能继续下面的工作。"), seams::vbOKOnly);
        TabStrWork->setCurrentIndex(TabRecord);
        txtDiagnosis->setFocus();
    }

    const int now = TabStrWork->currentIndex();
    if (now == TabPresc) {
        if (vsFc->rows() == 1)
            vsFc->setRows(2);
        if (vsFc->cols() > 44) {
            for (int c : {0, 2, 42, 43, 44})
                vsFc->setTextMatrix(1, c, QStringLiteral("1"));
            vsFc->setTextMatrix(1, 1, QStringLiteral("●"));
        }
        CobDiagCF->raise();
        CobPrescType->lower();
        if (platform::runtime::Trim(CobDiagCF->Text()).isEmpty())
            CobPrescType->setEnabled(true);
    } else if (now == TabExam) {
        TxtZS->setText(txtPatientTalk->text());
        txtBs->setText(txtXbS->text());
        txtClin_diag->setText(txtDiagnosis->text());
        if (ordersTab_)
            ordersTab_->LoadHistoryRequests(QStringLiteral("JY"));
    } else if (now == TabLab) {
        TxtClindiag->setText(txtDiagnosis->text());
        if (ordersTab_)
            ordersTab_->LoadHistoryRequests(QStringLiteral("HY"));
    } else if (now == TabRecord) {
        if (vsXYZD->rows() == 1)
            vsXYZD->setRows(2);
    }
}

void frmCF::TabStrWork_DblClick()
{
    if (!prescriptionTab_)
        return;
    if (TabStrWork->currentIndex() == TabHisPresc)
        prescriptionTab_->LoadHistoryPrescriptions(true);
    else if (TabStrWork->currentIndex() == TabHisClinic)
        prescriptionTab_->LoadHistoryPrescriptions(false);
}

void frmCF::actbar_ToolClick(const QString& name)
{
    const QString audit = glbPublic::gPrescSecondAudit ? QStringLiteral("I") : QString();
    auto* p = prescriptionTab_.get();
    if (!p)
        return;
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

void frmCF::vsDetail_Click()
{
    VSDetailMX->setRows(VSDetailMX->fixedRows() > 0 ? VSDetailMX->fixedRows() : 1);
    const int r = vsDetail->row();
    if (r < 1)
        return;
    const QString key = vsDetail->textMatrix(r, 0);
    const double number = platform::runtime::Val(key);
    int i = 0;
    for (int j = r + 1; j < vsDetail->rows(); ++j) {
        if (platform::runtime::Val(vsDetail->textMatrix(j, 0)) != number)
            break;
        ++i;
        VSDetailMX->setRows(i + 1);
        for (int c = 2; c <= 41 && c < vsDetail->cols(); ++c)
            if (c - 1 < VSDetailMX->cols())
                VSDetailMX->setTextMatrix(i, c - 1, vsDetail->textMatrix(j, c));
    }
}

void frmCF::CmdHisMr_Click()
{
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
    glbPublic::gDocFormKind = kind;
    Forms::open(QStringLiteral("FrmMode"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modeless},
                nullptr, [&](QWidget* w) {
                    auto* doc = dynamic_cast<Consultation::FrmMode*>(w);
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

void frmCF::cmdMRModel_Click()
{
    try {
        const QStringList texts = {
            txtPatientTalk->text(), txtExamSee->text(), txtExamResult->text(),
            Tag(txtDiagnosis), txtDiagnosis->toolTip(), txtDiagnosis->text(),
            Tag(TxtDiag2), TxtDiag2->toolTip(), TxtDiag2->text(),
            Tag(txtDiag3), txtDiag3->toolTip(), txtDiag3->text(),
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
        glbPublic::ReportError(glbPublic::CaughtError(QStringLiteral("frmCF")));
    }
}

void frmCF::CmdUse_Click()
{
    if (recordTab_)
        recordTab_->GetHisMrModel(platform::runtime::Trim(lblPatientId->text()));
}

void frmCF::cmdMrPrivew_Click()
{
    if (!state_.mRecordDate.isValid() || state_.mRecordDate < QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
        state_.mRecordDate = QDateTime::currentDateTime();
    using platform::runtime::Trim;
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
    state_.mRegistNo.clear();
    CobDiagZL->setText(QString());
    CobDiagCF->setText(QString());
    txtName->clear();
    txtSFZ->clear();
}

void frmCF::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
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
