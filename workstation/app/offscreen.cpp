/*
 * Steers a start-up by the windows it shows. An application-wide event filter sees each Show event
 * and, by the window's type, notes success, schedules the login or ends the program through fail.
 * The credentials must be taken from the environment before the filter starts, because logIn uses
 * the stored copies; mainShown_ links the filter to the time limit.
 */
#include "workstation/app/offscreen.h"

#include "platform/seams/seams.h"
#include "workstation/shell/frmlogin.h"
#include "workstation/shell/frmmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

void printLine(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// What a window shows a person: its title and its texts.
QString textsOf(const QWidget* window)
{
    QStringList parts{window->windowTitle()};
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        parts << box->text();
    else
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                parts << label->text();
    return parts.join(QStringLiteral(" | "));
}

}  // namespace

bool OffscreenRun::takeLoginFromEnvironment()
{
    loginId_ = qEnvironmentVariable("FENNROW_LOGIN_ID");
    password_ = qEnvironmentVariable("FENNROW_PASSWORD");
    // Programs started from here on do not inherit the password.
    qunsetenv("FENNROW_PASSWORD");
    // An empty value counts as missing; by now the password variable is gone even if this fails.
    if (loginId_.isEmpty() || password_.isEmpty()) {
        printLine(QStringLiteral("--offscreen needs the login in the environment: FENNROW_LOGIN_ID and FENNROW_PASSWORD"));
        return false;
    }
    return true;
}

void OffscreenRun::start(int timeoutMs)
{
    qApp->installEventFilter(this);
    // With this as context, the timer dies with the object. The division drops fractions: 60000
    // reports 60 s.
    QTimer::singleShot(timeoutMs, this, [this, timeoutMs] {
        if (!mainShown_)
            fail(TimedOut, QStringLiteral("no main window after %1 s").arg(timeoutMs / 1000));
    });
}

bool OffscreenRun::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    // frmLogin is itself a QDialog, so it must be tested before the general dialog case, which
    // would end the run. Windows that are no dialogs pass unremarked.
    if (qobject_cast<frmMain*>(window)) {
        mainShown_ = true;
    } else if (auto* login = qobject_cast<frmLogin*>(window)) {
        // Filled once it is fully shown, as a person would.
        QTimer::singleShot(0, login, [this, login] { logIn(login); });
    } else if (qobject_cast<QDialog*>(window)) {
        fail(UnexpectedWindow, QStringLiteral("unexpected window: ") + textsOf(window));
    }
    return false;
}

void OffscreenRun::logIn(QDialog* dialog)
{
    auto* login = static_cast<frmLogin*>(dialog);
    // Steps through the departments until the id is listed; one already listed leaves the
    // department alone. If none has it, findText gives -1 below.
    for (int i = 0; i < login->cboDept->count() && login->cboLoginId->findText(loginId_) < 0; ++i)
        login->cboDept->setCurrentIndex(i);
    const int user = login->cboLoginId->findText(loginId_);
    if (user < 0)
        fail(NoLogin, QStringLiteral("login id \"%1\" is not among the login dialog's users").arg(loginId_));
    // The index comes from cboLoginId, so both lists must keep the same order.
    login->cboName->setCurrentIndex(user);
    login->txtPwd->setText(password_);
    login->ChkJzMM->setChecked(false);
    password_.clear();
    login->cmdOK->click();
}

void OffscreenRun::fail(int code, const QString& text)
{
    printLine(text);
    std::fflush(stderr);
    platform::seams::endProgram(code);
    std::abort();  // endProgram does not return outside a test session
}
