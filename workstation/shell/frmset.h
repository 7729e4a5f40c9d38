#pragma once
// "参数设置": this workstation's settings (application "Fennrow", section "Setting"). Loaded
// from the setting variables at each show; OK writes every key, sets the variables at once
// and refreshes the local dictionary files; Cancel changes nothing. The three pharmacy boxes
// keep the chosen department's code in their "Tag" property and look a changed text up as
// an input code when the focus leaves them.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class CheckBox;
class ValidateOnLeave;
}  // namespace platform::desktop

class frmSet : public QDialog {
    Q_OBJECT
public:
    explicit frmSet(QWidget* parent = nullptr);
    ~frmSet() override;

    QLineEdit* txtInput;
    QLineEdit* txtWest;
    QLineEdit* txtChinese;
    QLineEdit* TxtJzCode;
    platform::desktop::CheckBox* ChkDtjk;
    platform::desktop::CheckBox* ChkJzk;
    platform::desktop::CheckBox* ChkBjRis;
    QLineEdit* txtBjxwRis;
    platform::desktop::CheckBox* ChkNjPacs;
    platform::desktop::CheckBox* ChkJdLis;
    QComboBox* CobPrescType;
    QGroupBox* Frame2;
    QLineEdit* TxtPaperHeight;
    QLineEdit* TxtPaperWidth;
    QLineEdit* TxtPaperTop;
    QLineEdit* txtPaperBottom;
    QLineEdit* TxtPaperLeft;
    QLineEdit* TxtPaperRight;
    platform::desktop::CheckBox* chkSYBDZCF;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // The hidden department code of a pharmacy box.
    static QString codeOf(const QLineEdit* box);

private:
    void Form_Load();
    void lookUpPharmacy(QLineEdit* box, platform::desktop::ValidateOnLeave* guard, bool& cancel);
    void cmdOk_Click();
};
