#pragma once
// frmAddUnit: a new contract unit in hiscomm.dbo.unit_in_contract, with the next unit code
// proposed at opening, and the contract-unit input-code file regenerated in the shared
// folder (gPubTxtPath) and copied into the workstation folder, so that a look-up by input
// code finds the unit at once. The dialog hides after a save and on "退出(&X)"; the caller
// reads txtUnitName and txtunitcode, and takes them only when Saved is set.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmAddUnit : public QDialog {
    Q_OBJECT
public:
    explicit frmAddUnit(QWidget* parent = nullptr);

    // Regenerates the input-code file and copies it; false after a reported failure.
    bool ImportTransSupplyInput();

    // The code proposed after the highest one stored (null: none stored).
    static QString ProposeCodeAfter(const QVariant& highest);

    bool Saved = false;  // a unit was saved

    QLineEdit* txtunitcode;
    QLineEdit* txtUnitName;
    QLineEdit* TxtAddress;
    QComboBox* CobTypeName;
    QLineEdit* txtInput;
    QComboBox* CobTypeCode;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ProposeUnitCode();
    void ClearUnitBoxes();
    void LoadUnitTypes();
    void save();
};
