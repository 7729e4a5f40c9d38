#include "platform/seams/seams.h"
#include "platform/seams/frames.h"
#include "platform/seams/testsession.h"

#include <QFileDialog>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace platform::seams {

namespace {

// The session that answers windows in place of a person: none in production, or when the
// session shows them for real.
TestSession* answeringSession()
{
    TestSession* session = TestSession::current();
    return session && !session->realWindows() ? session : nullptr;
}

QString& titleStore()
{
    static QString title;
    return title;
}

bool& titleSet()
{
    static bool set = false;
    return set;
}

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The result a box gives when it is closed without a button.
int closeResult(Buttons buttons)
{
    const QList<int> results = buttonResults(buttons);
    if (results.contains(vbCancel))
        return vbCancel;
    return results.size() == 1 ? results.front() : 0;
}

}  // namespace

void setApplicationTitle(const QString& title)
{
    titleStore() = title;
    titleSet() = !title.isEmpty();
}

QString applicationTitle()
{
    if (titleSet())
        return titleStore();
    return QGuiApplication::applicationDisplayName();
}

QList<int> buttonResults(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return {vbOK};
    case Buttons::OKCancel: return {vbOK, vbCancel};
    case Buttons::AbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case Buttons::YesNoCancel: return {vbYes, vbNo, vbCancel};
    case Buttons::YesNo: return {vbYes, vbNo};
    case Buttons::RetryCancel: return {vbRetry, vbCancel};
    }
    return {vbOK};
}

int defaultResult(Buttons buttons, DefaultButton def)
{
    const QList<int> results = buttonResults(buttons);
    const qsizetype index = std::min<qsizetype>(qsizetype(def), results.size() - 1);
    return results.at(index);
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                            Buttons buttons, DefaultButton def)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), shownTitle, text, QMessageBox::NoButton, parent);
    box->setWindowFlags(dialogFlags(box->windowFlags()));
    for (int result : buttonResults(buttons))
        box->addButton(standardButton(result));
    box->setDefaultButton(standardButton(defaultResult(buttons, def)));
    const int onClose = closeResult(buttons);
    if (onClose != 0)
        box->setEscapeButton(box->button(standardButton(onClose)));
    // The box sizes itself to its text; a row across its grid holds it open for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(widthForTitle(shownTitle), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int messageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
               Buttons buttons, DefaultButton def)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (TestSession* session = answeringSession())
        return session->onMessage({icon, shownTitle, text, buttons, def, 0});

    const auto box = makeMessageBox(parent, icon, title, text, buttons, def);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    for (int result : buttonResults(buttons)) {
        if (clicked && clicked == box->button(standardButton(result)))
            return result;
    }
    const int onClose = closeResult(buttons);
    return onClose != 0 ? onClose : defaultResult(buttons, def);
}

int msgBox(QWidget* parent, const QString& text, int style, const QString& title)
{
    Buttons buttons = Buttons::OK;
    switch (style & 0x7) {
    case vbOKCancel: buttons = Buttons::OKCancel; break;
    case vbAbortRetryIgnore: buttons = Buttons::AbortRetryIgnore; break;
    case vbYesNoCancel: buttons = Buttons::YesNoCancel; break;
    case vbYesNo: buttons = Buttons::YesNo; break;
    case vbRetryCancel: buttons = Buttons::RetryCancel; break;
    default: break;
    }
    Icon icon = Icon::None;
    switch (style & 0x70) {
    case vbCritical: icon = Icon::Critical; break;
    case vbQuestion: icon = Icon::Question; break;
    case vbExclamation: icon = Icon::Exclamation; break;
    case vbInformation: icon = Icon::Information; break;
    default: break;
    }
    DefaultButton def = DefaultButton::First;
    switch (style & 0x300) {
    case vbDefaultButton2: def = DefaultButton::Second; break;
    case vbDefaultButton3: def = DefaultButton::Third; break;
    default: break;
    }
    return messageBox(parent, icon, title, text, buttons, def);
}

int showModal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    applyDialogFlags(dialog);
    if (TestSession* session = answeringSession())
        return session->onModal(dialog);
    return dialog->exec();
}

QAction* popupMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    if (TestSession* session = answeringSession())
        return session->onPopup(menu);
    return menu->exec(globalPos);
}

void endProgram(int code)
{
    if (TestSession* session = TestSession::current()) {
        session->onEnd(code);
        return;
    }
    QCoreApplication::exit(code);
    std::fflush(nullptr);
    std::exit(code);
}

bool programEnding()
{
    const TestSession* session = TestSession::current();
    return session && !session->endRequests().isEmpty();
}

bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder)
{
    if (TestSession* session = TestSession::current())
        return session->onStart(program, args, workingFolder);
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args, workingFolder);
}

RunResult runProgram(const QString& program, const QStringList& args, int timeoutMs, const QString& workingFolder,
                     const QStringList& environment)
{
    RunResult result;
    if (program.isEmpty())
        return result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process.setProcessEnvironment(env);
    }
#ifdef Q_OS_UNIX
    // A group of its own, so that a time-out ends the processes it started as well.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start(program, args);
    if (!process.waitForStarted(std::max(timeoutMs, 1000)))
        return result;
    result.started = true;
    const qint64 pid = process.processId();
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
#ifdef Q_OS_UNIX
        ::kill(-pid_t(pid), SIGKILL);
#endif
        process.kill();
        process.waitForFinished(5000);
    }
#ifdef Q_OS_UNIX
    else {
        ::kill(-pid_t(pid), SIGKILL);  // what it left running in its group
    }
#endif
    result.crashed = !result.timedOut && process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

bool openUrl(const QString& url)
{
    if (TestSession* session = TestSession::current())
        return session->onOpenUrl(url);
    return QDesktopServices::openUrl(QUrl(url));
}

QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    if (TestSession* session = answeringSession())
        return session->onFileDialog(caption, filter);
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    applyDialogFlags(&dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                  : QString();
}

void beep()
{
    if (TestSession* session = TestSession::current()) {
        session->onBeep();
        return;
    }
    QApplication::beep();
}

OverrideCursor::OverrideCursor(Qt::CursorShape shape)
{
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

OverrideCursor::~OverrideCursor()
{
    restore();
}

void OverrideCursor::restore()
{
    if (!active_)
        return;
    active_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform::seams
