#pragma once
// frmHisPham, the reuse of earlier prescriptions: the patient's earlier drug prescriptions
// holding lines of the class, newest first, the lines of the one opened, and the import of
// the ticked lines into the consultation screen that opened the window.
#include "workstation/consultation/ports/imports.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmHisPham : public QDialog, public Consultation::frmHisPham {
    Q_OBJECT
    Q_PROPERTY(QString PatID MEMBER PatID)
    Q_PROPERTY(QString ItemClass MEMBER ItemClass)
public:
    explicit frmHisPham(QWidget* parent = nullptr);

    platform::desktop::Grid* vsFgPrMaster;
    platform::desktop::Grid* vsFgPhamhis;
    QCheckBox* ChkAll;
    QPushButton* CmdImp;
    QPushButton* cmdExit;
    QLabel *Label1, *Label2;

    // Target (the screen the lines go to) is found when the window loads unless set before.
    void Form_Load();
    void LoadPrescMasters();
    void vsFgPrMaster_DblClick();
    void vsFgPhamhis_DblClick();
    void ChkAll_Click();
    void CmdImp_Click();
    void cmdExit_Click();
    void ImportTickedRows();

    QString prescNo() const { return mPrescNo; }
    QString cnMemo() const { return mCnMemo; }
    // A detail row is ticked when its 选中 cell reads -1 or 1.
    bool IsTicked(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetupGrids();
    void FindTarget();

    QString mPrescNo;
    QString mCnMemo;
    bool loaded_ = false;
};
