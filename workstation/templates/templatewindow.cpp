/*
 * Builds and runs the two template set-up windows, drug and order sheet, as one class whose
 * differences sit in a table and in separate layout rows. The constructor creates the controls,
 * wires them, lays them out and then loads the tree. Filling the tree packs each template's key
 * fields into a tag on its node; a click splits that tag to load the template. WindowState is the
 * shared switch: empty while viewing, "Adding" or "Editting" while the window takes input, and the
 * save reads it to choose between inserting and replacing.
 */
#include "workstation/templates/templatewindow.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/update.h"
#include "workstation/templates/templatesql.h"
#include "workstation/shell/fillers.h"

#include "platform/data/connection.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace seams = platform::seams;
namespace rt = platform::runtime;
using platform::desktop::CheckBox;
using platform::desktop::Form;
using platform::desktop::FormRow;
using platform::desktop::Kind;
using platform::desktop::Props;
using platform::desktop::Grid;
using platform::desktop::OptionButton;
using platform::desktop::ValidateOnLeave;

namespace Templates {

namespace {

// The layout is worked out in twips and turned into pixels when controls are placed. MinWidth must
// stay at least twice SplitterLimit: at 3000 both limits of the splitter meet at 1500, and below
// that they would contradict each other.
constexpr int ToolBarHeight = 420;
constexpr int TitlesHeight = 315;
constexpr int FrameHeight = 705;
constexpr int SplitterWidth = 150;
constexpr int MinWidth = 3000;
constexpr int SplitterLimit = 1500;

// What the two windows do differently.
struct KindTable {
    const char16_t* caption;
    const char16_t* master;
    const char16_t* items;
    // In twips. treeWidth is the starting place of the splitter and also fixes the left edge of
    // the template's button frame.
    int designWidth, designHeight, treeWidth;
    // Both fragments are appended to a query ending in "where 1=1", so they must begin with "
    // and".
    const char16_t* personFragment;
    const char16_t* disableFragment;
    const char16_t* tipClose;
    const char16_t* tipSave;
    const char16_t* tipCancel;
    const char16_t* tipAdd;
};

// The entries are filled by position, so a field added to KindTable has to be added at the same
// place in both.
const KindTable& table(TemplateKind kind)
{
    static const KindTable drug{u"药品模板设置", u"outp_pham_master", u"outp_pham_items", 15900, 8160, 4365,
                                u" and isshare='0'", u" and isuse='0'", u"关闭窗口", u"保存模板",
                                u"不保存修改添加", u"新增模板明细"};
    static const KindTable sheet{u"制式单据设置", u"outp_sheet_master", u"outp_sheet_items", 15870, 8310, 4185,
                                 u" and isshare='0' ", u" and isuse=0", u"退出", u"保存", u"不保存模板",
                                 u"新增模板明细项目"};
    return kind == TemplateKind::Drug ? drug : sheet;
}

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// The tool bar: the template's scope, then the query line (the order-sheet window has a
// caption before it).
constexpr Props kSharedScope{.tip = "仅本科室能看见", .manualOption = true};
constexpr FormRow kToolBarRows[] = {
    {"tbToolBar", Kind::Panel},
    {"OptPerson", Kind::Option, "个人", 60, 60, 800, 300, "tbToolBar", {.manualOption = true}},
    {"OptDept", Kind::Option, "科室共享", 910, 60, 1200, 300, "tbToolBar", kSharedScope},
    {"OptAll", Kind::Option, "全院共享", 2160, 60, 1200, 300, "tbToolBar", kSharedScope},
    {"OptDisable", Kind::Option, "禁用", 3410, 60, 800, 300, "tbToolBar", kSharedScope},
};
constexpr Props kQueryTip{.tip = "输入单据拼音字头查询"};
constexpr Props kQueryButtonTip{.tip = "不保存模板"};
constexpr FormRow kDrugQueryRows[] = {
    {"TxtQuery", Kind::TextBox, "", 4260, 45, 1500, 330, "tbToolBar", kQueryTip},
    {"CmdQuery", Kind::Button, "(&Q)查询", 5820, 45, 900, 330, "tbToolBar", kQueryButtonTip},
};
// The caption moves the box and the button 720 to the right of their places in the drug window:
// 4260 to 4980 and 5820 to 6540.
constexpr FormRow kSheetQueryRows[] = {
    {"lblQuery", Kind::Label, "输入码:", 4260, 90, 700, 300, "tbToolBar"},
    {"TxtQuery", Kind::TextBox, "", 4980, 45, 1500, 330, "tbToolBar", kQueryTip},
    {"CmdQuery", Kind::Button, "(&Q)查询", 6540, 45, 900, 330, "tbToolBar", kQueryButtonTip},
};

// The titles over the tree and over the template (placed by SizeControls).
constexpr FormRow kTitleRows[] = {
    {"picTitles", Kind::Panel},
    {"lblTitle_0", Kind::RaisedLabel, " 单据名称:", 0, 0, 0, 0, "picTitles"},
    {"lblTitle_1", Kind::RaisedLabel, " 明细项目:", 0, 0, 0, 0, "picTitles"},
};

// The template's header and its items: the drug window has a prescription kind and a memo,
// the order-sheet window a department, the cost and the kinds of items.
constexpr FormRow kDrugLabRows[] = {
    {"picLab", Kind::Panel},
    {"txtLab_0", Kind::TextBox, "", 10800, 60, 1500, 330, "picLab", {.hidden = true}},
    {"lblLab_0", Kind::Label, "  科室名称:", 9800, 90, 1000, 300, "picLab", {.hidden = true}},
    {"txtLab_1", Kind::TextBox, "", 5300, 60, 1500, 330, "picLab"},
    {"lblLab_1", Kind::Label, "  输 入 码:", 4300, 90, 1000, 300, "picLab"},
    {"txtLab_2", Kind::TextBox, "", 1000, 60, 3200, 330, "picLab"},
    {"lblLab_2", Kind::Label, "  单据名称:", 0, 90, 1000, 300, "picLab"},
    {"txtLab_3", Kind::TextBox, "", 1000, 480, 8650, 330, "picLab"},
    {"lblLab_3", Kind::Label, "  备注说明:", 0, 510, 1000, 300, "picLab"},
    {"lblPrescType", Kind::Label, "处方类型:", 6950, 90, 900, 300, "picLab"},
    {"CobPrescType", Kind::ComboBox, "", 7850, 60, 1800, 330, "picLab", {.editable = true}},
    {"vfgLabItems", Kind::Grid, "", 0, 0, 0, 0, "picLab"},
};
// Both layouts carry txtLab_0 to txtLab_3 and their labels, hidden where a window has no use for
// them, because buildControls looks up all four by name and shared code uses them by index.
constexpr FormRow kSheetLabRows[] = {
    {"picLab", Kind::Panel},
    {"txtLab_0", Kind::TextBox, "", 1000, 480, 3200, 330, "picLab"},
    {"lblLab_0", Kind::Label, "  科室名称:", 0, 510, 1000, 300, "picLab"},
    {"txtLab_1", Kind::TextBox, "", 5300, 60, 1500, 330, "picLab"},
    {"lblLab_1", Kind::Label, "  输 入 码:", 4300, 90, 1000, 300, "picLab"},
    {"txtLab_2", Kind::TextBox, "", 1000, 60, 3200, 330, "picLab"},
    {"lblLab_2", Kind::Label, "  单据名称:", 0, 90, 1000, 300, "picLab"},
    {"txtLab_3", Kind::TextBox, "", 0, 0, 0, 0, "picLab", {.hidden = true}},
    {"lblLab_3", Kind::Label, "  备注说明:", 0, 0, 0, 0, "picLab", {.hidden = true}},
    {"lblCostCaption", Kind::Label, "金额:", 6950, 90, 500, 300, "picLab"},
    {"LblCost", Kind::Label, "", 7450, 90, 1500, 300, "picLab"},
    {"ChkCli", Kind::CheckBox, "治疗项目", 4300, 480, 1100, 330, "picLab", {.tip = "录入时需要显示明细项目"}},
    {"ChkJc", Kind::CheckBox, "检查", 5450, 480, 750, 330, "picLab"},
    {"ChkJY", Kind::CheckBox, "检验", 6250, 480, 750, 330, "picLab"},
    {"LblName", Kind::Label, "", 7050, 510, 900, 300, "picLab", {.hidden = true}},
    {"CobType", Kind::ComboBox, "", 7950, 480, 2000, 330, "picLab", {.hidden = true, .editable = true}},
    {"vfgLabItems", Kind::Grid, "", 0, 0, 0, 0, "picLab"},
};

// The buttons of the tree and of the template; the frames are placed by SizeControls.
constexpr FormRow kButtonRows[] = {
    {"Frame2", Kind::Box},
    {"CmdAddMaster", Kind::Button, "(&N)新增", 120, 240, 855, 330, "Frame2", {.tip = "新增模板"}},
    {"CmdModifyMaster", Kind::Button, "(&M)修改", 1095, 240, 855, 330, "Frame2", {.tip = "修改模板"}},
    {"CmdDeleteMaster", Kind::Button, "(&D)删除", 2070, 240, 855, 330, "Frame2", {.tip = "删除模板"}},
    {"Frame1", Kind::Box},
    {"Command1", Kind::Button, "(&E)关闭", 240, 240, 855, 330, "Frame1"},
    {"CmdPrint", Kind::Button, "(&P)打印", 1215, 240, 855, 330, "Frame1", {.tip = "打印"}},
    {"cmdSave", Kind::Button, "(&S)保存", 2190, 240, 855, 330, "Frame1", {.hidden = true}},
    {"cmdCancel", Kind::Button, "(&C)取消", 3165, 240, 855, 330, "Frame1", {.hidden = true}},
    {"CmdAdd", Kind::Button, "(&A)新增", 4140, 240, 855, 330, "Frame1", {.hidden = true}},
};

}  // namespace

// Reverses the tag that fillTemplateTree builds. For an order sheet "12|0301|gm" gives Id 12,
// DeptCode 0301 and InputCode gm; a drug tag has the memo as a fourth part. A tag with too few
// bars raises an invalid argument.
TemplateTag SplitTemplateTag(TemplateKind kind, const QString& tag)
{
    const qsizetype first = tag.indexOf(u'|');
    // A missing first bar makes second -1 as well, so the one test below covers both.
    const qsizetype second = first < 0 ? -1 : tag.indexOf(u'|', first + 1);
    if (second < 0)
        throw rt::ConversionError(rt::ConversionError::InvalidArgument);
    TemplateTag t;
    t.Id = tag.left(first);
    t.DeptCode = tag.mid(first + 1, second - first - 1);
    if (kind == TemplateKind::Sheet) {
        t.InputCode = tag.mid(second + 1);
        return t;
    }
    const qsizetype third = tag.indexOf(u'|', second + 1);
    if (third < 0)
        throw rt::ConversionError(rt::ConversionError::InvalidArgument);
    t.InputCode = tag.mid(second + 1, third - second - 1);
    // The memo is free text and comes last, so it takes everything after the third bar, further
    // bars included.
    t.Memo = tag.mid(third + 1);
    return t;
}

// The order matters: handlers are connected to controls that must exist, the layout reads the
// window's size, and Form_Load fills controls that are already built and placed.
TemplateWindow::TemplateWindow(TemplateKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setObjectName(isDrug() ? QStringLiteral("frmPhamsheet") : QStringLiteral("frmsetsheet"));
    setWindowTitle(str(table(kind).caption));
    buildControls();
    wireHandlers();
    resize(platform::desktop::twipsToPixelsX(table(kind).designWidth, this),
           platform::desktop::twipsToPixelsY(table(kind).designHeight, this));
    splitterX_ = table(kind).treeWidth;
    // Called directly because a window not yet shown gets its resize event only when it is shown.
    SizeControls(splitterX_);
    Form_Load();
}

TemplateWindow::~TemplateWindow() = default;

// Decides whether the header boxes accept keys and whether a save refills the tree. The two texts
// must match those the menu handlers set.
bool TemplateWindow::editing() const
{
    return WindowState == u"Adding" || WindowState == u"Editting";
}

// The name goes into statements as it stands, which works because it comes from the constant table
// and not from input.
QString TemplateWindow::masterTable() const
{
    return str(table(kind_).master);
}

QString TemplateWindow::itemsTable() const
{
    return str(table(kind_).items);
}

void TemplateWindow::buildControls()
{
    const KindTable& k = table(kind_);
    Form f(this, kToolBarRows);
    // The two arrays differ in length; without the spans the conditional would yield a plain
    // pointer and lose the number of rows.
    f.add(isDrug() ? std::span<const FormRow>(kDrugQueryRows) : std::span<const FormRow>(kSheetQueryRows));
    f.add(kTitleRows);
    f.bind({{tbToolBar, "tbToolBar"}, {OptPerson, "OptPerson"}, {OptDept, "OptDept"}, {OptAll, "OptAll"},
            {OptDisable, "OptDisable"}, {TxtQuery, "TxtQuery"}, {CmdQuery, "CmdQuery"}, {picTitles, "picTitles"}});
    // Exists in the order-sheet window only, so shared code has to test isDrug() before using it.
    if (!isDrug())
        f.bind({{lblQuery, "lblQuery"}});
    lblTitle << f.get<QLabel>("lblTitle_0") << f.get<QLabel>("lblTitle_1");

    tvTreeView = new QTreeWidget(this);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setRootIsDecorated(false);
    tvTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse presses on a tree reach its viewport, so a filter on the tree itself would not see the
    // right button.
    tvTreeView->viewport()->installEventFilter(this);

    imgSplitter = new QLabel(this);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    // Shows where the split would go during a drag; imgSplitter is the part that takes the mouse.
    picSplitter = new QFrame(this);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setFrameShape(QFrame::Box);
    picSplitter->setStyleSheet(QStringLiteral("background: #808080"));
    picSplitter->hide();

    f.add(isDrug() ? std::span<const FormRow>(kDrugLabRows) : std::span<const FormRow>(kSheetLabRows));
    f.bind({{picLab, "picLab"}, {vfgLabItems, "vfgLabItems"}});
    // The order gives the index used everywhere else: 0 department, 1 input code, 2 template name,
    // 3 memo.
    for (const char* name : {"txtLab_0", "txtLab_1", "txtLab_2", "txtLab_3"}) {
        auto* box = f.get<QLineEdit>(name);
        box->installEventFilter(this);
        txtLab << box;
    }
    for (const char* name : {"lblLab_0", "lblLab_1", "lblLab_2", "lblLab_3"})
        lblLab << f.get<QLabel>(name);
    if (isDrug())
        f.bind({{lblPrescType, "lblPrescType"}, {CobPrescType, "CobPrescType"}});
    else
        f.bind({{lblCostCaption, "lblCostCaption"}, {LblCost, "LblCost"}, {ChkCli, "ChkCli"}, {ChkJc, "ChkJc"},
                {ChkJY, "ChkJY"}, {LblName, "LblName"}, {CobType, "CobType"}});
    vfgLabItems->setFixedCols(0);
    // Code elsewhere addresses these columns by number. The save takes drug columns 2 to 12 and
    // order-sheet columns 2 to 6, so a column inserted here shifts what is stored.
    vfgLabItems->setFormatString(
        isDrug() ? QStringLiteral("<序号|<类别|<项目名称|<规格|<代码|类代码|<单次剂量|<单位|<频次|<用法|<总量|<单位|<包装规格")
                 : QStringLiteral("<序号|<类别|<项目名称|<规格|<代码|<单位|<数量|<单价"));
    // The heading row alone; this is what an empty template looks like to the save and print
    // checks.
    vfgLabItems->setRows(1);

    f.add(kButtonRows);
    f.bind({{Frame2, "Frame2"}, {CmdAddMaster, "CmdAddMaster"}, {CmdModifyMaster, "CmdModifyMaster"},
            {CmdDeleteMaster, "CmdDeleteMaster"}, {Frame1, "Frame1"}, {Command1, "Command1"}, {CmdPrint, "CmdPrint"},
            {cmdSave, "cmdSave"}, {cmdCancel, "cmdCancel"}, {CmdAdd, "CmdAdd"}});
    Command1->setToolTip(str(k.tipClose));
    cmdSave->setToolTip(str(k.tipSave));
    cmdCancel->setToolTip(str(k.tipCancel));
    CmdAdd->setToolTip(str(k.tipAdd));
    // Leaving a header box for cancel or close must not run its validation, which could refuse and
    // keep the user in the window.
    ValidateOnLeave::setCausesValidation(cmdCancel, false);
    ValidateOnLeave::setCausesValidation(Command1, false);

    // One menu carries the entries for templates and for item lines; two pairs share a caption, so
    // whoever opens it has to hide the entries that do not apply.
    mnuLab = new QMenu(this);
    mnuLab->setObjectName(QStringLiteral("mnuLab"));
    mnuAddLab = mnuLab->addAction(QStringLiteral("新增"));
    mnuEditLab = mnuLab->addAction(QStringLiteral("修改"));
    mnuDeleteLab = mnuLab->addAction(QStringLiteral("删除"));
    mnuAddLabItem = mnuLab->addAction(QStringLiteral("新增"));
    mnuDeleteLabItem = mnuLab->addAction(QStringLiteral("删除"));
    mnuAddLab->setObjectName(QStringLiteral("mnuAddLab"));
    mnuEditLab->setObjectName(QStringLiteral("mnuEditLab"));
    mnuDeleteLab->setObjectName(QStringLiteral("mnuDeleteLab"));
    mnuAddLabItem->setObjectName(QStringLiteral("mnuAddLabItem"));
    mnuDeleteLabItem->setObjectName(QStringLiteral("mnuDeleteLabItem"));
}

void TemplateWindow::wireHandlers()
{
    for (OptionButton* o : {OptPerson, OptDept, OptAll, OptDisable})
        connect(o, &OptionButton::optionClick, this, [this, o](bool byUser) {
            // Values set by the program do not refill the tree; only a user's click does.
            if (byUser)
                OptionClick(o);
        });
    connect(CmdQuery, &QPushButton::clicked, this, [this] { CmdQuery_Click(); });
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { tvTreeView_NodeClick(node); });
    connect(CmdAddMaster, &QPushButton::clicked, this, [this] { mnuAddLab_Click(); });
    connect(CmdModifyMaster, &QPushButton::clicked, this, [this] { CmdModifyMaster_Click(); });
    connect(CmdDeleteMaster, &QPushButton::clicked, this, [this] { CmdDeleteMaster_Click(); });
    connect(mnuAddLab, &QAction::triggered, this, [this] { mnuAddLab_Click(); });
    connect(mnuEditLab, &QAction::triggered, this, [this] { mnuEditLab_Click(); });
    connect(mnuDeleteLab, &QAction::triggered, this, [this] { mnuDeleteLab_Click(); });
    connect(mnuAddLabItem, &QAction::triggered, this, [this] { mnuAddLabItem_Click(); });
    connect(mnuDeleteLabItem, &QAction::triggered, this, [this] { mnuDeleteLabItem_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(vfgLabItems, &Grid::beforeEdit, this, &TemplateWindow::vfgLabItems_BeforeEdit);
    connect(vfgLabItems, &Grid::validateEdit, this, &TemplateWindow::vfgLabItems_ValidateEdit);
    connect(vfgLabItems, &Grid::afterEdit, this, &TemplateWindow::vfgLabItems_AfterEdit);
    connect(vfgLabItems, &Grid::keyDown, this, &TemplateWindow::vfgLabItems_KeyDown);
    connect(vfgLabItems, &Grid::mouseDown, this, [this](int b, int, int, int) { vfgLabItems_MouseDown(b); });
    // The index is captured by value, so each guard keeps reporting its own box, and txtLabGuard_
    // stays in step with txtLab.
    for (int e = 0; e < 4; ++e) {
        auto* guard = new ValidateOnLeave(txtLab[e]);
        txtLabGuard_ << guard;
        connect(guard, &ValidateOnLeave::validate, this, [this, e](bool& cancel) { txtLab_Validate(e, cancel); });
        connect(guard, &ValidateOnLeave::gotFocus, this, [this, e] { txtLab_GotFocus(e); });
        connect(guard, &ValidateOnLeave::lostFocus, this, [this, e] { txtLab_LostFocus(e); });
    }
    // The drug window has no such check boxes to connect.
    if (!isDrug()) {
        connect(ChkJc, &CheckBox::checkClick, this, [this](bool byUser) {
            if (byUser)
                ChkJc_Click();
        });
        connect(ChkJY, &CheckBox::checkClick, this, [this](bool byUser) {
            if (byUser)
                ChkJY_Click();
        });
    }
}

// ---- frame ------------------------------------------------------------------------------

void TemplateWindow::Form_Load()
{
    // A second call would fill the lists again and reset the tree.
    if (loaded_)
        return;
    loaded_ = true;
    if (isDrug()) {
        glbPublic::LoadFreqAndAdministration();
        Common::FillPrescTypeCombo(CobPrescType);  // reports its own failure
        SetUpItemGrid();
        // The save names PackSpec in its insert, so the column has to exist before a drug template
        // can be stored.
        ModUpDate::AddColumnIfMissing(QStringLiteral("PackSpec"), QStringLiteral("varchar(20) default ''"),
                                      QStringLiteral("outp_pham_items"), QStringLiteral("outpdoctor"));
    } else {
        // Needed for the same reason by the insert into the order-sheet master table.
        ModUpDate::AddColumnIfMissing(QStringLiteral("SplitFlag"), QStringLiteral("varchar(4)"),
                                      QStringLiteral("outp_sheet_master"), QStringLiteral("outpdoctor"));
        SetUpItemGrid();
    }
    showScope(OptPerson);
    FillTemplateTree(QString());
}

int TemplateWindow::scaleWidth() const
{
    // Adding 0.5 before the cut rounds to the nearest twip, so 2999.6 counts as 3000.
    return int(platform::desktop::pixelsToTwipsX(width(), this) + 0.5);
}

int TemplateWindow::scaleHeight() const
{
    return int(platform::desktop::pixelsToTwipsY(height(), this) + 0.5);
}

void TemplateWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void TemplateWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SizeControls(splitterX_);
}

void TemplateWindow::Form_Resize()
{
    // On a visible window this raises another resize event that comes back here. It does not loop,
    // since a resize to the size already held raises none.
    if (scaleWidth() < MinWidth)
        resize(platform::desktop::twipsToPixelsX(MinWidth, this), height());
    SizeControls(splitterX_);
}

// Places every part for a split at x twips and remembers the split. At the drug window's design
// size of 15900 by 8160 with x 4365, the template starts at 4405 and is 11355 wide; the tree
// starts at 735 and is 6710 high, ending at 7445 where the frames begin.
void TemplateWindow::SizeControls(int x)
{
    auto px = [this](double tw) { return platform::desktop::twipsToPixelsX(tw, this); };
    auto py = [this](double tw) { return platform::desktop::twipsToPixelsY(tw, this); };
    const int w = scaleWidth();
    const int h = scaleHeight();
    // The right-hand limit is applied last and wins if the window is too narrow for both.
    if (x < SplitterLimit)
        x = SplitterLimit;
    if (x > w - SplitterLimit)
        x = w - SplitterLimit;
    splitterX_ = x;
    const int treeWidth = x;
    const int labLeft = x + 40;
    const int labWidth = w - (treeWidth + 180);
    // The bar and the button frames as much higher as their texts grew them at our font, the
    // tree and the items between them as much lower.
    using platform::desktop::grownBy;
    const int barGrown = grownBy(tbToolBar).height();
    const int frameGrown = std::max(grownBy(Frame1).height(), grownBy(Frame2).height());
    tbToolBar->setGeometry(0, 0, width(), py(ToolBarHeight) + barGrown);
    // isHidden and not isVisible, because children of a window not yet shown are not visible, and
    // the first layout runs in the constructor.
    const bool bar = !tbToolBar->isHidden();
    const int titlesTop = bar ? ToolBarHeight : 0;
    const int below = bar ? barGrown : 0;
    picTitles->setGeometry(0, py(titlesTop) + below, width(), py(TitlesHeight));
    lblTitle[0]->setGeometry(0, 0, px(treeWidth), py(TitlesHeight));
    lblTitle[1]->setGeometry(px(labLeft + 20), 0, px(std::max(0, labWidth - 40)), py(TitlesHeight));
    const int treeTop = titlesTop + TitlesHeight;
    const int treeHeight = std::max(0, h - (titlesTop + TitlesHeight + FrameHeight + 10));
    // The tree starts lower by the bar's growth and ends higher by the frames' growth, so both
    // come off its height; the floor of 0 covers a very low window.
    const int treeY = py(treeTop) + below, treeH = std::max(0, py(treeHeight) - below - frameGrown);
    tvTreeView->setGeometry(0, treeY, px(treeWidth), treeH);
    // The frames below the tree, at the window's foot as it grows.
    const int frameTop = h - (FrameHeight + 10);
    // Moved up and made taller by the same amount, which keeps the lower edge where it was.
    const int frameY = py(frameTop) - frameGrown, frameH = py(FrameHeight) + frameGrown;
    Frame2->setGeometry(0, frameY, px(treeWidth), frameH);
    // The left edge uses the design width of the tree, not x, so the buttons stay in place when
    // the splitter moves.
    Frame1->setGeometry(px(table(kind_).treeWidth + 40), frameY, px(std::max(0, labWidth)), frameH);
    picLab->setGeometry(px(labLeft), treeY, px(std::max(0, labWidth)), treeH);
    // Reaches down past the tree and along the frames, so it can be gripped over the whole height.
    imgSplitter->setGeometry(px(x), treeY, px(SplitterWidth), std::max(0, py(treeHeight + FrameHeight) - below));
    // Leaves room for the header: the second line of boxes starts at 480 and is 330 high, ending
    // at 810.
    const int gridTop = 900;
    vfgLabItems->setGeometry(0, py(gridTop), picLab->width(), std::max(0, picLab->height() - py(gridTop)));
}

void TemplateWindow::imgSplitter_MouseDown(int)
{
    // Laid over the splitter at half its width, but at least one pixel, so there is something to
    // see.
    picSplitter->setGeometry(imgSplitter->x(), imgSplitter->y(), std::max(1, imgSplitter->width() / 2),
                             std::max(1, imgSplitter->height() - platform::desktop::twipsToPixelsY(20, this)));
    picSplitter->show();
    // The strip overlaps its sibling controls during the drag and would otherwise pass behind
    // those created later.
    picSplitter->raise();
    Dragging = true;
}

void TemplateWindow::imgSplitter_MouseMove(int xTwips)
{
    if (!Dragging)
        return;
    const int imageLeft = int(platform::desktop::pixelsToTwipsX(imgSplitter->x(), this) + 0.5);
    // The mouse position is relative to imgSplitter, which stays put until the button is released:
    // with the splitter at 4365 and the mouse at 600, the strip goes to 4965.
    int left = imageLeft + xTwips;
    left = std::max(left, SplitterLimit);
    left = std::min(left, scaleWidth() - SplitterLimit);
    picSplitter->move(platform::desktop::twipsToPixelsX(left, this), picSplitter->y());
}

void TemplateWindow::imgSplitter_MouseUp()
{
    // The layout changes once, on release, and takes the strip's position, which the moves have
    // already kept within the limits.
    SizeControls(int(platform::desktop::pixelsToTwipsX(picSplitter->x(), this) + 0.5));
    picSplitter->hide();
    Dragging = false;
}

void TemplateWindow::Command1_Click()
{
    close();
}

int TemplateWindow::exec()
{
    // A window already open without being modal is brought to the front and the call returns at
    // once, so the caller gets the present result without waiting for a close.
    if (isVisible() && !isModal()) {
        raise();
        activateWindow();
        return result();
    }
    return QDialog::exec();
}

bool TemplateWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgSplitter) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
            event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const int x = int(platform::desktop::pixelsToTwipsX(me->position().x(), this));
            if (event->type() == QEvent::MouseButtonPress)
                imgSplitter_MouseDown(x);
            else if (event->type() == QEvent::MouseMove)
                imgSplitter_MouseMove(x);
            else
                imgSplitter_MouseUp();
            return true;
        }
    } else if (watched == tvTreeView->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            tvTreeView_MouseDown(2);
            // Keeps the press from the tree, so the selection does not move to the node under the
            // mouse; the menu acts on the node selected before.
            return true;
        }
    } else if (const int index = txtLab.indexOf(qobject_cast<QLineEdit*>(watched)); index >= 0) {
        // For other widgets the cast gives null, which is not in the list, so they do not get
        // here.
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (!editing())
                return true;  // the header takes no keys while viewing
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                // Enter moves on like Tab. Consuming the key also keeps it from the dialog, which
                // would press its default button.
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- window states ----------------------------------------------------------------------

void TemplateWindow::setEditingState(const QString& state)
{
    WindowState = state;
    for (QPushButton* b : {cmdSave, cmdCancel, CmdAdd})
        b->setVisible(true);
    vfgLabItems->setEditable(true);
}

// Undoes setEditingState; both have to cover the same buttons, or one would stay on show in the
// wrong state.
void TemplateWindow::setViewing()
{
    for (QPushButton* b : {cmdSave, cmdCancel, CmdAdd})
        b->setVisible(false);
    WindowState.clear();
    vfgLabItems->setEditable(false);
}

// ---- tree, scope and query --------------------------------------------------------------

void TemplateWindow::showScope(OptionButton* option)
{
    // Sets all four, so just the given option is on afterwards.
    for (OptionButton* o : {OptPerson, OptDept, OptAll, OptDisable})
        o->setValueQuietly(o == option);
}

// The scope part of a query, appended after the search condition, hence the leading " and". With
// no option on it is empty and the scope does not limit the result.
QString TemplateWindow::ScopeFilter() const
{
    if (OptPerson->value())
        return QStringLiteral(" and isshare='0'");
    if (OptDept->value())
        return QStringLiteral(" and isshare='1'");
    if (OptAll->value())
        return QStringLiteral(" and isshare='2'");
    if (OptDisable->value())
        return QStringLiteral(" and isuse='0'");
    return {};
}

void TemplateWindow::FillTemplateTree(const QString& filter)
{
    fillTemplateTree(filter, nullptr);
}

// Errors are reported here and not passed on, so a save goes on to its viewing state even if the
// refill failed. A null conn means the method gets its own connection.
void TemplateWindow::fillTemplateTree(const QString& filter, ConnectionPtr conn)
{
    try {
        if (!conn)
            conn = fennrow_core::RequireConnection();
        QString sql;
        // "where 1=1" lets a filter begin with " and" or be empty. Users without right "Z" are
        // held to their own templates. The filter goes in as it is, so callers must have quoted
        // any typed text in it.
        if (glbPublic::gRights.contains(u'Z', Qt::CaseInsensitive))
            sql = QStringLiteral("select * from outpdoctor.dbo.%1 where 1=1 ").arg(masterTable()) + filter;
        else
            sql = QStringLiteral("select * from outpdoctor.dbo.%1  where 1=1  ").arg(masterTable()) +
                  QStringLiteral("  and operator='") + Sql::quoted(glbPublic::gLoginId) + u'\'' + filter;
        auto rs = conn->execute(sql);
        // Cleared only after the query has succeeded; a failed one leaves the old list standing.
        tvTreeView->clear();
        QString firstName, firstTag, firstId;
        bool first = true;
        if (rs->isOpen()) {
            // The fields are looked up once for all rows. memo is read for drugs only, and a field
            // the table lacks raises when read, not here.
            const Sql::Field sheetName(*rs, QStringLiteral("sheet_name")), sheetId(*rs, QStringLiteral("lab_sheet_id")),
                performedBy(*rs, QStringLiteral("performed_by")), input(*rs, QStringLiteral("Input")),
                memo(*rs, QStringLiteral("memo"));
            for (; !rs->eof(); rs->moveNext()) {
                auto* node = new QTreeWidgetItem(tvTreeView);
                const QString name = sheetName.text();
                // Must keep the order SplitTemplateTag expects: id, department, input code, then
                // the memo for drugs.
                QString tag = sheetId.text() + u'|' + performedBy.text() + u'|' + input.text();
                if (isDrug())
                    tag += u'|' + rt::Trim(memo.text());
                node->setText(0, name);
                node->setData(0, Qt::UserRole, tag);
                // The first template is remembered and loaded after the loop, but its cost is
                // taken now, while the recordset still stands on its row.
                if (first) {
                    firstName = name;
                    firstTag = tag;
                    firstId = sheetId.text();
                    if (!isDrug())
                        LblCost->setText(rt::Trim(Sql::text(*rs, QStringLiteral("costs"))));
                    first = false;
                }
            }
        }
        // The first template is shown without being selected, so the modify and delete buttons do
        // nothing until the user clicks a node.
        tvTreeView->setCurrentItem(nullptr);
        tvTreeView->clearSelection();
        if (!firstName.isEmpty() && !firstTag.isEmpty()) {
            loadAny(firstName, firstTag, conn);
            // Lets a click on the template already on show skip the load.
            LastLoadedId = firstId;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void TemplateWindow::ClearTemplateView()
{
    vfgLabItems->setRows(1);
    txtLab[2]->clear();
    // Without this a click on the template last shown would be taken as already loaded and leave
    // the view empty.
    LastLoadedId.clear();
}

QTreeWidgetItem* TemplateWindow::selectedNode() const
{
    const auto selected = tvTreeView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void TemplateWindow::tvTreeView_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    try {
        const TemplateTag t = SplitTemplateTag(kind_, node->data(0, Qt::UserRole).toString());
        // A click on the template already shown returns here, so it does not overwrite what is
        // being typed.
        if (t.Id.isEmpty() || t.Id == LastLoadedId)
            return;
        LoadAny(node->text(0), node->data(0, Qt::UserRole).toString());
        // Set only after the load has returned; if it raises, the next click on the node tries
        // again.
        LastLoadedId = t.Id;
    } catch (...) {
        // the load has reported its own error; the view stays as it was
    }
}

void TemplateWindow::tvTreeView_MouseDown(int button)
{
    if (button != 2)
        return;
    // The item entries make no sense on the tree and share captions with the template entries.
    mnuAddLabItem->setVisible(false);
    mnuDeleteLabItem->setVisible(false);
    mnuAddLab->setEnabled(true);
    const bool none = selectedNode() == nullptr;
    if (none) {
        mnuEditLab->setEnabled(false);
        mnuDeleteLab->setEnabled(false);
    }
    // The changes to the shared menu are undone below, which relies on this call returning only
    // after the menu has closed.
    seams::popupMenu(mnuLab, QCursor::pos());
    mnuAddLabItem->setVisible(true);
    mnuDeleteLabItem->setVisible(true);
    if (none) {
        mnuEditLab->setEnabled(true);
        mnuDeleteLab->setEnabled(true);
    }
}

void TemplateWindow::OptionClick(OptionButton* option)
{
    // The scope is marked first and stays marked, so a later query is narrowed by it through
    // ScopeFilter.
    showScope(option);
    const KindTable& k = table(kind_);
    if (option == OptPerson)
        FillTemplateTree(str(k.personFragment));
    else if (option == OptDept)
        FillTemplateTree(QStringLiteral(" and isshare='1'"));
    else if (option == OptAll)
        FillTemplateTree(QStringLiteral(" and isshare='2'"));
    else
        FillTemplateTree(str(k.disableFragment));
}

void TemplateWindow::CmdQuery_Click()
{
    // Typing gm gives '%gm%', found anywhere in the field; an empty box gives '%%', which matches
    // any value except Null.
    const QString pattern = QStringLiteral("'%") + Sql::quoted(rt::Trim(TxtQuery->text())) + QStringLiteral("%'");
    QString fragment;
    // The brackets around the order sheet's two conditions are needed because "and" binds tighter
    // than "or"; without them a match on the name would escape the owner and scope conditions.
    if (isDrug())
        fragment = QStringLiteral(" and Input like ") + pattern;
    else
        fragment = QStringLiteral(" and (Input like ") + pattern + QStringLiteral(" or sheet_name like ") + pattern +
                   u')';
    FillTemplateTree(fragment + ScopeFilter());
}

void TemplateWindow::mnuAddLab_Click()
{
    // Set before the focus moves, so that handlers run by the focus change already find the new
    // state.
    WindowState = QStringLiteral("Adding");
    vfgLabItems->setRows(1);
    txtLab[2]->setFocus();
    setEditingState(WindowState);
}

void TemplateWindow::mnuEditLab_Click()
{
    setEditingState(QStringLiteral("Editting"));
    txtLab[2]->setFocus();
}

void TemplateWindow::CmdModifyMaster_Click()
{
    // The menu entry is disabled when nothing is selected; the button stays enabled and needs this
    // test.
    if (selectedNode())
        mnuEditLab_Click();
}

void TemplateWindow::CmdDeleteMaster_Click()
{
    if (selectedNode())
        mnuDeleteLab_Click();
}

void TemplateWindow::mnuDeleteLab_Click()
{
    std::shared_ptr<platform::data::Connection> conn;
    bool begun = false;
    try {
        QTreeWidgetItem* node = selectedNode();
        conn = fennrow_core::RequireConnection();
        if (!node)
            return;
        const QString tag = node->data(0, Qt::UserRole).toString();
        if (tag.isEmpty())
            return;
        // Asked before the transaction begins, so none stays open while the user decides.
        if (seams::msgBox(this, QStringLiteral("确要删除本模板的定义吗?"), seams::vbYesNo | seams::vbQuestion,
                          QStringLiteral("提问")) != seams::vbYes)
            return;
        // Raises for an id that is no whole number, before anything is deleted.
        const QString id = Sql::idText(SplitTemplateTag(kind_, tag).Id);
        conn->beginTransaction();
        begun = true;
        // The save's owner rule: only the creator, or a user with right "Z", removes a template.
        if (!glbPublic::gRights.contains(u'Z')) {
            auto rs = conn->execute(QStringLiteral("select * from outpdoctor.dbo.%1 where lab_sheet_id=").arg(masterTable()) + id);
            // A row already gone passes this test; the deletes then remove nothing and the node
            // still leaves the tree.
            if (rs->isOpen() && !rs->eof() &&
                rt::Trim(Sql::text(*rs, QStringLiteral("Operator"))) != rt::Trim(glbPublic::gLoginId)) {
                // Rolled back before the message, so no transaction waits for the user to close
                // it; begun is cleared so that the catch does not roll back again.
                conn->rollbackTransaction();
                begun = false;
                seams::msgBox(this, QStringLiteral("不是您做的模板不能修改其他人员做的模板."), seams::vbInformation);
                return;
            }
        }
        if (isDrug()) {
            conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_Pham_items where lab_sheet_id=") + id);
            conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_Pham_master where lab_sheet_id=") + id);
        } else {
            conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_sheet_items where lab_sheet_id=") + id);
            conn->execute(QStringLiteral("delete outpdoctor.dbo.outp_sheet_master where lab_sheet_id=") + id);
        }
        conn->commitTransaction();
        begun = false;
        // Deleting the item also takes it out of the tree. It comes after the commit, so a failed
        // delete keeps its node.
        delete node;
        QTreeWidgetItem* next = selectedNode();
        // The tree may have made a neighbour current without selecting it. Selecting it keeps the
        // highlighted node and the loaded template the same, and later actions go by the
        // selection.
        if (!next && tvTreeView->currentItem()) {
            next = tvTreeView->currentItem();
            next->setSelected(true);
        }
        if (!next) {
            ClearTemplateView();
        } else if (!next->text(0).isEmpty()) {
            const QString nextTag = next->data(0, Qt::UserRole).toString();
            LoadAny(next->text(0), nextTag);
            // Set by hand because this load does not pass through tvTreeView_NodeClick.
            LastLoadedId = SplitTemplateTag(kind_, nextTag).Id;
        }
    } catch (...) {
        const auto err = glbPublic::CaughtError();
        // False once the commit is done, so an error while loading the next template is reported
        // without a rollback.
        if (begun && conn) {
            try {
                conn->rollbackTransaction();
            } catch (...) {
                // the error being reported is the one above; a failed rollback adds nothing
            }
        }
        glbPublic::ReportError(err);
    }
}

}  // namespace Templates
