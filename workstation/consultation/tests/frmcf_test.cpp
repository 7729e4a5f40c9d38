/*
 * Tests the consultation screen frmCF through its controls and public calls. Most tests use a
 * Screen, whose tab owners only write each call into a log, so a test can compare which work the
 * screen handed over and in what order. Message boxes, popups and modal windows are answered by a
 * TestSession, whose answers have to be queued before the click that opens the window. Windows
 * opened by name are replaced by doubles registered in Forms, which is shared between tests and
 * therefore cleared again afterwards. The last fixture puts the screen into a real main window to
 * check where it settles beside the queue.
 */
#include "workstation/consultation/frmcf.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/desktop/twips.h"
#include "platform/printing/document.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/seams/testsession.h"
#include "platform/testing/testenv.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmmain.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/globals.h"
#include "workstation/core/tests/corefixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace platform::desktop;
using platform::seams::TestSession;
using Consultation::tabFactories;

namespace {

// Records what the screen asks of its prescription and orders tabs.
struct Log {
    // Kept in the order of arrival, with the arguments written into the text, so one list
    // comparison checks calls, arguments and order.
    QStringList calls;
};

// Does none of the real work: a call leaves its log entry and no change in the grids. What a test
// then finds changed on the screen was done by frmCF itself.
class RecordingPrescription : public Consultation::PrescriptionTab {
public:
    // The log is held by reference and has to outlive the tab owner.
    explicit RecordingPrescription(Log& log) : log_(log) {}
    void FormatDrugGrid() override { log_.calls << "FormatDrugGrid"; }
    void FillPharmacyList() override { log_.calls << "FillPharmacyList"; }
    void ClearDrugGrid() override { log_.calls << "ClearDrugGrid"; }
    void ResetDrugGrid() override { log_.calls << "ResetDrugGrid"; }
    void AddDrugRow() override { log_.calls << "AddDrugRow"; }
    void DeleteDrugRow() override { log_.calls << "DeleteDrugRow"; }
    void InsertDrugRow() override { log_.calls << "InsertDrugRow"; }
    void CancelPrescription() override { log_.calls << "CancelPrescription"; }
    void SavePrescription(const QString& flag) override { log_.calls << "SavePrescription(" + flag + ")"; }
    void LoadHistoryPrescriptions(bool isDrug) override
    {
        // The bool is written as 1 or 0, so the drug list shows as LoadHistoryPrescriptions(1).
        log_.calls << QStringLiteral("LoadHistoryPrescriptions(%1)").arg(isDrug);
    }
    void RefreshHistoryTabs() override { log_.calls << "RefreshHistoryTabs"; }
    void OpenHistoryResults(int kind) override { log_.calls << QStringLiteral("OpenHistoryResults(%1)").arg(kind); }
    void SelectPhamList(const QString& row, const QString& id, const QString& by, const QString& name) override
    {
        // Joined with a bar so that an empty argument still leaves its place visible, as in
        // "SelectPhamListFromHis|2|P001|0201|".
        log_.calls << QStringList{"SelectPhamList", row, id, by, name}.join(u'|');
    }
    bool FindSetSamePhamZsd(const QString& id) const override
    {
        log_.calls << "FindSetSamePhamZsd(" + id + ")";
        // One id answers true and the others false, so a test can tell that the screen passes the
        // answer back instead of a fixed value.
        return id == u"7";
    }
    void SelectPhamListFromHis(const QString& row, const QString& id, const QString& by, const QString& name) override
    {
        log_.calls << QStringList{"SelectPhamListFromHis", row, id, by, name}.join(u'|');
    }
    void BJxw_RIS(const QString& no) override { log_.calls << "BJxw_RIS(" + no + ")"; }

private:
    Log& log_;
};

// The prefix in the log tells the two request tabs apart: JY for examinations and HY for
// laboratory requests.
class RecordingOrders : public Consultation::OrdersTab {
public:
    explicit RecordingOrders(Log& log) : log_(log) {}
    void LoadHistoryRequests(const QString& prefix) override { log_.calls << "LoadHistoryRequests(" + prefix + ")"; }

private:
    Log& log_;
};

// The record tab's counterpart: GetHisMrModel logs its id so that the trimming of the patient
// number can be checked, the other calls log just their names.
class RecordingRecord : public Consultation::RecordTab {
public:
    explicit RecordingRecord(Log& log) : log_(log) {}
    void LoadMedicalRecord() override { log_.calls << "LoadMedicalRecord"; }
    void BuildDiagnosisList() override { log_.calls << "BuildDiagnosisList"; }
    void ApplyRecordTemplate() override { log_.calls << "ApplyRecordTemplate"; }
    void GetHisMrModel(const QString& id) override { log_.calls << "GetHisMrModel(" + id + ")"; }
    void GetAllListBox() override { log_.calls << "GetAllListBox"; }

private:
    Log& log_;
};

// A screen with recording tab owners.
struct Screen {
    // Declared before cf, so it is destroyed after the screen, whose tab owners hold a reference
    // to it.
    Log log;
    std::unique_ptr<frmCF> cf;

    Screen()
    {
        // The factories are used while frmCF is being constructed, so they have to be in place
        // before the screen is made.
        tabFactories().prescription = [this](frmCF&) { return std::make_unique<RecordingPrescription>(log); };
        tabFactories().orders = [this](frmCF&) { return std::make_unique<RecordingOrders>(log); };
        tabFactories().record = [this](frmCF&) { return std::make_unique<RecordingRecord>(log); };
        cf = std::make_unique<frmCF>();
        // The unique_ptr owns the screen; with the attribute left on, closing the window would
        // delete it a second time.
        cf->setAttribute(Qt::WA_DeleteOnClose, false);
        // Cleared at once, because the lambdas hold this Screen's address and the factories are
        // shared. A frmCF made later then has no recording tabs, which the last test relies on.
        tabFactories() = {};
    }
};

// The screen's own controls of that name, leaving out the inner controls of the pickers.
QList<QWidget*> own(const frmCF& cf, const QString& name)
{
    QList<QWidget*> out;
    for (QWidget* w : cf.findChildren<QWidget*>(name)) {
        bool inPicker = false;
        // The walk starts at the parent, not at the widget itself, so a picker is still found by
        // its own name while the controls inside it are dropped.
        for (QWidget* p = w->parentWidget(); p && p != &cf; p = p->parentWidget())
            inPicker = inPicker || qobject_cast<myGroupBox*>(p);
        if (!inPicker)
            out << w;
    }
    return out;
}

// Focus and key tests need a window that is really active. The result is false when activation
// does not arrive in time, so callers assert it.
bool activate(QWidget* w)
{
    w->resize(1000, 700);
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

}  // namespace

// Fixes the names, captions and tips that other code and users find the controls by. A renamed
// member, a name used twice or a changed caption fails here.
TEST(FrmCF, WindowControlsAndCaptions)
{
    frmCF cf;
    EXPECT_EQ(cf.objectName(), "frmCF");
    EXPECT_EQ(cf.windowTitle(), "门诊病人管理");
    // The tag is separate from the window title and has its own text.
    EXPECT_EQ(Consultation::Tag(&cf), "门诊处方");
    // The screen deletes itself when closed, so a form made on the stack, as here, must not be
    // closed by the test.
    EXPECT_TRUE(cf.testAttribute(Qt::WA_DeleteOnClose));

    struct Caption { const char* name; const char* caption; };
    const Caption captions[] = {
        {"lblTitle", " 病人基本信息"}, {"OptFz", "复诊"}, {"OptCz", "初诊"}, {"CmdNxtPat", "结束就诊"},
        {"CmdRegister", "挂号"}, {"CmdBrRy", "病人住院"},
        {"lblHelp", "说明：右击鼠标对处方进行相关的操作、ESC取消当前行的录入"},
        {"FrameLR", "病历内容:"}, {"frameCL", "处理意见"}, {"Frame6", "备注"}, {"Frame13", "西医诊断"},
        {"ChkLLxm", "理疗项目"}, {"opt1", "西药"}, {"opt2", "中药"}, {"opt3", "成药"}, {"ChkDj", "代煎"},
        {"cmdCF", "新开一单"}, {"cmdTrans", "保存"}, {"CmdAddPreRow", "新增"}, {"CmdPreDel", "删除"},
        {"CmdChiPresc", "子处方"}, {"CmdAddPresc", "加方"}, {"cmdDelete", "取消处方"}, {"cmdChkPresc", "审核"},
        {"CmdUseHIs", "历史处方"}, {"CmdPrModel", "模板"}, {"cmdCYCF", "成药处方"}, {"CmdDtpw", "配伍禁忌"},
        {"FraHisPham", "历史处方列表"}, {"CmdPhamClear", "刷新"}, {"CmdPhamCancel", "作废处方"},
        {"cmdSecChk", "审核"}, {"cmdPrintSYD", "打印输液卡"}, {"Frame1", "历史治疗项目"}, {"CmdCliClear", "刷新"},
        {"CmdCliCancel", "作废处置"}, {"CmdSaveJCSQD", "保存"}, {"Frame12", "历史检查信息"},
        {"Frame7", "标本信息"}, {"Frame8", "检验项目"}, {"CmdSelAllCli", "全选"}, {"CmdDeSelCli", "全不选"},
        {"CmdSaveLab", "保存"}, {"CmdClearCli", "清除"}, {"Frame11", "历史检验信息"}, {"optMZ", "门诊"},
        {"optZY", "住院"}, {"cmdClear", "市医保IE"}, {"cmdSYBQuery", "处方查询"}, {"CmdXYZDAdd", "+"},
        {"CmdXYZDDel", "-"}, {"CmdHisMr", "历史病历"}, {"CmdLgbl", "留观病历"}, {"CmdXYtx", "血液透析病历"},
        {"CmdLoadModel", "调用模板"}, {"cmdMRModel", "存为模板(&M)"}, {"CmdUse", "用上次病历"},
        {"cmdMrPrivew", "预览病历(&V)"}, {"lblTotalCaption", "预计金额:"}, {"lblJs", "中药剂数:"}, {"Label46", "诊断:"},
        {"Label13", "处方类别:"}, {"Label17", "药房:"}, {"Label55", "次"}, {"CmdAddClinic", "新增"},
        {"CmdCliDel", "删除"}, {"cmdSaveCli", "保存"}, {"CmdZsd", "模板"}, {"CmdPrnPresc", "打印输液卡"},
        {"cmdPrintJC", "打印"}, {"cmdCancleJC", "作废"}, {"cmdPrintJY", "打印"}, {"cmdCancleJY", "作废"},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.name);
        const QList<QWidget*> found = own(cf, QString::fromLatin1(c.name));
        // Exactly one match is required, so a duplicate name fails as well as a missing one.
        ASSERT_EQ(found.size(), 1);
        QWidget* w = found[0];
        // Stays empty for a control that is no label, button or group box, which then fails the
        // comparison with its caption.
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
        EXPECT_EQ(text, QString::fromUtf8(c.caption));
    }

    struct Tip { const char* name; const char* tip; };
    const Tip tips[] = {
        {"CmdAddClinic", "新增一行数据"}, {"CmdCliDel", "删除选中行数据"}, {"cmdSaveCli", "保存数据"},
        {"cmdTrans", "保存处方！"}, {"CmdPreDel", "删除选中行数据"}, {"cmdDelete", "删除当前处方!"},
        {"cmdChkPresc", "保存完即审核"}, {"CmdDtpw", "分析处方中的配伍禁忌等"}, {"CmdPrnPresc", "打印处方"},
        {"cmdPrintJC", "打印检查申请单"}, {"cmdCancleJC", "作废检查申请单"}, {"cmdPrintJY", "打印检验申请单"},
        {"cmdCancleJY", "作废检验申请单"}, {"CmdSaveLab", "保存检验申请单"},
    };
    for (const Tip& t : tips)
        EXPECT_EQ(own(cf, QString::fromLatin1(t.name)).value(0)->toolTip(), QString::fromUtf8(t.tip)) << t.name;

    // The captions beside the record fields and the request boxes.
    QStringList labels;
    // Direct children come in the order of the parent's child list, which is the order of creation
    // until a widget is raised or lowered. The expected lists therefore fix the order as well as
    // the texts.
    for (QLabel* l : cf.FrameLR->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"【病人主诉】", "【现 病 史】", "【既 往 史】", "【婚 育 史】", "【月经史】", "【过 敏 史】",
                                   "【家族史】", "【婚    姻】", "【发病日期】", "【查体】", "【辅助检查】", "【血压】", "/",
                                   "mmHg", "【初步诊断】", "【诊断2】", "【诊断3】", "【中医诊断】", "【建议】"}));
    labels.clear();
    for (QLabel* l : cf.Frame3->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"类    别：", "部位:", "执行科室:", "主    诉：", "病    史：", "诊    断：", "检查目的："}));
    labels.clear();
    for (QLabel* l : cf.Frame7->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"执行科室:", "临床诊断:", "申请日期:", "检验分类:", "标本：", "标本说明:"}));
    QStringList marital;
    for (int i = 0; i < cf.CobHy->count(); ++i)
        marital << cf.CobHy->itemText(i);
    EXPECT_EQ(marital, (QStringList{"未婚", "已婚", "离婚", "丧偶", "其他"}));
    // The box has its five entries but starts without a choice.
    EXPECT_EQ(cf.CobHy->currentText(), "");

    // Every named member is findable by its name, once.
    const char* members[] = {
        "lblVisitNo", "lblPatientId", "lblName", "LblNamePy", "lblSex", "lblAge", "lblNation", "lblUnit",
        "lblAddress", "lblChargeType", "CobChargeType", "TxtCardNo", "lblDiagnosis", "LblIdno", "lblBirth",
        "LblIndenty", "lblPhone", "LblTelphone", "lblMrNo", "txtPatientTalk", "txtXbS", "txtJws", "TxtHys",
        "TxtYjs", "txtGmS", "txtJzs", "CobHy", "txtExamSee", "txtExamResult", "TxtGxy", "TxtDxy", "DtFbrq",
        "txtDiagnosis", "TxtDiag2", "txtDiag3", "txtCnDiag", "txtJY", "txtDispose", "txtMemo", "vsXYZD",
        "Picture1", "FrmClinic", "vsFcClinic", "vsFcClinicS", "CobDiagZL", "txtLLCs", "CmdAddClinic",
        "CmdCliDel", "cmdSaveCli", "CmdZsd", "vsFc", "txtJS", "cboCf", "CobDiagCF", "CobYJ", "CobPrescType",
        "TxtCMemo", "vsFgPrMaster", "vsFgPhamhis", "lblPreseNo", "lblHisTotal", "vsFcPrMaster", "vsFcHisClinic",
        "LblHisCliTotal", "Frame3", "CobExamType", "CobPart", "txtTEST_CAUSE", "TxtZS", "txtBs", "txtClin_diag",
        "TxtPerform", "vsFGJcModel", "vsFGJcDetail", "vsLSJC", "cmdPrintJC", "cmdCancleJC", "CobPerformLab",
        "TxtClindiag", "TxtLabDate", "CobLabClass", "CobSpeciman", "txtLabMemo", "TxtLabPerform", "VsFgLab",
        "vsLSJY", "cmdPrintJY", "cmdCancleJY", "vsDetail", "VSDetailMX", "Frame9", "txtLsh", "txtYYBH",
        "txtName", "txtSFZ", "comYLLB", "comMBLB", "TabStrWork", "actbar", "panel",
    };
    // The inner controls of the pickers are left out by own(), so a name they share with a member
    // of the screen does not count as a second match.
    for (const char* name : members) {
        SCOPED_TRACE(name);
        EXPECT_EQ(own(cf, QString::fromLatin1(name)).size(), 1);
    }
    // The three multi-choice pickers.
    for (myGroupBox* picker : {cf.CobDiagCF, cf.CobDiagZL, cf.CobPart})
        EXPECT_NE(qobject_cast<myGroupBox*>(picker), nullptr);
}

// The tab order matters beyond looks: the frmCF::Tab... values are used as indexes for both the
// strip and the pages, so moving a tab without its page would open the wrong one.
TEST(FrmCF, TabsAndToolbarBands)
{
    frmCF cf;
    QStringList captions;
    for (int i = 0; i < cf.TabStrWork->count(); ++i)
        captions << cf.TabStrWork->tabText(i);
    EXPECT_EQ(captions, (QStringList{"门诊病历", "诊疗项目", "门诊处方", "历史处方", "历史治疗项目", "检查申请单",
                                     "检验申请单", "医保电子处方"}));
    EXPECT_EQ(cf.pages->count(), 8);
    EXPECT_EQ(cf.vsFc->parentWidget(), cf.pages->widget(frmCF::TabPresc));
    EXPECT_TRUE(cf.pages->widget(frmCF::TabInsurance)->isAncestorOf(cf.vsDetail));

    EXPECT_EQ(cf.actbar->bandTools("tbPresc"),
              (QStringList{"tbAdd", "tbDel", "tbInsert", "tbDelPresc", "tbTran", "tbStartGroup", "tbEndGroup",
                           "tbCancelGroup"}));
    QStringList menu;
    // The band's tool list has no separators but its menu does; they are written as "-" here so
    // that their places are checked too.
    for (QAction* a : cf.actbar->bandMenu("tbPresc")->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(menu, (QStringList{"增加一行", "删除一行", "插入一行", "-", "取消处方", "-", "传送处方", "开始分组",
                                 "结束分组", "取消分组"}));
    EXPECT_EQ(cf.actbar->bandTools("tbjk"), (QStringList{"tbPACS", "tbLIS", "tbRIS"}));
    struct Tool { const char* name; const char* caption; };
    const Tool tools[] = {{"tbAdd", "增加一行"}, {"tbDel", "删除一行"}, {"tbInsert", "插入一行"},
                          {"tbDelPresc", "取消处方"}, {"tbTran", "传送处方"}, {"tbStartGroup", "开始分组"},
                          {"tbEndGroup", "结束分组"}, {"tbCancelGroup", "取消分组"}, {"tbPACS", "pacs图像"},
                          {"tbLIS", "LIS报告"}, {"tbRIS", "放射报告"}};
    for (const Tool& t : tools)
        EXPECT_EQ(cf.actbar->tool(QString::fromLatin1(t.name))->text(), QString::fromUtf8(t.caption)) << t.name;
}

// A new screen must not carry anything over from an earlier one, and without a patient it counts
// as having no open visit.
TEST(FrmCF, StateStartsEmpty)
{
    frmCF cf;
    const auto& s = cf.state();
    EXPECT_TRUE(s.mPatientId.isEmpty());
    EXPECT_TRUE(s.mRegistNo.isEmpty());
    EXPECT_FALSE(s.mRecordDate.isValid());
    EXPECT_FALSE(s.mSubNumberMode);
    EXPECT_TRUE(s.mLoadedPrescNo.isEmpty());
    EXPECT_EQ(s.mMrId, 0);
    EXPECT_EQ(s.mCurrentRow, 0);
    EXPECT_FALSE(cf.VisitOpen());
}

// Qt stacks sibling widgets in the order of the parent's child list, the last on top. RefreshWin
// therefore has to move these six to the end of their parents' lists, and calling it again must
// keep the same order.
TEST(FrmCF, RefreshWinKeepsTheOverlappingControlsOnTop)
{
    // the labels, boxes and the memo drawn over the grids end on top of their parents' other
    // children in this order, whatever was raised over them since, shown or not
    for (const bool shown : {false, true}) {
        frmCF cf;
        if (shown)
            cf.show();
        // The order is part of the check: of two controls with the same parent, the later one in
        // this list lies above the earlier.
        const QList<QWidget*> raised{cf.Label46, cf.frameBox, cf.frameBox2, cf.TxtCMemo, cf.Label13, cf.CobPrescType};
        const auto onTop = [&] {
            for (QWidget* w : raised) {
                // Collects the listed controls that share this one's parent and compares them with
                // the tail of the parent's child list. With three of them in one parent, its last
                // three children must be exactly these, in this order.
                QObjectList expected;
                for (QWidget* other : raised)
                    if (other->parentWidget() == w->parentWidget())
                        expected << other;
                const QObjectList& children = w->parentWidget()->children();
                if (children.mid(children.size() - expected.size()) != expected)
                    return false;
            }
            return true;
        };
        cf.RefreshWin();
        EXPECT_TRUE(onTop()) << shown;
        cf.RefreshWin();
        EXPECT_TRUE(onTop()) << shown;
        // Disturbs the order in both ways, raising a grid over the controls and lowering one of
        // them under it.
        for (QWidget* over : std::initializer_list<QWidget*>{cf.vsFc, cf.Label46, cf.TxtCMemo}) {
            if (over != cf.vsFc)
                over->lower();
            else
                over->raise();
            // A new child goes to the end of the list and so on top, which alone is enough to
            // break the order even without a raise.
            auto* late = new QLabel(cf.Label13->parentWidget());  // a sibling made after them
            // Makes sure the disturbance took effect; otherwise the check after RefreshWin would
            // prove nothing.
            EXPECT_FALSE(onTop());
            cf.RefreshWin();
            EXPECT_TRUE(onTop()) << shown;
            // Removed so that the next round starts with the same children.
            delete late;
        }
    }
}

// Names are compared with their case, so "TBADD" does nothing, and the three group tools reach no
// tab owner.
TEST(FrmCF, ToolbarDispatchesByExactName)
{
    struct Case { const char* tool; bool secondAudit; QStringList calls; };
    const Case cases[] = {
        {"tbAdd", false, {"AddDrugRow"}},
        {"tbDel", false, {"DeleteDrugRow"}},
        {"tbInsert", false, {"InsertDrugRow"}},
        {"tbDelPresc", false, {"CancelPrescription"}},
        {"tbTran", false, {"SavePrescription()"}},
        {"tbTran", true, {"SavePrescription(I)"}},
        {"tbPACS", false, {"OpenHistoryResults(3)"}},
        {"tbLIS", false, {"OpenHistoryResults(1)"}},
        {"tbRIS", false, {"OpenHistoryResults(2)"}},
        {"tbStartGroup", false, {}},
        {"tbEndGroup", false, {}},
        {"tbCancelGroup", false, {}},
        {"TBADD", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Screen s;
        // Read when the tool is clicked: with the second audit on, saving passes the flag "I",
        // otherwise an empty one.
        glbPublic::gPrescSecondAudit = c.secondAudit;
        s.cf->actbar_ToolClick(QString::fromLatin1(c.tool));
        EXPECT_EQ(s.log.calls, c.calls);
    }
    // The setting is global and would otherwise change how later tests save.
    glbPublic::gPrescSecondAudit = false;
}

TEST(FrmCF, RightClickPopsThePrescriptionBand)
{
    TestSession session;
    // Queued before the click, because the popup is opened and answered inside it.
    session.answerPopup(QStringLiteral("插入一行"));
    Screen s;
    ASSERT_TRUE(activate(s.cf.get()));
    QTest::mouseClick(s.cf.get(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(session.popups().size(), 1);
    // The session lists the entries without the menu's separators. One choice must lead to one
    // call, so the log holds InsertDrugRow alone.
    EXPECT_EQ(session.popups()[0].entries,
              (QStringList{"增加一行", "删除一行", "插入一行", "取消处方", "传送处方", "开始分组", "结束分组", "取消分组"}));
    EXPECT_EQ(s.log.calls, QStringList{"InsertDrugRow"});
}

// The check for a diagnosis applies only to an open visit. Its failure switches the tab from
// inside the tab-change handler, so the handler runs a second time; the message must still appear
// once.
TEST(FrmCF, PrescriptionTabNeedsADiagnosisOnceAVisitIsOpen)
{
    TestSession session;
    Screen s;
    frmCF& cf = *s.cf;
    ASSERT_TRUE(activate(&cf));
    // Column 44 is written when the first row is numbered, so 45 columns are needed. One row means
    // that only the heading is there.
    cf.vsFc->setCols(45);
    cf.vsFc->setRows(1);
    cf.vsXYZD->setRows(1);

    // No visit: tab 2 opens, with one numbered row.
    cf.TabStrWork->setCurrentIndex(frmCF::TabPresc);
    EXPECT_EQ(cf.TabStrWork->currentIndex(), frmCF::TabPresc);
    EXPECT_TRUE(session.messages().isEmpty());
    // An empty grid gets its first entry row on opening the tab, with row 1 numbered "1" in five
    // columns.
    EXPECT_EQ(cf.vsFc->rows(), 2);
    for (int c : {0, 2, 42, 43, 44})
        EXPECT_EQ(cf.vsFc->textMatrix(1, c), "1") << c;
    EXPECT_EQ(cf.vsFc->textMatrix(1, 1), "●");

    // A visit without diagnosis: the message once, back to the record tab.
    cf.TabStrWork->setCurrentIndex(frmCF::TabClinic);
    cf.lblPatientId->setText("P1");
    cf.TabStrWork->setCurrentIndex(frmCF::TabPresc);
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, "必须先填写诊断!才能继续下面的工作。");
    EXPECT_EQ(cf.TabStrWork->currentIndex(), frmCF::TabRecord);
    // The cursor waits in the field that has to be filled in.
    EXPECT_TRUE(cf.txtDiagnosis->hasFocus());
    EXPECT_EQ(cf.vsXYZD->rows(), 2);  // the re-entered run added the empty row, the first added none

    // A text in lblDiagnosis is enough to pass the check; the message count below stays at 1.
    cf.lblDiagnosis->setText("感冒");
    cf.TabStrWork->setCurrentIndex(frmCF::TabPresc);
    EXPECT_EQ(cf.TabStrWork->currentIndex(), frmCF::TabPresc);
    EXPECT_EQ(session.messages().size(), 1);
}

// Opening a request tab overwrites its fields from the record, including text typed there before,
// and then loads that tab's own history.
TEST(FrmCF, RequestTabsCopyTheRecordAndLoadHistory)
{
    Screen s;
    frmCF& cf = *s.cf;
    cf.txtPatientTalk->setText("咳嗽");
    cf.txtXbS->setText("三天");
    cf.txtDiagnosis->setText("上感");
    cf.TxtZS->setText("typed");
    cf.TabStrWork->setCurrentIndex(frmCF::TabExam);
    EXPECT_EQ(cf.TxtZS->text(), "咳嗽");
    EXPECT_EQ(cf.txtBs->text(), "三天");
    EXPECT_EQ(cf.txtClin_diag->text(), "上感");
    cf.TabStrWork->setCurrentIndex(frmCF::TabLab);
    EXPECT_EQ(cf.TxtClindiag->text(), "上感");
    // One load for each tab opened, in the order of opening.
    EXPECT_EQ(s.log.calls, (QStringList{"LoadHistoryRequests(JY)", "LoadHistoryRequests(HY)"}));
}

// The first grid row wins over the text box, and the box is used only when that row is missing or
// blank. Later grid rows are not tried: with a blank row 1, 高血压 in row 2 is passed over for the
// box.
TEST(FrmCF, RequestTabsTakeTheRecordsFirstDiagnosisFromItsGrid)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> grid;  // name, code of rows 1, 2, ...
        const char* box;
        const char* diagnosis;
    };
    const Case cases[] = {
        {"the grid's first row", {{"急性上呼吸道感染", "J06.900"}, {"高血压", "I10.x00"}}, "", "急性上呼吸道感染"},
        {"the grid before the box", {{"支气管炎", "J40.x00"}}, "上感", "支气管炎"},
        {"a blank first row: the box", {{" ", ""}, {"高血压", "I10.x00"}}, "上感", "上感"},
        {"no grid row: the box", {}, "上感", "上感"},
        {"nothing at all", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        frmCF& cf = *s.cf;
        // One more than the cases list, for the heading row; data starts at row 1.
        cf.vsXYZD->setRows(int(c.grid.size()) + 1);
        for (std::size_t r = 0; r < c.grid.size(); ++r) {
            cf.vsXYZD->setTextMatrix(int(r) + 1, 1, QString::fromUtf8(c.grid[r].first));
            cf.vsXYZD->setTextMatrix(int(r) + 1, 2, QString::fromUtf8(c.grid[r].second));
        }
        cf.txtDiagnosis->setText(QString::fromUtf8(c.box));
        // Typed text shows that the field is written in all cases, with an empty text when there
        // is no diagnosis at all.
        cf.txtClin_diag->setText("typed");
        cf.TxtClindiag->setText("typed");
        cf.TabStrWork->setCurrentIndex(frmCF::TabExam);
        EXPECT_EQ(cf.txtClin_diag->text(), QString::fromUtf8(c.diagnosis));
        cf.TabStrWork->setCurrentIndex(frmCF::TabLab);
        EXPECT_EQ(cf.TxtClindiag->text(), QString::fromUtf8(c.diagnosis));
    }
}

// Entering tab 3 or 4, the two history tabs, empties the prescription number, even when coming
// from the other one. Leaving them for another tab keeps it.
TEST(FrmCF, HistoryOrderLabelRule)
{
    struct Case { int from, to; bool cleared; };
    const Case cases[] = {{1, 3, true}, {3, 4, true}, {4, 3, true}, {3, 1, false}, {4, 0, false}, {0, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        Screen s;
        s.cf->TabStrWork->setCurrentIndex(c.from);
        // Set after the first switch, as that switch may itself go to a history tab and clear it.
        s.cf->lblPreseNo->setText("X");
        s.cf->TabStrWork->setCurrentIndex(c.to);
        EXPECT_EQ(s.cf->lblPreseNo->text().isEmpty(), c.cleared);
    }
}

// A double click loads prescriptions (1) on one history tab and treatments (0) on the other, and
// nothing on the record tab. Since the log holds just these two calls, switching the tabs does not
// load by itself.
TEST(FrmCF, TabDoubleClickLoadsHistory)
{
    Screen s;
    s.cf->TabStrWork->setCurrentIndex(frmCF::TabHisPresc);
    s.cf->TabStrWork_DblClick();
    s.cf->TabStrWork->setCurrentIndex(frmCF::TabHisClinic);
    s.cf->TabStrWork_DblClick();
    s.cf->TabStrWork->setCurrentIndex(frmCF::TabRecord);
    s.cf->TabStrWork_DblClick();
    EXPECT_EQ(s.log.calls, (QStringList{"LoadHistoryPrescriptions(1)", "LoadHistoryPrescriptions(0)"}));
}

// The filter returns the key to accept it and 0 to swallow it. Digits and backspace (8) pass, and
// a point passes only while the box has none: allowed after "12", refused after "1.2". Minus,
// blanks, letters and Enter (13) are refused.
TEST(FrmCF, KeyPressNumericFilter)
{
    frmCF cf;
    QLineEdit box;
    struct Case { const char* text; int key; int result; };
    const Case cases[] = {
        {"", 8, 8}, {"", '0', '0'}, {"", '9', '9'}, {"12", '.', '.'}, {"1.2", '.', 0},
        {"", '-', 0}, {"", 'a', 0}, {"", ' ', 0}, {"", 13, 0},
    };
    for (const Case& c : cases) {
        box.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(cf.KeyPress(c.key, &box), c.result) << c.text << " " << c.key;
    }
}

// The form handles Enter and F2 for whichever control has the focus. Enter goes to the next field,
// and F2 applies a template on the record tab only.
TEST(FrmCF, EnterMovesOnAndF2AppliesATemplate)
{
    Screen s;
    frmCF& cf = *s.cf;
    ASSERT_TRUE(activate(&cf));
    cf.TabStrWork->setCurrentIndex(frmCF::TabRecord);
    // Drops what making the screen and switching the tab may have logged, so that F2 is the only
    // source of entries.
    s.log.calls.clear();
    cf.txtPatientTalk->setFocus();
    bool received = false;
    QObject::connect(cf.txtPatientTalk, &QLineEdit::returnPressed, [&] { received = true; });
    QTest::keyClick(cf.txtPatientTalk, Qt::Key_Return);
    // The field still gets its own Enter signal; the move to the next field comes on top and does
    // not replace it.
    EXPECT_TRUE(received);
    EXPECT_FALSE(cf.txtPatientTalk->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(s.log.calls, QStringList{"ApplyRecordTemplate"});
    cf.TabStrWork->setCurrentIndex(frmCF::TabClinic);
    // After a tab switch there may be no focused control, and then the key is sent to the form
    // itself. The log must stay as it was.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &cf, Qt::Key_F2);
    EXPECT_EQ(s.log.calls, QStringList{"ApplyRecordTemplate"});
    // a grid keeps Enter for its own cursor: the focus stays in it
    cf.TabStrWork->setCurrentIndex(frmCF::TabPresc);
    cf.vsFc->setFocus();
    QTest::keyClick(cf.vsFc, Qt::Key_Return);
    // The focus may lie on a widget inside the grid instead of the grid itself, so both count.
    EXPECT_TRUE(cf.vsFc->isAncestorOf(QApplication::focusWidget()) || cf.vsFc->hasFocus());
}

// ContralSize takes twips and sets pixels, so expected values go through the same conversion. At
// 96 dpi a pixel is 15 twips, making 15000 by 9000 a form of 1000 by 600 pixels.
TEST(FrmCF, ContralSizeLaysOutThePanes)
{
    struct Case { float xw, xy; };
    const Case cases[] = {{15000, 9000}, {12000, 7000}, {20000, 12000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xw);
        frmCF cf;
        cf.ContralSize(c.xw, c.xy);
        EXPECT_EQ(cf.width(), twipsToPixelsX(c.xw));
        EXPECT_EQ(cf.height(), twipsToPixelsY(c.xy));
        EXPECT_EQ(cf.lblTitle->width(), cf.width());
        EXPECT_EQ(cf.lblHelp->width(), cf.width());
        for (QWidget* w : std::initializer_list<QWidget*>{cf.TabStrWork, cf.vsFc, cf.FrmClinic, cf.FraHisPham, cf.Frame1})
            EXPECT_EQ(w->width(), cf.width()) << w->objectName().toStdString();
        // The grid inside its frame keeps its margin on both sides.
        EXPECT_EQ(cf.vsFcClinicS->x() * 2 + cf.vsFcClinicS->width(), cf.width());
        // The two history grids stand side by side: the list keeps its width and the detail grid
        // takes the rest.
        EXPECT_EQ(cf.vsFgPhamhis->width(), cf.width() - cf.vsFgPrMaster->width());
        EXPECT_EQ(cf.vsFcHisClinic->width(), cf.vsFgPhamhis->width());
        // The help line ends 80 twips above the lower edge. Heights are rounded to pixels on the
        // way, so one pixel of difference is allowed.
        EXPECT_NEAR(cf.lblHelp->y(), twipsToPixelsY(c.xy - pixelsToTwipsY(cf.lblHelp->height()) - 80), 1);
        // The tab strip (bar and pages) reaches the help line, which keeps 80 twips below it.
        EXPECT_NEAR(cf.pages->y() + cf.pages->height(), cf.lblHelp->y(), 1);
        // The frames on the pages end 80 twips above the pages' bottom.
        EXPECT_NEAR(cf.Frame1->height(), cf.pages->height() - twipsToPixelsY(80), 1);
        EXPECT_EQ(cf.FrmClinic->height(), cf.Frame1->height());
    }
    // Invokable by name, as the main window calls it.
    frmCF cf;
    // The call goes by name and argument types, so a renamed method or a change from float to
    // double would still compile but no longer be found at run time.
    EXPECT_TRUE(QMetaObject::invokeMethod(&cf, "ContralSize", Q_ARG(float, 14000), Q_ARG(float, 8000)));
    EXPECT_EQ(cf.width(), twipsToPixelsX(14000));
}

// A click lists the rows directly below the clicked one that have the same key in column 0, and
// stops at the first other key. The clicked row itself is not listed.
TEST(FrmCF, InsuranceDetailRowsFollowTheClickedRow)
{
    frmCF cf;
    cf.vsDetail->setCols(42);
    cf.vsDetail->setRows(6);
    // Keys of rows 0 to 5. From row 1, rows 2 and 3 follow, row 4 ends the run, and row 5 is not
    // reached although its key is "1" again.
    const char* keys[] = {"", "1", "1", "1", "2", "1"};
    for (int r = 1; r < 6; ++r) {
        cf.vsDetail->setTextMatrix(r, 0, QString::fromLatin1(keys[r]));
        for (int c = 1; c < 42; ++c)
            cf.vsDetail->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    cf.VSDetailMX->setCols(41);
    struct Case { int row; QStringList firstCells; };
    const Case cases[] = {{1, {"r2c2", "r3c2"}}, {3, {}}, {5, {}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Starts each case with leftover rows, so a click that finds nothing has to clear them.
        cf.VSDetailMX->setRows(4);
        cf.vsDetail->setRow(c.row);
        cf.vsDetail_Click();
        QStringList got;
        for (int i = 1; i < cf.VSDetailMX->rows(); ++i) {
            got << cf.VSDetailMX->textMatrix(i, 1);
            // Columns move one to the left, source column 2 to column 1 and 41 to 40, and column 0
            // stays empty as the row heading.
            EXPECT_EQ(cf.VSDetailMX->textMatrix(i, 0), "");
            EXPECT_EQ(cf.VSDetailMX->textMatrix(i, 40), QStringLiteral("r%1c41").arg(c.row + i));
        }
        EXPECT_EQ(got, c.firstCells);
    }
}

namespace {

// A function's static list exists for the rest of the run, so a double can still write to it from
// its destructor, after the screen that opened it is gone.
struct Calls {
    static QStringList& log()
    {
        static QStringList l;
        return l;
    }
};

class HisMrListDouble : public QDialog, public Consultation::FrmHisMrList {
public:
    void GetPatMrList(const QString& id) override { Calls::log() << "GetPatMrList(" + id + ")"; }
};

// Its fields are filled by the screen after it has been made, so it reports them in its
// destructor, when their final values are known.
class ModeDouble : public QWidget, public Consultation::FrmMode {
public:
    ~ModeDouble() override
    {
        Calls::log() << QStringList{patName, Age, Sex, Nation, BirthDay, Address, CardNO, Doctor, mZH, Brzs, Jws, Gms,
                                    Hyzk, Sfzh}.join('|');
    }
};

class SaveAsDouble : public QDialog, public Consultation::frmSaveAsModel {
public:
    void GetMrContext(const QStringList& texts) override { Calls::log() << texts.join('|'); }
};

}  // namespace

// The patient number is trimmed where it is used as a key, but the panel's texts go to the
// document windows as they stand, such as " C1 " with its blanks.
TEST(FrmCF, RecordToolsHandTheVisitOn)
{
    TestSession session;
    Calls::log().clear();
    Forms::registerForm("FrmHisMrList", [] { return new HisMrListDouble; });
    Forms::registerForm("FrmMode", [] { return new ModeDouble; });
    Forms::registerForm("frmSaveAsModel", [] { return new SaveAsDouble; });
    glbPublic::gUserName = "王医生";
    {
        Screen s;
        frmCF& cf = *s.cf;
        cf.lblPatientId->setText(" P7 ");
        cf.lblName->setText("张三");
        cf.lblAge->setText("30岁");
        cf.lblSex->setText("男");
        cf.lblNation->setText("汉");
        cf.lblBirth->setText("1996-01-02");
        cf.lblAddress->setText("城关");
        cf.TxtCardNo->setText(" C1 ");
        cf.lblVisitNo->setText("V9");
        cf.txtPatientTalk->setText("头痛");
        // The complaint on the request tab differs from the record's, so the log shows which one
        // is handed on: the documents must carry 头痛.
        cf.TxtZS->setText("旧主诉");
        cf.txtJws->setText("无");
        cf.txtGmS->setText("青霉素");
        cf.CobHy->setCurrentText("已婚");
        cf.LblIdno->setText("ID");
        // Each box holds its own name, so two exchanged arguments are visible at once in the
        // joined text.
        for (QLineEdit* e : {cf.txtExamSee, cf.txtExamResult, cf.txtDispose, cf.TxtHys, cf.TxtYjs, cf.txtJzs,
                             cf.txtXbS, cf.txtJY, cf.txtCnDiag, cf.txtMemo, cf.txtDiagnosis, cf.TxtDiag2, cf.txtDiag3})
            e->setText(e->objectName());
        Consultation::setTag(cf.txtDiagnosis, "D1");
        cf.txtDiagnosis->setToolTip("T1");
        Consultation::setTag(cf.txtCnDiag, "CN");

        cf.CmdHisMr->click();
        cf.CmdLgbl->click();
        // The two document buttons open the same kind of window and differ by this global, 1 or 2.
        EXPECT_EQ(glbPublic::gDocFormKind, 1);
        cf.CmdXYtx->click();
        EXPECT_EQ(glbPublic::gDocFormKind, 2);
        cf.cmdMRModel->click();
        cf.CmdUse->click();
        EXPECT_EQ(s.log.calls, QStringList{"GetHisMrModel(P7)"});
    }
    // The document windows stand on their own as top-level widgets. Deleting them here makes them
    // write their log entries, which is why those come last, after the entries made during the
    // clicks.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<ModeDouble*>(w))
            delete w;
    const QStringList& log = Calls::log();
    ASSERT_EQ(log.size(), 4);
    // A diagnosis is passed as tag, tool tip and text, so the second and third, with neither tag
    // nor tip, show two empty places before their names. The Chinese diagnosis passes its text
    // first and then its tag.
    EXPECT_EQ(log[0], "GetPatMrList(P7)");
    EXPECT_EQ(log[1], "头痛|txtExamSee|txtExamResult|D1|T1|txtDiagnosis|||TxtDiag2|||txtDiag3|"
                      "txtDispose|无|TxtHys|TxtYjs|青霉素|txtJzs|已婚|txtXbS|txtJY|txtCnDiag|CN|txtMemo");
    // Both documents get the record's complaint, untrimmed panel values.
    const QString doc = "张三|30岁|男|汉|1996-01-02|城关| C1 |王医生|V9|头痛|无|青霉素|已婚|ID";
    EXPECT_EQ(log[2], doc);
    EXPECT_EQ(log[3], doc);
    // An empty maker takes the name out of the shared registry again; the next test needs these
    // windows to be absent.
    Forms::registerForm("FrmHisMrList", {});
    Forms::registerForm("FrmMode", {});
    Forms::registerForm("frmSaveAsModel", {});
}

TEST(FrmCF, UnregisteredWindowsSayNotInstalled)
{
    TestSession session;
    Screen s;
    s.cf->CmdHisMr->click();
    s.cf->CmdLgbl->click();
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[0].text, Forms::notInstalledText());
    // The kind is set before the window is opened, so it changes even when there is no such
    // window.
    EXPECT_EQ(glbPublic::gDocFormKind, 1);
}

// Clearing the panel empties the shown fields, and that alone makes the visit count as closed.
TEST(FrmCF, ClearPatientPanelEndsTheVisit)
{
    frmCF cf;
    cf.state().mRegistNo = "R1";
    cf.state().mPatientId = "P1";
    cf.lblPatientId->setText("P1");
    EXPECT_TRUE(cf.VisitOpen());
    cf.lblName->setText("N");
    cf.TxtCardNo->setText("C");
    cf.CobDiagCF->setText("x;");
    cf.txtName->setText("N");
    cf.ClearPatientPanel();
    EXPECT_FALSE(cf.VisitOpen());
    EXPECT_EQ(cf.lblName->text(), "");
    EXPECT_EQ(cf.TxtCardNo->text(), "");
    EXPECT_EQ(cf.CobDiagCF->Text(), "");
    EXPECT_EQ(cf.txtName->text(), "");
    // The stored patient number survives the clearing, so it must not be used to tell whether a
    // visit is open.
    EXPECT_EQ(cf.state().mPatientId, "P1");
}

// The screen laid out at its size draws the patient's number and name where their labels
// stand: the drawn form differs there from the same form without them. FRMCF_SCREENSHOT names
// a file to keep the picture in.
TEST(FrmCF, ScreenshotShowsThePatientsNumberAndName)
{
    frmCF cf;
    cf.ContralSize(16000, 10000);
    cf.TabStrWork->setCurrentIndex(frmCF::TabRecord);
    cf.show();
    // Grabs the form at the label's place, not the label itself, so a control lying over the label
    // would hide the text in the picture too.
    const auto region = [&cf](QWidget* label) {
        const QRect r(label->mapTo(&cf, QPoint(0, 0)), label->size());
        return cf.grab(r).toImage();
    };
    // Taken before the texts are set; the later pictures of the same places have to differ from
    // these.
    const QImage blankNumber = region(cf.lblPatientId), blankName = region(cf.lblName);
    cf.lblPatientId->setText("0001234");
    cf.lblName->setText("张三");
    const QImage shot = cf.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // A grabbed picture is measured in device pixels and can be wider than the form on a scaled
    // display.
    EXPECT_GE(shot.width(), cf.width());
    ASSERT_FALSE(cf.lblPatientId->visibleRegion().isEmpty());
    ASSERT_FALSE(cf.lblName->visibleRegion().isEmpty());
    EXPECT_NE(region(cf.lblPatientId), blankNumber);
    EXPECT_NE(region(cf.lblName), blankName);
    if (const QString out = qEnvironmentVariable("FRMCF_SCREENSHOT"); !out.isEmpty()) {
        EXPECT_TRUE(shot.save(out));
    }
}

namespace {

// The record sheet as the preview shows it: its texts, and the sheet printed to a PDF.
struct RecordSheet {
    QStringList texts;
    bool pdf = false;
};

// Clicks the preview button and reads the sheet while the preview is open. If no preview appears,
// the result has no texts and pdf is false.
RecordSheet previewRecord(TestSession& session, frmCF& cf, const QString& pdfPath)
{
    RecordSheet sheet;
    // The answer is set before the click, since the modal window runs inside click(). It writes
    // into sheet by reference, which is still alive then.
    session.answerModal([&](QDialog* d) {
        auto* pre = qobject_cast<frmPrintPre*>(d);
        EXPECT_TRUE(pre);
        if (!pre)
            return 0;
        for (const platform::printing::Item& i : pre->vsPrint().allItems())
            if (i.kind == platform::printing::Item::Kind::Text)
                sheet.texts << i.text;
        // Written here because the document belongs to the preview window, which does not outlast
        // this answer.
        sheet.pdf = pre->vsPrint().writePdf(pdfPath);
        return 0;
    });
    cf.cmdMrPrivew->click();
    return sheet;
}

}  // namespace

// Follows the record from the screen's fields to the drawn sheet and on to the PDF text, to show
// that the printed file has the same content as the preview.
TEST(FrmCF, RecordPreviewPrintsTheOpenRecord)
{
    TestSession session;
    frmCF cf;
    cf.lblName->setText("张三");
    cf.lblSex->setText("男");
    cf.lblAge->setText("30岁");
    cf.TxtCardNo->setText("C1");
    cf.txtPatientTalk->setText("头痛两天");
    cf.txtJws->setText("体健");
    cf.txtXbS->setText("受凉后");
    // The blanks around some of these texts test the trimming: " 多饮水 " and " 三日复诊" must meet as
    // 多饮水三日复诊.
    cf.txtExamSee->setText(" 咽红 ");
    cf.txtDiagnosis->setText("上感");
    cf.TxtDiag2->setText("咽炎");
    cf.txtDiag3->setText("");
    cf.txtDispose->setText(" 多饮水 ");
    cf.txtJY->setText(" 三日复诊");
    cf.txtCnDiag->setText(" 感冒 ");

    // No record added on this screen yet: the sheet is dated now, and the date is kept.
    const QString pdfPath = platform::testing::homeDir() + QStringLiteral("/record-preview.pdf");
    const QDateTime before = QDateTime::currentDateTime();
    const RecordSheet sheet = previewRecord(session, cf, pdfPath);
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_TRUE(session.messages().isEmpty());
    ASSERT_TRUE(cf.state().mRecordDate.isValid());
    // One second of slack allows for a time kept without its milliseconds.
    EXPECT_GE(cf.state().mRecordDate, before.addSecs(-1));
    const QString today = cf.state().mRecordDate.date().toString("yyyy-MM-dd");
    // The empty third diagnosis still prints its number, and the leading blanks belong to the
    // sheet's own layout.
    for (const QString& t : {QStringLiteral("姓名:张三"), QStringLiteral("性别:男"), QStringLiteral("年龄:30岁"),
                             QStringLiteral("病历号:C1"), "就诊日期:" + today, QStringLiteral("头痛两天"),
                             // past history and present illness joined without separator
                             QStringLiteral("体健受凉后"), QStringLiteral("咽红"), QStringLiteral("上感"),
                             QStringLiteral("            2、咽炎"), QStringLiteral("            3、"),
                             // handling and advice, each trimmed, joined without separator
                             QStringLiteral(" 多饮水三日复诊"), QStringLiteral("【中医诊断】感冒")})
        EXPECT_TRUE(sheet.texts.contains(t)) << t.toStdString();

    ASSERT_TRUE(sheet.pdf);
    const auto pdf = platform::printing::pdftest::readPdf(pdfPath);
    ASSERT_EQ(pdf.pages, 1);
    const QString text = pdf.texts[0];
    // Looks for parts of the page's text, since the PDF reader returns the whole page as one
    // string.
    for (const char16_t* t : {u"病 史 录", u"姓名:张三", u"体健受凉后", u"多饮水三日复诊"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();

    // A record added on this screen dates the sheet by its own date.
    cf.state().mRecordDate = QDateTime(QDate(2026, 3, 5), QTime(9, 30));
    // The date already kept is used and stays unchanged, whereas the first preview had to set it.
    const RecordSheet dated = previewRecord(session, cf, pdfPath);
    EXPECT_TRUE(dated.texts.contains(QStringLiteral("就诊日期:2026-03-05")));
    EXPECT_EQ(cf.state().mRecordDate, QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
}

namespace {

// Puts the screen into a real main window, because its place depends on the client area and on the
// queue window beside it.
class FrameBesideQueue : public coretest::CoreTest {
protected:
    void TearDown() override
    {
        // The main window goes first, and with it the child windows, before the form name and the
        // base fixture's settings are taken away.
        main.reset();
        Forms::registerForm(QStringLiteral("frmWork"), {});
        CoreTest::TearDown();
    }
    // A main window of a fixed size with the screen as a child window.
    QMdiSubWindow* openScreen()
    {
        main = std::make_unique<frmMain>();
        main->resize(1400, 900);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // A plain pointer: the child window made by addSubWindow takes the screen over, so the
        // test must not delete it.
        cf = new frmCF;
        QMdiSubWindow* sub = main->mdiArea->addSubWindow(cf);
        // Starts away from its final place, so that the expected position at the top is the result
        // of a move.
        sub->move(300, 200);
        sub->show();
        return sub;
    }
    // Where the screen must end: right of the queue, at the top, reaching the right edge of
    // the client area, as high as it.
    void expectBeside(QMdiSubWindow* sub, int queuePixels)
    {
        EXPECT_EQ(sub->pos(), QPoint(queuePixels, 0));
        // The client width is in twips, so the queue's pixels are converted and subtracted there
        // before going back to pixels. One pixel is allowed for the rounding.
        EXPECT_NEAR(sub->width(), twipsToPixelsX(std::round(main->ScaleWidth()) - pixelsToTwipsX(queuePixels, sub)), 1);
        EXPECT_NEAR(sub->x() + sub->width(), main->mdiArea->width(), 1);
        EXPECT_NEAR(sub->height(), twipsToPixelsY(std::round(main->ScaleHeight())), 1);
        // Shows that the controls were laid out for the new width and not just the window resized.
        EXPECT_EQ(cf->lblTitle->width(), cf->width());
    }

    std::unique_ptr<frmMain> main;
    frmCF* cf = nullptr;
};

}  // namespace

// With no queue open, its designed width of 2985 twips is still left free, which is 199 pixels at
// 96 dpi.
TEST_F(FrameBesideQueue, WithoutAQueueTheScreenLeavesItsDesignedWidth)
{
    QMdiSubWindow* sub = openScreen();
    cf->Form_Resize();
    expectBeside(sub, twipsToPixelsX(2985, sub));
    // The main window's own layout call ends beside the queue too: the resize comes back.
    QMetaObject::invokeMethod(cf, "ContralSize", Q_ARG(float, main->ScaleWidth()), Q_ARG(float, main->ScaleHeight()));
    expectBeside(sub, twipsToPixelsX(2985, sub));
}

TEST_F(FrameBesideQueue, TheScreenSitsRightOfTheQueue)
{
    // A QPointer turns null when the main window deletes the queue, so it never points to a
    // deleted widget.
    QPointer<QWidget> queue;
    Forms::registerForm(QStringLiteral("frmWork"), [&] {
        queue = new QWidget;
        queue->setProperty("Tag", QStringLiteral("日常业务"));
        return queue.data();
    });
    QMdiSubWindow* sub = openScreen();
    Forms::open(QStringLiteral("frmWork"), {}, main->mdiArea);
    ASSERT_TRUE(queue);
    auto* queueWindow = qobject_cast<QMdiSubWindow*>(queue->parentWidget());
    ASSERT_TRUE(queueWindow);
    // A width different from the designed one, so the expected position can only come from the
    // queue's actual size.
    queueWindow->resize(240, 500);
    cf->Form_Resize();
    expectBeside(sub, queueWindow->width());

    // A queue that reports no width gets its designed one first.
    queueWindow->setMinimumSize(0, 0);
    queueWindow->resize(0, 500);
    ASSERT_EQ(queueWindow->width(), 0);
    cf->Form_Resize();
    // The queue itself is widened first, and the screen is then placed by that new width.
    EXPECT_EQ(queueWindow->width(), twipsToPixelsX(2985, queueWindow));
    expectBeside(sub, queueWindow->width());
}

// Other windows call these methods on the screen, which hands them to the prescription tab with
// unchanged arguments and returns the tab's answer.
TEST(FrmCF, CallBacksOfOtherWindowsReachThePrescriptionTab)
{
    Screen s;
    frmCF& cf = *s.cf;
    s.log.calls.clear();
    cf.SelectPhamList("3", "12", "0201", "感冒方");
    EXPECT_TRUE(cf.FindSetSamePhamZsd("7"));
    EXPECT_FALSE(cf.FindSetSamePhamZsd("8"));
    cf.SelectPhamListFromHis("2", "P001", "0201", "");
    cf.BJxw_RIS("E1");
    EXPECT_EQ(s.log.calls, (QStringList{"SelectPhamList|3|12|0201|感冒方", "FindSetSamePhamZsd(7)", "FindSetSamePhamZsd(8)",
                                         "SelectPhamListFromHis|2|P001|0201|", "BJxw_RIS(E1)"}));
    // Screen has emptied the factories, so this form is made without tab owners. The calls must do
    // nothing, and the question is answered with false.
    frmCF bare;  // no prescription tab: the calls are skipped
    bare.setAttribute(Qt::WA_DeleteOnClose, false);
    bare.SelectPhamList("1", "1", "", "");
    EXPECT_FALSE(bare.FindSetSamePhamZsd("1"));
}
