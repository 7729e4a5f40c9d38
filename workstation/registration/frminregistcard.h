#pragma once
// frmInRegistCard: the patient card file. It creates or updates a patient of the outpatient
// index together with the patient's card account (ClsOutPat, one transaction each), looks
// patients up by card number and by person number, derives birth date and sex from the
// identity number, and draws card numbers from the card-number sequences.
//
// The caller creates it, sets bFlag (and HcardNo to start with a card number), shows it
// modally and reads HcardNo: the card number saved, handed back only after a save that
// wrote (bFlag set). A new patient gets the default card password (the machine setting
// DefaultCardPassword) unless another one is typed; the account keeps its MD5 digest only.
#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class DateMaskEdit;
}

// The patient record the card file fills from its boxes at each save.
struct LPatMaster {
    QString PatientId;
    QString CardNO;  // social-insurance card number
    QString Name;
    QDate BirthDate;
    QString NamePhonetic;
    QString ChargeType;
    QString Sex;
    QString Nation;
    QString Citizenship;
    QString HomeAddress;
    QString HomePhone;  // mobile phone
    QString IdNO;
    QString Unit;
    QString UnitPhone;
    QString Operator;
};

class frmInRegistCard : public QDialog {
    Q_OBJECT
public:
    explicit frmInRegistCard(QWidget* parent = nullptr);

    QString HcardNo;
    bool bFlag = false;
    LPatMaster pat;

    // "1.男 2.女 3.其他 ": each entry's label (1 to 9, then A, B, ...), ".", its text and a blank.
    static QString GetListInfString(const QComboBox* list);
    // A new card number of the prefix's sequence; empty on any failure.
    static QString SetHCardNo(const QString& prefix);
    // draw: as SetHCardNo; otherwise the number the next draw gives, drawing nothing.
    static QString QueryHCardNo(const QString& prefix, bool draw);
    // The default card password: the machine setting, else "527194".
    static QString DefaultCardPassword();

    QLineEdit* txtHCardNo;
    QLineEdit* TxtPerNo;
    QLineEdit* txtPatientID;
    QLineEdit* txtPatientName;
    platform::desktop::DateMaskEdit* MaskBirthday;
    QLineEdit* txtAge;
    QLineEdit* txtPatientNameSpell;
    QComboBox* cboSex;
    QLineEdit* txtIdentityNo;
    QLineEdit* txtNation;
    QLineEdit* TxtCardNo;
    QComboBox* cboChargeType;
    QLineEdit* txtUnitPhone;
    QLineEdit* txtHomePhone;
    QLineEdit* txtUnitName;
    QPushButton* cmddwmc;
    QLineEdit* txtHomeAddress;
    QLineEdit* txtPassword;
    QLineEdit* txtUseMoney;
    QLineEdit* TxtConfirmPass;
    QLineEdit* txtCountry;
    QLabel* lblInf;
    QPushButton* cbSave;
    QPushButton* cmdClear;
    QPushButton* cmdExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void loadForm();
    void hint(const QString& text);
    void ClearForm(bool focusCard = true);
    void LoadPatient(const QString& condition);
    void LoadCardAccount(const QString& condition);
    void lookUpCard();
    void lookUpPerson();
    void searchPerson();
    void lookUpNation(bool& cancel);
    void lookUpUnit();
    void addUnit();
    void identityLeft();
    void BirthDateRule();
    void AgeRule();
    bool CheckBeforeSave(bool checkCard);
    void CollectPatient();
    void save();

    bool loaded_ = false;
    QString personCode_;  // person number of the loaded patient; empty: a new patient
    QString cardAtFocus_, personAtFocus_, nationAtFocus_, unitAtFocus_;
    QString lastAgeText_;
    QString previewNo_;
    QString heldDigest_;
    bool passwordTyped_ = true;
};
