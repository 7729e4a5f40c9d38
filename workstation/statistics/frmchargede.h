#pragma once
// One outpatient receipt in full: who paid, the totals, how it was paid and the fee lines.
// The receipt query opens a new instance modally after setting RcptNo; everything loads
// while the form loads (Form_Load, called by the first show or directly). The form only
// reads. Receipt, payments and lines come from the billing service by ProgID, class names
// from the bill item classes, the insurance class of drug lines from the drug dictionary.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmChargeDe : public QDialog {
    Q_OBJECT
public:
    explicit frmChargeDe(QWidget* parent = nullptr);

    QString RcptNo;

    struct ItemClass {
        QString Name;
        QString Code;
    };
    QList<ItemClass> ItemClasses;

    void Form_Load();
    void cmdExit_Click();
    // The name of the first class whose code equals code exactly; empty when none.
    QString GetItemClassName(const QString& code) const;

    QLineEdit* txtPatientID;
    QLabel* lblToDay;
    QLabel* lblRcptNo;
    QLineEdit* txtName;
    QLineEdit* cboCharge;
    QLineEdit* txtDoctor;
    QLineEdit* txtDept;
    platform::desktop::Grid* vfgInvoice;
    QLineEdit* txtCosts;
    QLineEdit* txtCharges;
    QLabel* lblMedical;
    QLineEdit* maskMedical;
    QLabel* lblPayWay;
    QLineEdit* cboPayWay;
    QLineEdit* txtPay;
    QLabel* lblChange;
    QPushButton* cmdExit;

    // The display format of the four amount boxes.
    static const QString AmountFormat;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitInvoiceGrid();
    void LoadItemClasses();
    void LoadReceipt();

    bool loaded_ = false;
};
