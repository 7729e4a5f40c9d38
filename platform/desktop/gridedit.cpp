/*
 * Runs the edit of one cell from opening to commit. beginEdit asks beforeEdit, openEditor lays a
 * line box or combo box over the cell, and finishEditing asks validateEdit before it closes the
 * box, stores the text and emits afterEdit. The editor pointers, editRow_ and editCol_ describe
 * the open edit and are reset together in closeEditor. Combo columns store an entry's value but
 * edit its name, so the text is translated on the way in and out. Check boxes open no editor but
 * emit the same three signals.
 */
#include "platform/desktop/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>

namespace platform::desktop {

QString Grid::editorInitialText(int row, int col) const
{
    const QString raw = textMatrix(row, col);
    const auto combo = colCombo_.constFind(col);
    if (combo != colCombo_.constEnd()) {
        for (const ComboEntry& entry : combo->entries)
            if (!entry.value.isEmpty() && entry.value == raw)
                return entry.name;
    }
    return raw;
}

// The reverse of editorInitialText: with an entry of value "1" and name "Yes", the text "Yes" is
// stored as "1". Text that matches no entry is stored as it stands, and entries with an empty
// value are passed over in both directions.
QString Grid::committedValue(int col, const QString& text) const
{
    const auto combo = colCombo_.constFind(col);
    if (combo != colCombo_.constEnd()) {
        for (const ComboEntry& entry : combo->entries)
            if (!entry.value.isEmpty() && (entry.name == text || entry.display == text))
                return entry.value;
    }
    return text;
}

bool Grid::editCell()
{
    return beginEdit(nullptr);
}

bool Grid::beginEdit(const QString* typed)
{
    if (isEditing())
        return true;
    if (editable_ == Editable::None || row_ < 0 || col_ < 0)
        return false;
    const int r = row_;
    const int c = col_;
    if (isFixed(r, c) || colBoolean_.contains(c) || isColumnHidden(c))
        return false;
    bool cancel = false;
    emit beforeEdit(r, c, cancel);
    // A beforeEdit handler may itself open an edit or move the cursor; the editor would then open
    // on a cell the handler was not asked about.
    if (cancel || isEditing() || row_ != r || col_ != c)
        return false;
    openEditor(editorInitialText(r, c), typed != nullptr);
    if (typed) {
        if (lineEditor_) {
            lineEditor_->setText(*typed);
        } else if (comboEditor_ && comboEditor_->isEditable()) {
            comboEditor_->setEditText(*typed);
        } else if (comboEditor_) {
            // A list that takes only its entries: the key picks the first one it starts.
            const int found = comboEditor_->findText(*typed, Qt::MatchStartsWith);
            if (found >= 0)
                comboEditor_->setCurrentIndex(found);
        }
    }
    return true;
}

void Grid::openEditor(const QString& initial, bool replaceWithTyped)
{
    editRow_ = row_;
    editCol_ = col_;
    editText_ = initial;
    const auto combo = colCombo_.constFind(col_);
    if (combo != colCombo_.constEnd()) {
        auto* box = new QComboBox(viewport());
        box->setEditable(combo->typing);
        // Entries "name\tmore" drop down in columns; the box shows and matches the name.
        qsizetype columns = 1;
        // Tabs separate the columns, so "A\tB\tC" with its two tabs needs three. The widest entry
        // sets the count.
        for (const ComboEntry& entry : combo->entries)
            columns = std::max(columns, entry.display.count(QLatin1Char('\t')) + 1);
        if (columns > 1) {
            auto* model = new QStandardItemModel(int(combo->entries.size()), int(columns), box);
            for (int i = 0; i < combo->entries.size(); ++i) {
                const QStringList parts = combo->entries.at(i).display.split(QLatin1Char('\t'));
                for (int k = 0; k < parts.size(); ++k)
                    model->setItem(i, k, new QStandardItem(parts.at(k)));
            }
            auto* view = new QTableView(box);
            view->horizontalHeader()->hide();
            view->verticalHeader()->hide();
            view->setShowGrid(false);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setWordWrap(false);
            box->setModel(model);
            box->setView(view);
            // Measured only after setView, which gives the view the box's model. The summed widths
            // become its minimum, as the drop-down may need more room than the cell.
            view->resizeColumnsToContents();
            view->resizeRowsToContents();
            int width = 2 * view->frameWidth();
            for (int k = 0; k < columns; ++k)
                width += view->columnWidth(k);
            view->setMinimumWidth(width);
        } else {
            for (const ComboEntry& entry : combo->entries)
                box->addItem(entry.name);
        }
        // Text that is not in the list gives index -1. A box without typing then shows no entry,
        // and editText falls back on editText_, so committing untouched keeps the cell's text.
        box->setCurrentIndex(int(box->findText(initial)));
        if (combo->typing)
            box->setEditText(initial);
        comboEditor_ = box;
        editor_ = box;
    } else {
        // closeEditor keeps one line box for reuse, so a new one is made only when none is spare.
        QLineEdit* line = spareLine_ ? spareLine_.data() : new QLineEdit(viewport());
        spareLine_ = nullptr;
        line->setEnabled(true);
        line->setFrame(false);
        line->setText(initial);
        if (!replaceWithTyped)
            line->selectAll();
        lineEditor_ = line;
        editor_ = line;
    }
    editorTarget()->installEventFilter(this);
    placeEditor();
    editor_->show();
    editorTarget()->setFocus(Qt::OtherFocusReason);
}

// An editable combo box takes its keys and focus in its inner line edit, so the event filter and
// setFocus must go to that widget rather than to the box.
QWidget* Grid::editorTarget() const
{
    if (comboEditor_ && comboEditor_->lineEdit())
        return comboEditor_->lineEdit();
    return editor_;
}

void Grid::placeEditor()
{
    if (!editor_ || editRow_ < 0 || editCol_ < 0)
        return;
    editor_->setGeometry(visualRect(model()->index(editRow_, editCol_)));
}

QString Grid::editText() const
{
    if (lineEditor_)
        return lineEditor_->text();
    if (comboEditor_) {
        if (comboEditor_->isEditable() || comboEditor_->currentIndex() >= 0)
            return comboEditor_->currentText();
    }
    return editText_;
}

void Grid::setEditText(const QString& text)
{
    editText_ = text;
    if (lineEditor_) {
        lineEditor_->setText(text);
    } else if (comboEditor_) {
        if (comboEditor_->isEditable())
            comboEditor_->setEditText(text);
        else
            comboEditor_->setCurrentIndex(int(comboEditor_->findText(text)));
    }
}

bool Grid::finishEditing()
{
    if (!isEditing())
        return true;
    // A validateEdit handler that moves the cursor comes back here through moveTo; the move is
    // refused instead of validating a second time.
    if (validating_)
        return false;
    // handleEditorKey compares this count before and after its signals to tell whether a handler
    // has already tried to commit.
    ++validations_;
    const int r = editRow_;
    const int c = editCol_;
    bool cancel = false;
    validating_ = true;
    emit validateEdit(r, c, cancel);
    validating_ = false;
    // The handler may have closed the editor itself; then there is nothing left to store and
    // afterEdit is not emitted.
    if (!isEditing())
        return !cancel;
    if (cancel) {
        // The editor stays open with its text; it gets the focus back when the grid's
        // window is the active one (a dialog shown by the handler may have taken it).
        if (window()->isActiveWindow() || QApplication::activeWindow() == nullptr)
            editorTarget()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString text = editText();
    // Read before closeEditor drops the box, and kept so that editText still returns it in
    // afterEdit handlers.
    editText_ = text;
    closeEditor();
    // A handler may have removed rows or columns, and setTextMatrix throws for a cell outside the
    // grid.
    if (r < rows() && c < cols())
        setTextMatrix(r, c, committedValue(c, text));
    emit afterEdit(r, c);
    return true;
}

void Grid::cancelEditing()
{
    if (isEditing())
        closeEditor();
}

void Grid::closeEditor()
{
    QWidget* w = editor_;
    QLineEdit* const line = lineEditor_;
    QWidget* target = editorTarget();
    // Cleared before the focus moves and the box is hidden: both can send a focus-out event, which
    // must not find an open edit to commit.
    editor_ = nullptr;
    lineEditor_ = nullptr;
    comboEditor_ = nullptr;
    editRow_ = editCol_ = -1;
    if (!w)
        return;
    if (target)
        target->removeEventFilter(this);
    // The window's focus widget, also while another window (a picker the editor's check opened)
    // is active: the focus comes back to the grid when this window is active again.
    QWidget* focus = w->window()->focusWidget();
    const bool hadFocus = focus && (focus == w || w->isAncestorOf(focus));
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    w->hide();
    if (line && line == w && !spareLine_) {
        spareLine_ = line;
        return;
    }
    // Deleted later because this can run inside the box's own key event.
    w->deleteLater();
}

void Grid::toggleCheck(int row, int col)
{
    if (editable_ == Editable::None)
        return;
    bool cancel = false;
    emit beforeEdit(row, col, cancel);
    if (cancel)
        return;
    // With no editor open, editText and setEditText work on editText_, so a validateEdit handler
    // can read or replace the proposed value before it is stored.
    editText_ = isChecked(row, col) ? QStringLiteral("0") : QStringLiteral("-1");
    cancel = false;
    emit validateEdit(row, col, cancel);
    if (cancel)
        return;
    setTextMatrix(row, col, editText_);
    emit afterEdit(row, col);
}

}  // namespace platform::desktop
