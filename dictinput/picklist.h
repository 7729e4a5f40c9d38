#pragma once
#include "dictinput/lookup.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::desktop {
class Grid;
}

namespace pellary {

// The library's modal pick lists frmCode, frmCode1 and frmCodeComm: a report list of the
// candidate rows (input code, name, code and, where the kind has one, a fourth value), rows
// flagged "0" in red. A click or Enter takes the selected row, Escape or the close box
// cancels; either way the window hides itself, which ends its modal showing.
class PickList : public QDialog {
    Q_OBJECT
public:
    explicit PickList(ListKind kind, QWidget* parent = nullptr);
    ~PickList() override;

    // A list of the kind as a new one stands, for one look-up: the process keeps one per kind
    // (made on first use, emptied here each time, deleted with the application) so that a
    // look-up does not build the window afresh. A list already showing is not handed out
    // again: a look-up while one is open gets a list of its own, deleted when it is released.
    // A look-up that fails while holding the list deletes it, as it would a list of its own.
    class Lease {
    public:
        explicit Lease(ListKind kind);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PickList& operator*() const { return *list_; }
        PickList* operator->() const { return list_; }

    private:
        PickList* list_;
        bool kept_;
        int exceptions_;  // in flight when leased
    };

    ListKind kind() const { return kind_; }
    platform::desktop::Grid* lvListView() const { return grid_; }

    // Replaces the columns (captions; widths in twips, -1 for the resize rule's own).
    void setColumns(const QStringList& captions, const std::vector<int>& widthsTwips);
    void addRow(const Candidate& row);
    void addRows(const std::vector<Candidate>& rows);
    int rowCount() const;  // candidate rows
    // Selects a candidate row (0-based); -1 selects none.
    void selectRow(int row);
    int selectedRow() const;
    bool isRed(int row) const;

    // Size and place in twips (the size is the window's, the place its top-left on the screen).
    int widthTwips() const;
    int heightTwips() const;
    void placeTwips(int left, int top, int width, int height);

    // The choice, read after the modal showing.
    bool OK = false;
    QString InputCode;
    QString ItemName;
    QString ItemCode;
    QString Alias;
    QString ItemCode1;  // frmCode, frmCodeComm: the fourth column
    QString OutpClass;  // frmCode1: the fourth column

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose();
    void cancel();
    void layoutColumns();
    void widenCodeColumn();
    void design();  // the columns, size and texts of a new list
    bool leased_ = false;

    ListKind kind_;
    platform::desktop::Grid* grid_;
    std::vector<QString> flags_;
    int selected_ = -1;
    // Each column's share of the list's width, kept as the list is resized; below 0 for a
    // column that keeps its own width.
    std::vector<double> shares_;
};

}  // namespace pellary
