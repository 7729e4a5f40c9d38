#pragma once
// frmCFList, the prescription query: the drug prescriptions of a range of visit dates
// within the user's scope, filtered by visit number, name, sex and ages; charged ones in
// blue; a double-click shows one in the prescription display.
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

class frmCFList : public QWidget {
    Q_OBJECT
public:
    explicit frmCFList(QWidget* parent = nullptr);

    QLineEdit *txtName, *txtRegistNo, *txtAge1, *txtAge2;
    QComboBox* cboSex;
    platform::desktop::DatePicker *dtStart, *dtEnd;
    QPushButton *CmdQuery, *cmdClose;
    platform::desktop::Grid* vsFa;

    Q_INVOKABLE void WindowStartSize(int& aHeight, int& aWidth);
    void Form_Load();
    void CmdQuery_Click();
    void vsFa_DblClick();

    // The condition of the query from the boxes and the scope (ages are compared apart).
    QString QueryCondition() const;
    // The age bound of a box: its number ("1,000" read whole), or none.
    static bool AgeBound(const QString& text, double& bound);
    // The leading number of a stored age ("35岁" is 35).
    static double AgeYears(const QString& storedAge);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupPrescGrid();
    int mStartHeight = 0;
    int mStartWidth = 0;
    bool loaded_ = false;
};
