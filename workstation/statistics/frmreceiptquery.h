#pragma once
// The receipts of a period for the user's department and a doctor (the user's own name or
// the one typed in, by the user's scope), and by name, pinyin and receipt number when given,
// from the procedure up_QueryCharge; each row's text colour shows its receipt class.
// Enter or a double-click opens the receipt's detail (frmChargeDe) modally.

#include <QColor>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::data {
class Recordset;
}
namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

class frmReceiptQuery : public QWidget {
    Q_OBJECT
public:
    explicit frmReceiptQuery(QWidget* parent = nullptr);

    void Form_Load();
    void cmdQuery_Click();
    void cmdQuit_Click();
    void OpenSelectedReceipt();

    // The procedure call of the window's fields.
    QString QueryCall() const;
    // The colour of a receipt by its state and total; `previous` when no rule matches.
    static QColor ReceiptColour(const QString& state, double totalCosts, const QColor& previous);

    QLineEdit* txtPatientName;
    QLineEdit* txtPatientNameSpell;
    QComboBox* cboChargeType;
    QLineEdit* txtUnit;
    QLineEdit* txtReceiptNumber;
    QLabel* lblReceiper;
    QLineEdit* txtReceiperNumber;
    platform::desktop::DatePicker* mskStartDate;
    platform::desktop::DatePicker* mskEndDate;
    QPushButton* cmdQuery;
    QPushButton* cmdQuit;
    platform::desktop::Grid* vfgReceipt;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitReceiptGrid();
    void FillReceiptGrid(platform::data::Recordset& rs);

    bool loaded_ = false;
};
