#include "workstation/templates/templatewindow.h"

#include "platform/desktop/focus.h"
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
using platform::desktop::Grid;
using platform::desktop::OptionButton;
using platform::desktop::ValidateOnLeave;

namespace Templates {

namespace {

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
    int designWidth, designHeight, treeWidth;
    const char16_t* personFragment;
    const char16_t* disableFragment;
    const char16_t* tipClose;
    const char16_t* tipSave;
    const char16_t* tipCancel;
    const char16_t* tipAdd;
};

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

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    return b;
}

}  // namespace

TemplateTag SplitTemplateTag(TemplateKind kind, const QString& tag)
{
    const qsizetype first = tag.indexOf(u'|');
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
    t.Memo = tag.mid(third + 1);
    return t;
}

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
    SizeControls(splitterX_);
    Form_Load();
}

TemplateWindow::~TemplateWindow() = default;

bool TemplateWindow::editing() const
{
    return WindowState == u"Adding" || WindowState == u"Editting";
}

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
    tbToolBar = new QWidget(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    OptPerson = new OptionButton(QStringLiteral("个人"), tbToolBar);
    OptDept = new OptionButton(QStringLiteral("科室共享"), tbToolBar);
    OptAll = new OptionButton(QStringLiteral("全院共享"), tbToolBar);
    OptDisable = new OptionButton(QStringLiteral("禁用"), tbToolBar);
    const char* optionNames[] = {"OptPerson", "OptDept", "OptAll", "OptDisable"};
    int left = 60;
    int i = 0;
    for (OptionButton* o : {OptPerson, OptDept, OptAll, OptDisable}) {
        o->setObjectName(QLatin1String(optionNames[i]));
        o->setAutoExclusive(false);
        if (o != OptPerson)
            o->setToolTip(QStringLiteral("仅本科室能看见"));
        o->setGeometry(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(60, this),
                       platform::desktop::twipsToPixelsX(o == OptPerson || o == OptDisable ? 800 : 1200, this),
                       platform::desktop::twipsToPixelsY(300, this));
        left += o == OptPerson || o == OptDisable ? 850 : 1250;
        ++i;
    }
    if (!isDrug()) {
        lblQuery = new QLabel(QStringLiteral("输入码:"), tbToolBar);
        lblQuery->setGeometry(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(90, this),
                              platform::desktop::twipsToPixelsX(700, this), platform::desktop::twipsToPixelsY(300, this));
        left += 720;
    }
    TxtQuery = new QLineEdit(tbToolBar);
    TxtQuery->setObjectName(QStringLiteral("TxtQuery"));
    TxtQuery->setToolTip(QStringLiteral("输入单据拼音字头查询"));
    TxtQuery->setGeometry(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(45, this),
                          platform::desktop::twipsToPixelsX(1500, this), platform::desktop::twipsToPixelsY(330, this));
    left += 1560;
    CmdQuery = button(tbToolBar, "CmdQuery", QStringLiteral("(&Q)查询"), QStringLiteral("不保存模板"));
    CmdQuery->setGeometry(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(45, this),
                          platform::desktop::twipsToPixelsX(900, this), platform::desktop::twipsToPixelsY(330, this));

    picTitles = new QWidget(this);
    picTitles->setObjectName(QStringLiteral("picTitles"));
    lblTitle << new QLabel(QStringLiteral(" 单据名称:"), picTitles) << new QLabel(QStringLiteral(" 明细项目:"), picTitles);
    for (QLabel* l : lblTitle)
        l->setFrameShape(QFrame::Panel), l->setFrameShadow(QFrame::Raised);

    tvTreeView = new QTreeWidget(this);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setRootIsDecorated(false);
    tvTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTreeView->viewport()->installEventFilter(this);

    imgSplitter = new QLabel(this);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    picSplitter = new QFrame(this);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setFrameShape(QFrame::Box);
    picSplitter->setStyleSheet(QStringLiteral("background: #808080"));
    picSplitter->hide();

    picLab = new QWidget(this);
    picLab->setObjectName(QStringLiteral("picLab"));
    const char* labels[] = {"  科室名称:", "  输 入 码:", "  单据名称:", "  备注说明:"};
    for (int e = 0; e < 4; ++e) {
        auto* box = new QLineEdit(picLab);
        box->setObjectName(QStringLiteral("txtLab_%1").arg(e));
        box->installEventFilter(this);
        txtLab << box;
        lblLab << new QLabel(QString::fromUtf8(labels[e]), picLab);
    }
    if (isDrug()) {
        lblPrescType = new QLabel(QStringLiteral("处方类型:"), picLab);
        CobPrescType = new QComboBox(picLab);
        CobPrescType->setObjectName(QStringLiteral("CobPrescType"));
        CobPrescType->setEditable(true);
        txtLab[0]->hide();
        lblLab[0]->hide();
    } else {
        txtLab[3]->hide();
        lblLab[3]->hide();
        lblCostCaption = new QLabel(QStringLiteral("金额:"), picLab);
        LblCost = new QLabel(picLab);
        LblCost->setObjectName(QStringLiteral("LblCost"));
        ChkCli = new CheckBox(QStringLiteral("治疗项目"), picLab);
        ChkCli->setObjectName(QStringLiteral("ChkCli"));
        ChkCli->setToolTip(QStringLiteral("录入时需要显示明细项目"));
        ChkJc = new CheckBox(QStringLiteral("检查"), picLab);
        ChkJc->setObjectName(QStringLiteral("ChkJc"));
        ChkJY = new CheckBox(QStringLiteral("检验"), picLab);
        ChkJY->setObjectName(QStringLiteral("ChkJY"));
        LblName = new QLabel(picLab);
        LblName->setObjectName(QStringLiteral("LblName"));
        CobType = new QComboBox(picLab);
        CobType->setObjectName(QStringLiteral("CobType"));
        CobType->setEditable(true);
        LblName->hide();
        CobType->hide();
    }
    vfgLabItems = new Grid(picLab);
    vfgLabItems->setObjectName(QStringLiteral("vfgLabItems"));
    vfgLabItems->setFixedCols(0);
    vfgLabItems->setFormatString(
        isDrug() ? QStringLiteral("<序号|<类别|<项目名称|<规格|<代码|类代码|<单次剂量|<单位|<频次|<用法|<总量|<单位|<包装规格")
                 : QStringLiteral("<序号|<类别|<项目名称|<规格|<代码|<单位|<数量|<单价"));
    vfgLabItems->setRows(1);
    layoutHeader();

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    CmdAddMaster = button(Frame2, "CmdAddMaster", QStringLiteral("(&N)新增"), QStringLiteral("新增模板"));
    CmdModifyMaster = button(Frame2, "CmdModifyMaster", QStringLiteral("(&M)修改"), QStringLiteral("修改模板"));
    CmdDeleteMaster = button(Frame2, "CmdDeleteMaster", QStringLiteral("(&D)删除"), QStringLiteral("删除模板"));
    left = 120;
    for (QPushButton* b : {CmdAddMaster, CmdModifyMaster, CmdDeleteMaster}) {
        b->setGeometry(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(240, this),
                       platform::desktop::twipsToPixelsX(855, this), platform::desktop::twipsToPixelsY(330, this));
        left += 975;
    }
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Command1 = button(Frame1, "Command1", QStringLiteral("(&E)关闭"), str(k.tipClose));
    CmdPrint = button(Frame1, "CmdPrint", QStringLiteral("(&P)打印"), QStringLiteral("打印"));
    cmdSave = button(Frame1, "cmdSave", QStringLiteral("(&S)保存"), str(k.tipSave));
    cmdCancel = button(Frame1, "cmdCancel", QStringLiteral("(&C)取消"), str(k.tipCancel));
    CmdAdd = button(Frame1, "CmdAdd", QStringLiteral("(&A)新增"), str(k.tipAdd));
    left = 240;
    for (QPushButton* b : {Command1, CmdPrint, cmdSave, cmdCancel, CmdAdd}) {
        b->setGeometry(platform::desktop::twipsToPixelsX(left, this), platform::desktop::twipsToPixelsY(240, this),
                       platform::desktop::twipsToPixelsX(855, this), platform::desktop::twipsToPixelsY(330, this));
        left += 975;
    }
    ValidateOnLeave::setCausesValidation(cmdCancel, false);
    ValidateOnLeave::setCausesValidation(Command1, false);
    for (QPushButton* b : {cmdSave, cmdCancel, CmdAdd})
        b->hide();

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

void TemplateWindow::layoutHeader()
{
    auto place = [this](QWidget* w, int l, int t, int wd, int h) {
        w->setGeometry(platform::desktop::twipsToPixelsX(l, this), platform::desktop::twipsToPixelsY(t, this),
                       platform::desktop::twipsToPixelsX(wd, this), platform::desktop::twipsToPixelsY(h, this));
    };
    place(lblLab[2], 0, 90, 1000, 300);
    place(txtLab[2], 1000, 60, 3200, 330);
    place(lblLab[1], 4300, 90, 1000, 300);
    place(txtLab[1], 5300, 60, 1500, 330);
    if (isDrug()) {
        place(lblPrescType, 6950, 90, 900, 300);
        place(CobPrescType, 7850, 60, 1800, 330);
        place(lblLab[3], 0, 510, 1000, 300);
        place(txtLab[3], 1000, 480, 8650, 330);
        place(lblLab[0], 9800, 90, 1000, 300);
        place(txtLab[0], 10800, 60, 1500, 330);
    } else {
        place(lblLab[0], 0, 510, 1000, 300);
        place(txtLab[0], 1000, 480, 3200, 330);
        place(lblCostCaption, 6950, 90, 500, 300);
        place(LblCost, 7450, 90, 1500, 300);
        place(ChkCli, 4300, 480, 1100, 330);
        place(ChkJc, 5450, 480, 750, 330);
        place(ChkJY, 6250, 480, 750, 330);
        place(LblName, 7050, 510, 900, 300);
        place(CobType, 7950, 480, 2000, 330);
    }
}

void TemplateWindow::wireHandlers()
{
    for (OptionButton* o : {OptPerson, OptDept, OptAll, OptDisable})
        connect(o, &OptionButton::optionClick, this, [this, o](bool byUser) {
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
    for (int e = 0; e < 4; ++e) {
        auto* guard = new ValidateOnLeave(txtLab[e]);
        txtLabGuard_ << guard;
        connect(guard, &ValidateOnLeave::validate, this, [this, e](bool& cancel) { txtLab_Validate(e, cancel); });
        connect(guard, &ValidateOnLeave::gotFocus, this, [this, e] { txtLab_GotFocus(e); });
        connect(guard, &ValidateOnLeave::lostFocus, this, [this, e] { txtLab_LostFocus(e); });
    }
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
    if (loaded_)
        return;
    loaded_ = true;
    if (isDrug()) {
        glbPublic::LoadFreqAndAdministration();
        try {
            Common::FillPrescTypeCombo(CobPrescType);
        } catch (...) {
        }
        SetUpItemGrid();
        ModUpDate::AddColumnIfMissing(QStringLiteral("PackSpec"), QStringLiteral("varchar(20) default ''"),
                                      QStringLiteral("outp_pham_items"), QStringLiteral("outpdoctor"));
    } else {
        ModUpDate::AddColumnIfMissing(QStringLiteral("SplitFlag"), QStringLiteral("varchar(4)"),
                                      QStringLiteral("outp_sheet_master"), QStringLiteral("outpdoctor"));
        SetUpItemGrid();
    }
    showScope(OptPerson);
    FillTemplateTree(QString());
}

int TemplateWindow::scaleWidth() const
{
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
    if (scaleWidth() < MinWidth)
        resize(platform::desktop::twipsToPixelsX(MinWidth, this), height());
    SizeControls(splitterX_);
}

void TemplateWindow::SizeControls(int x)
{
    auto px = [this](double tw) { return platform::desktop::twipsToPixelsX(tw, this); };
    auto py = [this](double tw) { return platform::desktop::twipsToPixelsY(tw, this); };
    const int w = scaleWidth();
    const int h = scaleHeight();
    if (x < SplitterLimit)
        x = SplitterLimit;
    if (x > w - SplitterLimit)
        x = w - SplitterLimit;
    splitterX_ = x;
    const int treeWidth = x;
    const int labLeft = x + 40;
    const int labWidth = w - (treeWidth + 180);
    tbToolBar->setGeometry(0, 0, width(), py(ToolBarHeight));
    const int titlesTop = !tbToolBar->isHidden() ? ToolBarHeight : 0;
    picTitles->setGeometry(0, py(titlesTop), width(), py(TitlesHeight));
    lblTitle[0]->setGeometry(0, 0, px(treeWidth), py(TitlesHeight));
    lblTitle[1]->setGeometry(px(labLeft + 20), 0, px(std::max(0, labWidth - 40)), py(TitlesHeight));
    const int treeTop = titlesTop + TitlesHeight;
    const int treeHeight = std::max(0, h - (titlesTop + TitlesHeight + FrameHeight + 10));
    tvTreeView->setGeometry(0, py(treeTop), px(treeWidth), py(treeHeight));
    const int frameTop = table(kind_).designHeight - (FrameHeight + 10);
    Frame2->setGeometry(0, py(frameTop), px(treeWidth), py(FrameHeight));
    Frame1->setGeometry(px(table(kind_).treeWidth + 40), py(frameTop), px(std::max(0, labWidth)), py(FrameHeight));
    picLab->setGeometry(px(labLeft), py(treeTop), px(std::max(0, labWidth)), py(treeHeight));
    imgSplitter->setGeometry(px(x), py(treeTop), px(SplitterWidth), py(treeHeight + FrameHeight));
    const int gridTop = 900;
    vfgLabItems->setGeometry(0, py(gridTop), picLab->width(), std::max(0, picLab->height() - py(gridTop)));
}

void TemplateWindow::imgSplitter_MouseDown(int)
{
    picSplitter->setGeometry(imgSplitter->x(), imgSplitter->y(), std::max(1, imgSplitter->width() / 2),
                             std::max(1, imgSplitter->height() - platform::desktop::twipsToPixelsY(20, this)));
    picSplitter->show();
    picSplitter->raise();
    Dragging = true;
}

void TemplateWindow::imgSplitter_MouseMove(int xTwips)
{
    if (!Dragging)
        return;
    const int imageLeft = int(platform::desktop::pixelsToTwipsX(imgSplitter->x(), this) + 0.5);
    int left = imageLeft + xTwips;
    left = std::max(left, SplitterLimit);
    left = std::min(left, scaleWidth() - SplitterLimit);
    picSplitter->move(platform::desktop::twipsToPixelsX(left, this), picSplitter->y());
}

void TemplateWindow::imgSplitter_MouseUp()
{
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
            return true;
        }
    } else if (const int index = txtLab.indexOf(qobject_cast<QLineEdit*>(watched)); index >= 0) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (!editing())
                return true;  // the header takes no keys while viewing
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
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
    for (OptionButton* o : {OptPerson, OptDept, OptAll, OptDisable})
        o->setValueQuietly(o == option);
}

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
    try {
        auto conn = fennrow_core::RequireConnection(objectName());
        QString sql;
        if (glbPublic::gRights.contains(u'Z', Qt::CaseInsensitive))
            sql = QStringLiteral("select * from outpdoctor.dbo.%1 where 1=1 ").arg(masterTable()) + filter;
        else
            sql = QStringLiteral("select * from outpdoctor.dbo.%1  where 1=1  ").arg(masterTable()) +
                  QStringLiteral("  and operator='") + Sql::quoted(glbPublic::gLoginId) + u'\'' + filter;
        auto rs = conn->execute(sql);
        tvTreeView->clear();
        QString firstName, firstTag, firstId;
        bool first = true;
        if (rs->isOpen()) {
            for (; !rs->eof(); rs->moveNext()) {
                auto* node = new QTreeWidgetItem(tvTreeView);
                const QString name = Sql::text(*rs, QStringLiteral("sheet_name"));
                QString tag = Sql::text(*rs, QStringLiteral("lab_sheet_id")) + u'|' +
                              Sql::text(*rs, QStringLiteral("performed_by")) + u'|' +
                              Sql::text(*rs, QStringLiteral("Input"));
                if (isDrug())
                    tag += u'|' + rt::Trim(Sql::text(*rs, QStringLiteral("memo")));
                node->setText(0, name);
                node->setData(0, Qt::UserRole, tag);
                if (first) {
                    firstName = name;
                    firstTag = tag;
                    firstId = Sql::text(*rs, QStringLiteral("lab_sheet_id"));
                    if (!isDrug())
                        LblCost->setText(rt::Trim(Sql::text(*rs, QStringLiteral("costs"))));
                    first = false;
                }
            }
        }
        tvTreeView->setCurrentItem(nullptr);
        tvTreeView->clearSelection();
        if (!firstName.isEmpty() && !firstTag.isEmpty()) {
            LoadAny(firstName, firstTag);
            LastLoadedId = firstId;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError(objectName() + QStringLiteral(".FillTemplateTree")));
    }
}

void TemplateWindow::ClearTemplateView()
{
    vfgLabItems->setRows(1);
    txtLab[2]->clear();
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
        if (t.Id.isEmpty() || t.Id == LastLoadedId)
            return;
        LoadAny(node->text(0), node->data(0, Qt::UserRole).toString());
        LastLoadedId = t.Id;
    } catch (...) {
    }
}

void TemplateWindow::tvTreeView_MouseDown(int button)
{
    if (button != 2)
        return;
    mnuAddLabItem->setVisible(false);
    mnuDeleteLabItem->setVisible(false);
    mnuAddLab->setEnabled(true);
    const bool none = selectedNode() == nullptr;
    if (none) {
        mnuEditLab->setEnabled(false);
        mnuDeleteLab->setEnabled(false);
    }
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
    const QString pattern = QStringLiteral("'%") + Sql::quoted(rt::Trim(TxtQuery->text())) + QStringLiteral("%'");
    QString fragment;
    if (isDrug())
        fragment = QStringLiteral(" and Input like ") + pattern;
    else
        fragment = QStringLiteral(" and (Input like ") + pattern + QStringLiteral(" or sheet_name like ") + pattern +
                   u')';
    FillTemplateTree(fragment + ScopeFilter());
}

void TemplateWindow::mnuAddLab_Click()
{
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
        conn = fennrow_core::RequireConnection(objectName());
        if (!node)
            return;
        const QString tag = node->data(0, Qt::UserRole).toString();
        if (tag.isEmpty())
            return;
        if (seams::msgBox(this, QStringLiteral("确要删除本模板的定义吗?"), seams::vbYesNo | seams::vbQuestion,
                          QStringLiteral("提问")) != seams::vbYes)
            return;
        const QString id = Sql::idText(SplitTemplateTag(kind_, tag).Id);
        conn->beginTransaction();
        begun = true;
        // The save's owner rule: only the creator, or a user with right "Z", removes a template.
        if (!glbPublic::gRights.contains(u'Z')) {
            auto rs = conn->execute(QStringLiteral("select * from outpdoctor.dbo.%1 where lab_sheet_id=").arg(masterTable()) + id);
            if (rs->isOpen() && !rs->eof() &&
                rt::Trim(Sql::text(*rs, QStringLiteral("Operator"))) != rt::Trim(glbPublic::gLoginId)) {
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
        delete node;
        QTreeWidgetItem* next = selectedNode();
        if (!next && tvTreeView->currentItem()) {
            next = tvTreeView->currentItem();
            next->setSelected(true);
        }
        if (!next) {
            ClearTemplateView();
        } else if (!next->text(0).isEmpty()) {
            const QString nextTag = next->data(0, Qt::UserRole).toString();
            LoadAny(next->text(0), nextTag);
            LastLoadedId = SplitTemplateTag(kind_, nextTag).Id;
        }
    } catch (...) {
        const auto err = glbPublic::CaughtError(objectName() + QStringLiteral(".mnuDeleteLab"));
        if (begun && conn) {
            try {
                conn->rollbackTransaction();
            } catch (...) {
            }
        }
        glbPublic::ReportError(err);
    }
}

}  // namespace Templates
