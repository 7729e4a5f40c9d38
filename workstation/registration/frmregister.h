#pragma once
// FrmRegister: the doctor's own registration of a visit. The patient is found by card
// number or patient id, the form shows the patient and the card balance, the fee rows of the
// doctor's clinic (gClinicId) priced from the price list, and "挂号(&R)" writes the visit
// through ClsClinic::InsertClinicMasterIC, which also takes the fee from the card account
// when the visit is paid (gOneCardMode 3 and not "免费号").
//
// Control names are the object names; the caller opens a new instance modally and reads
// nothing back. A look-up box runs its look-up when left with a changed, non-empty text.
#include "platform/runtime/currency.h"
#include "workstation/data/registration.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QGroupBox;

namespace platform::desktop {
class Grid;
class OptionButton;
class CheckBox;
class ValidateOnLeave;
}  // namespace platform::desktop

class FrmRegister : public QDialog {
    Q_OBJECT
public:
    explicit FrmRegister(QWidget* parent = nullptr);

    // The free visit's single fee row.
    static RegistrationFeeArray freeFeeRow();
    // The registration number of the last save (empty when none was written).
    QString lastRegistNo() const { return registNo_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadForm();
    void LoadLists();
    void ClearPatientFields();
    void LoadPatient(const QString& condition);
    void lookUpCard();
    void lookUpPatientId();
    void readCard();
    void searchPatient();
    void registerCard();
    void clearScreen();
    void LoadClinicFees();
    void AddFeeRow(int row, const QString& itemClass, const QString& itemCode, const QString& itemSpec);
    void setFeeDisplay();
    bool CheckRegistration();
    std::optional<RegistrationFeeArray> BuildFeeArray(bool paid);
    void registerVisit();
    void hint(const QString& text);

    QLabel* Label2;
    QLabel* LblInformation;
    QLabel* Label16;
    QLabel* lblMzh;
    platform::desktop::OptionButton* OptMod0;
    platform::desktop::OptionButton* OptMod1;
    QLineEdit* txtHCardNo;
    QLineEdit* txtPatientID;
    QPushButton* cmdDK;
    QLineEdit* txtName;
    QComboBox* CmbSex;
    QLineEdit* txtAge;
    QComboBox* CmbChargeType;
    QLineEdit* txtUnitName;
    QLineEdit* TxtInsuranceNo;
    QLineEdit* txtIdentityNo;
    QComboBox* cboOccupation;
    QComboBox* cmbMediCare;
    QLineEdit* TxtSympton;
    platform::desktop::CheckBox* ChkFirstVisit;
    platform::desktop::CheckBox* ChkMrProvided;
    QLineEdit* txtZHYE;
    platform::desktop::Grid* vsFFeeDisp;
    QGroupBox* fraVisit;
    platform::desktop::OptionButton* optPTH;
    platform::desktop::OptionButton* optMFH;
    QLabel* labCost;
    QPushButton* cmdClear;
    QPushButton* CmdRegister;
    QPushButton* cmdQuit;
    QPushButton* cmdRegist;
    QPushButton* cmdDelete;

    // The texts the look-up boxes held when they got the focus.
    QString cardAtFocus_, patientAtFocus_, ageAtFocus_;
    platform::runtime::Currency feeTotal_{};
    QString registNo_;
    bool loaded_ = false;
};

namespace Registration {
// Installs the forms of desk registration in the main window's registry.
void RegisterForms();
}  // namespace Registration
