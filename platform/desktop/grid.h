#pragma once
// A text grid, a table view over a cell array of its own (GridModel), with the cell model,
// editing and events of the original toolkit's flexible grid: fixed rows and columns are
// ordinary rows and columns of the matrix (row 0 is the caption row) that stay in view while
// the rest scrolls, every cell holds text, widths are in twips, and editing runs BeforeEdit ->
// (keys) -> ValidateEdit -> AfterEdit with cancels that the handlers set through by-reference
// arguments. Writing cells is as cheap as writing the array: see gridmodel.h.

#include "platform/desktop/gridmodel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class QLineEdit;
class QComboBox;
class QPainter;

namespace platform::desktop {

class GridDelegate;
class TextWidthBound;

class Grid : public QTableView {
    Q_OBJECT
public:
    enum class Editable { None, Keyboard, KeyboardMouse };
    enum class MergeMode { Never, Free, RestrictRows, RestrictColumns, RestrictAll, FixedOnly };

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // Geometry. Shrinking keeps the surviving cells; growing adds empty ones.
    int rows() const { return model_->rows(); }
    void setRows(int rows);
    int cols() const { return model_->cols(); }
    void setCols(int cols);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int cols);

    // "|" between columns, "<" ">" "^" before a caption align its column; after ";"
    // the captions of the rows (column 0 of rows 1 ..). Sets Cols (and Rows when row
    // captions are given) and writes row 0. Columns without a width of their own get
    // the width of their caption; every shown column grows to the texts written into it.
    void setFormatString(const QString& format);
    QString formatString() const { return formatString_; }

    // Cell text as stored (raw); the display follows the column's format, combo values
    // and check type.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QString displayText(int row, int col) const;
    // A check cell counts as ticked when its number is -1 (the grid's own value) or 1.
    bool isChecked(int row, int col) const;

    // Widths and heights in twips; -1 is the grid's default. A column given a width is shown
    // at least that wide and as wide as its caption (captionWidth) and its texts need at the
    // grid's font, in whichever order they come; its width in twips is kept as given (and
    // printed). A column given 0 stays out of sight.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    // The pixels the caption of a column needs (0 without a caption row, or for a caption
    // spread over equal neighbours): its text and the margins the cell's text is drawn inside.
    int captionWidth(int col) const;
    int captionPadding() const;
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    QString colFormat(int col) const;
    void setColFormat(int col, const QString& format);
    // "a|b|c": the editor offers these entries only; a leading "|" also allows typing.
    // An entry "#k;name\tmore" carries the value k: committing its name stores k, and a
    // cell holding k shows the name. The drop-down shows the parts after a tab as
    // further columns.
    QString colComboList(int col) const;
    void setColComboList(int col, const QString& list);
    bool colBoolean(int col) const;
    void setColBoolean(int col, bool boolean);

    // Per-cell range settings (row1, col1) .. (row2, col2), inclusive.
    void setCellAlignment(int row1, int col1, int row2, int col2, Qt::Alignment alignment);
    void setCellForeColor(int row1, int col1, int row2, int col2, const QColor& color);
    void setCellBackColor(int row1, int col1, int row2, int col2, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    QColor cellBackColor(int row, int col) const;
    void setCellToolTip(int row, int col, const QString& text);
    QString cellToolTip(int row, int col) const;
    // A cell's own font (the range cut to the grid, as for the colours); cells without one
    // show the grid's.
    void setCellFont(int row1, int col1, int row2, int col2, const QFont& font);
    QFont cellFont(int row, int col) const;
    void setBackColorFixed(const QColor& color);
    QColor backColorFixed() const { return fixedBack_; }

    // With redrawing off, writing cells tells the views nothing; switching it on again shows
    // the whole fill at once.
    bool redraw() const;
    void setRedraw(bool redraw);

    // Merging of equal neighbouring cells in the rows and columns marked for it.
    void setMergeCells(MergeMode mode);
    MergeMode mergeCells() const { return mergeMode_; }
    void setMergeRow(int row, bool merge);
    void setMergeCol(int col, bool merge);
    // The merged range that holds the cell: {top, left, bottom, right}.
    QRect mergedRange(int row, int col);

    // Editing switch and the current cell. The user reaches only cells outside the
    // fixed rows and columns; code may set any.
    Editable editable() const { return editable_; }
    void setEditable(Editable editable);
    void setEditable(bool editable) { setEditable(editable ? Editable::KeyboardMouse : Editable::None); }
    int row() const { return row_; }
    int col() const { return col_; }
    // Moving ends an open edit first; a refused validation keeps the cursor (false).
    bool setRow(int row);
    bool setCol(int col);
    bool select(int row, int col);

    // Rows: "a\tb\tc" added at the end or inserted before index.
    void addItem(const QString& tabbedText = {}, int index = -1);
    void removeItem(int row);

    // Editing from code and the editor's text.
    bool isEditing() const { return editor_ != nullptr; }
    bool editCell();
    QString editText() const;
    void setEditText(const QString& text);
    // Commits the open edit through ValidateEdit (false when refused); ends it without
    // committing.
    bool finishEditing();
    void cancelEditing();
    QWidget* editorWidget() const { return editor_; }

    // Where the mouse was last pressed (-1 outside the cells).
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }

    // Cell rectangle where the cell is shown, in the grid's own pixel coordinates;
    // positions inside the grid in twips (the column's left edge, the row's top edge),
    // for placing a picker.
    QRect cellRect(int row, int col);
    int colPos(int col) const;
    int rowPos(int row) const;

    // Paints the grid's cells at their own size (twips converted to the painter's
    // device), hidden columns left out, merges, cell fonts and colours kept, from firstRow on,
    // starting at the area's top-left; the fixed rows are repeated on top when
    // firstRow lies below them. Returns the row after the last one that fitted.
    int paint(QPainter& painter, const QRectF& area, int firstRow = 0);
    // What a cell shows, as painted and printed: the merged range that holds it, its
    // display text, font, colours and alignment, and for a check cell whether it shows a
    // box and its tick.
    struct CellLook {
        QRect span;  // {top, left, bottom, right}
        QString text;
        QFont font;
        QColor fore, back;
        Qt::Alignment alignment;
        bool checkBox = false;
        bool checked = false;
    };
    CellLook cellLook(int row, int col);
    // The text inset of a cell on each side, in twips.
    static constexpr int TextPaddingTwips = 30;
    // The whole grid's size in twips, hidden columns left out.
    QSize sizeTwips() const;

    // Scrolls a cell into the part of the view that the fixed rows and columns leave.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void beforeEdit(int row, int col, bool& cancel);
    void validateEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    void keyDownEdit(int row, int col, int& keyCode, int shift);
    void keyPressEdit(int row, int col, int& keyAscii);
    void keyDown(int& keyCode, int shift);
    void leaveCell();
    void rowColChange();
    void enterCell();
    void gridClick();
    void dblClick();
    void mouseDown(int button, int shift, int x, int y);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

private:
    friend class GridDelegate;
    friend class GridModel;

    struct ComboEntry {
        QString value;    // the committed value ("k" of "#k;name"), empty for plain entries
        QString name;     // what the entry shows
        QString display;  // the whole entry text after "#k;"
    };
    struct ComboList {
        bool typing = false;
        QList<ComboEntry> entries;
    };

    void checkCell(int row, int col) const;
    bool isFixed(int row, int col) const;
    void refreshColumn(int col);
    bool displayIsRaw(int col) const;
    QString computeDisplay(int row, int col, const QString& raw) const;
    static bool isTickedText(const QString& text);
    bool showsCheckBox(const GridModel::Cell& cell, int row, int col) const;
    // The pixels a shown text needs in a column of that width: the width when it fits.
    int shownNeed(const QString& shown, int width);
    int measuredNeed(const QString& shown) const;
    void growColumn(int row, int col, const QString& text);
    // From `width` up, the pixels a column needs to show its caption and texts whole.
    int fittedWidth(int col, int width);
    void fitShownColumn(int col);  // widens a shown column to its fittedWidth
    void holdCaption(int col);
    void setCurrentCell(int row, int col);
    bool moveTo(int row, int col);
    bool beginEdit(const QString* typed);
    void openEditor(const QString& initial, bool replaceWithTyped);
    void closeEditor();
    void placeEditor();
    bool handleEditorKey(QKeyEvent* event);
    void handleGridKey(QKeyEvent* event);
    void toggleCheck(int row, int col);
    void navigate(int dRow, int dCol);
    int firstUserRow() const;
    int firstUserCol() const;
    QString committedValue(int col, const QString& text) const;
    QString editorInitialText(int row, int col) const;
    void fixedAreaChanged(int oldRows, int oldCols);  // after the fixed rows or columns changed
    QWidget* editorTarget() const;
    Qt::Alignment effectiveAlignment(const GridModel::Cell& cell, int row, int col) const;
    void scheduleMerges();
    void applyMerges();
    void clampCursor();
    void pressAt(const QModelIndex& index, QMouseEvent* event, const QPoint& pos);
    void releaseAt(QMouseEvent* event);
    void doubleClickAt(const QModelIndex& index, QMouseEvent* event);

    // The fixed rows and columns are drawn by three views over the same model laid over
    // the scrolling one: the rows along the top, the columns down the left, and their
    // corner. They follow its sizes, spans and scrolling and pass the mouse on to it.
    // Until the cells first scroll, the grid's own view shows the fixed cells in place
    // and the three are not made.
    QTableView* makeFrozenView();
    QVarLengthArray<QTableView*, 3> frozenViews() const;  // none, or all three
    void layoutFrozen();
    void syncFrozenScroll();
    QSize frozenSize() const;  // pixels taken by the fixed columns (width) and rows (height)
    const QTableView* viewShowing(int row, int col) const;
    bool frozenEvent(QTableView* view, QEvent* event);

    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = -1;
    int col_ = -1;
    Editable editable_ = Editable::None;
    QString formatString_;
    QHash<int, int> colWidthTwips_;
    QHash<int, QString> colFormat_;
    QHash<int, QString> colComboText_;
    QHash<int, ComboList> colCombo_;
    QSet<int> colBoolean_;
    std::shared_ptr<TextWidthBound> widthBound_;  // of the grid's font, taken when first needed
    QHash<QString, int> measuredNeeds_;            // measuredNeed of the texts the bound left open
    std::vector<char> rawShown_;   // by column: the display is the raw text (no format, combo or check)
    std::vector<int> shownWidth_;  // by column: the width it may grow from, 0 for none, -1 to be read again
    // By column: what its format made of each raw text below the fixed rows (a column shows the
    // same few texts row after row), emptied when the column's display settings change.
    mutable std::vector<QHash<QString, QString>> formatted_;
    QHash<int, Qt::Alignment> colAlign_;
    QColor fixedBack_;
    MergeMode mergeMode_ = MergeMode::Never;
    QSet<int> mergeRows_;
    QSet<int> mergeCols_;
    bool mergesDirty_ = false;
    bool mergesScheduled_ = false;
    QList<QRect> spans_;

    QPointer<QWidget> editor_;
    QLineEdit* lineEditor_ = nullptr;
    // The closed text editor, hidden, shown again by the next text edit: an edit makes and
    // frees no widget.
    QPointer<QLineEdit> spareLine_;
    QComboBox* comboEditor_ = nullptr;
    int editRow_ = -1;
    int editCol_ = -1;
    QString editText_;
    bool validating_ = false;
    const QEvent* keyFromEditor_ = nullptr;  // a key the editor did not take, on its way up
    bool forwardingKey_ = false;             // a key of the grid on its way to the editor
    int validations_ = 0;
    bool refocusOnCancel_ = true;

    int mouseRow_ = -1;
    int mouseCol_ = -1;
    bool pressed_ = false;

    QTableView* frozenTop_ = nullptr;
    QTableView* frozenLeft_ = nullptr;
    QTableView* frozenCorner_ = nullptr;
    bool syncingFrozen_ = false;
};

}  // namespace platform::desktop
