#pragma once
// "查询随访记录工作量": the follow-up records of one disease with their patients (the workload),
// or the patients without any follow-up record; spreadsheet export; a double-click opens the
// follow-up form of the listed patient.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::desktop {
class DatePicker;
class Grid;
}  // namespace platform::desktop

namespace FollowUp {

class FrmSf;

class FrmQrySfjl : public QWidget {
    Q_OBJECT
public:
    explicit FrmQrySfjl(QWidget* parent = nullptr);

    QGroupBox* FrmQryTj = nullptr;
    QRadioButton* OptMb[2] = {};
    QCheckBox *ChkSfjl = nullptr, *ChkSfsj = nullptr, *ChkYySj = nullptr;
    platform::desktop::DatePicker *mskStartDate = nullptr, *mskEndDate = nullptr, *DTStartYysj = nullptr,
                                  *DTEndYysj = nullptr;
    QLineEdit *TxtSfys = nullptr, *txtName = nullptr, *txtMz = nullptr, *TxtAddress = nullptr, *TxtCardNo = nullptr;
    QComboBox* cboSex = nullptr;
    QPushButton *CmdQry = nullptr, *CmdExport = nullptr, *CmdExit = nullptr;
    platform::desktop::Grid* vsDetail = nullptr;

    // The statement of the current conditions.
    QString QueryText() const;
    void RunQuery();
    void Export();
    // The follow-up form opened by the last double-click.
    FrmSf* openRow();

private:
    void SetupGrid();
};

}  // namespace FollowUp
