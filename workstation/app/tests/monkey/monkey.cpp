// Random input on the real workstation, seeded so that a run can be replayed.
//   monkey --seed N --events M [--inject crash|hang|box:K]
// logs in on a fresh demo data folder and sends M random events to whatever window is active:
// clicks, double and right clicks at random points of its visible widgets, random keys,
// window closes (never the main window's); a quit question is answered 否. Programs started,
// URLs opened and the end of the program go to the seams' recording.
//
// The program runs the input in a child process of itself and judges it from outside: a crash,
// a hang (no turn of the event loop for 10 s), an error box whose text is not the program's own
// (monkeyjudge.h) or a data file whose integrity_check is not ok fails the run, and the seed and
// the last 50 events are printed. Exit code 0 for a sound run, 1 for a failed one.
//
// --inject makes the child fail on purpose at event K, to show that the judge sees it.
#include "workstation/app/tests/day/driver.h"
#include "workstation/app/tests/monkey/monkeyjudge.h"

#include "platform/data/literals.h"
#include "platform/testing/testenv.h"
#include "workstation/shell/frmmain.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <thread>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHangSeconds = 10;
constexpr int kShownEvents = 50;
constexpr int kStuckSeconds = 60;

// Exit codes of the child; the parent reads a signal as a crash.
enum ChildExit : int { Sound = 0, NoStart = 2, Hung = 3, InternalBox = 4, Damaged = 5 };
// The event loop's end: the run over, or the program ended and to be started again.
enum LoopEnd : int { RunOver = 0, StartAgain = 1 };

struct Options {
    quint64 seed = 1;
    int events = 2000;
    bool child = false;
    QString inject;  // crash, hang or box
    int injectAt = -1;
};

bool parse(const QStringList& args, Options* o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == u"--seed")
            o->seed = next.toULongLong(&ok), ++i;
        else if (a == u"--events")
            o->events = next.toInt(&ok), ++i;
        else if (a == u"--child")
            o->child = true;
        else if (a == u"--inject") {
            o->inject = next.section(u':', 0, 0);
            o->injectAt = next.section(u':', 1).toInt(&ok);
            ok = ok && (o->inject == u"crash" || o->inject == u"hang" || o->inject == u"box");
            ++i;
        } else
            ok = false;
        if (!ok || o->events < 0)
            return false;
    }
    return true;
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString oneLine(QString text) { return text.replace(u'\n', u' ').replace(u'\r', u' '); }

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("-");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// ---- the child: the input -------------------------------------------------------------------

const Qt::Key kKeys[] = {
    Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Backspace,
    Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
    Qt::Key_End, Qt::Key_Space,
};

class Monkey : public QObject {
public:
    Monkey(const Options& o, day::Driver& driver) : o_(o), random_(o.seed), driver_(driver)
    {
        qApp->installEventFilter(this);
        lastTurn_ = now();
        connect(&heartbeat_, &QTimer::timeout, this, [this] { lastTurn_ = now(); });
        heartbeat_.start(100);
        watchdog_ = std::thread([this] { watch(); });
    }
    ~Monkey() override
    {
        stop_ = true;
        watchdog_.join();
        qApp->removeEventFilter(this);
    }

    void start()
    {
        ending_ = false;
        QTimer::singleShot(0, this, [this] { step(); });
    }
    int internalBoxes() const { return internal_; }
    int boxes() const { return boxes_; }
    qsizetype windowsSeen() const { return windows_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // the screens of the main window count as windows seen
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget())
            w = sub->widget();
        else if (!w->isWindow() || qobject_cast<QMenu*>(w))
            return false;
        if (w->isWindow() && (w->isModal() || w->windowModality() != Qt::NonModal)) {
            modals_.removeAll(w);
            modals_ << w;
        }
        const QString name = nameOf(w);
        if (!windows_.contains(name)) {
            windows_.insert(name);
            say(QStringLiteral("window %1 [%2]").arg(name, oneLine(w->windowTitle())));
        }
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            ++boxes_;
            const bool internal = monkey::isInternalError(box->text()) || monkey::isInternalError(box->informativeText());
            internal_ += internal ? 1 : 0;
            say(QStringLiteral("%1 %2").arg(internal ? QStringLiteral("INTERNAL-BOX") : QStringLiteral("box"),
                                            oneLine(box->text())));
        }
        return false;
    }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void watch()
    {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (now() - lastTurn_ > kHangSeconds * 1000) {
                say(QStringLiteral("HANG no turn of the event loop for %1 s, at event %2").arg(kHangSeconds).arg(done_.load()));
                std::_Exit(Hung);
            }
        }
    }

    int below(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(random_)); }

    // The window that takes the input: an open menu, a modal window, the active window. Input
    // here is delivered to widgets directly, past the desktop's blocking, so a modal window
    // still shown holds it also while none is active (between a box's close and its return).
    QWidget* target()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        modals_.removeAll(nullptr);
        for (qsizetype i = modals_.size() - 1; i >= 0; --i)
            if (modals_[i]->isVisible())
                return modals_[i];
        if (QWidget* active = QApplication::activeWindow())
            return active;
        return frmMain::instance();
    }

    void step()
    {
        if (ending_)
            return;
        if (done_ >= o_.events) {
            finish(RunOver);
            return;
        }
        const int n = ++done_;
        // the next event comes from the loop that runs then: a modal window's own, when this
        // event opens one
        QTimer::singleShot(1, this, [this] { step(); });
        if (n == o_.injectAt)
            inject();
        QWidget* window = target();
        if (!window || !window->isVisible()) {
            say(QStringLiteral("#%1 no window shown: the program started again").arg(n));
            finish(StartAgain);
            return;
        }
        if (!QApplication::activePopupWidget() && QApplication::activeWindow() != window)
            window->activateWindow();
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->text().contains(QStringLiteral("退出"))) {
            for (QAbstractButton* b : box->buttons())
                if (box->standardButton(b) == QMessageBox::No || b->text().remove(u'&') == QStringLiteral("否")) {
                    say(QStringLiteral("#%1 answer 否 in %2").arg(n).arg(oneLine(box->text())));
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        }
        const int kind = below(100);
        if (kind < 40)
            click(n, window, Qt::LeftButton, false);
        else if (kind < 48)
            click(n, window, Qt::LeftButton, true);
        else if (kind < 52)
            click(n, window, Qt::RightButton, false);
        else if (kind < 98)
            key(n, window);
        else
            close(n, window);
        // the end of the program is recorded in place of happening; as a person would, the
        // program is then started again
        if (!ending_ && !driver_.session().endRequests().isEmpty()) {
            say(QStringLiteral("#%1 the program ended: started again").arg(n));
            finish(StartAgain);
        }
    }

    // Where a hand would click: mostly on what takes clicks (buttons, tabs, entries of menus,
    // lists and grids, boxes), else anywhere on a visible widget.
    static bool takesClicks(const QWidget* w)
    {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QTabBar*>(w) ||
               qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               (w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) &&
                static_cast<const QAbstractScrollArea*>(w->parentWidget())->viewport() == w);
    }

    QPoint pointIn(QWidget* w)
    {
        QList<QRect> places;
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (QAction* a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    places << menu->actionGeometry(a);
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    places << bar->actionGeometry(a);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                places << tabs->tabRect(i);
        }
        places.removeIf([w](const QRect& r) { return !r.intersects(w->rect()); });
        if (!places.isEmpty() && below(4))
            return places[below(int(places.size()))].center();
        return {below(w->width()), below(w->height())};
    }

    void click(int n, QWidget* window, Qt::MouseButton button, bool twice)
    {
        QList<QWidget*> shown{window}, clickable;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && !w->isWindow() && w->window() == window && !w->rect().isEmpty()) {
                shown << w;
                if (takesClicks(w))
                    clickable << w;
            }
        if (takesClicks(window))
            clickable << window;
        const QList<QWidget*>& from = !clickable.isEmpty() && below(4) ? clickable : shown;
        QWidget* picked = from[below(int(from.size()))];
        const QPoint at = pointIn(picked);
        QWidget* hit = picked->childAt(at);
        QWidget* receiver = hit ? hit : picked;
        const QPoint p = hit ? hit->mapFrom(picked, at) : at;
        say(QStringLiteral("#%1 %2 %3 %4/%5 at %6,%7")
                .arg(n)
                .arg(twice ? QStringLiteral("double-click") : button == Qt::RightButton ? QStringLiteral("right-click")
                                                                                        : QStringLiteral("click"),
                     nameOf(window), nameOf(picked), nameOf(receiver))
                .arg(p.x())
                .arg(p.y()));
        QPointer<QWidget> alive(receiver);
        if (twice) {
            // the second click of a hand comes after the event loop turned: what the first
            // closed is gone by then
            QTest::mouseClick(receiver, button, {}, p);
            QTimer::singleShot(0, this, [alive, button, p] {
                if (alive)
                    QTest::mouseDClick(alive, button, {}, p);
                if (alive)
                    QTest::mouseRelease(alive, button, {}, p);
            });
        } else {
            QTest::mousePress(receiver, button, {}, p);
            if (alive)
                QTest::mouseRelease(receiver, button, {}, p);
            if (alive && button == Qt::RightButton) {
                QContextMenuEvent menu(QContextMenuEvent::Mouse, p, receiver->mapToGlobal(p));
                QApplication::sendEvent(receiver, &menu);
            }
        }
    }

    void key(int n, QWidget* window)
    {
        // the keyboard goes to the focus widget of the window that takes the input; with a menu
        // open, to the menu, as the desktop delivers it
        QWidget* to = QApplication::focusWidget();
        if (!to || to->window() != window)
            to = window;
        const int kind = below(100);
        Qt::Key k;
        Qt::KeyboardModifiers mods;
        if (kind < 35)
            k = Qt::Key(Qt::Key_A + below(26));
        else if (kind < 55)
            k = Qt::Key(Qt::Key_0 + below(10));
        else if (kind < 85)
            k = kKeys[below(int(std::size(kKeys)))];
        else if (kind < 93)
            k = Qt::Key(Qt::Key_F1 + below(12));
        else {
            k = Qt::Key(Qt::Key_A + below(26));
            mods = below(2) ? Qt::ControlModifier : Qt::AltModifier;
        }
        say(QStringLiteral("#%1 key %2 to %3/%4").arg(n).arg(QKeySequence(int(k) | int(mods)).toString(), nameOf(window), nameOf(to)));
        if (k >= Qt::Key_A && k <= Qt::Key_Z && !mods)
            QTest::keyClick(to, char('a' + (k - Qt::Key_A)));
        else if (k >= Qt::Key_0 && k <= Qt::Key_9)
            QTest::keyClick(to, char('0' + (k - Qt::Key_0)));
        else
            QTest::keyClick(to, k, mods);
    }

    void close(int n, QWidget* window)
    {
        // the main window's close box would end the run; a person's random clicks rarely reach it
        if (window == frmMain::instance() || QApplication::activePopupWidget()) {
            say(QStringLiteral("#%1 close skipped").arg(n));
            return;
        }
        say(QStringLiteral("#%1 close %2").arg(n).arg(nameOf(window)));
        window->close();
    }

    void inject()
    {
        say(QStringLiteral("injected %1").arg(o_.inject));
        if (o_.inject == u"crash") {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        } else if (o_.inject == u"hang") {
            std::this_thread::sleep_for(std::chrono::seconds(kHangSeconds * 3));
        } else {
            QMessageBox::critical(nullptr, QStringLiteral("Fennrow"), QStringLiteral("Invalid use of Null"));
        }
    }

    // After the last event, or when the program ended: the open menus and modal windows closed,
    // then out of the event loop.
    void finish(LoopEnd end)
    {
        ending_ = true;
        closing_ = 0;
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, this, [this, closer, end] {
            QWidget* open = QApplication::activePopupWidget();
            if (!open)
                open = QApplication::activeModalWidget();
            if (!open || ++closing_ > 200) {
                closer->stop();
                closer->deleteLater();
                if (open)
                    say(QStringLiteral("left open: %1").arg(nameOf(open)));
                QCoreApplication::exit(end);
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(open); box && box->escapeButton())
                box->escapeButton()->click();
            else if (auto* dialog = qobject_cast<QDialog*>(open))
                dialog->reject();
            else
                open->close();
        });
        closer->start(20);
    }

    Options o_;
    std::mt19937_64 random_;
    day::Driver& driver_;
    std::atomic<int> done_{0};
    int closing_ = 0;
    bool ending_ = false;
    int boxes_ = 0;
    int internal_ = 0;
    QSet<QString> windows_;
    QList<QPointer<QWidget>> modals_;  // in the order shown
    QTimer heartbeat_;
    std::atomic<qint64> lastTurn_{0};
    std::atomic<bool> stop_{false};
    std::thread watchdog_;
};

// A crash's stack on stderr, whose end the parent prints: the failing seed can be read without
// a debugger. Then the signal's own end, which the parent sees as the crash.
void printStackOnCrash()
{
#if __has_include(<execinfo.h>)
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, [](int caught) {
            void* frames[64];
            const int n = backtrace(frames, 64);
            backtrace_symbols_fd(frames, n, STDERR_FILENO);
            std::signal(caught, SIG_DFL);
            std::raise(caught);
        });
#endif
}

int runChild(int argc, char** argv, const Options& o)
{
    printStackOnCrash();
    platform::testing::isolateHome();
    day::Driver::useDeskScreen(platform::testing::homeDir());
    QApplication app(argc, argv);
    day::Driver driver([](const QString& what) { say(QStringLiteral("driver: ") + oneLine(what)); });
    driver.makeHome(QStringLiteral("monkey"));
    const QString data = driver.makeDemoFolder();
    driver.printTo(driver.home() + QStringLiteral("/print.pdf"));
    if (data.isEmpty() || !driver.logIn(QStringLiteral("zhangs"), QStringLiteral("1"))) {
        say(QStringLiteral("the workstation did not start"));
        return NoStart;
    }
    driver.setRoaming(true);
    // random keys may change the doctor's password; the next start logs in with the first one
    const QString byLogin = QStringLiteral(" from hiscomm.dbo.users where login_id = 'zhangs'");
    const QVariant password = driver.query(QStringLiteral("select password") + byLogin);
    int internal = 0;
    {
        Monkey monkey(o, driver);
        for (;;) {
            monkey.start();
            if (app.exec() != StartAgain)
                break;
            driver.setRoaming(false);
            driver.execute(QStringLiteral("update hiscomm.dbo.users set password = %1 where login_id = 'zhangs'")
                               .arg(password.isValid() ? platform::data::textLiteral(password.toString()) : QStringLiteral("null")));
            if (!driver.logIn(QStringLiteral("zhangs"), QStringLiteral("1"))) {
                say(QStringLiteral("the workstation did not start again"));
                return NoStart;
            }
            driver.setRoaming(true);
        }
        internal = monkey.internalBoxes();
        say(QStringLiteral("done: %1 events, %2 boxes (%3 internal), %4 windows seen")
                .arg(o.events)
                .arg(monkey.boxes())
                .arg(internal)
                .arg(monkey.windowsSeen()));
    }
    driver.quit();
    const QStringList damaged = monkey::integrityProblems(data);
    for (const QString& d : damaged)
        say(QStringLiteral("INTEGRITY ") + d);
    return !damaged.isEmpty() ? Damaged : internal ? InternalBox : Sound;
}

// ---- the parent: the judge -----------------------------------------------------------------

int judge(const QString& self, const Options& o)
{
    QTemporaryDir temp;  // the child's temporary files, gone also after a crash
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{QStringLiteral("--child"), QStringLiteral("--seed"), QString::number(o.seed),
                     QStringLiteral("--events"), QString::number(o.events)};
    if (!o.inject.isEmpty())
        args << QStringLiteral("--inject") << QStringLiteral("%1:%2").arg(o.inject).arg(o.injectAt);
    child.start(self, args);
    std::deque<QString> last;
    QStringList verdict;
    QByteArray errors;
    const auto read = [&] {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith(u'#')) {
                last.push_back(line);
                if (last.size() > kShownEvents)
                    last.pop_front();
            } else {
                say(line);
                if (line.startsWith(QStringLiteral("INTERNAL-BOX")) || line.startsWith(QStringLiteral("HANG")) ||
                    line.startsWith(QStringLiteral("INTEGRITY")))
                    verdict << line;
                if (line.startsWith(QStringLiteral("INTERNAL-BOX")) && !last.empty())
                    verdict << QStringLiteral("  after ") + last.back();
            }
        }
        // the offscreen platform's notes on what it cannot do say nothing of the run
        for (const QByteArray& line : child.readAllStandardError().split('\n'))
            if (!line.isEmpty() && !line.contains("This plugin does not support"))
                errors += line + '\n';
        if (errors.size() > 20000)
            errors = errors.right(20000);
    };
    // a run that says nothing for a minute is stuck (waiting for something the input never gives)
    QElapsedTimer quiet;
    quiet.start();
    bool stuck = false;
    while (!child.waitForFinished(200)) {
        if (child.canReadLine())
            quiet.restart();
        read();
        if (quiet.elapsed() > kStuckSeconds * 1000) {
            stuck = true;
            child.kill();
        }
    }
    read();
    const QString rest = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (!rest.isEmpty())
        last.push_back(rest);
    QString failure;
    if (stuck)
        failure = QStringLiteral("stuck: no event for %1 s").arg(kStuckSeconds);
    else if (child.exitStatus() == QProcess::CrashExit)
        failure = QStringLiteral("crash");
    else if (child.exitCode() != Sound)
        failure = QStringLiteral("exit code %1").arg(child.exitCode());
    if (failure.isEmpty()) {
        say(QStringLiteral("seed %1: sound").arg(o.seed));
        return 0;
    }
    say(QStringLiteral("FAILED seed %1, %2 events: %3").arg(o.seed).arg(o.events).arg(failure));
    for (const QString& v : verdict)
        say(QStringLiteral("  ") + v);
    say(QStringLiteral("last %1 events:").arg(last.size()));
    for (const QString& e : last)
        say(QStringLiteral("  ") + e);
    say(QStringLiteral("its error output ends:\n") + QString::fromLocal8Bit(errors.right(3000)));
    say(QStringLiteral("replay: monkey --seed %1 --events %2").arg(o.seed).arg(o.events));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Options o;
    if (!parse(args, &o)) {
        std::fprintf(stderr, "usage: monkey --seed N --events M [--inject crash|hang|box:K]\n");
        return 2;
    }
    if (o.child)
        return runChild(argc, argv, o);
    QCoreApplication app(argc, argv);
    return judge(QCoreApplication::applicationFilePath(), o);
}
