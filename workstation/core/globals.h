#pragma once
#include "workstation/core/glbpublic.h"

#include <QString>

// The workstation's process-wide state: who is logged in, how this workstation is set up
// and what the hospital has switched on. Plain variables, read and written directly on the
// user-interface thread.
namespace glbPublic {

// ---- login state (set by the login, cleared by the re-login) ---------------------------------
extern QString gLoginId;
extern QString gUserName;
extern QString gUserDeptCode;  // the user's own department
extern QString gUserDeptName;
extern QString gUserPassword;  // the login password as the login returned it
extern QString gStaffNo;       // casher_no, replaced by the staff row's ID_NO
extern QString gRights;        // rights letters: capability, then "J" and "M"
extern QString gQueryLevel;    // "0" own, "1" department, "2" all, or empty
extern QString gOperatorNo;    // never given a value by the login

// ---- workstation settings (application "Fennrow", section "Setting") -------------------------
struct PrescTypeSetting {
    QString Name;
    QString Id;
};

extern QString gPubTxtPath;
extern QString gDtJk;
extern QString gWestPharmacyCode;
extern QString gWestPharmacyName;
extern QString gChinesePharmacyCode;
extern QString gChinesePharmacyName;
extern QString gEmergencyDeptCode;
extern QString gEmergencyDeptName;
extern QString gEmergencyMode;
extern bool gExamCriticalOn;
extern QString gRisReportUrl;
extern bool gLabCriticalOn;
extern bool gPacsOn;
extern bool gCityInsShowHistory;
extern PrescTypeSetting gDefaultPrescType;
extern QString gPrescPaperHeight;
extern QString gPrescPaperWidth;
extern QString gPrescPaperLeft;
extern QString gPrescPaperRight;
extern QString gPrescPaperTop;
extern QString gPrescPaperBottom;

// The program's executable name without folder and extension.
extern QString gExeName;

// ---- global parameters (hiscomm.dbo.global_parame_setup) -------------------------------------
extern QString gVisitListDays;
extern bool gPrescSecondAudit;
extern float gAgeDisplayMode;
extern bool gAuditAutoPrompt;
extern float gOneCardMode;
extern bool gGeneralPracticeMode;
extern bool gAutoCardNo;
extern float gVisitCardType;
extern bool gGpRegistration;
extern bool gHealthRoomEdition;
extern bool gFastCopyUpdate;
extern bool gAutoPrintPresc;
extern bool gLoginDeptMode;
extern bool gAutoPrintPhysio;
extern QString gPhysioRcptClass;
extern QString gHospitalName;

// ---- last saves of this workstation ----------------------------------------------------------
extern QString gLastPrescNo;    // the prescription saved last (empty after a failed save)
extern QString gLastRequestNo;  // the request number taken last
// The doctor who accepted the visit asked about last, when it was another's
// (Common::GetVisitStatus answering 3); empty otherwise.
extern QString gVisitOtherDoctor;

// ---- the doctor's clinic (set by ClsClinic::GetClincNo) -------------------------------------
extern QString gClinicId;
extern QString gClinicType;

// Which document form the record forms open (0: the health-check sheet).
extern int gDocFormKind;

// The application name of the workstation settings.
inline constexpr char16_t SettingsApp[] = u"Fennrow";

// The error record of the exception being handled; call it inside a catch block. An error
// that carries no source of its own was raised by the program's own code: its source is the
// program title.
ErrorRecord CaughtError();

}  // namespace glbPublic

namespace Common {
// The query level of a rights string: "A" gives "0", then "B" "1", then "C" "2", each
// test overriding the one before and ignoring letter case; none of them gives "".
QString QueryLevelOf(const QString& rights);

// Reads the fifteen global parameters and the hospital name, and derives gQueryLevel from
// gRights. A failing query is reported and ends the loading; a Null value reads as absent.
void LoadGlobalParameters();
}  // namespace Common

namespace Maint {
// Reads the workstation settings into their variables, with their defaults.
void LoadSettings();
}  // namespace Maint
