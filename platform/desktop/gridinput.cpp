#include "platform/desktop/grid.h"

#include "platform/desktop/keys.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace platform::desktop {

bool Grid::event(QEvent* event)
{
    // Tab reaches the key handlers (KeyDown 9) before it moves the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    // A key the editor's text box did not take comes up to the grid as to any parent, and so
    // does one the grid sent to an editor that could not take it (a disabled one): it goes on
    // to the grid's parents, never back to the editor, which would send it up again without
    // end. Other keys of the editor (its drop-down box) go on to the text box.
    const bool fromEditor = event == keyFromEditor_ || forwardingKey_;
    keyFromEditor_ = nullptr;
    if (fromEditor) {
        event->ignore();
        return;
    }
    if (isEditing()) {
        // A key sent to the grid itself goes on to the editor, once.
        QWidget* target = editorTarget();
        target->setFocus(Qt::OtherFocusReason);
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                       ushort(event->count()));
        const QPointer<Grid> alive(this);
        forwardingKey_ = true;
        QCoreApplication::sendEvent(target, &copy);
        if (alive)
            forwardingKey_ = false;
        event->accept();
        return;
    }
    handleGridKey(event);
}

void Grid::handleGridKey(QKeyEvent* event)
{
    event->accept();
    int code = keyCode(event);
    const int shiftNow = shiftState(event->modifiers());
    const int rowBefore = row_;
    const int colBefore = col_;
    if (code != 0) {
        emit keyDown(code, shiftNow);
        if (code == 0)
            return;
    }
    // A key that neither the grid nor its handlers use goes on to the window: F12 to the
    // form's keys, Enter to the dialog's default button.
    const bool handled = row_ != rowBefore || col_ != colBefore || isEditing();
    switch (code) {
    case key::Up: navigate(-1, 0); return;
    case key::Down: navigate(1, 0); return;
    case key::Left: navigate(0, -1); return;
    case key::Right: navigate(0, 1); return;
    case key::Home: navigate(0, -cols()); return;
    case key::End: navigate(0, cols()); return;
    case key::PageUp: navigate(-std::max(1, viewport()->height() / std::max(1, QTableView::rowHeight(0))), 0); return;
    case key::PageDown: navigate(std::max(1, viewport()->height() / std::max(1, QTableView::rowHeight(0))), 0); return;
    case key::Tab: QWidget::focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier) &&
                                                event->key() != Qt::Key_Backtab);
        return;
    case key::F2: beginEdit(nullptr); return;
    case key::Escape:
        // The grid has no use for it: it goes on to the window (a dialog closes).
        event->ignore();
        return;
    case key::Return:
        if (!handled)
            event->ignore();
        return;
    case key::Delete:
    case key::Insert: return;
    case key::Space:
        if (row_ >= 0 && col_ >= 0 && colBoolean_.contains(col_) && !isFixed(row_, col_)) {
            toggleCheck(row_, col_);
            return;
        }
        break;
    default: break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        beginEdit(&text);
    else if (!handled)
        event->ignore();
}

bool Grid::handleEditorKey(QKeyEvent* event)
{
    const int r = editRow_;
    const int c = editCol_;
    const int validationsBefore = validations_;
    int code = keyCode(event);
    const int shiftNow = shiftState(event->modifiers());
    if (code != 0) {
        emit keyDownEdit(r, c, code, shiftNow);
        if (!isEditing() || code == 0)
            return true;
    }
    int ascii = 0;
    const QString text = event->text();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ascii = 13; break;
    case Qt::Key_Escape: ascii = 27; break;
    case Qt::Key_Backspace: ascii = 8; break;
    default:
        if (text.size() == 1 && text.at(0).isPrint())
            ascii = text.at(0).unicode();
        break;
    }
    if (ascii != 0) {
        const int typed = ascii;
        emit keyPressEdit(r, c, ascii);
        if (!isEditing() || ascii == 0)
            return true;
        if (ascii != typed && typed >= 32 && ascii >= 32) {
            const QString replacement{QChar(char16_t(ascii))};
            if (lineEditor_)
                lineEditor_->insert(replacement);
            else if (comboEditor_ && comboEditor_->lineEdit())
                comboEditor_->lineEdit()->insert(replacement);
            return true;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A handler that already moved the cursor has committed (or been refused).
        if (validations_ == validationsBefore)
            finishEditing();
        return true;
    case Qt::Key_Escape: cancelEditing(); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (validations_ == validationsBefore && finishEditing()) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            handleGridKey(&copy);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (lineEditor_) {
            if (validations_ == validationsBefore && finishEditing())
                navigate(event->key() == Qt::Key_Up ? -1 : 1, 0);
            return true;
        }
        return false;
    default: return false;
    }
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    for (QTableView* view : frozenViews())
        if (watched == view->viewport())
            return frozenEvent(view, event);
    if (watched == viewport() && event->type() == QEvent::KeyPress) {
        // A key reaches the viewport only on its way up from the editor; one that the editor's
        // text box (the focus) had and did not take is marked for the grid.
        keyFromEditor_ = isEditing() && QApplication::focusWidget() == editorTarget() ? event : nullptr;
        return false;
    }
    if (editor_ && watched == editorTarget()) {
        if (event->type() == QEvent::KeyPress)
            return handleEditorKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut && !validating_) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* now = QApplication::focusWidget();
            const bool inside = now && (now == this || now == editor_ || editor_->isAncestorOf(now));
            if (!inside && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // Leaving the grid commits the edit; a refused one keeps the editor.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (isEditing() && !finishEditing())
                            editorTarget()->setFocus(Qt::OtherFocusReason);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    pressAt(indexAt(pos), event, pos);
}

void Grid::pressAt(const QModelIndex& index, QMouseEvent* event, const QPoint& pos)
{
    mouseRow_ = index.isValid() ? index.row() : -1;
    mouseCol_ = index.isValid() ? index.column() : -1;
    emit mouseDown(mouseButton(event->button()), shiftState(event->modifiers()), pos.x(), pos.y());
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    if (mouseRow_ < 0 || isFixed(mouseRow_, mouseCol_))
        return;
    const bool wasCurrent = mouseRow_ == row_ && mouseCol_ == col_;
    const int r = mouseRow_;
    const int c = mouseCol_;
    if (!moveTo(r, c))
        return;
    if (colBoolean_.contains(c))
        toggleCheck(r, c);
    else if (editable_ == Editable::KeyboardMouse && wasCurrent)
        beginEdit(nullptr);
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    releaseAt(event);
}

void Grid::releaseAt(QMouseEvent* event)
{
    if (pressed_ && event->button() == Qt::LeftButton) {
        pressed_ = false;
        emit gridClick();
    }
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event)
{
    doubleClickAt(indexAt(event->position().toPoint()), event);
}

void Grid::doubleClickAt(const QModelIndex& index, QMouseEvent* event)
{
    emit dblClick();
    if (event->button() != Qt::LeftButton || !index.isValid() || isFixed(index.row(), index.column()))
        return;
    if (index.row() == row_ && index.column() == col_ && editable_ != Editable::None &&
        !colBoolean_.contains(index.column()))
        beginEdit(nullptr);
}

void Grid::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

}  // namespace platform::desktop
