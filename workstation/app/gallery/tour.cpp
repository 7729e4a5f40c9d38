/*
 * Walks the workstation's windows on demo data and hands each to a visitor callback as a Shot, in
 * its first state and, where one can be made, a filled one. prepareDemo() readies the database;
 * start() then signs in, keeps the main frame and registers the visit in visitNo_ that later
 * filled states use. Modal dialogs block their opener, so an answer is queued in session_ before
 * the call that opens one, and the visiting happens inside that answer. Message boxes raised on
 * the way are recorded in session_ and rebuilt for the visitor afterwards.
 */
#include "workstation/app/gallery/tour.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/twips.h"
#include "platform/seams/frames.h"
#include "platform/seams/seams.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/shell/forms.h"
#include "workstation/data/cardaccount.h"
#include "workstation/data/registration.h"
#include "workstation/shell/frmlogin.h"
#include "workstation/shell/frmmain.h"
#include "workstation/shell/startup.h"
#include "platform/desktop/actionbar.h"
#include "platform/desktop/grid.h"
#include "platform/automation/classstore.h"
#include "platform/automation/variant.h"
#include "platform/data/recordset.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/data/druglookup.h"
#include "workstation/data/priceitems.h"
#include "workstation/records/mergefield.h"
#include "workstation/registration/frmaddunit.h"
#include "workstation/registration/frminregistcard.h"
#include "workstation/registration/frmmzpatientquery.h"
#include "workstation/shell/frmalarm.h"
#include "workstation/shell/frmchangepw.h"
#include "workstation/shell/frmchklogin.h"
#include "workstation/shell/frmcode.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/shell/frmwait.h"
#include "workstation/shell/lookups.h"
#include "workstation/shell/medicalrecordprint.h"
#include "workstation/shell/modwjz.h"
#include "workstation/shell/reportmachine.h"
#include "workstation/statistics/frmchargede.h"
#include "workstation/statistics/frmtotaldeptdoctordetail.h"
#include "workstation/followup/frmqrysfjl.h"
#include "workstation/followup/frmqrytj.h"
#include "workstation/followup/frmsf.h"
#include "workstation/queue/frmcflist.h"
#include "workstation/queue/frmhistory.h"
#include "workstation/queue/frmvisited.h"
#include "workstation/queue/frmvisiting.h"
#include "workstation/statistics/frmreceiptquery.h"
#include "workstation/statistics/frmtotaldeptdoctor.h"
#include "workstation/statistics/frmtotalwork.h"
#include "workstation/statistics/frmwjzsd.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QMetaMethod>
#include <QTimer>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace seams = platform::seams;
using platform::desktop::Grid;
using Consultation::Screen;

namespace gallery {

namespace {

using Kind = Forms::Kind;
// The three ways visitWindow opens a form: inside the frame's client area, as a window of its own,
// or modal, where the open call does not return until the dialog has been answered. All ask for a
// new instance, so a form left from an earlier visit is not taken up again.
constexpr Kind kChild{Forms::Instance::New, Forms::Placement::Child, Forms::Showing::Modeless};
constexpr Kind kSeparate{Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modeless};
constexpr Kind kModal{Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal};

// The windows the frame's commands open as windows of their own; the other forms that are
// not dialogs open inside the frame.
const QStringList kSeparateWindows = {
    QStringLiteral("frmPhamsheet"), QStringLiteral("frmsetsheet"), QStringLiteral("FrmTnbSf"),
    QStringLiteral("FrmGxySf"),     QStringLiteral("FrmPrtGxySf"), QStringLiteral("FrmPrtTnbSf"),
    QStringLiteral("FrmQrySfjl"),   QStringLiteral("FrmQryTj"),
};

// The patient the tour makes at the desk and registers for the filled states: a long name and
// a card number of 12 digits.
const QString kDemoCard = QStringLiteral("320581000001");
const QString kDemoName = QStringLiteral("欧阳慕容晓明远航");

// The grids whose caption row stays empty by design.
const QStringList kGridsWithoutCaptions = {QStringLiteral("vsFFeeDisp")};
// Child windows that place themselves at the client area's top left as they load.
const QStringList kAtTopLeft = {QStringLiteral("frmTotalWork"), QStringLiteral("frmTotalDeptDoctor")};

// Returns an empty string on success, otherwise the command line with its error output, which
// prepareDemo passes on as its own result. A program still running after 120000 ms, two minutes,
// counts as failed. The exit status is tested before the exit code because the code means nothing
// after a crash.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 %2: %3%4").arg(program, args.join(u' '), QString::fromLocal8Bit(p.readAllStandardError()),
                                                 p.errorString());
    return {};
}

// Input as a person gives it, sent to the widget: a key pressed and let go, text typed key by
// key (letters and digits), a double click.
void press(QWidget* w, int key, const QString& text = {})
{
    // sendEvent delivers synchronously, so the events can live on the stack and their handlers
    // have run by the time this returns. When the key opens a modal dialog, the first sendEvent
    // comes back after that dialog has closed, and the release follows then; the widget has to
    // outlive the press.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &up);
}

// For letters and digits the upper-case character code equals Qt's key code: 'a' becomes 65, which
// is Qt::Key_A, while the event's text keeps the 'a' as given. Other characters have no such
// match, so the text must stay within letters and digits.
void type(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        press(w, c.toUpper().unicode(), QString(c));
}

// Sends the four events Qt delivers for a real double click: press, release, double click,
// release. The second press is replaced by the double-click event, and handlers that count on the
// first press for selection still see it.
void doubleClick(QWidget* w, QPoint at)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                 QEvent::MouseButtonRelease}) {
        // On a release the held buttons are reported as none, as Qt does once the button is up;
        // the button that caused the event stays the left one in all four.
        const bool down = t != QEvent::MouseButtonRelease;
        QMouseEvent e(t, QPointF(at), global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

// A row past the end is ignored, so callers may ask for row 1 of a list that holds nothing but its
// caption row. The cell is scrolled into view first, since the centre of a cell outside the
// viewport would not be a point a click could hit. Item views take mouse events on their viewport,
// not on the view itself.
void doubleClickCell(Grid* grid, int row, int col)
{
    if (row >= grid->rows())
        return;
    grid->scrollTo(grid->model()->index(row, col));
    doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, col)).center());
}

// A combo box's entry chosen as from its list; false when it has none of that text.
bool choose(QComboBox* box, const QString& text)
{
    const int i = box ? box->findText(text) : -1;
    if (i < 0)
        return false;
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand. Handlers on activated thus run even when the entry was already the
    // current one.
    box->setCurrentIndex(i);
    emit box->activated(i);
    return true;
}

// Turns up each work tab of the consultation screen as a click on it does, calling back with
// the page's name, and turns back the tab that was up.
void eachWorkTab(Screen* cf, QWidget* form, const std::function<void(const QString&)>& up)
{
    // The page names are matched to the tabs by position, so their order must follow
    // Screen::TabIndex. The loop ends at the shorter of the two: a tab beyond the eighth has no
    // name here and is not turned up. Hidden or disabled tabs are passed over but still use up
    // their name.
    auto* tabs = form->findChild<QTabBar*>(QStringLiteral("TabStrWork"));
    if (!tabs)
        return;
    static const char* const names[] = {"record",      "treatment",  "prescription", "history", "history-treatment",
                                        "examination", "laboratory", "insurance"};
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count() && i < int(std::size(names)); ++i)
        if (tabs->isTabVisible(i) && tabs->isTabEnabled(i)) {
            // The events are run before the callback so that the page has been laid out and
            // painted by the time it is looked at.
            cf->ShowTab(Screen::TabIndex(i));
            QCoreApplication::processEvents();
            up(QLatin1String(names[i]));
        }
    cf->ShowTab(Screen::TabIndex(current));
    QCoreApplication::processEvents();
}

// The drug grid's columns the doctor types into.
constexpr int kDrugName = 3, kDrugDose = 6, kDrugDays = 10;

// Carries out pending deferred deletions now. Qt holds a deferred delete back from a processEvents
// call made at the loop level it was posted from, so those events are sent explicitly. Destructors
// and handlers can post further deletions, hence three rounds rather than one.
void deleteLater()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace

namespace {
// Reads the protected connection count of any object.
struct Receivers : QObject {
    // QObject::receivers is protected, but naming it through a derived class is allowed and gives
    // a pointer to a QObject member, which can then be called on an object of another class. No
    // Receivers object is ever made.
    static int of(const QObject* o, const char* signal) { return (o->*(&Receivers::receivers))(signal); }
};

// Sums the receivers of each signal of the object, inherited ones included because the index
// starts at 0. It counts what is connected to the object's signals, not the connections that end
// in its slots.
int connectionsTo(const QObject* o)
{
    int n = 0;
    const QMetaObject* meta = o->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        // receivers() wants the signature as the SIGNAL macro writes it, with the digit 2 in
        // front: destroyed(QObject*) is asked for as 2destroyed(QObject*).
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal)
            n += Receivers::of(o, QByteArray("2" + m.methodSignature()).constData());
    }
    return n;
}
}  // namespace

// Takes a census of live objects, so that two calls can be compared. Timers are found below the
// application object and below the top-level widgets; one without a parent is not seen.
// Connections cover the application object and, when a frame is given, the frame, its client area
// and its action bar, so figures taken with and without a frame do not compare.
Counts counts(const frmMain* frame)
{
    Counts c;
    c.widgets = int(QApplication::allWidgets().size());
    c.windows = int(QApplication::topLevelWidgets().size());
    c.timers = int(qApp->findChildren<QTimer*>().size());
    for (QWidget* w : QApplication::topLevelWidgets())
        c.timers += int(w->findChildren<QTimer*>().size());
    c.connections = connectionsTo(qApp);
    if (frame) {
        c.connections += connectionsTo(frame) + connectionsTo(frame->mdiArea);
        if (frame->actBar)
            c.connections += connectionsTo(frame->actBar);
    }
    return c;
}

QString describe(const Counts& c)
{
    return QStringLiteral("%1 widgets, %2 windows, %3 timers, %4 connections").arg(c.widgets).arg(c.windows).arg(c.timers).arg(c.connections);
}

// Returns an empty string when the demo is ready, otherwise the text of the step that failed. The
// data folder is made once, when it holds no hiscomm.db yet; the prepare step runs on each call,
// also over an existing folder.
QString prepareDemo(const QString& binDir)
{
    const QString home = QDir::homePath();
    const QString odbc = home + QStringLiteral("/odbc");
    QDir().mkpath(odbc);
    for (const char* name : {"odbc.ini", "odbcinst.ini", "user.ini"}) {
        // Opening for writing creates the file empty but would also truncate one that is there, so
        // existing settings are left alone.
        QFile f(odbc + u'/' + QLatin1String(name));
        if (!f.exists())
            (void)f.open(QIODevice::WriteOnly);
    }
    // Points the ODBC driver manager at the files just made rather than at the machine's own. This
    // has to precede the two programs run below, because they inherit the environment of this
    // process.
    qputenv("ODBCSYSINI", odbc.toLocal8Bit());
    qputenv("ODBCINI", (odbc + QStringLiteral("/user.ini")).toLocal8Bit());

    const QString folder = platform::data::defaultDataFolder();
    if (!QFileInfo::exists(folder + QStringLiteral("/hiscomm.db")))
        if (QString e = run(binDir + QStringLiteral("/fnschema"), {QStringLiteral("init"), folder, QStringLiteral("--demo")}); !e.isEmpty())
            return e;
    return run(binDir + QStringLiteral("/fndemo"), {QStringLiteral("prepare"), folder});
}

// Cancel is the answer for message boxes that have no answer of their own, so a window that asks
// something while being visited does not hold up the tour.
Tour::Tour() { session_.setDefaultMessageAnswer(seams::vbCancel); }

// Other visible windows are closed while the frame they may lean on still exists, then the frame
// goes, then the deletions that closing posted are carried out. The screen metrics are reset last,
// when these windows can no longer ask for them. Deleting is harmless if start() never got a
// frame, as the pointer is then null.
Tour::~Tour()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != frame_ && w->isVisible())
            w->close();
    delete frame_.data();
    deleteLater();
    platform::desktop::setScreenMetrics(std::nullopt);
}

frmMain* Tour::frame() const { return frame_.data(); }

// Two passes, because handling the first batch of events can post more, such as the layout and
// paint requests that follow a resize. Callers settle before they hand a window to the visitor or
// stop a clock.
void Tour::settle() const
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Puts together the record for one state of a window; nothing is pictured here. `form` is the
// window itself and `picture` the widget to be shown for it, which for a child form is the whole
// frame. Callers add the answered boxes and the work tabs themselves.
Shot Tour::shot(const QString& name, const QString& state, QWidget* form, QWidget* picture, double ms) const
{
    Shot s;
    s.window = name;
    s.state = state;
    s.size = size_;
    s.form = form;
    s.picture = picture;
    s.openMs = ms;
    s.className = form ? classOf(form) : QString();
    // The expected screen begins at 0,0 with the current size, the same rectangle that setSize
    // gives the frame and fillScreen a maximised window. The role is tested first below, so a form
    // with a role may stand anywhere even if it is also listed in kAtTopLeft.
    s.expectation.screen = QRect(QPoint(0, 0), size_);
    s.expectation.gridsWithoutCaptions = kGridsWithoutCaptions;
    // A window with a role is laid out by the frame; the others open centred.
    s.expectation.placement = !Forms::tagOf(form).isEmpty() ? Placement::Anywhere
                              : kAtTopLeft.contains(name)    ? Placement::AtPosition
                                                             : Placement::Centred;
    return s;
}

// Signs in, finds or makes the demo patient and registers a visit. Returns false when no frame
// came up or no visit number was given; on the first of these the patient is not touched.
bool Tour::start(QSize size, const Visitor& visit)
{
    size_ = size;
    // There is no frame yet, so this call sets nothing but the screen metrics, which the login
    // dialog and the frame can then find as they open. The call at the end fits the frame itself.
    setSize(size);
    // Queued before Maint::Main because the login runs modally inside it. The visitor is captured
    // by value, so the queued answer does not depend on the caller's reference. A dialog other
    // than the login is rejected.
    session_.answerModal([this, visit](QDialog* dialog) {
        auto* login = qobject_cast<frmLogin*>(dialog);
        if (!login)
            return int(QDialog::Rejected);
        settle();
        visit(shot(QStringLiteral("frmLogin"), QStringLiteral("first"), login, login, 0));
        // Goes through the departments until the wanted login turns up in cboLoginId, looking
        // again after each change. If no department lists it, the last one stays selected.
        for (int i = 0; i < login->cboDept->count() && login->cboLoginId->findText(QStringLiteral("zhangs")) < 0; ++i)
            login->cboDept->setCurrentIndex(i);
        // The position found in cboLoginId is used as the index into cboName, so the two boxes
        // must run in the same order. A login that was not found gives -1, which becomes the first
        // entry.
        login->cboName->setCurrentIndex(std::max(0, int(login->cboLoginId->findText(QStringLiteral("zhangs")))));
        login->txtPwd->setText(QStringLiteral("1"));
        login->ChkJzMM->setChecked(false);
        login->cmdOK->click();
        // The dialog's own OK flag, set or not by the click, decides the result, so a refused
        // sign-in ends as a rejection and not as a success.
        return login->OK ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    Maint::Main();
    frame_ = frmMain::instance();
    if (!frame_)
        return false;
    // The tour's patient, made once, registered at the desk for the filled states.
    const auto person = [] {
        // Finds the patient by card number and gives an empty string for both a failed query and
        // no row. This look-up is what keeps a second start on the same data from adding the
        // patient again.
        const auto rs = fennrow_core::RequireConnection()->execute(
            QStringLiteral("select personno from outpadm.dbo.outp_patient_master where hcard_no = ") +
            platform::data::textLiteral(kDemoCard));
        return rs->isOpen() && !rs->eof() ? rs->value(0).toString().trimmed() : QString();
    };
    QString patient = person();
    if (patient.isEmpty()) {
        // Add's return value serves as the patient's number from here on. If it is empty, the
        // index row below is left out, since there would be no patient for it to belong to.
        patient = ClsOutPat().Add(kDemoCard, QString(), QStringLiteral("110101198005010017"), QStringLiteral("1"), QString(),
                                  kDemoName, QStringLiteral("自费"), QStringLiteral("男"), QStringLiteral("1980-05-01"),
                                  QStringLiteral("汉族"), QStringLiteral("示范公司"), QStringLiteral("13800138000"), QString(),
                                  QStringLiteral("示范市健康路1号"), QStringLiteral("0"), QStringLiteral("500"),
                                  QStringLiteral("500"), QStringLiteral("zhangs"), QString(), QStringLiteral("磁卡"), QString(),
                                  QStringLiteral("正常"), QStringLiteral("OYMRXMYH"));
        // The records office's index row, as the demo's patients have it.
        if (!patient.isEmpty())
            fennrow_core::RequireConnection()->executeBound(
                QStringLiteral("insert into medrec.patient_master (patient_id, name, Name_phonetic, sex, Birth_date, "
                               "nation, identity_name, charge_type, unit, home_address, home_phone, card_no) values "
                               "(?, ?, 'OYMRXMYH', '男', '1980-05-01 00:00:00', '维吾尔族', '一般人员', '自费', "
                               "'示范市第一机械制造有限公司', '示范市健康路128号3栋2单元1501室', '13800138000', ?)"),
                {patient, kDemoName, kDemoCard});
    }
    // Runs on each start, also for a patient who was already there, so each tour has a visit of
    // its own to write into and does not reopen one saved earlier.
    visitNo_ = ClsClinic().InsertClinicMaster(patient, kDemoName, QStringLiteral("男"), QStringLiteral("46岁"),
                                              QStringLiteral("自费"), QString(), kDemoCard, kDemoCard,
                                              QStringLiteral("普通号"));
    setSize(size);
    return !visitNo_.isEmpty();
}

// Sets the size the tour pretends the screen has and, once there is a frame, makes the frame fill
// it. It may be called again between visits to see the windows at another size.
void Tour::setSize(QSize size)
{
    using namespace platform::desktop;
    size_ = size;
    // The metrics are kept in twips, 1440 to the inch: at 96 dots per inch a pixel is 15 twips, so
    // a width of 1024 pixels becomes 15360.
    setScreenMetrics(ScreenMetrics{pixelsToTwipsX(size.width()), pixelsToTwipsY(size.height()), 0});
    if (frame_) {
        // The window is taken out of any maximised state first, so that the geometry read and set
        // below is that of a normal window.
        frame_->showNormal();
        // The whole window, its frame included, fills the screen.
        const QMargins frame(frame_->geometry().left() - frame_->frameGeometry().left(),
                             frame_->geometry().top() - frame_->frameGeometry().top(),
                             frame_->frameGeometry().right() - frame_->geometry().right(),
                             frame_->frameGeometry().bottom() - frame_->geometry().bottom());
        // setGeometry places the area inside the window frame, so the frame's widths are taken off
        // first. With 4 pixels left, right and below and 30 above, a 1024 by 768 screen gives an
        // inner rectangle at 4,30 of 1016 by 734.
        frame_->setGeometry(QRect(QPoint(0, 0), size).marginsRemoved(frame));
        settle();
    }
}

QStringList Tour::windowNames() { return Forms::registeredNames(); }

// The frame has been open since start(), so there is no opening to time and 0 ms is reported.
void Tour::visitMainWindow(const Visitor& visit)
{
    settle();
    visit(shot(QStringLiteral("frmMain"), QStringLiteral("first"), frame_, frame_, 0));
}

// Rebuilds the message boxes recorded from index `from` on and visits each one. Callers note the
// length of the record before they open a window and pass it here, so that a box is shown with the
// window that raised it.
void Tour::visitAnsweredBoxes(const QString& name, qsizetype from, const Visitor& visit)
{
    // mid() makes a separate list, so messages recorded while these boxes are being visited do not
    // change what the loop runs over.
    const QList<seams::MessageRecord> answered = session_.messages().mid(from);
    for (const seams::MessageRecord& m : answered) {
        auto box = seams::makeMessageBox(frame_, m.icon, m.title, m.text, m.buttons, m.defaultButton);
        // The boxes of one window share a name made from the window's, such as frmHistory:box for
        // those raised by frmHistory.
        box->setObjectName(name + QStringLiteral(":box"));
        box->show();
        settle();
        Shot s = shot(box->objectName(), QStringLiteral("box"), box.get(), box.get(), 0);
        s.boxes = {m};
        visit(s);
        box->close();
    }
    deleteLater();
}

// Visits one registered form and returns whether it opened. Dialogs are visited from inside a
// queued answer and have a first state only; other forms are opened, visited, filled and visited
// again, then taken down. In both cases the message boxes raised on the way come last.
bool Tour::visitWindow(const QString& name, const Visitor& visit)
{
    // A throwaway instance tells whether the form is a dialog, which must be known before opening
    // because a dialog needs its answer queued first. A null result casts to null and so follows
    // the path for plain forms.
    QWidget* probe = Forms::create(name);
    const bool dialog = qobject_cast<QDialog*>(probe);
    delete probe;
    deleteLater();

    // Noted after the probe is gone, so boxes raised by merely making the form are not put down to
    // its opening.
    const qsizetype boxesBefore = session_.messages().size();
    const auto answeredSince = [&] { return session_.messages().mid(boxesBefore); };
    QElapsedTimer clock;
    if (dialog) {
        // A dialog that never comes leaves its answer queued: it then rejects whatever
        // dialog comes next without visiting it.
        auto opened = std::make_shared<bool>(false);
        // Both flags are shared and captured by value because the queued answer can outlive this
        // call. The other captures are references to locals, so the answer has to look at
        // `waiting` before it touches them.
        auto waiting = std::make_shared<bool>(true);
        session_.answerModal([&, opened, waiting](QDialog* d) {
            if (!*waiting)
                return int(QDialog::Rejected);
            settle();
            // The clock starts just before the open call and is read after settling, so the time
            // covers making, loading and first painting, but not the probe or the visitor's own
            // work.
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (d->windowState() & Qt::WindowMaximized)
                fillScreen(d);
            Shot s = shot(name, QStringLiteral("first"), d, d, ms);
            s.boxes = answeredSince();
            visit(s);
            *opened = true;
            return int(QDialog::Rejected);
        });
        clock.start();
        // Returns once the answer above has rejected the dialog. By then the visit is over and
        // `opened` tells whether it took place.
        Forms::open(name, kModal, frame_->mdiArea);
        *waiting = false;
        deleteLater();
        visitAnsweredBoxes(name, boxesBefore, visit);
        return *opened;
    }
    const bool separate = kSeparateWindows.contains(name);
    clock.start();
    QPointer<QWidget> form;
    if (name == u"frmCF" || name == u"frmWork") {
        // The doctor's command opens the queue and the consultation screen side by side, the
        // shortcut bar put away.
        frame_->actBar_ToolClick(QStringLiteral("tbDoctor"));
        // The command opens both windows at once as shared instances, so the one asked for is
        // looked up afterwards instead of being opened by name.
        form = Forms::sharedInstance(name);
    } else if (name == u"frmCFList") {
        // Its command hands it the client area's size.
        frame_->actBar_ToolClick(QStringLiteral("tbPrescQuery"));
        form = Forms::sharedInstance(name);
    } else
        form = Forms::open(name, separate ? kSeparate : kChild, frame_->mdiArea);
    settle();
    // Applies to a window of its own; a form maximised within the client area is not a window in
    // Qt's sense and is left to the frame.
    if (form && form->isWindow() && (form->windowState() & Qt::WindowMaximized))
        fillScreen(form);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // No form means no Shot, but the boxes raised in the attempt are still visited, since they may
    // be what the user would see instead.
    if (!form) {
        visitAnsweredBoxes(name, boxesBefore, visit);
        return false;
    }
    // A child form is pictured together with the frame around it, a separate window by itself.
    QWidget* picture = separate ? form.data() : static_cast<QWidget*>(frame_);
    Shot first = shot(name, QStringLiteral("first"), form, picture, ms);
    first.boxes = answeredSince();
    visit(first);
    // Counted anew so that the filled state carries the boxes raised by filling alone; those from
    // opening are already with the first state.
    const qsizetype boxesBeforeFill = session_.messages().size();
    if (double fillMs = 0; fill(name, form, fillMs)) {
        settle();
        // The pointer is guarded and turns null if filling made the form close and delete itself;
        // there is then no filled state to show.
        if (form) {
            Shot filled = shot(name, QStringLiteral("filled"), form, picture, fillMs);
            filled.boxes = session_.messages().mid(boxesBeforeFill);
            // The tabs are turned up on demand, when the visitor calls `pages`. That has to happen
            // during the visit, because the screen is closed and deleted straight after it.
            if (Screen* cf = Consultation::screenPort(form))
                filled.pages = [cf, form](const std::function<void(const QString&)>& up) { eachWorkTab(cf, form, up); };
            visit(filled);
        }
    }
    if (name == u"frmCF" || name == u"frmWork") {
        // The two were opened together, so both are closed whichever was asked for; leaving one
        // would change the scene for the next window.
        for (const char* both : {"frmCF", "frmWork"})
            if (QWidget* w = Forms::sharedInstance(QLatin1String(both)))
                w->close();
        frame_->ShowList();
    } else if (form)
        form->close();
    // Closing may have posted the form's deletion, so that is carried out first. If the form is
    // still there it is deleted outright; otherwise the guarded pointer is null and the delete
    // does nothing. The second flush takes what the destructor posted.
    deleteLater();
    delete form.data();
    deleteLater();
    // Counts from before the opening, so boxes raised by filling and by closing are included as
    // well.
    visitAnsweredBoxes(name, boxesBefore, visit);
    return true;
}

// A maximised window of its own fills the screen, as a window manager shows it.
void Tour::fillScreen(QWidget* window) const
{
    // The difference between the outer and inner rectangles is the window frame's width on each
    // side; without a frame all four are 0 and the window gets the full size. The window must
    // already be shown, as its frame is not known before that.
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    window->setGeometry(QRect(QPoint(0, 0), size_).marginsRemoved(margins));
    settle();
}

// Brings a form into its filled state and returns false when it has none. `ms` receives the time
// the form took to load, added up in laps; what the tour itself types into the consultation screen
// is left out of it.
bool Tour::fill(const QString& name, QWidget* form, double& ms)
{
    QElapsedTimer clock;
    clock.start();
    ms = 0;
    const auto lap = [&] {
        settle();
        // Adds the time since the clock was last started or restarted. A step to be measured
        // therefore restarts the clock right before it, which also drops whatever unmeasured work
        // came in between.
        ms += double(clock.nsecsElapsed()) / 1e6;
    };
    // Without a visit number the consultation screen has nothing to open, and the case falls
    // through to fillByCommand.
    if (auto* cf = Consultation::screenPort(form); cf && name == u"frmCF" && !visitNo_.isEmpty()) {
        cf->GetVisitPatient(visitNo_, {});
        lap();
        // The visit is written once; a later visit of the screen (at another size) opens it
        // as it was saved.
        if (!visitWritten_) {
            // The writing comes before the history tabs are loaded, so that the saved orders can
            // show up in them. The flag is set even if one of the four stopped early, so a partly
            // written visit is not written a second time.
            fillRecord(form);
            fillPrescription(form);
            fillTreatment(form, true);
            fillRequests(form, true);
            visitWritten_ = true;
        }
        // The order history lists load when their tab is double-clicked, a past order's lines
        // when it is.
        if (auto* tabs = form->findChild<QTabBar*>(QStringLiteral("TabStrWork"))) {
            const std::pair<Screen::TabIndex, const char*> histories[] = {{Screen::TabHisClinic, "vsFcPrMaster"},
                                                                          {Screen::TabHisPresc, "vsFgPrMaster"}};
            for (const auto& [history, orders] : histories) {
                // Each round turns to a history tab untimed, then measures the double click that
                // loads its list together with the opening of the first order in it. The tab's
                // enum value is also its position in the strip, which is why tabRect can take it.
                cf->ShowTab(history);
                clock.restart();
                doubleClick(tabs, tabs->tabRect(history).center());
                if (auto* list = form->findChild<Grid*>(QLatin1String(orders)))
                    doubleClickCell(list, 1, 1);
                lap();
            }
        }
        // The request tabs load their history lists as they are turned to.
        for (const Screen::TabIndex requests : {Screen::TabExam, Screen::TabLab}) {
            clock.restart();
            cf->ShowTab(requests);
            lap();
        }
        // The next orders being written: the saved prescription taken up again, the treatment
        // items and the requests entered once more.
        reusePrescription(form);
        // With `save` false these are typed in but not stored, so the filled state shows orders in
        // progress and repeated visits do not pile up saved ones.
        fillTreatment(form, false);
        fillRequests(form, false);
        return true;
    }
    // The other forms are filled by one query or command, and all of it counts as loading time.
    const bool filled = fillByCommand(form);
    lap();
    return filled;
}

// The consultation screen's record as a doctor writes it: each box typed full.
void Tour::fillRecord(QWidget* screen)
{
    // Pairs of box name and text. A box that the screen does not have is passed over, and text
    // already in a box is replaced, not added to.
    const std::pair<const char*, const char*> record[] = {
        {"txtPatientTalk", "反复头痛伴头晕三天，晨起加重，无恶心呕吐，无视物旋转，无肢体麻木乏力"},
        {"txtXbS", "三天前受凉后出现头痛，呈持续性胀痛，自服感冒药后稍缓解，今晨再次加重来诊"},
        {"txtJws", "高血压病史十年"},
        {"TxtHys", "已婚已育"},
        {"txtGmS", "青霉素过敏"},
        {"txtExamSee", "体温37.2℃，咽部充血，双侧扁桃体无肿大，心肺听诊未闻及异常"},
        {"TxtGxy", "145"},
        {"TxtDxy", "95"},
        {"txtDiagnosis", "急性上呼吸道感染"},
        {"TxtDiag2", "原发性高血压"},
        {"txtJY", "多饮水，注意休息，监测血压，三日后复诊，如有不适随诊"},
    };
    for (const auto& [box, text] : record)
        if (auto* e = screen->findChild<QLineEdit*>(QLatin1String(box)))
            e->setText(QString::fromUtf8(text));
    // A western diagnosis added and typed by its input code, and the record saved: the visit
    // is one of the day's seen ones for the lists after it.
    auto* add = screen->findChild<QPushButton*>(QStringLiteral("CmdXYZDAdd"));
    auto* diagnoses = screen->findChild<Grid*>(QStringLiteral("vsXYZD"));
    if (!add || !diagnoses)
        return;
    add->click();
    // The click on the add button comes first, and the last row is then taken as the new one. If
    // its cell cannot be edited the code is left out, but the record is still saved.
    if (diagnoses->select(diagnoses->rows() - 1, 1) && diagnoses->editCell()) {
        diagnoses->setEditText(QStringLiteral("GXY"));
        diagnoses->finishEditing();
    }
    if (auto* save = screen->findChild<QPushButton*>(QStringLiteral("cmdAddMR")))
        save->click();
}

// Enters ten prescription lines by keyboard, as the drug grid expects them, and then saves. If a
// line does not go as planned the method returns at once, and what was entered so far stays on the
// screen unsaved.
void Tour::fillPrescription(QWidget* screen)
{
    Consultation::screenPort(screen)->ShowTab(Screen::TabPresc);
    auto* grid = screen->findChild<Grid*>(QStringLiteral("vsFc"));
    auto* western = screen->findChild<QAbstractButton*>(QStringLiteral("opt1"));
    if (!grid || !western)
        return;
    western->click();
    // The diagnosis is filled in when it is empty and otherwise left as the screen put it.
    if (auto* diagnosis = screen->findChild<QWidget*>(QStringLiteral("CobDiagCF")))
        if (auto* text = diagnosis->findChild<QLineEdit*>(QStringLiteral("MyTxt")); text && text->text().isEmpty())
            text->setText(QStringLiteral("高血压"));
    // Each line as the doctor enters it: the input code and Enter, the batch picked in the
    // picker (the second batch where `batch` is 1), the dose and Enter, the frequency chosen
    // and Enter, Enter over the usage, the days; Enter goes on to the next line.
    struct Line {
        const char* code;
        int batch;
        const char* dose;
        const char* frequency;
        const char* days;
    };
    // The tenth line repeats the input code of the third with batch 1, so the prescription holds
    // the same drug from two batches.
    static const Line lines[] = {
        {"AMXLJN", 0, "2", "一日三次", "3"}, {"BLFHSJN", 0, "1", "一日二次", "3"}, {"XBDPHSP", 0, "1", "一日一次", "3"},
        {"EJSGP", 0, "2", "一日二次", "3"},  {"PTTZSY", 0, "1", "一日一次", "2"},  {"LHNZSY", 0, "1", "一日一次", "2"},
        {"BLGKL", 0, "1", "一日三次", "3"},  {"LWDHW", 0, "1", "一日二次", "3"},   {"GMQRKL", 0, "1", "一日三次", "2"},
        {"XBDPHSP", 1, "1", "一日一次", "3"},
    };
    grid->select(grid->fixedRows(), kDrugName);
    for (const Line& line : lines) {
        // Read anew for each line, since the Enter that ended the previous one has moved the grid
        // on. The number is kept because the Enter keys below may move the selection before the
        // days are entered.
        const int row = grid->row();
        // Queued before Enter is pressed, as the picker opens modally within that key press and
        // would otherwise find no answer.
        answerPicker(line.batch);
        type(grid, QLatin1String(line.code));
        press(grid, Qt::Key_Return);
        // An answer left over means that no picker came; a changed row or a column other than the
        // dose means that the drug was not taken. The left-over test stands first so that it runs
        // in every case and clears the queue before returning.
        if (takeUnusedAnswer() || grid->row() != row || grid->col() != kDrugDose)
            return;
        type(grid, QLatin1String(line.dose));
        press(grid, Qt::Key_Return);
        // The frequency is chosen through the cell's editor. The first Enter after it leaves the
        // frequency and the second passes over the usage, which keeps the value it has.
        if (grid->editCell())
            grid->setEditText(QString::fromUtf8(line.frequency));
        press(grid, Qt::Key_Return);
        press(grid, Qt::Key_Return);
        grid->select(row, kDrugDays);
        type(grid, QLatin1String(line.days));
        // Lines are told apart by address, which works because the loop variable is a reference
        // into the array. After the last one the edit is ended without Enter, so no further empty
        // line is begun before saving.
        if (&line != &lines[std::size(lines) - 1])
            press(grid, Qt::Key_Return);
        else
            grid->finishEditing();
    }
    if (auto* save = screen->findChild<QPushButton*>(QStringLiteral("cmdTrans")))
        save->click();
}

// Enters three treatment items. With `save` false they stay on the screen unsaved, as the next
// orders in progress. An item whose picker does not come ends the method before the save.
void Tour::fillTreatment(QWidget* screen, bool save)
{
    Consultation::screenPort(screen)->ShowTab(Screen::TabClinic);
    auto* grid = screen->findChild<Grid*>(QStringLiteral("vsFcClinicS"));
    auto* add = screen->findChild<QPushButton*>(QStringLiteral("CmdAddClinic"));
    if (!grid || !add)
        return;
    // Each item typed by its input code into the name cell of a new row, the picker's first
    // offer taken.
    int row = grid->fixedRows();
    // The first item goes into the row already there and later ones get a new row from the add
    // button. With one fixed row the items land in rows 1, 2 and 3 after two clicks.
    for (const char* code : {"JMSY", "WHXR", "HY"}) {
        if (row > grid->fixedRows())
            add->click();
        grid->select(row++, 3);
        answerPicker(0);
        type(grid, QLatin1String(code));
        press(grid, Qt::Key_Return);
        if (takeUnusedAnswer())
            return;
    }
    if (auto* button = screen->findChild<QPushButton*>(QStringLiteral("cmdSaveCli")); button && save)
        button->click();
}

// Enters one examination and one laboratory request, each on its own tab. If a control or a choice
// is missing, that request is skipped and the other one is still tried.
void Tour::fillRequests(QWidget* screen, bool save)
{
    Screen* cf = Consultation::screenPort(screen);
    const auto button = [screen](const char* name) { return screen->findChild<QPushButton*>(QLatin1String(name)); };
    // An examination: its class, its first template, the body part typed.
    cf->ShowTab(Screen::TabExam);
    auto* examTemplates = screen->findChild<Grid*>(QStringLiteral("vsFGJcModel"));
    auto* part = screen->findChild<QWidget*>(QStringLiteral("CobPart"));
    // The order of the tests matters: choosing the class comes first, because the number of
    // templates is looked at after the choice has been handled. More than one row means that there
    // is a template below the caption row.
    if (choose(screen->findChild<QComboBox*>(QStringLiteral("CobExamType")), QStringLiteral("放射")) && examTemplates &&
        examTemplates->rows() > 1 && part && button("CmdSaveJCSQD")) {
        doubleClickCell(examTemplates, 1, 1);
        if (auto* text = part->findChild<QLineEdit*>(QStringLiteral("MyTxt")))
            text->setText(QStringLiteral("胸部"));
        if (save)
            button("CmdSaveJCSQD")->click();
    }
    // A laboratory request: the specimen, the first performing department, every template.
    cf->ShowTab(Screen::TabLab);
    auto* departments = screen->findChild<QComboBox*>(QStringLiteral("CobPerformLab"));
    // The specimen is chosen before the departments are counted. Choosing the first department by
    // its text emits activated even if it was already selected, so its handler runs and the
    // templates are those for that department.
    if (choose(screen->findChild<QComboBox*>(QStringLiteral("CobSpeciman")), QStringLiteral("血液")) && departments &&
        departments->count() > 0 && choose(departments, departments->itemText(0)) && button("CmdSelAllCli") &&
        button("CmdSaveLab")) {
        button("CmdSelAllCli")->click();
        if (save)
            button("CmdSaveLab")->click();
    }
}

// Takes a saved prescription up again through the dialog behind CmdUseHIs, so that its lines are
// back in the drug grid for the filled state.
void Tour::reusePrescription(QWidget* screen)
{
    Consultation::screenPort(screen)->ShowTab(Screen::TabPresc);
    auto* reuse = screen->findChild<QPushButton*>(QStringLiteral("CmdUseHIs"));
    if (!reuse)
        return;
    // The three clicks run inside the dialog's answer: the first order is opened, ChkAll clicked,
    // and CmdImp clicked last. The dialog's own result is handed back, so whatever the last click
    // set is kept and not overruled.
    session_.answerModal([](QDialog* d) {
        auto* orders = d->findChild<Grid*>(QStringLiteral("vsFgPrMaster"));
        auto* all = d->findChild<QAbstractButton*>(QStringLiteral("ChkAll"));
        auto* take = d->findChild<QAbstractButton*>(QStringLiteral("CmdImp"));
        if (!orders || !all || !take)
            return int(QDialog::Rejected);
        doubleClickCell(orders, 1, 1);
        all->click();
        take->click();
        return d->result();
    });
    reuse->click();
    // If the click opened no dialog, the answer is dropped here, so that it does not work on a
    // dialog of the next window.
    takeUnusedAnswer();
}

// Queues the answer for the next drug or item picker and returns at once. When the picker opens,
// its list gets `down` presses of the Down key and then Enter: 0 takes the line it starts on, 1
// the line after. A dialog without that list is rejected.
void Tour::answerPicker(int down)
{
    session_.answerModal([down](QDialog* d) {
        auto* list = d->findChild<Grid*>(QStringLiteral("vsPham"));
        if (!list)
            return int(QDialog::Rejected);
        for (int i = 0; i < down; ++i)
            press(list, Qt::Key_Down);
        press(list, Qt::Key_Return);
        return d->result();
    });
}

// Removes one answer that no dialog came for and returns true if there was one. Callers use it
// straight after the action that should have opened the dialog, both as the test of whether it
// opened and to keep the answer from a later one.
bool Tour::takeUnusedAnswer()
{
    if (session_.pendingModalAnswers() == 0)
        return false;
    (void)session_.takeModalAnswer();
    return true;
}

// The lists and statistics after their query runs over the demo's day, the follow-up forms
// with the demo patient and a new visit being entered, the history with the patient's visit.
bool Tour::fillByCommand(QWidget* form) const
{
    // A missing button gives false, which visitWindow takes to mean that the form has no filled
    // state; the same goes for a form of none of the classes tried below.
    const auto click = [](QAbstractButton* b) {
        if (!b)
            return false;
        b->click();
        return true;
    };
    if (auto* w = qobject_cast<frmVisited*>(form))
        return click(w->CmdQuery);
    if (auto* w = qobject_cast<frmVisiting*>(form))
        return click(w->CmdQuery);
    if (auto* w = qobject_cast<frmCFList*>(form))
        return click(w->CmdQuery);
    if (auto* w = qobject_cast<frmTotalWork*>(form))
        return click(w->cmdTotal);
    if (auto* w = qobject_cast<frmTotalDeptDoctor*>(form))
        return click(w->cmdSearch);
    if (auto* w = qobject_cast<frmReceiptQuery*>(form))
        return click(w->cmdQuery);
    if (auto* w = qobject_cast<frmWJZSD*>(form))
        return click(w->cmdQuery);
    if (auto* w = qobject_cast<FollowUp::FrmQrySfjl*>(form))
        return click(w->CmdQry);
    if (auto* w = qobject_cast<FollowUp::FrmQryTj*>(form))
        return click(w->CmdQry);
    if (auto* w = qobject_cast<frmHistory*>(form); w && !visitNo_.isEmpty()) {
        // GetPatHistory is given a local copy, so the tour's own visit number stays as it is.
        QString visit = visitNo_;
        w->GetPatHistory(visit);
        return true;
    }
    if (auto* w = qobject_cast<FollowUp::FrmSf*>(form)) {
        // The patient and the earlier entries are loaded by card number before the new entry is
        // begun, so the form shows both together.
        w->GetOutPatInfo(kDemoCard);
        w->GetvsfgDetail(kDemoCard);
        w->add();
        return true;
    }
    return false;
}

// Visits sample message boxes that cover the four icons and the six button sets used here, plus
// one long text of many lines, to show how a box grows with its content.
void Tour::visitMessageBoxes(const Visitor& visit)
{
    struct Box {
        const char* name;
        seams::Icon icon;
        seams::Buttons buttons;
        QString title;
        QString text;
    };
    const Box boxes[] = {
        {"msgInformation", seams::Icon::Information, seams::Buttons::OK, {}, Forms::notInstalledText()},
        {"msgCritical", seams::Icon::Critical, seams::Buttons::OK, QStringLiteral("提示"),
         QStringLiteral("数据源连接失败，请检测网络或\r\n与系统管理员联系。配置odbc连接")},
        {"msgQuestion", seams::Icon::Question, seams::Buttons::YesNo, QStringLiteral("打印预览"), QStringLiteral("是否退出打印预览?")},
        {"msgExclamation", seams::Icon::Exclamation, seams::Buttons::OKCancel, {}, QStringLiteral("确定要删除吗？")},
        {"msgYesNoCancel", seams::Icon::Question, seams::Buttons::YesNoCancel, {}, QStringLiteral("是否保存?")},
        {"msgRetryCancel", seams::Icon::Critical, seams::Buttons::RetryCancel, {}, QStringLiteral("打印失败。")},
        {"msgAbortRetryIgnore", seams::Icon::Critical, seams::Buttons::AbortRetryIgnore, {}, QStringLiteral("读卡失败。")},
        {"msgLong", seams::Icon::Critical, seams::Buttons::OK, QStringLiteral("提示"),
         QStringLiteral("没有找到最新的可执行文件:/srv/update/Fennrow.EXE\r\n\r\n原因1:存放最新EXE的服务器或者工作站没有打开;\r\n"
                        "原因2:存放最新EXE的路径错误或者EXE文件不存在;\r\n请将此情况通知程序员.\r\n\r\n\r\n按确定按钮后,将继续运行本地EXE文件.")},
    };
    for (const Box& b : boxes) {
        QElapsedTimer clock;
        clock.start();
        // The boxes are made directly and shown modeless, not raised through the session: show()
        // returns at once, so the visit can follow it, and the box is closed here without an
        // answer.
        auto box = seams::makeMessageBox(frame_, b.icon, b.title, b.text, b.buttons);
        box->setObjectName(QLatin1String(b.name));
        box->show();
        settle();
        visit(shot(QLatin1String(b.name), QStringLiteral("first"), box.get(), box.get(), double(clock.nsecsElapsed()) / 1e6));
        box->close();
    }
    deleteLater();
}

// Visits Qt's file, colour and print dialogs. They are shown modeless, so control comes back for
// the visit, and each lives in a block of its own so that it is destroyed before the next is made.
void Tour::visitQtDialogs(const Visitor& visit)
{
    const auto show = [&](QDialog* d, const char* name) {
        d->setObjectName(QLatin1String(name));
        seams::applyDialogFlags(d);  // as the seams show dialogs
        QElapsedTimer clock;
        clock.start();
        d->show();
        settle();
        visit(shot(QLatin1String(name), QStringLiteral("first"), d, d, double(clock.nsecsElapsed()) / 1e6));
        d->close();
    };
    {
        QFileDialog files(frame_, QStringLiteral("打开"), QDir::homePath());
        // A native dialog would be drawn by the platform and not by Qt widgets, which would leave
        // the visitor no widget contents to look at.
        files.setOption(QFileDialog::DontUseNativeDialog);
        show(&files, "QFileDialog");
    }
    {
        QColorDialog colours(frame_);
        colours.setOption(QColorDialog::DontUseNativeDialog);
        show(&colours, "QColorDialog");
    }
    {
        // Output goes to PDF, so the dialog does not depend on a printer being installed. The
        // printer is declared before the dialog because the dialog holds a pointer to it and must
        // be destroyed first.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog print(&printer, frame_);
        show(&print, "QPrintDialog");
    }
    deleteLater();
}

// Gives the class of the object itself without its namespaces: FollowUp::FrmSf yields FrmSf. It
// uses typeid on the object, which finds the real class even where it lacks Q_OBJECT and the
// meta-object would name a base class. The window must not be null.
QString classOf(const QWidget* window)
{
    const char* mangled = typeid(*window).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer is released with free and not
    // delete. If it fails, the mangled name is used as it is.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled).section(QStringLiteral("::"), -1);
}

namespace {

// What an opener hands a window on the demo: the main window and the visit of the patient
// registered for the filled states.
struct Road {
    QWidget* frame;
    QString visitNo;
};

// A window the program opens that is not a registered form. A modal one is opened by its
// opener's road (a look-up, a command) or made and shown through the modal seam as its opener
// does, and visited there; a modeless one is shown and handed back, deleted after its visit.
struct DialogEntry {
    // Must equal what classOf returns for the window, without a namespace, because visitDialog
    // compares the two before it visits.
    const char* className;
    bool modal;
    // A modal entry returns null, its dialog being closed and gone by then. A modeless entry
    // returns the shown window, and the caller becomes responsible for deleting it.
    std::function<QWidget*(const Road&)> open;
    // Brings the open window into its filled state; empty when it has none.
    std::function<bool(QWidget*)> fill = {};
};

// Makes the dialog on the stack, lets `prepare` set its fields before it is shown, and returns
// once it has been answered. The null result tells visitDialog that there is no window left to
// close.
template <typename D>
QWidget* showModal(QWidget* parent, const std::function<void(D&)>& prepare = {})
{
    D dialog(parent);
    if (prepare)
        prepare(dialog);
    seams::showModal(&dialog);
    return nullptr;
}

// A value that holds no recordset gives a closed one instead of null, so callers can pass the
// result on without a test for null.
platform::data::RecordsetPtr recordsetOf(const QVariant& value)
{
    auto rs = std::dynamic_pointer_cast<platform::data::Recordset>(platform::automation::toObject(value));
    return rs ? rs : platform::data::Recordset::closed();
}

// The first value of a query on the demo, empty when it finds no row.
QString firstValue(const QString& sql)
{
    auto rs = fennrow_core::RequireConnection()->execute(sql);
    return rs->isOpen() && !rs->eof() ? rs->value(0).toString().trimmed() : QString();
}

// A point in twips right of the client area's corner, where the pickers' callers put them.
const QPoint kPickerAt(1500, 1800);

// Built on first use and kept for the life of the program, so the reference and iterators into it
// stay valid. The entries read globals such as the pharmacy code when they are opened, not when
// the table is built, so they see the values set by signing in.
const std::vector<DialogEntry>& dialogEntries()
{
    static const std::vector<DialogEntry> entries = {
        // The pickers of the look-ups: every western drug of the pharmacy, the batches of one
        // drug when none holds the amount, every priced item.
        {"frmPhamStock", true, [](const Road&) {
             OrderItemLine line;
             glbPublic::FillDrugLineByPinyin(glbPublic::gWestPharmacyCode, QStringLiteral("A"), QString(), kPickerAt, line);
             return nullptr;
         }},
        {"frmPhamStockZSD", true, [](const Road&) {
             OrderItemLine line;
             // Takes the first drug found in stock. With none there is nothing to ask for, so the
             // entry returns without a dialog and visitDialog reports it as not opened.
             const auto drug = fennrow_core::RequireConnection()->execute(QStringLiteral(
                 "select s.pham_code, s.pham_spec, n.pham_name from phamstorenew.dbo.pham_stock_table s, "
                 "phamstorenew.dbo.pham_name_dict n where n.pham_code = s.pham_code"));
             if (!drug->isOpen() || drug->eof())
                 return nullptr;
             const auto text = [&](const char16_t* field) { return drug->value(field).toString().trimmed(); };
             Common::FillDrugLineFromStock(glbPublic::gWestPharmacyCode, QStringLiteral("A"), text(u"pham_name"),
                                           text(u"pham_code"), text(u"pham_spec"), QStringLiteral("999999"), kPickerAt,
                                           line);
             return nullptr;
         }},
        {"FrmZlxm", true, [](const Road&) {
             OrderItemLine line;
             glbPublic::SearchPriceItems(QString(), QString(), QString(), kPickerAt, line);
             return nullptr;
         }},
        // The pick lists: the workstation's of the departments, the input library's of the
        // diagnoses, and the doctors' of the seen list.
        {"frmCode", true, [](const Road&) {
             Common::PickDeptByInputCode(QString());
             return nullptr;
         }},
        {"PickList", true, [](const Road&) {
             QVariant code1, code2, name;
             glbPublic::PickDiagnosisICD10(QStringLiteral("JX"), code1, code2, name);
             return nullptr;
         }},
        {"frmSelDoctor", true, [](const Road& road) {
             auto staffs = platform::automation::createObject(u"Quillet.Staffs");
             // Held here because the rows are handed to the dialog by reference; showModal runs
             // its preparation before it returns, so they last long enough.
             auto rows = recordsetOf(staffs->call(u"FindOutpDoctorByInputcode", QString()));
             return showModal<frmSelDoctor>(road.frame, [&](frmSelDoctor& pick) { pick.AddItems(*rows); });
         }},
        // The desk's card, patient search and contract unit.
        {"frmInRegistCard", true, [](const Road& road) {
             return showModal<frmInRegistCard>(road.frame, [](frmInRegistCard& card) { card.bFlag = true; });
         }},
        {"frmMzPatientQuery", true,
         [](const Road& road) {
             return showModal<frmMzPatientQuery>(road.frame, [](frmMzPatientQuery& query) { query.TransferFrom = 1; });
         },
         [](QWidget* w) {
             // The cast is not tested because visitDialog has already compared the window's class
             // name with this entry's.
             auto* query = qobject_cast<frmMzPatientQuery*>(w);
             query->txtName->setText(QStringLiteral("王"));
             query->cboSex->setCurrentIndex(query->cboSex->findText(QStringLiteral("男")));
             query->cmdQuery->click();
             return true;
         }},
        {"frmAddUnit", true, [](const Road& road) { return showModal<frmAddUnit>(road.frame); }},
        // The prescription's agent data and audit password, on the demo patient.
        {"FrmMzJs", true, [](const Road& road) {
             const auto d = Consultation::NewAgentDataDialog(road.frame, QStringLiteral("900001"), road.visitNo,
                                                             QStringLiteral("138001380001"));
             d->findChild<QLabel*>(QStringLiteral("lblName"))->setText(kDemoName);
             d->findChild<QLabel*>(QStringLiteral("lblSex"))->setText(QStringLiteral("男"));
             seams::showModal(d.get());
             return nullptr;
         }},
        {"FrmChkLogin", true, [](const Road& road) { return showModal<FrmChkLogin>(road.frame); }},
        {"frmChangePW", true, [](const Road&) {
             mdiProc::ShowChangePassword();
             return nullptr;
         }},
        // The statistics' drill-downs over today's figures.
        {"frmChargeDe", true, [](const Road& road) {
             // Sorted downwards, the first row is the highest receipt number. With no receipts the
             // number is empty.
             const QString receipt = firstValue(QStringLiteral("select rcpt_no from outpbill.dbo.outp_rcpt_master order by rcpt_no desc"));
             return showModal<frmChargeDe>(road.frame, [&](frmChargeDe& d) { d.RcptNo = receipt; });
         }},
        {"frmTotalDeptDoctorDetail", true, [](const Road& road) {
             return showModal<frmTotalDeptDoctorDetail>(road.frame, [](frmTotalDeptDoctorDetail& d) {
                 // The range runs from the first to the last second of the current day, for the
                 // signed-in user's own department and name.
                 const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
                 d.BeginDate_ = today + QStringLiteral(" 00:00:00");
                 d.EndDate_ = today + QStringLiteral(" 23:59:59");
                 d.DeptCode_ = glbPublic::gUserDeptCode;
                 d.Doctor_ = glbPublic::gUserName;
             });
         }},
        // The print previews and the preview's page range.
        {"frmPrintPre", true, [](const Road&) {
             glbPublic::PrintMedicalRecord(kDemoName, QStringLiteral("男"), QStringLiteral("46岁"),
                                           QStringLiteral("900001"), QDateTime::currentDateTime(), QStringLiteral("头痛三天"),
                                           QStringLiteral("无"), QStringLiteral("体温37.2℃"), QStringLiteral("上呼吸道感染"),
                                           QString(), QString(), QStringLiteral("多饮水，休息"), QString(), 0);
             return nullptr;
         }},
        {"frmPrintPage", true, [](const Road& road) {
             return showModal<frmPrintPage>(road.frame, [](frmPrintPage& d) { d.AllPages = 12; });
         }},
        {"ReportWindow", true, [](const Road&) {
             reportMachine::PhysioSheet sheet;
             sheet.Title = glbPublic::gHospitalName;
             sheet.Name = kDemoName;
             reportMachine::PreviewReport(0, QStringLiteral("mzlld"), reportMachine::PhysioQuery(QStringLiteral("1")),
                                          reportMachine::FieldList(), reportMachine::ValueList(sheet));
             return nullptr;
         }},
        // The document window's field chooser.
        {"Dialog", true, [](const Road& road) {
             // Made by hand because its constructor takes an argument before the parent, which the
             // showModal helper does not allow for.
             Records::Dialog d(0, road.frame);
             seams::showModal(&d);
             return nullptr;
         }},
        // The boxes shown beside the windows: the critical-value alert slid up into place, the
        // wait box and the progress box part of the way.
        {"frmAlarm", false, [](const Road&) -> QWidget* {
             frmAlarm* alarm = frmAlarm::instance();
             alarm->show();
             alarm->lblWjz->setText(QStringLiteral("王小明 血钾 6.8 mmol/L 危急值"));
             // Runs the timer's handler directly instead of waiting for it, until the alert has
             // stopped its own timer. The limit of 1000 steps ends the loop if the timer is not
             // stopped.
             for (int i = 0; i < 1000 && alarm->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive(); ++i)
                 alarm->Timer1_Timer();
             return alarm;
         }},
        {"frmWait", false, [](const Road&) -> QWidget* {
             auto* wait = new frmWait;
             wait->show();
             return wait;
         }},
        {"frmProgWait", false, [](const Road&) -> QWidget* {
             auto* progress = new frmProgWait;
             // With 120 as the upper end, the value 48 set below puts the bar at about two fifths
             // of its length.
             progress->SetMaxMin(1, 120);
             progress->show();
             progress->frmRefresh(48);
             return progress;
         }},
    };
    return entries;
}

}  // namespace

// The names that visitDialog accepts, in the order of the table.
QStringList Tour::dialogClasses()
{
    QStringList names;
    for (const DialogEntry& e : dialogEntries())
        names << QLatin1String(e.className);
    return names;
}

// Visits one entry of the table and returns whether a window of that class was really seen; an
// unknown name gives false. Modal entries are visited from the queued answer while `open` is
// blocked, modeless ones after `open` has returned.
bool Tour::visitDialog(const QString& className, const Visitor& visit)
{
    const auto& entries = dialogEntries();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const DialogEntry& e) { return className == QLatin1String(e.className); });
    if (entry == entries.end())
        return false;
    const qsizetype boxesBefore = session_.messages().size();
    QElapsedTimer clock;
    bool opened = false;
    const auto visitOpen = [&](QWidget* w) {
        settle();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // The opener may bring up some other dialog first. That one is not visited and the entry
        // then counts as not opened, although its answer has been used.
        if (classOf(w) != className)
            return;
        if (w->windowState() & Qt::WindowMaximized)
            fillScreen(w);
        Shot first = shot(className, QStringLiteral("first"), w, w, ms);
        first.boxes = session_.messages().mid(boxesBefore);
        visit(first);
        opened = true;
        // The filled state follows in the same opening, and its Shot repeats the time measured for
        // the first state, as filling is not timed here.
        if (entry->fill && entry->fill(w)) {
            settle();
            visit(shot(className, QStringLiteral("filled"), w, w, ms));
        }
    };
    // A dialog that never comes leaves its answer queued: it then rejects whatever dialog
    // comes next without visiting it.
    auto waiting = std::make_shared<bool>(entry->modal);
    if (entry->modal)
        session_.answerModal([waiting, &visitOpen](QDialog* d) {
            // The flag is cleared before the visit, so the answer works once. It also guards
            // visitOpen, which is captured by reference and may not be used after this method has
            // returned.
            if (*waiting) {
                *waiting = false;
                visitOpen(d);
            }
            return int(QDialog::Rejected);
        });
    clock.start();
    // Reached with a window for modeless entries only, which are visited, closed and deleted here
    // as their openers gave them up.
    if (QWidget* shown = entry->open(Road{frame_, visitNo_})) {
        visitOpen(shown);
        shown->close();
        delete shown;
    }
    // Still set means that the entry was modal and its answer has not run. For modeless entries
    // the flag was false from the start, so nothing is taken from the queue.
    if (*waiting) {
        // Its answer was not taken: no dialog came.
        *waiting = false;
        (void)session_.takeModalAnswer();
    }
    // The alert window has been deleted by now if this entry showed it, so the flag must not go on
    // saying that one is up.
    ModWjz::gAlarmShown = false;
    deleteLater();
    visitAnsweredBoxes(className, boxesBefore, visit);
    return opened;
}

}  // namespace gallery
