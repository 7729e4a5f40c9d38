#include "platform/seams/seams.h"
#include "platform/seams/testsession.h"

#include <QFileDialog>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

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

// The captions the buttons carry on the program's desktop; Qt's own are English.
QString buttonCaption(int result)
{
    switch (result) {
    case vbOK: return QStringLiteral("确定");
    case vbCancel: return QStringLiteral("取消");
    case vbAbort: return QStringLiteral("中止(&A)");
    case vbRetry: return QStringLiteral("重试(&R)");
    case vbIgnore: return QStringLiteral("忽略(&I)");
    case vbYes: return QStringLiteral("是(&Y)");
    case vbNo: return QStringLiteral("否(&N)");
    default: return {};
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

int messageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
               Buttons buttons, DefaultButton def)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (TestSession* session = answeringSession())
        return session->onMessage({icon, shownTitle, text, buttons, def, 0});

    QMessageBox box(boxIcon(icon), shownTitle, text, QMessageBox::NoButton, parent);
    const QList<int> results = buttonResults(buttons);
    for (int result : results)
        box.addButton(standardButton(result))->setText(buttonCaption(result));
    box.setDefaultButton(standardButton(defaultResult(buttons, def)));
    const int onClose = closeResult(buttons);
    if (onClose != 0)
        box.setEscapeButton(box.button(standardButton(onClose)));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int result : results) {
        if (clicked && clicked == box.button(standardButton(result)))
            return result;
    }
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
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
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
