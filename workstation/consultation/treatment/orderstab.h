#pragma once
// The treatment tab and the examination and laboratory request tabs of the consultation
// screen: entry and price grids of treatment items, their look-up, totals, order-sheet
// imports and save; the two request tabs with their estimates, numbered saves, history
// lists and voiding. One object per screen, reached by the screen through the OrdersTab
// seam; it reaches the screen's controls and state through frmCF and the prescription
// tab's shared operations through frmCF::prescriptionTab().
//
// Each group of members lives in the source file named in its heading.

#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/ports/tabs.h"

#include <QString>

class QLabel;

namespace Consultation {

class OrdersTabImpl : public OrdersTab {
public:
    explicit OrdersTabImpl(frmCF& screen);
    ~OrdersTabImpl() override;

    frmCF& screen() const { return cf_; }

    // Makes the screen reachable by the template pickers (templatescreen.cpp).
    void offerToTemplatePickers();

    // ---- the seam ----
    void LoadHistoryRequests(const QString& prefix) override;  // requests.cpp

    // ---- treatment tab: grids, look-up, editing, totals, sheet imports, save (treatment*.cpp) ----
    void connectTreatment();  // the screen's signals this group handles
    // Grid events (treatment.cpp).
    void vsFcClinicS_BeforeEdit(int row, int col, bool& cancel);
    void vsFcClinicS_ValidateEdit(int row, int col, bool& cancel);
    void vsFcClinicS_AfterEdit(int row, int col);
    void vsFcClinicS_KeyDown(int& keyCode, int shift);
    void vsFcClinicS_RowColChange();
    void vsFcClinic_BeforeEdit(int row, int col, bool& cancel);
    void vsFcClinic_ValidateEdit(int row, int col, bool& cancel);
    void vsFcClinic_AfterEdit(int row, int col);
    void vsFcClinic_KeyDown(int& keyCode, int shift);
    void vsFcClinic_RowColChange();
    // Row writers: a picked price item into the entry grid's current row and one price row;
    // one item of an order sheet into the current row of either grid. The two leading texts
    // of PutPickedTreatmentItem are not used.
    void PutPickedTreatmentItem(const QString&, const QString&, const ::OrderItemLine& item);
    void PutSheetItemEntryRow(const QString&, const QString& deptCode, const QString& name, const QString& code,
                              const QString& itemSpec, const QString& unit, const QString& price,
                              const QString& itemClass, const QString&, const QString& outpClass,
                              const QString& inpClass, const QString& subjClass, const QString& reckClass,
                              const QString& mrClass, const QString& amount, const QString& sheetName,
                              const QString& sheetId);
    void PutSheetItemPriceRow(const QString&, const QString& deptCode, const QString& name, const QString& code,
                              const QString& itemSpec, const QString& unit, const QString& price,
                              const QString& itemClass, const QString&, const QString& outpClass,
                              const QString& inpClass, const QString& subjClass, const QString& reckClass,
                              const QString& mrClass, const QString& amount, const QString& sheetName,
                              const QString& sheetId, const QString& splitFlag);
    void RepaintAfterTreatmentPick();
    // Editing carried to the owned price rows; adding and deleting rows.
    void SpreadTreatmentQuantity(const QString& value, const QString& T, const QString& sequence, const QString& C);
    void SpreadTreatmentDept(const QString& value, const QString& T, const QString& sequence, const QString& C);
    void SpreadTreatmentNote(const QString& value, const QString& T, const QString& sequence, const QString& C);
    // Removes the price rows the entry row owns, and none of another entry row holding the same item.
    void DeleteTreatmentPriceRows(int entryRow);
    void CmdAddClinic_Click();
    void CmdCliDel_Click();
    // Amounts and total of the price grid and of the entry grid; the physiotherapy count.
    void ShowTreatmentTotal();
    void ShowTreatmentEntryTotal();
    void ChkLLxm_Click();
    void txtLLCs_Change();
    void txtLLCs_Validate(bool& cancel);
    // Order-sheet imports (treatmentsheets.cpp); the template picker calls the public four.
    void CmdZsd_Click();
    void OpenSheetTemplatePicker();
    bool FindSetSameZsd(const QString& Sheetid) const;
    void SelectSheetList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                         const QString& sheetName);
    void SelectSheetListMaster(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                               const QString& sheetName);
    bool MergeIntoEntryRow(const QString& itemClass, const QString& code, const QString& name, const QString& itemSpec,
                           const QString& unit, double amount, const QString& performedBy,
                           const QString& templateId);
    void FillGridCliTZSd(qint32& lRow, const QString& DeptCode, const QString& Tym, const QString& Tymdm,
                         const QString& splitFlag);
    // Saving the treatment order (treatmentsave.cpp).
    void cmdSaveCli_Click();
    void SaveTreatmentOrder();
    // The tab's total, after its caption "金额：" (made by connectTreatment).
    QLabel* lblTotals = nullptr;

    // ---- examination and laboratory requests (requests*.cpp) ----
    void connectRequests();
    class RequestsPart;  // requests.h: the two request tabs' handlers, saves and lists
    RequestsPart& requests() const { return *requests_; }

private:
    struct RequestsPartDeleter {
        void operator()(RequestsPart* part) const;
    };
    std::unique_ptr<RequestsPart, RequestsPartDeleter> requests_;

private:
    frmCF& cf_;
};

// InstallOrdersTab (ports/screen.h) makes every new consultation screen get an OrdersTabImpl.

}  // namespace Consultation
