#pragma once
// The hospital-preparation window "草药处方": the doctor narrows the preparations by class or
// input code, chooses one by a double-click (its composition and the Chinese pharmacy's stock
// of it are shown), enters the number of doses and prints the prescription sheet on the
// preview. The opener sets the seven patient texts, shows the window modally and reads
// nothing back; nothing is stored.
#include "platform/data/recordset.h"

#include <QDialog>
#include <QString>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmPrintPre;

namespace platform::desktop {
class Grid;
}

class frmItemList : public QDialog {
    Q_OBJECT
public:
    explicit frmItemList(QWidget* parent = nullptr);
    ~frmItemList() override;

    // The patient, as the opener hands it over; printed on the sheet.
    QString lblName, lblSex, lblAge, lblNation, lblPatientId, lblChargeType, lblDiag;

    QGroupBox* Frame1;
    QLabel* Label2;
    QLineEdit* txtQueryName;
    QLabel* Label8;
    QLineEdit* txtName;  // the chosen preparation's name; its "Tag" property holds the code
    QLabel* Label1;
    QLineEdit* txtJS;
    QPushButton* cmdPrintZJ;
    QPushButton* cmdSave;  // carries no action: shown disabled
    QPushButton* cmdExit;
    platform::desktop::Grid* vsZJ;      // classes
    platform::desktop::Grid* vsFL;      // preparations
    platform::desktop::Grid* vsDetail;  // composition of the chosen one
    platform::desktop::Grid* vsFc;      // the pharmacy's batches of the chosen one

    // The row of vsFL the last double-click chose (0: none yet).
    qint32 mChosenRow = 0;
    // The search box's text when it got the focus (empty once the focus has left).
    QString mQueryTextAtFocus;

    // Loads the lists (once, when the window is first shown).
    void Form_Load();
    void vsZJ_Click();
    void vsFL_DblClick();
    // Lists the preparations whose standard name's input code contains the text.
    void SearchByInputCode(const QString& text);
    void cmdPrintZJ_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Component {
        QString name, quantity, unit;
    };
    // The preparation as the double-click took it: what the sheet prints.
    struct Preparation {
        QString name, price, usage;
        std::vector<Component> components;
    };
    // The sheet's geometry in twips while a sheet is laid out.
    struct Sheet {
        qint32 H = 0, T = 0, bottom = 0, L = 0, right = 0, W = 0;
        double B = 0;
    };

    void SetupListGrids();
    void SetupStockGrid();
    void LoadComposition(const QString& code);
    void QueryStock(const QString& code);
    void FillStockGrid(platform::data::Recordset& rows);
    void PrintSheetHeader(frmPrintPre& preview);
    void ListPreparations(const QString& sql);

    bool loaded_ = false;
    Preparation chosen_;
    Sheet sheet_;
};
