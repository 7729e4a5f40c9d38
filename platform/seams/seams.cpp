/*
 * Shows message boxes, modal dialogs, menus and the file dialog with real widgets, unless a
 * TestSession is answering in place of a person. A static initialiser installs showMessageBox and
 * ringBell as the presenter, which is how messageBox and beep reach the desktop without depending
 * on it. showModal and popupMenu choose between the widget's own exec() and answerModal or
 * answerPopup, which take the session's next answer and record the outcome.
 */
#include "platform/seams/seams.h"
#include "platform/seams/frames.h"
#include "platform/seams/testsession.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform::seams {

namespace {

// Used in both directions: makeMessageBox adds buttons through it, and showMessageBox finds the
// result whose button was clicked. A new result needs a case here, or its button is never added.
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
    // 0 stands for "no fitting result": YesNo and AbortRetryIgnore have neither a Cancel nor a
    // single button. Callers have to handle it.
    return results.size() == 1 ? results.front() : 0;
}

// The box shown for real, for messages.h.
int showMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text, Buttons buttons,
                   DefaultButton def)
{
    const auto box = makeMessageBox(parent, icon, title, text, buttons, def);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    for (int result : buttonResults(buttons)) {
        if (clicked && clicked == box->button(standardButton(result)))
            return result;
    }
    // Reached when no button of the box counts as clicked. OKCancel then gives vbCancel; for YesNo
    // closeResult is 0, so the default button decides, vbNo with DefaultButton::Second.
    const int onClose = closeResult(buttons);
    return onClose != 0 ? onClose : defaultResult(buttons, def);
}

void ringBell()
{
    QApplication::beep();
}

// Every program that has the desktop loaded shows its boxes and sounds its bell so.
[[maybe_unused]] const bool presenterInstalled = (setPresenter({&showMessageBox, &ringBell}), true);

// A dialog answered by the session's next handler, rejected without one.
int answerModal(TestSession& session, QDialog* dialog)
{
    // The record is kept before the handler runs, so that dialogs opened from inside
    // it are recorded after this one.
    const qsizetype index = session.recordModal({dialog->objectName(),
                                                 QString::fromLatin1(dialog->metaObject()->className()),
                                                 dialog->windowTitle(), QDialog::Rejected});
    // The handler may delete the dialog. The pointer then turns null, which is why it is tested
    // before each use below.
    QPointer<QDialog> guard(dialog);
    // Clears the code left from an earlier showing of the same dialog.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    int result = QDialog::Rejected;
    if (TestSession::ModalHandler handler = session.takeModalAnswer()) {
        result = handler(dialog);
        // A handler that called accept() or reject() has already closed the dialog, and a second
        // done() would emit its signals again. Only a dialog left open is finished here, with the
        // handler's code.
        if (guard && guard->isVisible())
            guard->done(result);
    } else {
        // reject() is virtual, so a dialog class can keep itself open. It is hidden in that case,
        // and the result is read back from the dialog, not assumed.
        dialog->reject();
        if (guard && guard->isVisible())
            guard->hide();
        result = guard ? guard->result() : int(QDialog::Rejected);
    }
    if (guard && guard->isVisible())
        guard->hide();
    // The record is reached by its index because dialogs opened by the handler may have added
    // records after it.
    session.setModalResult(index, result);
    return result;
}

// A menu answered by the session's next choice: a handler's entry or the visible entry of
// that text; none without one.
QAction* answerPopup(TestSession& session, QMenu* menu)
{
    PopupRecord record{menu->objectName(), menu->title(), {}, {}, {}};
    for (QAction* action : menu->actions()) {
        // The record lists what a person would see: hidden entries and separators are left out,
        // while disabled entries stay and are also listed on their own.
        if (!action->isVisible() || action->isSeparator())
            continue;
        record.entries.append(action->text());
        if (!action->isEnabled())
            record.disabledEntries.append(action->text());
    }
    QAction* chosen = nullptr;
    if (std::optional<TestSession::PopupAnswer> answer = session.takePopupAnswer()) {
        if (answer->handler) {
            chosen = answer->handler(menu);
        } else {
            // The first visible entry with exactly this text is taken, and a '&' that marks a
            // shortcut letter is part of the text.
            for (QAction* action : menu->actions())
                if (!chosen && action->isVisible() && !action->isSeparator() && action->text() == answer->entryText)
                    chosen = action;
        }
    }
    // As with a real menu, only a visible, enabled entry can be chosen.
    if (chosen && (!chosen->isVisible() || !chosen->isEnabled()))
        chosen = nullptr;
    record.chosen = chosen ? chosen->text() : QString();
    // Recorded before the action runs, so that a menu opened from the action's slots is recorded
    // after this one.
    session.recordPopup(record);
    if (chosen)
        chosen->trigger();
    return chosen;
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                            Buttons buttons, DefaultButton def)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), shownTitle, text, QMessageBox::NoButton, parent);
    box->setWindowFlags(dialogFlags(box->windowFlags()));
    for (int result : buttonResults(buttons))
        box->addButton(standardButton(result));
    // The buttons have to be added first: this call looks the button up among those already in the
    // box.
    box->setDefaultButton(standardButton(defaultResult(buttons, def)));
    const int onClose = closeResult(buttons);
    // When no result fits, the choice of an escape button is left to QMessageBox's own detection.
    if (onClose != 0)
        box->setEscapeButton(box->button(standardButton(onClose)));
    // The box sizes itself to its text; a row across its grid holds it open for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(widthForTitle(shownTitle), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int showModal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    // Frame and position are set before the session is asked, so a handler sees the dialog as a
    // person would.
    applyDialogFlags(dialog);
    centreDialog(dialog);
    if (TestSession* session = TestSession::answering())
        return answerModal(*session, dialog);
    return dialog->exec();
}

QAction* popupMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    if (TestSession* session = TestSession::answering())
        return answerPopup(*session, menu);
    // exec() triggers the chosen action itself, as answerPopup does by hand, so a caller must not
    // trigger it again.
    return menu->exec(globalPos);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    if (TestSession* session = TestSession::answering())
        return session->onFileDialog(caption, filter);
    // ExistingFile below allows one file only, so the first selected name is the whole choice.
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    applyDialogFlags(&dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                  : QString();
}

OverrideCursor::OverrideCursor(Qt::CursorShape shape)
{
    // Qt keeps override cursors on a stack, and restoring removes the top one whoever set it.
    // Guards therefore have to end in the reverse order of their creation.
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
    // Without this, the destructor would restore a second time after restore() and remove the
    // cursor of an enclosing guard.
    active_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform::seams
