#pragma once
// frmMzPatientQuery: the search of the outpatient patient index by at least two conditions
// together. The caller creates it, sets TransferFrom (1: a chosen row is handed back and the
// form closes), shows it modally and reads PatientId (the chosen row's PersonNo, empty when
// none was chosen). The conditions are LIKE clauses on the texts as typed, quote-doubled.
#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmMzPatientQuery : public QDialog {
    Q_OBJECT
public:
    explicit frmMzPatientQuery(QWidget* parent = nullptr);

    qint16 TransferFrom = 0;
    QString PatientId;
    QString InpNo;
    bool OK = false;

    // The where text of the conditions (" where 1=1 " and the clauses), after the checks'
    // messages when they fail (nothing then).
    std::optional<QString> BuildCondition();

    QLineEdit* txtPatienId;
    QLineEdit* txtName;
    QLineEdit* txtAgeStart;
    QLineEdit* txtAgeEnd;
    QLineEdit* txtPatientNameSpellTop;
    QComboBox* cboSex;
    QLineEdit* txtPatientNameSpell;
    QLineEdit* txtUnitName;
    QLineEdit* txtBornPlace;
    QPushButton* cmdQuery;
    QPushButton* cmdClear;
    QPushButton* cmdClose;
    platform::desktop::Grid* vfgQuery;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitResultGrid();
    void ClearConditions();
    void FillPatientGrid(const QString& where);
    void runQuery();
    void choose();
    void nameLeft();
    void pinyinLeft();
    void areaLeft(bool& cancel);
    void unitLeft(bool& cancel);

    QString acceptedAddress_;
    QString unitAtFocus_;
};
