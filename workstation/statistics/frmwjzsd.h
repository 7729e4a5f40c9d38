#pragma once
// The critical-value register (frmWJZSD, "检验危机值查询"): the laboratory or examination
// critical values of a period of whole days, of one clinical department or all, with an
// export of the list to a spreadsheet.

#include <QWidget>

class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;

namespace platform::data {
class Recordset;
}
namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

class frmWJZSD : public QWidget {
    Q_OBJECT
public:
    explicit frmWJZSD(QWidget* parent = nullptr);

    void Form_Load();
    void cmdQuery_Click();
    void cmdExport_Click();
    void cmdExit_Click();
    // Column count, header row, alignment and widths of the selected kind; empties the grid.
    void InitGrid();
    // Adds a row of the laboratory layout for every row of the laboratory statement.
    void FillLab(platform::data::Recordset& rs);

    QFrame* Frame1;
    platform::desktop::DatePicker* dtStartDate;
    platform::desktop::DatePicker* dtEndDate;
    QComboBox* Comdept;
    QRadioButton* OptJY;
    QRadioButton* OptJC;
    QPushButton* cmdQuery;
    QPushButton* cmdExport;
    QPushButton* cmdClear;
    QPushButton* cmdExit;
    platform::desktop::Grid* VsfCharge;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void QueryExam(const QString& start, const QString& end, const QString& dept);
    void QueryLab(const QString& start, const QString& end, const QString& dept);
    int AddRow();
    bool loaded_ = false;
};
