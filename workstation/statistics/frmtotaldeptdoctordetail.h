#pragma once
// The drill-down of the department and doctor fee statistics: every receipt of one doctor
// of one ordering department in a period of whole days, with the due and charged amount per
// reckoning class, row totals and a total row; exported to a spreadsheet beside the
// doctor's name. A new instance per drill-down, shown modally after the four variables.

#include "workstation/statistics/feegrid.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmTotalDeptDoctorDetail : public QDialog {
    Q_OBJECT
public:
    explicit frmTotalDeptDoctorDetail(QWidget* parent = nullptr);

    QString BeginDate_;
    QString EndDate_;
    QString Doctor_;
    QString DeptCode_;

    void Form_Load();
    void Search(const QString& start, const QString& end, const QString& doctor, const QString& deptCode);
    void cmdDC_Click();

    // The receipt query of a doctor and department code in a period.
    static QString ReceiptQuery(const QString& start, const QString& end, const QString& doctor,
                                const QString& deptCode);

    QPushButton* cmdDC;
    platform::desktop::Grid* vsFa;
    QList<statistics::ClassEntry> mClassEntries;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FindReceiptRow(const QString& rcptNo, const QString& name) const;
    void AddTotals();

    bool loaded_ = false;
};
