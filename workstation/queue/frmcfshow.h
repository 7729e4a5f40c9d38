#pragma once
// frmCFShow, the read-only view of earlier drug prescriptions: all of one registration with
// a chooser by ordinal (ShowMulitPresc), or one by its number (ShowSinglePresc). Made new
// for each use and shown modally.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmCFShow : public QDialog {
    Q_OBJECT
public:
    explicit frmCFShow(QWidget* parent = nullptr);

    QLabel *lblName, *lblSex, *lblAge, *lblUnit, *lblPresc;
    QComboBox* cboCf;
    platform::desktop::Grid* vsFc;
    QPushButton* cmdClose;

    Q_INVOKABLE void ShowMulitPresc(QString& RegNo);
    Q_INVOKABLE void ShowSinglePresc(QString& PrescNo);
    void cboCf_Click();

    QString registNo() const { return mRegistNo; }
    QString patientId() const { return mPatientId; }

private:
    void SetupGrid();
    void FillPrescChooser();
    void ShowPrescOfVisit(const QString& registNo, const QString& ordinal);
    void ShowPrescByNo(const QString& prescNo);
    void FillLines(const QString& prescNo);

    QString mRegistNo;
    QString mPatientId;
};
