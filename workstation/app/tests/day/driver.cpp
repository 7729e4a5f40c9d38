/*
 * Drives the workstation in its own process as a person would, with real key and mouse events on
 * visible widgets. Inputs go through timed(), which records how long each took to be answered.
 * When an input opens a modal window, that input's call has not returned yet, so steps for such
 * windows must be queued beforehand with answerBox() or whenModal(). The Watcher sees the window
 * appear, ends the wait and has handle() run the front entry of the queue inside the window's own
 * event loop. Problems go to the failure handler, and the database is read directly to compare
 * with the screen.
 */
#include "workstation/app/tests/day/driver.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/data/recordset.h"
#include "platform/desktop/grid.h"
#include "platform/printing/printer.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/testing/testenv.h"
#include "workstation/app/workstation.h"
#include "workstation/shell/frmmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>

namespace day {

namespace {

// Removes every '&', so a doubled one that stands for a literal ampersand disappears too. "文件(&F)"
// becomes "文件(F)".
QString withoutMnemonic(QString text) { return text.remove(u'&'); }

// The standard button a Chinese button text names.
QMessageBox::StandardButton standardNamed(const QString& text)
{
    static const std::pair<const char16_t*, QMessageBox::StandardButton> names[] = {
        {u"是", QMessageBox::Yes}, {u"否", QMessageBox::No}, {u"确定", QMessageBox::Ok},
        {u"取消", QMessageBox::Cancel}, {u"重试", QMessageBox::Retry}, {u"忽略", QMessageBox::Ignore},
        {u"中止", QMessageBox::Abort},
    };
    for (const auto& [name, button] : names)
        if (text == QString::fromUtf16(name))
            return button;
    // NoButton means the text names no standard button. answer() has to test for it, because a box
    // also gives NoButton for its custom buttons.
    return QMessageBox::NoButton;
}

// Builds the text for failure messages. Null is allowed, so callers can pass a window that may not
// exist.
QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString d = QStringLiteral("%1 \"%2\" [%3]").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                                      w->windowTitle());
    if (const auto* box = qobject_cast<const QMessageBox*>(w))
        d += QStringLiteral(": ") + box->text();
    return d;
}

bool isModalWindow(const QWidget* w)
{
    return w && w->isWindow() && (w->isModal() || w->windowModality() != Qt::NonModal);
}

// A maximised window on X without a window manager: nobody makes it fill the screen's work
// area, and a window left at its first size clips the screens laid out in it. Elsewhere (a
// window manager, the offscreen platform) it is done already.
bool waitsForMaximizing(const QWidget* w)
{
    if (QGuiApplication::platformName() != u"xcb" || !w->isVisible() || !(w->windowState() & Qt::WindowMaximized))
        return false;
    const QScreen* screen = w->screen();
    // The frame is compared, not the inner geometry, because the title bar and borders count
    // towards filling the work area.
    return screen && w->frameGeometry() != screen->availableGeometry();
}

// What the window manager does with it.
void maximize(QWidget* w)
{
    if (!waitsForMaximizing(w))
        return;
    // setGeometry() places the area inside the frame, so the work area is shrunk by the frame's
    // margins. With borders of 4 and a title bar of 24, a work area of 1280x1024 at (0, 0) gives
    // an inner area of 1272x996 at (4, 24), and the frame then fills the screen.
    const QRect frame = w->frameGeometry(), inner = w->geometry();
    w->setGeometry(w->screen()->availableGeometry().adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                                              inner.right() - frame.right(), inner.bottom() - frame.bottom()));
}

}  // namespace

// Watches windows being shown: a modal one ends the wait of the input that opened it and gets
// its queued step.
class Driver::Watcher : public QObject {
public:
    // A filter on the application object sees the events of all widgets, so windows need not be
    // registered.
    explicit Watcher(Driver& d) : d_(d) { qApp->installEventFilter(this); }
    ~Watcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange) && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && (w->windowState() & Qt::WindowMaximized)) {
                // The event arrives in the middle of showing or changing state, so the resize
                // waits for the next turn of the event loop. The window may be deleted by then,
                // hence the guarded pointer.
                QPointer<QWidget> window(w);
                QTimer::singleShot(0, this, [window] { if (window) maximize(window); });
            }
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (isModalWindow(w)) {
                // Ended here and not in the timer below, so the recorded time stops when the
                // window appears and leaves out the work of its step.
                d_.closeWait();
                QPointer<QWidget> window(w);
                // exec() shows a dialog and then runs an event loop of its own. The timer fires in
                // that loop, which lets the step work in the window while the input that opened it
                // is still waiting to return.
                QTimer::singleShot(0, this, [this, window] {
                    if (window && window->isVisible())
                        d_.handle(window);
                });
            }
        }
        // The filter only looks on: returning true would keep the event from the widget.
        return false;
    }

private:
    Driver& d_;
};

Driver::Driver(FailureHandler onFailure) : onFailure_(std::move(onFailure)), watcher_(std::make_unique<Watcher>(*this))
{
    temp_.setAutoRemove(true);
}

// The watcher outlives quit(), so a modal window brought up by closing another still reaches
// handle(). It goes before the other members do, because it refers to this driver and its timers
// call into it.
Driver::~Driver()
{
    quit();
    watcher_.reset();
}

// Only reports. A caller that cannot go on has to return by itself afterwards.
void Driver::fail(const QString& what)
{
    if (onFailure_)
        onFailure_(what);
}

// ---- the workstation ------------------------------------------------------------------------

void Driver::useDeskScreen(const QString& folder)
{
    // Must run before the QApplication is created, since Qt reads the variable then. Only the
    // plain "offscreen" value is replaced, so another platform is left alone and a second call
    // does nothing.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != u"offscreen")
        return;
    const QString config = folder + QStringLiteral("/desk-screen.json");
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

void Driver::makeHome(const QString& name)
{
    // useHome() takes name_ from the folder, so it has to come first: for "a" it sets "home-a",
    // which the next line turns back into "a".
    useHome(temp_.path() + QStringLiteral("/home-") + name, {});
    name_ = name;
}

// The variables apply to this process and to the tools started from it later. QSettings may
// already have worked out its paths, so these are moved explicitly as well.
void Driver::useHome(const QString& home, const QString& dataFolder)
{
    name_ = QFileInfo(home).fileName();
    home_ = home;
    dataFolder_ = dataFolder;
    for (const auto& [variable, path] : platform::testing::makeHomeFolders(home_))
        qputenv(variable.constData(), path.toLocal8Bit());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home_ + QStringLiteral("/.config"));
}

namespace {
bool runTool(const QString& program, const QStringList& args, QString* out, QString* err)
{
    // A tool that cannot start, runs longer than two minutes, crashes or returns a non-zero code
    // counts as failed. Both outputs are filled in either case, so the caller can report the error
    // text. A process still running at the end is killed when p is destroyed.
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    *err = QString::fromLocal8Bit(p.readAllStandardError());
    return ok;
}
}  // namespace

QString Driver::makeDemoFolder()
{
    QString out, err;
    // A folder given by the environment is used as it is and written to the settings of the
    // current home, so the home must be set before this call. Otherwise the tools name a folder
    // and create the demo data in it.
    const QString shared = qEnvironmentVariable("FENNROW_DAY_DATA");
    if (!shared.isEmpty()) {
        dataFolder_ = shared;
        QSettings(QStringLiteral("Fennrow"), QStringLiteral("Fennrow")).setValue(QStringLiteral("Folders/Data"), shared);
    } else {
        if (!runTool(QStringLiteral(FNDEMO), {QStringLiteral("where")}, &out, &err)) {
            fail(QStringLiteral("fndemo where: ") + err);
            return {};
        }
        // Takes everything after the first space, so a path with spaces stays whole: "folder
        // /tmp/demo data" gives "/tmp/demo data".
        dataFolder_ = out.trimmed().section(u' ', 1);
        if (!runTool(QStringLiteral(FNSCHEMA), {QStringLiteral("init"), dataFolder_, QStringLiteral("--demo")}, &out, &err)) {
            fail(QStringLiteral("fnschema init: ") + err);
            return {};
        }
    }
    // Done for both kinds of folder. A failure here is reported but the folder is still returned,
    // whereas the failures above return an empty string.
    if (!runTool(QStringLiteral(FNDEMO), {QStringLiteral("prepare"), dataFolder_}, &out, &err))
        fail(QStringLiteral("fndemo prepare: ") + err);
    return dataFolder_;
}

bool Driver::demoTool(const QString& command, const QString& argument)
{
    QString out, err;
    if (runTool(QStringLiteral(FNDEMO), {command, dataFolder_, argument}, &out, &err))
        return true;
    fail(QStringLiteral("fndemo %1: %2").arg(command, err));
    return false;
}

// Empty when no row has this login id or the query fails, which fillLogin() reports as a missing
// user.
QString Driver::userName(const QString& loginId) const
{
    return query(QStringLiteral("select user_name from hiscomm.dbo.users where login_id = '%1'")
                     .arg(platform::data::doubledQuotes(loginId)))
        .toString();
}

void Driver::fillLogin(const QString& loginId, const QString& password)
{
    // The combo boxes are picked by their texts, so the login id is first turned into the user's
    // name and department through the database.
    const QString name = userName(loginId);
    const QString dept = query(QStringLiteral("select d.dept_name from hiscomm.dbo.users u, hiscomm.dbo.dept_dict d where "
                                              "d.dept_code = u.user_dept and u.login_id = '%1'")
                                   .arg(platform::data::doubledQuotes(loginId)))
                             .toString();
    if (auto* depts = find<QComboBox>(QStringLiteral("cboDept")); depts && !dept.isEmpty() && depts->currentText() != dept)
        pickComboItem(QStringLiteral("cboDept"), dept);
    auto* names = find<QComboBox>(QStringLiteral("cboName"));
    if (name.isEmpty() || !names) {
        fail(QStringLiteral("no user %1 in the login dialog").arg(loginId));
        return;
    }
    // A combo that already shows the right text is left alone, which saves opening its list and
    // the extra inputs in the recorded waits.
    if (names->currentText() != name)
        pickComboItem(QStringLiteral("cboName"), name);
    click(QStringLiteral("txtPwd"));
    // a password the dialog remembered stands in the box: typed over, as a person would
    if (auto* box = find<QLineEdit>(QStringLiteral("txtPwd")); box && !box->text().isEmpty())
        key(Qt::Key_A, Qt::ControlModifier);
    type(password);
    // Taken before the OK click, because that click may close the dialog.
    shot(QStringLiteral("login"));
    click(QStringLiteral("cmdOK"));
}

bool Driver::start()
{
    // quit() empties the queue, so the entries that logIn() or a caller queued for this start are
    // set aside and put back afterwards.
    auto queued = std::move(expected_);  // the steps queued for this start
    quit();
    expected_ = std::move(queued);
    // Without this reset the new session would be constructed while the old one still exists,
    // since the assignment destroys the old one only after make_unique() has returned.
    session_.reset();
    session_ = std::make_unique<platform::seams::TestSession>();
    session_->setRealWindows(true);
    platform::data::setDefaultDataFolder({});  // read from this home's settings, as a new process does
    Fennrow::setUpApplication();
    beginStep(QStringLiteral("start"));
    const QString problem = Fennrow::startWorkstation();
    if (!problem.isEmpty()) {
        fail(QStringLiteral("the workstation did not start: ") + problem);
        return false;
    }
    // Windows queued for the start come first. The wait for the main window begins only when the
    // queue is empty or has timed out.
    modalsDone();
    const bool shown = waitFor([] { return frmMain::instance() && frmMain::instance()->isVisible(); });
    if (shown) {
        QWidget* main = frmMain::instance();
        // A main window that does not fill the screen is reported, but start() still returns true,
        // as the result only says whether the window became visible.
        if (!QTest::qWaitForWindowExposed(main) || !waitFor([main] { return !waitsForMaximizing(main); }, 3000))
            fail(QStringLiteral("the main window is not shown on the whole screen: ") + describe(main));
        frmMain::instance()->activateWindow();
        // The outcome is ignored on purpose: activateTopWindow() tries again before each input if
        // no window is active.
        waitFor([] { return QApplication::activeWindow() == frmMain::instance(); }, 2000);
    }
    return shown;
}

bool Driver::logIn(const QString& loginId, const QString& password)
{
    // Queued before start(), because the dialog may open and have to be answered while start() is
    // still running.
    whenModal(QStringLiteral("frmLogin"), [this, loginId, password](QWidget*) { fillLogin(loginId, password); });
    return start();
}

void Driver::quit()
{
    expected_.clear();
    delete frmMain::instance();
    // Visible windows are closed first, so they get their close event, and deleted in a second
    // pass. Both loops run over a list fetched beforehand, so windows that vanish meanwhile do not
    // disturb the iteration itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    // A QMenu counts as a top-level widget even when it has a parent, so it turns up in this list
    // and has to be left out explicitly.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!qobject_cast<QMenu*>(w))
            w->deleteLater();
    // processEvents() alone does not reliably carry out deleteLater() outside a running event
    // loop, so the deferred deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    platform::data::releaseIdleConnections();
}

// ---- input ---------------------------------------------------------------------------------

void Driver::openWait(const QString& input)
{
    // At most one wait is open. An input made while another is still waiting ends the earlier one,
    // so no time is counted twice.
    closeWait();
    wait_ = {step_, input, 0};
    waitClock_.start();
    waitOpen_ = true;
}

void Driver::closeWait()
{
    // The show of a modal window and the end of the input can both close the same wait. The second
    // call finds it closed and adds nothing.
    if (!waitOpen_)
        return;
    waitOpen_ = false;
    // Nanoseconds to milliseconds with the fraction kept: 2500000 becomes 2.5.
    wait_.ms = double(waitClock_.nsecsElapsed()) / 1e6;
    waits_ << wait_;
}

template <class Input>
void Driver::timed(const QString& what, Input input)
{
    // Inputs nest when a click opens a modal window. Click A opens a wait at depth 1, and the
    // window's appearance closes it. Its step's click B opens another at depth 2 and returns to
    // depth 1 with B's wait still open. That wait ends when another input starts, another modal
    // window appears, or A returns to depth 0. B's time therefore includes what follows the
    // closing of the window.
    openWait(what);
    ++depth_;
    input();
    --depth_;
    if (depth_ == 0)
        closeWait();
}

QWidget* Driver::focus() const { return QApplication::focusWidget(); }

void Driver::activateTopWindow()
{
    // as the window manager does when a window closes: the one below takes the keyboard
    if (QApplication::activeWindow())
        return;
    // An open modal window is preferred, because the main window could not take input behind it.
    QWidget* top = QApplication::activeModalWidget();
    if (!top)
        top = frmMain::instance();
    if (top && top->isVisible()) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top, 3000))
            fail(QStringLiteral("the window did not become active: ") + describe(top));
    }
}

void Driver::type(const QString& text)
{
    timed(QStringLiteral("type ") + text, [&] {
        activateTopWindow();
        // The focus is looked up again for each character, since one may move it to another field.
        // The return below leaves only the lambda, so timed() still closes the wait.
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            if (!target) {
                fail(QStringLiteral("typing \"%1\": no widget has the focus").arg(text));
                return;
            }
            // Only ASCII characters map to a key. Others, such as Chinese ones, are sent as text
            // without a key code, much as an input method delivers them.
            if (c.unicode() < 128)
                QTest::keyClick(target, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    });
}

void Driver::key(int k, Qt::KeyboardModifiers mods)
{
    timed(QStringLiteral("key ") + QKeySequence(k | mods).toString(), [&] {
        activateTopWindow();
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            fail(QStringLiteral("key %1: no widget has the focus").arg(QKeySequence(k).toString()));
            return;
        }
        QTest::keyClick(target, Qt::Key(k), mods);
    });
}

void Driver::click(const QString& objectName)
{
    QWidget* w = find(objectName);
    if (!w) {
        fail(QStringLiteral("no visible widget \"%1\" in %2").arg(objectName, describe(activeWindow())));
        return;
    }
    click(w);
}

namespace {
// Where a mouse at that point of the widget lands: the deepest visible child there.
std::pair<QWidget*, QPoint> underMouse(QWidget* w, QPoint at)
{
    // The point is converted to the child's coordinates, since the mouse functions of QTest expect
    // it relative to the widget they are given.
    if (QWidget* child = w->childAt(at))
        return {child, child->mapFrom(w, at)};
    return {w, at};
}
}  // namespace

bool Driver::onScreen(QWidget* w, QPoint at)
{
    // a person clicks only what is shown: not hidden by the window's edge or a parent's (the
    // widget the mouse lands on has no child there, so its visible region holds the point)
    const auto [target, p] = underMouse(w, at);
    if (w->isVisible() && target->visibleRegion().contains(p))
        return true;
    fail(QStringLiteral("%1 is not on the screen at (%2, %3) in %4")
             .arg(describe(w)).arg(at.x()).arg(at.y()).arg(describe(w->window())));
    return false;
}

bool Driver::notBlocked(QWidget* w)
{
    // a modal window takes the mouse from every other window, as on a desktop; a menu or list
    // popped up (from it) lies above it
    QWidget* modal = QApplication::activeModalWidget();
    // isAncestorOf() stops at window borders, so the list of a combo box in the modal window is
    // not found that way. The popup test lets it through.
    if (!modal || modal == w || modal->isAncestorOf(w) || w->window()->windowType() == Qt::Popup)
        return true;
    fail(QStringLiteral("%1 cannot be clicked: %2 is open").arg(describe(w), describe(modal)));
    return false;
}

void Driver::click(QWidget* w, QPoint at)
{
    if (!w)
        return;
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    activateTopWindow();
    // A null point stands for the centre. (0, 0) is null too, so the very corner of a widget
    // cannot be asked for.
    if (!notBlocked(w) || !onScreen(w, at.isNull() ? w->rect().center() : at))
        return;
    // On X the server's crossing events for a window just mapped are taken in first, so that
    // none arrives between the press and the release and calls the button up.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    // Looked up only now, because the events just processed may have changed which child lies
    // under the point.
    const auto [target, p] = underMouse(w, at.isNull() ? w->rect().center() : at);
    timed(QStringLiteral("click ") + name, [&] {
        // a hand's press and release arrive apart: what the press posted (the commit of a cell
        // being left) runs before the release clicks
        QPointer<QWidget> pressed(target);
        QTest::mousePress(target, Qt::LeftButton, {}, p);
        // If these events delete the pressed widget, no release is sent.
        QCoreApplication::processEvents();
        if (pressed)
            QTest::mouseRelease(target, Qt::LeftButton, {}, p);
    });
}

bool Driver::clickCell(const QString& gridName, int row, int col, bool twice)
{
    auto* grid = find<platform::desktop::Grid>(gridName);
    if (!grid) {
        fail(QStringLiteral("no grid \"%1\"").arg(gridName));
        return false;
    }
    const QRect cell = grid->cellRect(row, col);
    // Rejects both a cell the grid gives no rectangle for and one whose centre lies outside it.
    // The grid is not scrolled to bring the cell into view.
    if (!cell.isValid() || !grid->rect().contains(cell.center())) {
        fail(QStringLiteral("cell %1,%2 of %3 is not on the screen").arg(row).arg(col).arg(gridName));
        return false;
    }
    if (twice)
        dblClick(grid, cell.center());
    else
        click(grid, cell.center());
    return true;
}

void Driver::click(const QString& within, const QString& objectName)
{
    QWidget* w = find(within, objectName);
    if (!w) {
        fail(QStringLiteral("no visible widget \"%1\" in \"%2\"").arg(objectName, within));
        return;
    }
    click(w);
}

void Driver::dblClick(const QString& objectName)
{
    QWidget* w = find(objectName);
    if (!w) {
        fail(QStringLiteral("no visible widget \"%1\" in %2").arg(objectName, describe(activeWindow())));
        return;
    }
    dblClick(w);
}

void Driver::dblClick(QWidget* w, QPoint at)
{
    if (!w)
        return;
    activateTopWindow();
    if (!notBlocked(w) || !onScreen(w, at.isNull() ? w->rect().center() : at))
        return;
    const auto [target, p] = underMouse(w, at.isNull() ? w->rect().center() : at);
    timed(QStringLiteral("double-click ") + w->objectName(), [&] {
        // a double click arrives as press, release, double click, release
        QTest::mouseClick(target, Qt::LeftButton, {}, p);
        QTest::mouseDClick(target, Qt::LeftButton, {}, p);
    });
}

bool Driver::clickTool(const QString& toolbarName, const QString& actionName)
{
    auto* bar = find<QToolBar>(toolbarName);
    QAction* action = bar ? bar->findChild<QAction*>(actionName) : nullptr;
    // A tool the bar has no room for has a hidden button, so it is reported as missing just like
    // an unknown action.
    QWidget* button = action ? bar->widgetForAction(action) : nullptr;
    if (!button || !button->isVisible()) {
        fail(QStringLiteral("no tool %1 on %2").arg(actionName, toolbarName));
        return false;
    }
    click(button);
    return true;
}

bool Driver::clickTreeItem(const QString& treeName, const QString& textStart, bool twice)
{
    auto* tree = find<QTreeWidget>(treeName);
    if (!tree) {
        fail(QStringLiteral("no tree \"%1\"").arg(treeName));
        return false;
    }
    QTreeWidgetItem* item = nullptr;
    // Takes the first match from the top. Entries inside a collapsed branch have an empty
    // rectangle and are passed over, so the branch must be opened first.
    for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
        if ((*it)->text(0).startsWith(textStart) && !tree->visualItemRect(*it).isEmpty())
            item = *it;
    if (!item) {
        fail(QStringLiteral("no visible entry \"%1\" in %2").arg(textStart, treeName));
        return false;
    }
    // The rectangle is in the viewport's coordinates, which is why the viewport is clicked and not
    // the tree.
    const QPoint at = tree->visualItemRect(item).center();
    if (twice)
        dblClick(tree->viewport(), at);
    else
        click(tree->viewport(), at);
    return true;
}

bool Driver::pickComboItem(const QString& comboName, const QString& text)
{
    auto* combo = find<QComboBox>(comboName);
    if (!combo) {
        fail(QStringLiteral("no combo box \"%1\"").arg(comboName));
        return false;
    }
    // The whole text must match, including case. It is checked before the list is opened, so a
    // wrong text leaves no popup behind.
    const int target = combo->findText(text);
    if (target < 0) {
        fail(QStringLiteral("\"%1\" is not in %2").arg(text, comboName));
        return false;
    }
    click(combo);
    if (!waitFor([combo] { return combo->view()->isVisible(); }, 3000)) {
        fail(QStringLiteral("the list of %1 did not open").arg(comboName));
        return false;
    }
    // The list starts at its current row and the arrow keys do the rest: from row 1 to row 4 is
    // three times Down, from row 1 to row 0 once Up.
    const int steps = target - combo->view()->currentIndex().row();
    for (int i = 0; i < std::abs(steps); ++i)
        key(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    key(Qt::Key_Return);
    // Catches a selection that ended elsewhere, for example when the arrow keys skipped a disabled
    // row. The result is just false; no failure is reported here.
    return combo->currentIndex() == target;
}

bool Driver::clickTab(const QString& tabWidgetName, const QString& tabText, bool twice)
{
    QTabBar* bar = nullptr;
    // The name may belong to a tab widget, whose bar is then used, or to a tab bar standing alone.
    if (auto* tabs = find<QTabWidget>(tabWidgetName))
        bar = tabs->tabBar();
    else
        bar = find<QTabBar>(tabWidgetName);
    if (!bar) {
        fail(QStringLiteral("no tabs \"%1\"").arg(tabWidgetName));
        return false;
    }
    for (int i = 0; i < bar->count(); ++i)
        if (withoutMnemonic(bar->tabText(i)).trimmed() == tabText) {
            if (twice)
                dblClick(bar, bar->tabRect(i).center());
            else
                click(bar, bar->tabRect(i).center());
            // False if the bar did not switch to the tab. Nothing is reported in that case, so
            // callers have to check the result.
            return bar->currentIndex() == i;
        }
    fail(QStringLiteral("no tab \"%1\" in %2").arg(tabText, tabWidgetName));
    return false;
}

bool Driver::triggerMenu(const QString& menu, const QString& entry)
{
    QWidget* window = frmMain::instance();
    if (!window) {
        fail(QStringLiteral("no main window"));
        return false;
    }
    // menuBar() creates an empty bar when the window has none. The loop then finds nothing and the
    // search goes on in the shortcut bar.
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuBar()) {
        QMenuBar* bar = main->menuBar();
        for (QAction* top : bar->actions()) {
            // Mnemonic and bracketed letter are cut off before comparing: "文件(&F)" matches the
            // menu "文件". Entries are compared the same way.
            if (!top->menu() || withoutMnemonic(top->text()).section(u'(', 0, 0) != menu)
                continue;
            click(bar, bar->actionGeometry(top).center());
            QMenu* popup = top->menu();
            if (!waitFor([popup] { return popup->isVisible(); }, 3000)) {
                fail(QStringLiteral("menu %1 did not open").arg(menu));
                return false;
            }
            for (QAction* a : popup->actions())
                if (a->isVisible() && withoutMnemonic(a->text()).section(u'(', 0, 0) == entry) {
                    click(popup, popup->actionGeometry(a).center());
                    return true;
                }
            // Closes the popup again, so it does not stay open over the inputs that follow. Once
            // the menu was found, the shortcut bar is not tried.
            key(Qt::Key_Escape);
            fail(QStringLiteral("no entry %1 in menu %2").arg(entry, menu));
            return false;
        }
    }
    // the shortcut bar: its group's title, then the tool
    for (QToolBox* box : window->findChildren<QToolBox*>()) {
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i) != menu)
                continue;
            // The tools of a closed group are not visible, so its title is clicked first. Qt gives
            // the title buttons of a QToolBox this object name.
            if (box->currentIndex() != i) {
                for (QAbstractButton* title : box->findChildren<QAbstractButton*>(QStringLiteral("qt_toolbox_toolboxbutton")))
                    if (title->text() == menu)
                        click(title);
            }
            for (QToolButton* tool : box->widget(i)->findChildren<QToolButton*>())
                if (tool->isVisible() && withoutMnemonic(tool->text()) == entry) {
                    click(tool);
                    return true;
                }
        }
    }
    fail(QStringLiteral("no menu or shortcut %1 → %2").arg(menu, entry));
    return false;
}

void Driver::closeWindow(QWidget* window)
{
    // The window may refuse to close or ask first, so the call alone does not prove it is gone. A
    // question it asks needs an entry queued before. The window must not be null.
    timed(QStringLiteral("close ") + window->objectName(), [&] { window->close(); });
}

// ---- modal windows -------------------------------------------------------------------------

void Driver::answerBox(const QString& textPart, const QString& button)
{
    // The name is the one handle() looks for with message boxes of whatever class. An empty text
    // part accepts any text.
    expected_.push_back({QStringLiteral("QMessageBox"), textPart, button, {}});
}

void Driver::whenModal(const QString& name, std::function<void(QWidget*)> step)
{
    // The step gets the window once it is shown and has to close it, otherwise the input that
    // opened it does not return.
    expected_.push_back({name, {}, {}, std::move(step)});
}

bool Driver::modalsDone(int timeoutMs)
{
    // Waiting runs the event loop, so windows still to be handled get their turn here. An empty
    // queue means each entry was taken, not that its window has closed, since handle() removes an
    // entry before running its step.
    if (waitFor([this] { return expected_.empty(); }, timeoutMs))
        return true;
    const Expected& e = expected_.front();
    fail(QStringLiteral("never shown: %1 %2").arg(e.name, e.textPart));
    // Dropped so that a window in a later step is not matched against an entry left over from this
    // one.
    expected_.clear();
    return false;
}

void Driver::handle(QWidget* window)
{
    // A window hidden and shown again during its own step must not take another entry. With
    // roaming_ set and nothing queued, a modal window is left open and not reported.
    if (handling_.contains(window) || (roaming_ && expected_.empty()))
        return;
    const bool isBox = qobject_cast<QMessageBox*>(window) != nullptr;
    // Only the front entry counts, so windows must appear in the order they were queued. A box is
    // matched by kind alone; its text is checked in answer(), so one with the wrong text still
    // uses up the entry.
    const bool matches =
        !expected_.empty() &&
        (isBox ? expected_.front().name == u"QMessageBox"
               : (window->objectName() == expected_.front().name ||
                  QString::fromLatin1(window->metaObject()->className()) == expected_.front().name));
    if (!matches) {
        fail(QStringLiteral("unexpected window: %1 (waiting for %2)")
                 .arg(describe(window), expected_.empty() ? QStringLiteral("nothing") : expected_.front().name));
        // An unexpected window is closed after the report, because its event loop would otherwise
        // hold the run. The front entry stays queued for the window it was meant for.
        if (auto* box = qobject_cast<QMessageBox*>(window))
            boxTexts_ << box->text();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        return;
    }
    // Copied and removed before the step runs, because the step may open a further modal window.
    // If a dialog's step clicks a button that asks a question, the nested handle() call must find
    // the box's entry at the front.
    const Expected e = expected_.front();
    expected_.pop_front();
    handling_ << window;
    // what is clicked in it must be on the screen: mapped, and as large as it asked to be
    if (!QTest::qWaitForWindowExposed(window, 3000) || !waitFor([window] { return !waitsForMaximizing(window); }, 3000))
        fail(QStringLiteral("the window is not shown whole: ") + describe(window));
    // as the window manager does: a window that opens takes the keyboard
    // (isActiveWindow counts a dialog as active while its parent window is, the keyboard still
    // going to the parent)
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 3000))
            fail(QStringLiteral("the window did not become active: ") + describe(window));
    }
    // Taken before the step, while the window is sure to be still there and in its first state.
    shot(isBox ? QStringLiteral("box") : window->objectName());
    if (isBox)
        answer(window, e);
    else if (e.step)
        e.step(window);
    handling_.removeAll(window);
    handling_.removeAll(nullptr);
    // a step must close its window; one left open would hold the run for ever
    QPointer<QWidget> left(window);
    // The five seconds leave the window time to close. The watcher is the timer's context, so the
    // check is dropped when the watcher is destroyed. A window that is being handled again by then
    // is left to that call.
    QTimer::singleShot(5000, watcher_.get(), [this, left] {
        if (left && left->isVisible() && isModalWindow(left) && !handling_.contains(left.data())) {
            fail(QStringLiteral("still open after its step: ") + describe(left));
            if (auto* dialog = qobject_cast<QDialog*>(left.data()))
                dialog->reject();
            else
                left->close();
        }
    });
}

void Driver::answer(QWidget* window, const Expected& e)
{
    auto* box = static_cast<QMessageBox*>(window);
    boxTexts_ << box->text();
    // A wrong text is reported, but the box is still answered as asked, so the run can go on.
    if (!box->text().contains(e.textPart))
        fail(QStringLiteral("the box says \"%1\", expected \"%2\"").arg(box->text(), e.textPart));
    QAbstractButton* chosen = nullptr;
    // A button matches by its own text or by its standard role, so "确定" also finds a button
    // labelled "OK". Without the NoButton test an unknown name would match any custom button. If
    // several match, the last one is taken.
    for (QAbstractButton* b : box->buttons())
        if (withoutMnemonic(b->text()) == e.button ||
            (standardNamed(e.button) != QMessageBox::NoButton && box->standardButton(b) == standardNamed(e.button)))
            chosen = b;
    if (!chosen) {
        QStringList shown;
        for (QAbstractButton* b : box->buttons())
            shown << b->text();
        fail(QStringLiteral("the box \"%1\" has no button %2 (it has %3)").arg(box->text(), e.button, shown.join(u',')));
        // Rejected so that the box does not block the run without an answer.
        box->reject();
        return;
    }
    click(chosen);
}

// ---- looking -------------------------------------------------------------------------------

QWidget* Driver::activeWindow() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return frmMain::instance();
}

QWidget* Driver::find(const QString& objectName) const
{
    // The order decides which of several equal names wins: modal window, active window, then the
    // other visible ones. An active modal window comes first and ends the search, so a widget
    // behind it counts as not found.
    QList<QWidget*> windows;
    if (QWidget* w = QApplication::activeModalWidget())
        windows << w;
    if (QWidget* w = QApplication::activeWindow(); w && !windows.contains(w))
        windows << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w))
            windows << w;
    for (QWidget* window : windows) {
        if (window->objectName() == objectName && window->isVisible())
            return window;
        for (QWidget* w : window->findChildren<QWidget*>(objectName))
            if (w->isVisible())
                return w;
        // a modal window hides the others from the mouse
        if (window == QApplication::activeModalWidget())
            return nullptr;
    }
    return nullptr;
}

QString Driver::shownText(const QString& objectName)
{
    QWidget* w = find(objectName);
    // A missing widget needs no test of its own: qobject_cast gives null for null, so it ends in
    // the same report as a widget of another kind.
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    fail(QStringLiteral("no text widget ") + objectName);
    return {};
}

QWidget* Driver::find(const QString& within, const QString& objectName) const
{
    // Only the first visible widget with the outer name is searched. If several carry it, the
    // others are not looked at.
    if (QWidget* outer = find(within))
        for (QWidget* w : outer->findChildren<QWidget*>(objectName))
            if (w->isVisible())
                return w;
    return nullptr;
}

bool Driver::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    // Events are processed between the tests, so timers fire and modal windows are handled
    // meanwhile. A timeout is not reported here, only returned as false.
    return QTest::qWaitFor(pred, timeoutMs);
}

QVariant Driver::query(const QString& sql) const
{
    const QList<QStringList> r = rows(sql);
    // The first field of the first row, always as text because rows() converts every value. No row
    // and a failed query both give an invalid QVariant.
    return r.isEmpty() || r.front().isEmpty() ? QVariant() : QVariant(r.front().front());
}

QList<QStringList> Driver::rows(const QString& sql) const
{
    QList<QStringList> out;
    try {
        platform::data::Connection c;
        c.openFolder(dataFolder_);
        const platform::data::RecordsetPtr rs = c.execute(sql);
        // A statement without a result may leave no open recordset, which simply gives an empty
        // list.
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            QStringList row;
            for (int i = 0; i < rs->fieldCount(); ++i)
                row << rs->value(i).toString();
            out << row;
        }
    } catch (const std::exception& e) {
        // fail() is not const while the queries are, hence the cast. Rows read before the error
        // are still returned.
        const_cast<Driver*>(this)->fail(QStringLiteral("query %1: %2").arg(sql, QString::fromLocal8Bit(e.what())));
    }
    return out;
}

bool Driver::execute(const QString& sql)
{
    // Opens its own connection, like rows(), so it works whether or not the workstation is
    // running. An exception becomes a reported failure and false.
    try {
        platform::data::Connection c;
        c.openFolder(dataFolder_);
        c.execute(sql);
        return true;
    } catch (const std::exception& e) {
        fail(QStringLiteral("%1: %2").arg(sql, QString::fromLocal8Bit(e.what())));
        return false;
    }
}

void Driver::shot(const QString& step) { shot(step, activeWindow()); }

void Driver::shot(const QString& step, QWidget* window)
{
    // Without this variable no picture is taken and the counter stands still.
    const QString folder = qEnvironmentVariable("FENNROW_DAY_SHOTS");
    if (folder.isEmpty())
        return;
    if (!window)
        return;
    QDir().mkpath(folder);
    // The third picture with name_ "a" and step "login" becomes "a-03-login.png". The padding
    // keeps files in order up to 99; larger numbers are written in full. The counter runs on
    // across restarts of the workstation.
    window->grab().save(QStringLiteral("%1/%2-%3-%4.png")
                            .arg(folder, name_, QString::number(++shots_).rightJustified(2, u'0'), step));
}

void Driver::printTo(const QString& pdfFile) { platform::printing::setPdfPrinter(pdfFile); }

QString Driver::pdfText(const QString& pdfFile)
{
    const auto pdf = platform::printing::pdftest::readPdf(pdfFile);
    QStringList pages;
    for (const QString& text : pdf.texts)
        pages << text;
    // Pages are joined with a line break, so the result does not tell a page break from an
    // ordinary one.
    return pages.join(u'\n');
}

}  // namespace day
