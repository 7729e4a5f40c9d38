/*
 * Sends a message box to the first taker of three: a TestSession that is answering, the presenter
 * set by setPresenter, or standard error with the default button as the result. msgBox only
 * decodes combined flags and hands over to messageBox. The title and the presenter live in
 * function-local statics, built on first use, so a static initialiser in another source file can
 * install a presenter before main starts.
 */
#include "platform/seams/messages.h"
#include "platform/seams/testsession.h"

#include <QGuiApplication>

#include <cstdio>

namespace platform::seams {

namespace {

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

Presenter& presenterStore()
{
    static Presenter presenter;
    return presenter;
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
    // The enumerators count from 0 and serve as indexes: Third on a YesNo box gives min(2, 1) = 1,
    // which is vbNo.
    const qsizetype index = std::min<qsizetype>(qsizetype(def), results.size() - 1);
    return results.at(index);
}

void setPresenter(const Presenter& presenter)
{
    presenterStore() = presenter;
}

int messageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
               Buttons buttons, DefaultButton def)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (TestSession* session = TestSession::answering())
        return session->onMessage({icon, shownTitle, text, buttons, def, 0});
    // The presenter gets the title as it was passed, possibly empty, and has to fall back to
    // applicationTitle() itself.
    if (const auto show = presenterStore().messageBox)
        return show(parent, icon, title, text, buttons, def);
    std::fprintf(stderr, "%s: %s\n", qPrintable(shownTitle), qPrintable(text));
    return defaultResult(buttons, def);
}

int msgBox(QWidget* parent, const QString& text, int style, const QString& title)
{
    Buttons buttons = Buttons::OK;
    // The style holds three separate fields. vbYesNo + vbQuestion + vbDefaultButton2 is 4 + 32 +
    // 256 = 292; masked with 0x7, 0x70 and 0x300 it gives back 4, 32 and 256. A field with an
    // unknown value keeps the default set before its switch.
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

void beep()
{
    if (TestSession* session = TestSession::current()) {
        session->onBeep();
        return;
    }
    if (const auto ring = presenterStore().beep)
        ring();
    else
        std::fputc('\a', stderr);
}

}  // namespace platform::seams
