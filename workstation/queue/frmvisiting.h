#pragma once
// frmVisiting, the visits of the login department in a range of visit dates with a totals
// line of visits and of free and ordinary registrations; from a line the doctor takes the
// patient in on a new consultation screen or views the visit's prescriptions.
#include <QString>
#include <QWidget>

class QPushButton;

namespace platform::desktop {
class ActionBar;
class DatePicker;
class Grid;
}  // namespace platform::desktop

class frmVisiting : public QWidget {
    Q_OBJECT
public:
    explicit frmVisiting(QWidget* parent = nullptr);

    QWidget* picBtn;
    platform::desktop::DatePicker *dtStart, *dtEnd;
    QPushButton* CmdQuery;
    QPushButton* cmdClose;
    platform::desktop::Grid* vsFa;
    platform::desktop::ActionBar* actbar;

    void Form_Load();
    void CmdQuery_Click();
    void actbar_ToolClick(const QString& name);
    void vsFa_MouseDown(int button, int shift, int x, int y);

    // The condition of the visit rows and the counts statement of the dates shown.
    QString VisitCondition() const;
    QString CountsQuery() const;
    // The registration number of the current line; empty on the header or the totals line.
    QString CurrentRegistNo() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupVisitGrid();
    int mTotalsRow = -1;
};
