#pragma once
// frmHistory, one earlier visit of a patient beside the waiting-patient tree (tag "历史"):
// the patient, the drug prescriptions the logged-in doctor wrote in it ("第n单"), the lines
// of the chosen one, and a button that opens the doctor's record of the visit.
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmHistory : public QWidget {
    Q_OBJECT
public:
    explicit frmHistory(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel *lblName, *lblSex, *lblAge, *lblNation;
    QComboBox* cboCf;
    QPushButton* BtnBl;
    platform::desktop::Grid* vsFc;

    void Form_Load();
    Q_INVOKABLE void GetPatHistory(QString& RegNo);
    Q_INVOKABLE void ContralSize(float xw, float xy);

    void cboCf_Click();
    void BtnBl_Click();

    QString registNo() const { return mRegistNo; }
    QString patientId() const { return mPatientId; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
    void SetupHistoryGrid();
    void FillHistoryPrescList();
    void ShowHistoryPresc(const QString& registNo, const QString& ordinal);
    void ClearPatient();

    QString mRegistNo;
    QString mPatientId;
};
