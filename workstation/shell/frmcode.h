#pragma once
// The pick lists of the workstation: when an input-code search finds several dictionary
// rows, the user chooses one in a small modal list. frmCode takes a recordset and a
// dictionary kind that decides which fields fill its four columns; frmSelDoctor takes staff
// rows. Both only present rows and report the choice through their public members; they
// hide on a choice or a cancel and the caller, after reading them, deletes the window.
#include "platform/data/recordset.h"

#include <QDialog>
#include <QString>

namespace platform::desktop {
class Grid;
}

class frmCode : public QDialog {
    Q_OBJECT
public:
    explicit frmCode(QWidget* parent = nullptr);
    ~frmCode() override;

    // The list: row 0 holds the column headers, candidate k (1-based) is row k.
    platform::desktop::Grid* lvListView;

    platform::data::RecordsetPtr Nts;  // candidate rows, read from the current row to the end
    QString NtName;                    // dictionary kind, matched without regard to case
    QString ItemName;                  // second column of the chosen row
    QString ItemCode;                  // third column
    QString inputCode;                 // first column
    QString ItemCode1;                 // fourth column, in two-code mode only
    qint16 AliasId = 0;                // fourth column as a number, "PHAMNAME"/"OPERATION" only
    qint16 nCount = 0;                 // handed in by some callers, not used
    bool OK = false;
    bool IsTwoCode = false;

    // Fills the list from Nts by NtName. A failure shows its description in a box titled
    // with its source and keeps the rows added so far.
    void GetItems2();

    // Rows besides the header; the selected candidate (1-based, 0 for none); selecting one.
    int rowCount() const;
    int selectedRow() const { return selected_; }
    void selectRow(int row);
    bool isRowRed(int row) const;
    // Appends a row of four texts (the look-ups that fill the list themselves).
    void addRow(const QString& c1, const QString& c2, const QString& c3, const QString& c4 = {});
    void clearRows();

private:
    void confirm();
    void cancel();

    int selected_ = 0;
};

class frmSelDoctor : public QDialog {
    Q_OBJECT
public:
    explicit frmSelDoctor(QWidget* parent = nullptr);
    ~frmSelDoctor() override;

    platform::desktop::Grid* lvListView;

    QString DeptName;
    QString DeptCode;
    QString staffName;
    QString Job;
    bool OK = false;

    // Adds a row per staff row (Name, dept_name, Job, dept_Code) from the current row on,
    // without clearing the list or selecting a row. Errors go to the caller.
    void AddItems(platform::data::Recordset& rs);

    int rowCount() const;
    int selectedRow() const { return selected_; }
    void selectRow(int row);

private:
    void confirm();

    int selected_ = 0;
};
