#pragma once
// The examination and laboratory request tabs of the consultation screen: choosing the
// order-sheet templates of a request with their estimates, saving a numbered request with
// its priced lines, printing its form, and the patient's earlier requests with voiding.
//
// The screen hosts most of the tabs' controls; the few it lacks (the template search, the
// estimates, the urgent boxes and the notice) are made here, on the tabs' frames.

#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/data/orderdetail.h"

#include "platform/runtime/currency.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::desktop {
class CheckBox;
class Grid;
class ValidateOnLeave;
}  // namespace platform::desktop

namespace Consultation {

// The request form as the screen's print part offers it: laid out on a preview and shown
// modally. A print part without it prints no form. items: one entry per template, {id, name}.
class RequestFormPrinter {
public:
    virtual ~RequestFormPrinter() = default;
    virtual void PrintRequestForm(const QString& requestNo, const QString& date, platform::runtime::Currency amount,
                                  const QString& className, const QString& partOrSpecimen, const QString& urgentFlag,
                                  const QString& notes, const QVector<QStringList>& items) = 0;
};

class OrdersTabImpl::RequestsPart : public QObject {
public:
    using Grid = platform::desktop::Grid;

    explicit RequestsPart(frmCF& screen);
    ~RequestsPart() override;

    // ---- examination tab (requests.cpp) ----
    void CobExamType_Click();
    void CmdQrySheet_Click();
    void vsFGJcModel_DblClick();
    void vsFGJcDetail_BeforeEdit(int row, int col, bool& cancel);
    void vsFGJcDetail_ValidateEdit(int row, int col, bool& cancel);
    void vsFGJcDetail_AfterEdit(int row, int col);
    void vsFGJcDetail_DblClick();
    void TxtPerform_Validate(bool& cancel);
    void CobPart_ListOpenChanged();
    void TotalJc();

    // ---- laboratory tab (requests.cpp) ----
    void LoadLabSheets(const QString& specimen);
    void CobPerformLab_Click();
    void VsFgLab_Click();
    void CmdSelAllCli_Click();
    void CmdDeSelCli_Click();
    void TotalJy();
    // A row of VsFgLab is ticked when its check cell's number is 1 or -1.
    bool LabRowTicked(int row) const;

    // ---- saves (requests_save.cpp) ----
    void SaveExamRequest();
    void SaveLabRequest();
    void BuildExamRequestLines();
    bool BuildLabRequestLines();

    // ---- history lists and voiding (requests_history.cpp) ----
    void LoadHistoryRequests(const QString& prefix, Grid* grid);
    void cmdCancleJC_Click();
    void cmdCancleJY_Click();
    // The void itself: prescflag becomes 'C' only while the request is neither charged nor
    // void, judged by the rows the update changed; a refusal shows why. True when voided.
    bool VoidUncharged(const QString& prescNo);

    // Controls of the tabs that the screen does not host.
    QLineEdit* TxtJcInput = nullptr;
    QPushButton* CmdQrySheet = nullptr;
    QLabel* lblJcTotal = nullptr;
    QLineEdit* TxtZySx = nullptr;
    platform::desktop::CheckBox* chkJJ[2] = {nullptr, nullptr};
    QLabel* LblLabTotal = nullptr;
    platform::desktop::ValidateOnLeave* TxtPerformCheck = nullptr;

    // The lines of the request being saved, rebuilt by each save.
    OrderDetailArray OrderLines;

private:
    void buildControls();
    void connectHandlers();
    // Appends the priced lines of one template; false when it has none.
    bool appendTemplateLines(const QString& sheetId, const QString& sheetName, int orderNo, double quantity,
                             bool scaleByQuantity, const QString& performBy);
    void voidSelected(Grid* grid, const QString& prefix);
    std::optional<QString> voidRefusal(const QString& prescNo);
    bool checkVisit();
    bool hasPricedLine() const;
    void printAfterSave(const QString& estimate, const QString& className, const QString& part,
                        const QString& urgent, const QString& notes);

    frmCF& cf_;
};

}  // namespace Consultation
