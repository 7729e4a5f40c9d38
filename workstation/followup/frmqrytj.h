#pragma once
// "体检记录查询": the card holders of the patient index with or without a health-check sheet,
// or all of them with their sheet state.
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

class FrmQryTj : public QWidget {
    Q_OBJECT
public:
    explicit FrmQryTj(QWidget* parent = nullptr);

    QRadioButton* OptIsTj[2] = {};
    QCheckBox *ChkAll = nullptr, *ChkSfsj = nullptr, *ChkYySj = nullptr;
    platform::desktop::DatePicker *mskStartDate = nullptr, *mskEndDate = nullptr, *DTStartYysj = nullptr,
                                  *DTEndYysj = nullptr;
    QLineEdit *txtName = nullptr, *txtMz = nullptr, *TxtAddress = nullptr, *txtCardNo = nullptr;
    QComboBox* cboSex = nullptr;
    QPushButton *CmdQry = nullptr, *CmdExport = nullptr, *CmdExit = nullptr;
    platform::desktop::Grid* vsDetail = nullptr;

    QString QueryText() const;
    void QueryHealthChecks();
    void Export();
    // "已体检" when the card's first sheet row carries a document, else "未体检".
    static QString GetCheckState(const QString& cardNo);

private:
    void InitDetailGrid();
};

}  // namespace FollowUp
