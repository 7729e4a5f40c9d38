/*
 * Builds the main window of the workstation and routes what the user picks in it. The constructor
 * lays out the child-window area, makes the menus and the toolbar bands, and only then loads
 * state, because that step hides items and fills panes which the first two create. Menu entries
 * and toolbar clicks mostly end in Forms::open, which takes a form's name, a Kind saying how to
 * show it and, at times, a callback that prepares the form. A one-minute timer counts towards the
 * critical-value check, and resizes are passed on to the child windows according to their tag.
 */
#include "workstation/shell/frmmain.h"

#include "workstation/core/caches.h"
#include "workstation/core/database.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmalarm.h"
#include "workstation/shell/frmchangepw.h"
#include "workstation/shell/frmlogin.h"
#include "workstation/shell/frmprintset.h"
#include "workstation/shell/frmset.h"
#include "workstation/core/globals.h"
#include "workstation/shell/modwjz.h"
#include "workstation/core/update.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/twips.h"
#include "platform/files/fileops.h"
#include "platform/seams/seams.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace seams = platform::seams;
using Forms::Instance;
using Forms::Kind;
using Forms::Placement;
using Forms::Showing;

namespace {

// Clears itself when the frame is destroyed, so instance() then gives null and not a dangling
// pointer.
QPointer<frmMain> s_frame;

// The ways in which the frame opens forms: whether one instance is reused, whether it sits in the
// child-window area and whether it is modal. A kind belongs to the call and not to the form:
// frmsetsheet opens modal from the system menu but modeless from the shortcut bar.
constexpr Kind kSharedChild{Instance::Shared, Placement::Child, Showing::Modeless};
constexpr Kind kSharedSeparate{Instance::Shared, Placement::Separate, Showing::Modeless};
constexpr Kind kSharedModal{Instance::Shared, Placement::Separate, Showing::Modal};
constexpr Kind kNewSeparate{Instance::New, Placement::Separate, Showing::Modeless};
constexpr Kind kNewModal{Instance::New, Placement::Separate, Showing::Modal};
constexpr Kind kNewChild{Instance::New, Placement::Child, Showing::Modeless};

// The general-practice items of the help menu.
QList<QAction*> gpItems(const frmMain& f)
{
    // MDIForm_Load shows or hides these as one set, so an action added here needs no visibility
    // code of its own.
    return {f.MnuTnbsf, f.MnuGxySf, f.mnuPrint, f.MnuPrnTnb, f.MnuQuerySfjl, f.mnuTjb};
}

// Gives the application version as three plain numbers. Parts after the third are dropped, leading
// zeros vanish and a part that is not a number becomes 0, so "2.07" turns into 2.7.0.
QString plainVersion()
{
    QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    // The padding makes the indexes 0 to 2 below valid even for an empty version, which splits
    // into one empty part.
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    return QString::number(parts[0].toInt()) + u'.' + QString::number(parts[1].toInt()) + u'.' +
           QString::number(parts[2].toInt());
}

}  // namespace

frmMain* frmMain::instance()
{
    return s_frame;
}

// Draws the icon in code, a white cross on a rounded square, so no image file is needed. It is
// made on the first call and shared afterwards; that call needs the application object to exist,
// because it creates pixmaps.
QIcon frmMain::programIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        // Each size is painted by itself and not scaled from another, which keeps the small ones
        // clear.
        for (int size : {16, 24, 32, 48, 64}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1f, 0x7a, 0x8c));
            p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
            p.setBrush(Qt::white);
            // Both bars are centred. At size 32, arm is 5.76, reach 21.76 and edge 5.12, so the
            // flat bar starts at x 5.12, y 13.12 and the upright one at x 13.12, y 5.12.
            const double arm = size * 0.18, reach = size * 0.68, edge = (size - reach) / 2;
            p.drawRect(QRectF(edge, (size - arm) / 2, reach, arm));
            p.drawRect(QRectF((size - arm) / 2, edge, arm, reach));
            made.addPixmap(pixmap);
        }
        return made;
    }();
    return icon;
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("门诊医生站"));
    setWindowIcon(programIcon());
    // Set before the rest is built, so that code reached from the steps below already gets this
    // frame from instance().
    s_frame = this;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    actBar = new platform::desktop::ActionBar(central);
    actBar->setObjectName(QStringLiteral("actBar"));
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    // The area can change size while the frame keeps its own, for instance when the shortcut bar
    // beside it is hidden. The filter catches those resizes.
    mdiArea->installEventFilter(this);
    layout->addWidget(actBar);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(mdiArea, 1);
    layout->addLayout(middle, 1);
    setCentralWidget(central);
    // Kept for buildToolbar, which puts the shortcut bar into this row, so it must be set before
    // that call.
    middle_ = middle;

    // Only made and connected here; MDIForm_Load sets the interval and decides whether the timer
    // runs.
    TmWjz = new QTimer(this);
    TmWjz->setObjectName(QStringLiteral("TmWjz"));
    connect(TmWjz, &QTimer::timeout, this, &frmMain::TmWjz_Timer);

    // The order matters: MDIForm_Load uses the actions made by buildMenus and the tools and panes
    // made by buildToolbar.
    buildMenus();
    buildToolbar();
    MDIForm_Load();
    setWindowState(windowState() | Qt::WindowMaximized);
}

frmMain::~frmMain() = default;

// Fills the menu bar. The actions are kept in members because the toolbar handler triggers some of
// them and the load step hides others.
void frmMain::buildMenus()
{
    // Makes an entry whose object name equals the name of the member that holds it. The frame is
    // the context of the connection, so the slot is dropped when the frame goes. The slot's type
    // is left open because each lambda has a type of its own.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    mnuSys = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    mnuSys->setObjectName(QStringLiteral("mnuSys"));
    MnuCf = item(mnuSys, "MnuCf", QStringLiteral("处方模板"),
                 [this] { Forms::open(QStringLiteral("frmPhamsheet"), kSharedSeparate, mdiArea); });
    MnuSetCliModel = item(mnuSys, "MnuSetCliModel", QStringLiteral("处置模板设置"),
                          [this] { Forms::open(QStringLiteral("frmsetsheet"), kSharedModal, mdiArea); });
    mnuPass = item(mnuSys, "mnuPass", QStringLiteral("修改密码(&P)"), [] { mdiProc::ShowChangePassword(); });
    separator(mnuSys, "mnuBar1");
    // Both print settings share one form and differ in printType: 1 for laboratory requests, 0 for
    // examination requests. The value goes in through the callback, because after a modal open it
    // would come too late. The cast leaves a form of another class untouched.
    auto printSet = [this](int type) {
        Forms::open(QStringLiteral("FrmPrintSet"), kNewModal, mdiArea, [type](QWidget* w) {
            if (auto* f = qobject_cast<FrmPrintSet*>(w))
                f->printType = type;
        });
    };
    MnuLabPrnSet = item(mnuSys, "MnuLabPrnSet", QStringLiteral("检验申请单打印设置"), [printSet] { printSet(1); });
    MnuExamPrnSet = item(mnuSys, "MnuExamPrnSet", QStringLiteral("检查申请单打印设置"), [printSet] { printSet(0); });
    MnuRegister = item(mnuSys, "MnuRegister", QStringLiteral("挂号"),
                       [this] { Forms::open(QStringLiteral("FrmRegister"), kNewModal, mdiArea); });
    mnuSysSet = item(mnuSys, "mnuSysSet", QStringLiteral("参数设置"),
                     [this] { Forms::open(QStringLiteral("frmSet"), kSharedModal, mdiArea); });
    separator(mnuSys, "mnuBar4");
    mnuExit = item(mnuSys, "mnuExit", QStringLiteral("退出(&X)"), [] { seams::endProgram(0); });

    // The focus is set only if open returned a window. The lambda is copied into the entries that
    // use it, since they outlive this function.
    auto childWithFocus = [this](const QString& name) {
        if (QWidget* w = Forms::open(name, kSharedChild, mdiArea))
            w->setFocus();
    };
    mnuQuery = menuBar()->addMenu(QStringLiteral("查询(&Q)"));
    mnuQuery->setObjectName(QStringLiteral("mnuQuery"));
    mnuQryDoctorWork = item(mnuQuery, "mnuQryDoctorWork", QStringLiteral("科室医生工作量查询"),
                            [childWithFocus] { childWithFocus(QStringLiteral("frmTotalDeptDoctor")); });
    mnuQryCharge = item(mnuQuery, "mnuQryCharge", QStringLiteral("收据查询"),
                        [childWithFocus] { childWithFocus(QStringLiteral("frmReceiptQuery")); });
    mnuReportPic = item(mnuQuery, "mnuReportPic", QStringLiteral("医技图片查看"),
                        [this] { Forms::open(QStringLiteral("frmRptForms"), kSharedChild, mdiArea); });
    mnuWjz = item(mnuQuery, "mnuWjz", QStringLiteral("危急值查询"),
                  [this] { Forms::open(QStringLiteral("frmWJZSD"), kNewChild, mdiArea); });

    mnuWindow = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    mnuWindowCascade = item(mnuWindow, "mnuWindowCascade", QStringLiteral("&C.窗口级联"),
                            [this] { mdiArea->cascadeSubWindows(); });
    mnuWindowTileHorizontal = item(mnuWindow, "mnuWindowTileHorizontal", QStringLiteral("&H.水平平铺"), [this] {
        // Stacked bands, each the frame's full width.
        const auto subs = mdiArea->subWindowList();
        // The viewport is the part of the area in which the subwindows are placed, so its size is
        // the one to divide.
        const QSize area = mdiArea->viewport()->size();
        const int n = int(subs.size());
        // Each top is worked out from the full height, so rounding does not add up: three windows
        // in 700 pixels start at 0, 233 and 466, each 233 high. With no windows the loop is
        // skipped and nothing is divided by zero.
        for (int i = 0; i < n; ++i)
            subs[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
    });
    mnuWindowTileVertical = item(mnuWindow, "mnuWindowTileVertical", QStringLiteral("&V.垂直平铺"), [this] {
        const auto subs = mdiArea->subWindowList();
        const QSize area = mdiArea->viewport()->size();
        const int n = int(subs.size());
        // The same split across the width: two windows in 1001 pixels start at 0 and 500, each 500
        // wide, which leaves one pixel free at the right.
        for (int i = 0; i < n; ++i)
            subs[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    });
    mnuWindowArrangeIcons = item(mnuWindow, "mnuWindowArrangeIcons", QStringLiteral("&A.排列图标"), [this] {
        // Minimised windows in a row along the bottom edge.
        int x = 0;
        const int bottom = mdiArea->viewport()->height();
        for (QMdiSubWindow* sub : mdiArea->subWindowList())
            if (sub->isMinimized()) {
                // The window rests on the bottom edge and x then moves on by its width, so windows
                // 160 pixels wide land at 0, 160 and 320.
                sub->move(x, bottom - sub->height());
                x += sub->width();
            }
    });
    // The list is rebuilt on each opening of the menu, so it follows windows opened, closed or
    // renamed since.
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::fillWindowList);

    mnuHelp = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuContract = item(mnuHelp, "mnuContract", QStringLiteral("目录(&C)"), [] {});
    separator(mnuHelp, "mnuBar2");
    mnuAbout = item(mnuHelp, "mnuAbout", QStringLiteral("关于(&A)"),
                    [this] { seams::msgBox(this, QStringLiteral("版本 ") + plainVersion(), seams::vbOKOnly); });
    // The program ends only once the updater has been started. If the start fails it keeps
    // running, and the path that was tried goes to the message.
    MnuUpdate = item(mnuHelp, "MnuUpdate", QStringLiteral("系统升级"), [] {
        const QString folder = Maint::ProgramFilesFolder();
        const QString updater = QDir(folder).absoluteFilePath(Maint::ProgramFileName(QStringLiteral("download")));
        if (seams::startProgram(updater, {QStringLiteral("ravod")}, folder))
            seams::endProgram(0);
        else
            Maint::ShowUpdaterNotStarted(updater);
    });
    MnuTnbsf = item(mnuHelp, "MnuTnbsf", QStringLiteral("糖尿病随访"),
                    [this] { Forms::open(QStringLiteral("FrmTnbSf"), kNewSeparate, mdiArea); });
    MnuGxySf = item(mnuHelp, "MnuGxySf", QStringLiteral("高血压随访"),
                    [this] { Forms::open(QStringLiteral("FrmGxySf"), kSharedSeparate, mdiArea); });
    mnuPrint = item(mnuHelp, "mnuPrint", QStringLiteral("高血压打印"),
                    [this] { Forms::open(QStringLiteral("FrmPrtGxySf"), kSharedSeparate, mdiArea); });
    MnuPrnTnb = item(mnuHelp, "MnuPrnTnb", QStringLiteral("糖尿病打印"),
                     [this] { Forms::open(QStringLiteral("FrmPrtTnbSf"), kSharedSeparate, mdiArea); });
    MnuQuerySfjl = item(mnuHelp, "MnuQuerySfjl", QStringLiteral("随访查询"),
                        [this] { Forms::open(QStringLiteral("FrmQrySfjl"), kNewSeparate, mdiArea); });
    // The global is set before the form is opened, so the value is in place when FrmMode starts.
    // The toolbar's tbTjb triggers this action and so gets the same preparation.
    mnuTjb = item(mnuHelp, "mnuTjb", QStringLiteral("体检表"), [this] {
        glbPublic::gDocFormKind = 0;
        Forms::open(QStringLiteral("FrmMode"), kNewModal, mdiArea);
    });
    mnuTjbcx = item(mnuHelp, "mnuTjbcx", QStringLiteral("体检表查询"),
                    [this] { Forms::open(QStringLiteral("FrmQryTj"), kSharedSeparate, mdiArea); });
}

// Fills the toolbar control with its three bands and then moves the band widgets into the frame's
// own layouts. Inside this function Kind means the control's band kind and hides Forms::Kind. Tool
// names are what actBar_ToolClick compares against, so a rename has to be made in both places.
void frmMain::buildToolbar()
{
    using Kind = platform::desktop::ActionBar::BandKind;
    platform::desktop::ActionBar& b = *actBar;
    b.addBand(QStringLiteral("tbStandard"), QStringLiteral("标准"), Kind::Toolbar);
    b.addTool(QStringLiteral("tDisconnect"), QStringLiteral("注销(&D)"), QStringLiteral("重新登录"));
    b.addTool(QStringLiteral("tChangePwd"), QStringLiteral("修改(&C)"), QStringLiteral("修改当前用户的密码"));
    b.addTool(QStringLiteral("tExit"), QStringLiteral("退出(&X)"), QStringLiteral("退出医生工作站系统"));
    b.addTool(QStringLiteral("tHelp"), QStringLiteral("帮助"));
    b.addTool(QStringLiteral("tWhatsThis"), QStringLiteral("这是什么?"));
    b.addTool(QStringLiteral("lblFiller"), QString());
    b.addTool(QStringLiteral("tLogo"), QString());
    for (const char* t : {"tDisconnect", "tChangePwd", "tExit"})
        b.addToBand(QStringLiteral("tbStandard"), QString::fromLatin1(t));
    b.addSeparator(QStringLiteral("tbStandard"));
    for (const char* t : {"tHelp", "tWhatsThis", "lblFiller", "tLogo"})
        b.addToBand(QStringLiteral("tbStandard"), QString::fromLatin1(t));

    const QString sc = QStringLiteral("tbShortcuts");
    b.addBand(sc, QStringLiteral("快捷方式"), Kind::ShortcutBar);
    struct Group {
        const char* name;
        QString caption;
        QList<std::pair<const char*, QString>> tools;
    };
    // One row for each group of the shortcut bar, with its tools in the order in which they are
    // added. MDIForm_Load later hides tbGh and tbTjb unless the general-practice flags allow them.
    const Group groups[] = {
        {"tbPatientInf", QStringLiteral("病人分类"),
         {{"cbWaitPatient", QStringLiteral("候诊病人")}, {"cbVistPatient", QStringLiteral("已诊病人")}}},
        {"tbWorklist", QStringLiteral("日常工作"),
         {{"tbDoctor", QStringLiteral("医生系统")}, {"tbGh", QStringLiteral("挂号")}, {"tbTjb", QStringLiteral("体检表")}}},
        {"tbQueryTotal", QStringLiteral("查询统计"),
         {{"tbPrescQuery", QStringLiteral("处方查询")},
          {"tbWorkTotal", QStringLiteral("工作量统计")},
          {"tbChargeTotal", QStringLiteral("收入统计")}}},
        {"tbModel", QStringLiteral("模板维护"),
         {{"tbMrModel", QStringLiteral("病历模板")},
          {"tbCfModel", QStringLiteral("处方模板")},
          {"tbCliModel", QStringLiteral("处置模板")}}},
    };
    for (const Group& g : groups) {
        b.addGroup(sc, QString::fromLatin1(g.name), g.caption);
        for (const auto& [name, caption] : g.tools) {
            b.addTool(QString::fromLatin1(name), caption);
            b.addToGroup(sc, QString::fromLatin1(g.name), QString::fromLatin1(name));
        }
    }
    // Three buttons of the shortcut bar itself, with no action.
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("tbButton%1").arg(i);
        b.addTool(name, QString());
        b.addToBand(sc, name);
    }

    const QString sb = QStringLiteral("sb");
    b.addBand(sb, QStringLiteral("Status Bar"), Kind::StatusBar);
    // sbDept and tDate start empty; MDIForm_Load fills them with the user and the date.
    const std::pair<const char*, QString> panes[] = {
        {"sbStatus", QStringLiteral("就绪")}, {"sbDept", QString()},         {"tInsertStatus", QStringLiteral("INS")},
        {"tCAPSStatus", QStringLiteral("CAPS")}, {"tNUMStatus", QStringLiteral("NUM")}, {"tDate", QString()},
    };
    for (const auto& [name, text] : panes) {
        b.addPane(sb, QString::fromLatin1(name));
        b.setPaneText(sb, QString::fromLatin1(name), text);
    }
    connect(actBar, &platform::desktop::ActionBar::toolClick, this, &frmMain::actBar_ToolClick);

    // Docked as the frame shows them: the standard band on top, the shortcut bar at the
    // left of the child windows, the status bar at the bottom.
    auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
    // This is the vertical layout that the constructor gave the central widget. The cast to it is
    // unchecked, so a change of layout there has to be followed here.
    layout->insertWidget(0, b.bandWidget(QStringLiteral("tbStandard")));
    QWidget* shortcuts = b.bandWidget(sc);
    // 2400 twips are 160 pixels at 96 dpi, where one pixel is 15 twips.
    shortcuts->setFixedWidth(platform::desktop::twipsToPixelsX(2400, this));
    middle_->insertWidget(0, shortcuts);
    layout->addWidget(b.bandWidget(sb));
    // The bands now sit in the frame's layouts, so the control's own widget would only take up
    // room between them.
    actBar->hide();
}

// Sets what depends on edition, user and settings. It runs once, from the constructor, so a later
// change of the edition flags does not reach the menus; reLogin refreshes only the user pane.
void frmMain::MDIForm_Load()
{
    using namespace glbPublic;
    // 1. edition
    mnuReportPic->setVisible(gHealthRoomEdition);
    // One of the two query entries is visible in either edition, never both.
    mnuWjz->setVisible(!gHealthRoomEdition);
    // 2. poll interval; the poll runs only where the alert module is built in
    ModWjz::CriticalAlerts* alerts = ModWjz::criticalAlerts();
    pollInterval_ = alerts ? alerts->GetCriticalPollInterval() : 0;
    // One tick is one minute, the unit in which TmWjz_Timer counts up to pollInterval_.
    TmWjz->setInterval(60000);
    if (!gHealthRoomEdition && alerts)
        TmWjz->start();
    else
        TmWjz->stop();
    // 3., 4. status texts
    showUserPane();
    const QDate today = Common::GetServerDate(true).date();
    actBar->setPaneText(QStringLiteral("sb"), QStringLiteral("tDate"),
                        today.isValid() ? QLocale().toString(today, QLocale::ShortFormat) : QString());  // the program's locale, zh_CN
    // 5. caption with the program file's time
    const QString file = gExeName.isEmpty()
                             ? QCoreApplication::applicationFilePath()
                             : QDir(Maint::ProgramFilesFolder()).absoluteFilePath(Maint::ProgramFileName(gExeName));
    // The result is empty when no time could be read; the caption then ends after the colon.
    const auto when = platform::files::modificationTime(file);
    setWindowTitle(QStringLiteral("门诊医生站") + QString(10, u' ') + QStringLiteral("本版最后修改时间：") +
                   (when ? when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()));
    // 6. general practice
    for (QAction* a : gpItems(*this))
        a->setVisible(gGeneralPracticeMode);
    actBar->setToolVisible(QStringLiteral("tbTjb"), gGeneralPracticeMode);
    // Registration needs both flags, so gGpRegistration alone has no effect. The menu entry and
    // the shortcut follow the same value.
    const bool registration = gGeneralPracticeMode && gGpRegistration;
    MnuRegister->setVisible(registration);
    actBar->setToolVisible(QStringLiteral("tbGh"), registration);
}

// Writes the department followed by the user in brackets. It reads the globals, so it has to run
// after a login has changed them.
void frmMain::showUserPane()
{
    actBar->setPaneText(QStringLiteral("sb"), QStringLiteral("sbDept"),
                        glbPublic::gUserDeptName + u'(' + glbPublic::gUserName + u')');
}

// The pixel width is converted for the display that shows the area: 1000 pixels at 96 dpi are
// 15000 twips.
float frmMain::ScaleWidth() const
{
    return float(platform::desktop::pixelsToTwipsX(mdiArea->width(), mdiArea));
}

float frmMain::ScaleHeight() const
{
    return float(platform::desktop::pixelsToTwipsY(mdiArea->height(), mdiArea));
}

// A resize of the frame is passed on at once; eventFilter adds a later pass when the area itself
// has changed size.
void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the event before the area has handled it. The zero timer puts the work off
    // until control is back in the event loop, when the area has dealt with its new size. The
    // event itself goes on its normal way.
    if (watched == mdiArea && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &frmMain::MDIForm_Resize);
    return QMainWindow::eventFilter(watched, event);
}

// Tells the loaded child forms the new client size. The tag decides which arguments a form gets,
// and a form with another tag gets no call. The call is made by name at run time, so a changed
// signature of ContralSize is not noticed by the compiler.
void frmMain::MDIForm_Resize()
{
    const float xw = ScaleWidth();
    const float xy = ScaleHeight();
    // Guarded pointers, because a form may close others while it lays itself out; those turn null
    // and are skipped.
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : Forms::loadedForms(mdiArea))
        forms << w;
    for (const QPointer<QWidget>& w : forms) {
        if (!w)
            continue;
        const QString tag = Forms::tagOf(w);
        // This role takes the height only; the three below take the width and then the height.
        if (tag == QStringLiteral("日常业务"))
            QMetaObject::invokeMethod(w, "ContralSize", Q_ARG(float, xy));
        else if (tag == QStringLiteral("门诊病历") || tag == QStringLiteral("门诊处方") || tag == QStringLiteral("历史"))
            QMetaObject::invokeMethod(w, "ContralSize", Q_ARG(float, xw), Q_ARG(float, xy));
    }
}

// Counts minutes and makes the check when the interval is full. With an interval of 5 the checks
// fall on ticks 5, 10 and so on. An interval of 0 is not met, because the counter is already 1 at
// the first comparison.
void frmMain::TmWjz_Timer()
{
    ++minutes_;
    if (minutes_ != pollInterval_)
        return;
    // The counter restarts even when the check fails, so a failed check does not end the poll.
    minutes_ = 0;
    try {
        ModWjz::CriticalAlerts* alerts = ModWjz::criticalAlerts();
        // While gAlarmShown is set, further hits do not bring up the box again. HasCriticalValues
        // stands before it, so the check itself still runs in that time.
        if (alerts && alerts->HasCriticalValues() && !ModWjz::gAlarmShown) {
            frmAlarm* box = frmAlarm::instance();
            box->show();
            box->lblWjz->setText(ModWjz::gCriticalAlertText);
        }
    } catch (...) {
        // Reported here because Qt does not support exceptions that leave a slot.
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// Runs the command of the clicked tool. Some tools trigger a menu action that does the same job,
// so that both go through one handler. A name without a branch has no effect.
void frmMain::actBar_ToolClick(const QString& name)
{
    auto is = [&name](const char* n) { return name == QLatin1String(n); };  // exact, case counts
    if (is("tDisconnect"))
        reLogin();
    else if (is("tChangePwd"))
        mdiProc::ShowChangePassword();
    else if (is("tExit"))
        seams::endProgram(0);
    else if (is("cbWaitPatient"))
        Forms::open(QStringLiteral("frmVisiting"), kSharedChild, mdiArea);
    else if (is("cbVistPatient"))
        Forms::open(QStringLiteral("frmVisited"), kSharedChild, mdiArea);
    else if (is("tbDoctor")) {
        const QString work = QStringLiteral("frmWork"), cf = QStringLiteral("frmCF");
        // Both forms are needed, so both are tested before anything changes. With frmWork present
        // and frmCF absent, frmCF is opened; with both absent, only frmWork. Either way the
        // shortcut bar stays visible.
        if (!Forms::isInstalled(work) || !Forms::isInstalled(cf)) {
            Forms::open(Forms::isInstalled(work) ? cf : work, kSharedChild, mdiArea);  // the one message
            return;
        }
        // Leaves the width of the bar to the two work forms; ShowList brings it back.
        actBar->setBandVisible(QStringLiteral("tbShortcuts"), false);
        Forms::open(work, kSharedChild, mdiArea);
        Forms::open(cf, kSharedChild, mdiArea);
    } else if (is("tbGh"))
        MnuRegister->trigger();
    else if (is("tbTjb"))
        mnuTjb->trigger();
    else if (is("tbPrescQuery")) {
        // Twips rounded to whole numbers, passed on with the height first. The callback holds
        // references to these locals, so it has to run before this branch is left.
        int aHeight = int(std::lround(ScaleHeight()));
        int aWidth = int(std::lround(ScaleWidth()));
        Forms::open(QStringLiteral("frmCFList"), kSharedChild, mdiArea, [&](QWidget* w) {
            QMetaObject::invokeMethod(w, "WindowStartSize", Q_ARG(int&, aHeight), Q_ARG(int&, aWidth));
        });
    } else if (is("tbWorkTotal"))
        Forms::open(QStringLiteral("frmTotalWork"), kSharedChild, mdiArea);
    else if (is("tbChargeTotal"))
        mnuQryDoctorWork->trigger();
    else if (is("tbMrModel"))
        Forms::open(QStringLiteral("frmMrModel"), kSharedChild, mdiArea);
    else if (is("tbCfModel"))
        Forms::open(QStringLiteral("frmPhamsheet"), kSharedSeparate, mdiArea);
    else if (is("tbCliModel"))
        Forms::open(QStringLiteral("frmsetsheet"), kSharedSeparate, mdiArea);
}

// Signs in again. The pane is blanked first, so the former user is not shown during the login. The
// department cache is loaded after it, and the pane is written last from the globals as they then
// stand.
void frmMain::reLogin()
{
    actBar->setPaneText(QStringLiteral("sb"), QStringLiteral("sbDept"), QString());
    mdiProc::ReLogin();
    glbPublic::LoadDeptCache();
    showUserPane();
}

// Closes the loaded forms that carry the given tag, with their subwindows, and frees them before
// it returns.
void frmMain::CloseWindow(const QString& frmTag)
{
    for (QWidget* w : Forms::loadedForms(mdiArea))
        if (Forms::tagOf(w) == frmTag) {
            // With this attribute close() deletes the form by deleteLater, so w is still valid for
            // the parent lookup below.
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->close();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->close();
        }
    // Carries out the pending deletions now and does not wait for the event loop. With a null
    // receiver it covers every object so marked in this thread, so a caller must not hold on to
    // pointers to closed windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Undoes the hiding done when tbDoctor opens the work forms.
void frmMain::ShowList()
{
    actBar->setBandVisible(QStringLiteral("tbShortcuts"), true);
}

// Replaces the window entries at the end of the menu. The separator is kept in windowEntries_ too,
// so it is removed with them, and without open windows none is added.
void frmMain::fillWindowList()
{
    for (QAction* a : windowEntries_)
        delete a;
    windowEntries_.clear();
    const auto subs = mdiArea->subWindowList();
    if (subs.isEmpty())
        return;
    windowEntries_ << mnuWindow->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // The number doubles as the access key: a second window titled Queue becomes "&2 Queue".
        QAction* a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        // The guarded pointer covers a window that is closed after the list was made.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                mdiArea->setActiveSubWindow(sub);
        });
        windowEntries_ << a;
    }
}

// These two forms can stand as separate windows and would outlast the frame. The lookup gives null
// for one that does not exist, and the frame closes whatever the two answer.
void frmMain::closeEvent(QCloseEvent* event)
{
    for (const char* name : {"frmPhamsheet", "frmsetsheet"})
        if (QWidget* w = Forms::sharedInstance(QString::fromLatin1(name)))
            w->close();
    event->accept();
}

namespace Maint {

// Gives Forms a factory for each name, so a form is made only when it is wanted. This has to run
// before the print or parameter settings are opened from the menu.
void RegisterCoreForms()
{
    Forms::registerForm(QStringLiteral("FrmPrintSet"), [] { return new FrmPrintSet; });
    Forms::registerForm(QStringLiteral("frmSet"), [] { return new frmSet; });
}

}  // namespace Maint
