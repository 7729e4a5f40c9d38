#pragma once
// Fees of every department and doctor pair of a period, split by reckoning class with the
// due and the charged amount side by side, from the procedure up_OutpDeDoOrderTotalnew;
// printed through the print preview, exported to a spreadsheet, and drilled down to the
// doctor's receipts (frmTotalDeptDoctorDetail) by a double-click on a doctor's row.
//
// Rows after a statistic that found data: 0 and 1 the headers, 2 the total row, then one
// row per department and doctor in the order they first come.

#include "workstation/statistics/feegrid.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

class frmTotalDeptDoctor : public QWidget {
    Q_OBJECT
public:
    explicit frmTotalDeptDoctor(QWidget* parent = nullptr);

    // The procedure call of a period and department under the user's scope.
    static QString StatisticCall(const QString& start, const QString& end, const QString& deptCode);

    void Form_Load();
    void cmdSearch_Click();
    void CmdPrint_Click();
    void CmdOutFile_Click();
    void cmdExit_Click();
    void vsFa_DblClick();

    QWidget* picBtn;
    platform::desktop::DatePicker* mskStartDate;
    platform::desktop::DatePicker* mskEndDate;
    QComboBox* comDeptName;
    QComboBox* comDeptCode;
    QPushButton* cmdSearch;
    QPushButton* cmdPrint;
    QPushButton* CmdOutFile;
    QPushButton* cmdExit;
    QLabel* Label4;
    platform::desktop::Grid* vsFa;
    QList<statistics::ClassEntry> mClassEntries;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunStatistic(const QString& start, const QString& end);
    int FindDoctorRow(const QString& dept, const QString& doctor) const;
    void AddTotals();
    void HideAmountKind(int answer);
    void HideEmptyClassColumns();
    void ShowAmountColumns();
    void SetTotalRowColour(const QColor& colour);

    bool loaded_ = false;
};
