#pragma once
// frmHisClinic, one patient's earlier treatment orders and requests (visit number 0),
// newest first, and the items of the order double-clicked, grouped by composite item and
// priced. For viewing only.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::desktop {
class Grid;
}

class frmHisClinic : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PatID MEMBER PatID)
public:
    explicit frmHisClinic(QWidget* parent = nullptr);

    QString PatID;

    platform::desktop::Grid* vsFgPrMaster;
    platform::desktop::Grid* vsFcHisClinic;
    QCheckBox* ChkAll;
    QPushButton* CmdImp;
    QPushButton* cmdExit;
    QLabel *Label1, *Label2;

    void Form_Load();
    void FormatGrids();
    void LoadTreatmentOrders();
    void vsFgPrMaster_DblClick();

    // The grouped items statement of an order.
    static QString ItemsQuery(const QString& prescNo);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
};
