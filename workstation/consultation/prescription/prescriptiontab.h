#pragma once
// The prescription tab of the consultation screen: the drug grid vsFc with its kinds,
// entry, keys and arithmetic; the save with its checks, reviews and voiding; the order
// lines handed to the writer with the drug-safety texts; resets, row operations, imports
// and the history lists. One object per screen, reached by the screen through the
// PrescriptionTab seam, and by the other tabs through PrescriptionLines; it reaches the
// screen's controls and state through frmCF.
//
// Each group of members lives in the source file named in its heading.

#include "workstation/consultation/frmcf.h"
#include "workstation/consultation/prescription/drugcolumns.h"
#include "workstation/consultation/ports/prescriptionlines.h"
#include "workstation/consultation/ports/tabs.h"

#include <QString>

namespace Consultation {

class PrescriptionTabImpl : public PrescriptionTab, public PrescriptionLines {
public:
    explicit PrescriptionTabImpl(frmCF& screen);
    ~PrescriptionTabImpl() override;

    frmCF& screen() const { return cf_; }

    // ---- the seam ----
    void FormatDrugGrid() override;                        // druggrid.cpp
    void FillPharmacyList() override;                      // resets.cpp
    void ClearDrugGrid() override;                         // resets.cpp
    void ResetDrugGrid() override;                         // resets.cpp
    void AddDrugRow() override;                            // rows.cpp
    void DeleteDrugRow() override;                         // rows.cpp
    void InsertDrugRow() override;                         // rows.cpp
    void CancelPrescription() override;                    // prescsave.cpp
    void SavePrescription(const QString& auditFlag) override;  // prescsave.cpp
    void LoadHistoryPrescriptions(bool isDrug) override;   // history.cpp
    void RefreshHistoryTabs() override;                    // history.cpp
    void OpenHistoryResults(int kind) override;            // history.cpp
    PrescriptionLines* lines() override { return this; }

    // ---- drug grid: layout, kinds, entry, keys, arithmetic (druggrid.cpp) ----
    void connectDrugGrid();  // the screen's signals this group handles
    void ApplyKindLayout(bool herbal);
    void EnableRowButtons(bool enabled);
    void HandleGridKey(bool drugGrid) override;
    void RenumberRows();
    qint32 TimesPerDay(const QString& frequency) const;
    void ComputeRowQuantity(int row);
    void ComputeRowDays(int row);
    // Fills the grid's current row from a looked-up drug; the pharmacy is not used.
    void FillDrugRow(const QString& itemClass, const QString& pharmacy, const ::OrderItemLine& line);
    void opt1_Click();
    void opt2_Click();
    void opt3_Click();
    void txtJS_Change();
    void txtJS_Validate(bool& cancel);
    void vsFc_BeforeEdit(int row, int col, bool& cancel);
    void vsFc_ValidateEdit(int row, int col, bool& cancel);
    void vsFc_AfterEdit(int row, int col);
    void vsFc_KeyDown(int& keyCode, int shift);
    void vsFc_KeyDownEdit(int row, int col, int& keyCode, int shift);
    void vsFc_CurrentCellChanged();
    void vsFc_MouseDown(int button, int shift, int x, int y);
private:
    // Set while a No to a kind question selects another kind: that switch asks nothing.
    bool kindDeclined_ = false;
    // The number checks of the dose, days and quantity columns on committing an edit:
    // false when the text is no number (the edit is refused and the handler ends).
    bool checkEditNumber(int row, int col, bool& cancel);
public:

    // ---- save, checks, reviews, voiding (prescsave.cpp) ----
    void connectSave();
    void UpdatePrescriptionTotal();
    void CheckDrugRows(bool& ok) override;
    void CheckOrder(bool isDrug, bool& ok) override;
    void CheckRightsAndStock(bool& stop);
    void cmdTrans_Click();
    void cmdChkPresc_Click();   // review of the prescription just saved
    void cmdSecChk_Click();     // review of the history prescription opened in lblPreseNo
    // Marks a saved prescription or order void unless it is charged; reports by messages.
    void VoidPrescription(const QString& prescNo, bool isDrug);
    void CmdPreDel_Click();
    void cmdDelete_Click();
    // The ordinal the next save of this doctor in the open visit stores: 1 + the highest.
    QString NextPrescOrdinal() const;

    // ---- order lines, drug-safety texts and kit, resets, history buttons
    //      (orderlines.cpp, safetykit.cpp, resets.cpp) ----
    void connectOrderLines();
    bool BuildOrderDetail(bool drugs) override;
    void ClearDrugRow(int row);
    void ClearDrugRowData(int row);
    QString CleanSafetyText(const QString& text) const;
    // The prescription text around a body of medicine elements; "" after a reported error.
    QString BuildSafetyXml(const QString& body);
    void AppendSafetyMedicine(int row);  // of a western drug row, to mSafetyXml
    // The kit calls; a kit that cannot be called raises its error (kit errors are reported
    // by the callers below).
    void SendDrugInfoToSafetyKit(const QString& name, const QString& licence);  // reports, never raises
    qint32 CheckPrescriptionSafety(const QString& xml);
    qint32 ConfirmPrescriptionSafety(const QString& xml);
    void SendSafetyCommand4109(const QString& xml);
    // The save's kit step after a successful drug build: true when the save may go on.
    bool PrescriptionSafetyAllowsSave();
    void CmdDtpw_Click();
    void ArrangeDiagnosisPicker();
    void LoadSavedPrescription(const QString& prescNo);
    void CmdPhamCancel_Click();
    void CmdPhamClear_Click();
    void CmdCliCancel_Click();
    void CmdCliClear_Click();
    void ClearHISData();

    // ---- row operations, ordinals, imports, history lists (rows.cpp, history.cpp) ----
    void connectRows();
    void FillNewRowDefaults(int rowCount);
    void LoadVisitPrescriptionList();
    void CmdAddPreRow_Click();  // a new group at the end
    void CmdChiPresc_Click();   // a row in the current row's group, below it
    void cmdCF_Click();         // "新开一单": the next ordinal after the listed ones
    void cboCf_Click();         // display only
    void cmdCYCF_Click();       // the preparations window for the open visit
    // Imports (imports.cpp): the template and past-prescription pickers call these back.
    void CmdPrModel_Click();
    bool OpenTemplatePicker();
    void SelectPhamList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                        const QString& sheetName) override;
    bool FindSetSamePhamZsd(const QString& Sheetid) const override;
    void CmdUseHIs_Click();
    void SelectPhamListFromHis(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                               const QString& sheetName) override;
    // A priced item added to an equal row of vsFcClinic (merged true); drugs are never merged.
    // The amount counts to four decimals.
    void AddToEqualRow(const QString& itemClass, const QString& itemCode, const QString& itemName,
                       const QString& itemSpec, const QString& units, double amount,
                       const QString& performedBy, const QString& templateId, bool& merged) override;
    // Fills the grid's last row from a resolved line and the imported usage.
    void FillImportedDrugRow(const QString& itemClass, const QString& sourceId, const QString& sourceName,
                             const QString& dosage, const QString& amount, const QString& usage,
                             const QString& frequency, const OrderItemLine& line);
    // History lists and result viewers (history.cpp).
    void vsFgPrMaster_DblClick();
    void vsFcPrMaster_DblClick();
    void vsFgPhamhis_DblClick();
    void vsFcHisClinic_MouseDown(int button, int shift, int x, int y);
    void BJxw_RIS(const QString& ExamNo) override;

private:
    frmCF& cf_;
    bool saving_ = false;  // a save runs: a second click or key while it runs does nothing
};

// InstallPrescriptionTab (ports/screen.h) makes every new consultation screen get a
// PrescriptionTabImpl.

}  // namespace Consultation
