#pragma once
// The seams between the consultation screen and the owners of its tabs. The screen owns
// the controls and the shared state; everything a tab owner does on a visit it reaches
// through one of these interfaces, and an owner reaches the screen (and through it the
// other tabs) only through frmCF's accessors. Each owner registers a factory; a screen
// made without one skips the calls to it, so tabs arrive without touching the frame.
//
// The windows of the record, registration and follow-up subsystems are opened through
// Forms by name; the interfaces below are what the screen calls on them.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class frmCF;

namespace platform::desktop {
class Grid;
}

namespace Consultation {

class PrescriptionLines;

// Record tab and its diagnoses, templates and last record.
class RecordTab {
public:
    virtual ~RecordTab() = default;
    virtual void LoadMedicalRecord() = 0;
    virtual void BuildDiagnosisList() = 0;
    virtual void ApplyRecordTemplate() = 0;
    virtual void GetHisMrModel(const QString& patientId) = 0;
    virtual void GetAllListBox() = 0;  // the charge-type combo
};

// Patient details, accepting a visit and the follow-up prompt.
class VisitPanel {
public:
    virtual ~VisitPanel() = default;
    virtual void LoadPatientDetails() = 0;
    virtual void OfferFollowUpRecords(const QString& cardNo) = 0;
    virtual void OfferToAcceptPatient(const QString& patientId, const QString& name, const QString& cardNo,
                                      const QString& visitNo, const QString& userName) = 0;
};

// The drug grid, its resets and row tools, saving, cancelling, history lists, results.
class PrescriptionTab {
public:
    virtual ~PrescriptionTab() = default;
    virtual void FormatDrugGrid() = 0;
    virtual void FillPharmacyList() = 0;
    virtual void ClearDrugGrid() = 0;
    virtual void ResetDrugGrid() = 0;
    virtual void AddDrugRow() = 0;
    virtual void DeleteDrugRow() = 0;
    virtual void InsertDrugRow() = 0;
    virtual void CancelPrescription() = 0;
    virtual void SavePrescription(const QString& auditFlag) = 0;
    virtual void LoadHistoryPrescriptions(bool isDrug) = 0;
    virtual void RefreshHistoryTabs() = 0;
    // kind: 1 LIS, 2 RIS, 3 PACS
    virtual void OpenHistoryResults(int kind) = 0;
    // Called back by the template and past-prescription windows through the screen's
    // public members of the same names.
    virtual void SelectPhamList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                const QString& sheetName) = 0;
    virtual bool FindSetSamePhamZsd(const QString& Sheetid) const = 0;
    virtual void SelectPhamListFromHis(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                       const QString& sheetName) = 0;
    virtual void BJxw_RIS(const QString& ExamNo) = 0;
    // What the other tabs use of this one (prescriptionlines.h); null when it offers none.
    virtual PrescriptionLines* lines() { return nullptr; }
};

// Treatment items and examination and laboratory requests.
class OrdersTab {
public:
    virtual ~OrdersTab() = default;
    virtual void LoadHistoryRequests(const QString& prefix) = 0;
};

// One row of the insurance code table.
struct InsuranceCode {
    QString typeCode;
    QString code;
    QString codeName;
};

// Insurance code table, the insurance grids and the city page.
class InsuranceTab {
public:
    virtual ~InsuranceTab() = default;
    virtual QList<InsuranceCode> LoadInsuranceCodeTable() = 0;
    virtual void FormatInsuranceGrids() = 0;
    // The city announcement and page (the handler of cmdClear).
    virtual void cmdClear_Click() = 0;
};

// Printing of prescriptions and request forms. kind 1: the prescription on the prescription
// tab (vsFc); kind 2: the earlier prescription opened in the history (vsFgPhamhis).
class PrintPart {
public:
    virtual ~PrintPart() = default;
    virtual void PrintPrescription(platform::desktop::Grid* grid, int kind) = 0;
    virtual void PrintInfusionCard(platform::desktop::Grid* grid, int kind) = 0;
    // The data report of a saved prescription (company-clinic edition).
    virtual void PrintPrescriptionReport(const QString& prescNo) = 0;
    virtual void printExam(const QString& requestNo, const QString& examType, const QString& strZz,
                           const QString& strPart) = 0;
    virtual void PrintLab(const QString& requestNo, const QString& examType, const QString& strZz) = 0;
};

// Factories the owners register; each screen instance gets its own implementations.
struct TabFactories {
    std::function<std::unique_ptr<RecordTab>(frmCF&)> record;
    std::function<std::unique_ptr<VisitPanel>(frmCF&)> visit;
    std::function<std::unique_ptr<PrescriptionTab>(frmCF&)> prescription;
    std::function<std::unique_ptr<OrdersTab>(frmCF&)> orders;
    std::function<std::unique_ptr<InsuranceTab>(frmCF&)> insurance;
    std::function<std::unique_ptr<PrintPart>(frmCF&)> print;
};
inline TabFactories& tabFactories()
{
    static TabFactories factories;
    return factories;
}

// ---- Windows of other subsystems, opened through Forms by these names. ----

// "FrmHisMrList": the patient's past records, shown modally.
class FrmHisMrList {
public:
    virtual ~FrmHisMrList() = default;
    virtual void GetPatMrList(const QString& patientId) = 0;
};

// "FrmMode": the record document window, shown modeless; the kind is gDocFormKind.
class FrmMode {
public:
    virtual ~FrmMode() = default;
    QString patName, Age, Sex, Nation, BirthDay, Address, CardNO, Doctor, mZH, Brzs, Jws, Gms, Hyzk, Sfzh;
};

// "frmSaveAsModel": the current record as a new template, shown modally.
class frmSaveAsModel {
public:
    virtual ~frmSaveAsModel() = default;
    // 24 texts, in the order of the record tool.
    virtual void GetMrContext(const QStringList& texts) = 0;
};

// "frmMrInput": the record-template picker, shown modally.
class frmMrInput {
public:
    virtual ~frmMrInput() = default;
    virtual void GetAllMrModel() = 0;
    bool OK = false;
    qint32 MRid = 0;
};

// "FrmRegister": the desk registration dialog, shown modally; nothing is read back.
class FrmRegister {
public:
    virtual ~FrmRegister() = default;
};

// "FrmGxySf", "FrmTnbSf": the follow-up forms, shared, modeless. The screen sets their
// panel captions and the card number, which lists the patient's follow-up records.
class FollowUpForm {
public:
    virtual ~FollowUpForm() = default;
    virtual void setPatient(const QString& address, const QString& age, const QString& name,
                            const QString& nation, const QString& phone, const QString& sex,
                            const QString& tel, const QString& chargeType, const QString& cardNo) = 0;
};
class FrmGxySf : public FollowUpForm {};
class FrmTnbSf : public FollowUpForm {};

// The follow-up subsystem's due checks, by the name of the form they belong to ("FrmGxySf",
// "FrmTnbSf"): true when the card's patient is due, with the responsible doctor. The follow-up
// subsystem installs them with its forms; a form without a check is never due.
using FollowUpDueCheck = std::function<bool(const QString& cardNo, QString& doctor)>;
inline std::map<QString, FollowUpDueCheck>& followUpDueChecks()
{
    static std::map<QString, FollowUpDueCheck> checks;
    return checks;
}

}  // namespace Consultation
