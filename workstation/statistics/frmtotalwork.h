#pragma once
// The doctors' workload (frmTotalWork: patients, prescriptions and their amount) and income
// by item class (frmTotalCharge) of a period of whole days, per department and doctor from
// the workstation's prescriptions, each with a total row in "仿宋" 11 pt blue, printed
// through the print preview. Both share the window, the scope and the printing; each has
// its statement, its columns and its rows. Counts are 64-bit.

#include "platform/runtime/currency.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class QPushButton;

namespace platform::data {
class Recordset;
}
namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

class frmStatisticWindow : public QWidget {
    Q_OBJECT
public:
    void Form_Load();
    void cmdTotal_Click();
    void CmdPrint_Click() { PrintStatistic(); }
    void cmdClose_Click();
    void PrintStatistic();

    // The scope condition of the user: " and  order_dept='..'    " (department; the income
    // query names the master's column, as both of its tables have one), " and
    // operator='..'    " (own records, also for a user without a scope letter) or nothing.
    static QString ScopeCondition(const QString& deptColumn = QStringLiteral("order_dept"));
    // The period's ends as the statements take them.
    static QString StartText(const QDate& day);
    static QString EndText(const QDate& day);

    // The statement of the period under the user's scope.
    virtual QString Statement(const QDate& start, const QDate& end) const = 0;

    platform::desktop::DatePicker* dtStart;
    platform::desktop::DatePicker* dtEnd;
    QPushButton* cmdTotal;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    platform::desktop::Grid* vsFa;
    QDate mStartDate;
    QDate mEndDate;

protected:
    frmStatisticWindow(const QString& name, const QString& caption, const QString& printTitle, QWidget* parent);
    void showEvent(QShowEvent* event) override;

    virtual void InitGrid() = 0;
    virtual void BeginTotals() = 0;
    virtual void AddRecord(const platform::data::Recordset& rs, int row) = 0;
    // Writes the total row at the end when there is something to total.
    virtual void AddTotalRow() = 0;
    void StyleTotalRow(int row);

private:
    QString printTitle_;
    bool loaded_ = false;
};

class frmTotalWork : public frmStatisticWindow {
    Q_OBJECT
public:
    explicit frmTotalWork(QWidget* parent = nullptr);
    QString Statement(const QDate& start, const QDate& end) const override;

protected:
    void InitGrid() override;
    void BeginTotals() override;
    void AddRecord(const platform::data::Recordset& rs, int row) override;
    void AddTotalRow() override;

private:
    qint64 patients_ = 0;
    qint64 prescriptions_ = 0;
    platform::runtime::Currency amount_{};
};

class frmTotalCharge : public frmStatisticWindow {
    Q_OBJECT
public:
    explicit frmTotalCharge(QWidget* parent = nullptr);
    QString Statement(const QDate& start, const QDate& end) const override;

protected:
    void InitGrid() override;
    void BeginTotals() override;
    void AddRecord(const platform::data::Recordset& rs, int row) override;
    void AddTotalRow() override;

private:
    qint64 prescriptions_ = 0;
    platform::runtime::Currency classes_[6]{};
    platform::runtime::Currency amount_{};
};
