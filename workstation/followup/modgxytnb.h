#pragma once
// The follow-up record store: inserts, updates and deletes of the two follow-up tables through
// the SQL gateway (one statement each, every value a quoted literal), the due checks of the
// hospital's procedure outpdoctor..Up_GetIsNotMb and the completion of drug names from the
// local price-name input file.
#include "workstation/followup/records.h"

#include <QString>

class QLineEdit;

namespace FollowUp::ModGxyTnb {

// The responsible doctor named by the last due check.
extern QString gFollowUpDoctor;
// The text a drug-name box held when it got the focus.
extern QString gDrugNameAtFocus;

// The tables, as the statements name them.
inline constexpr char16_t HypertensionTable[] = u"outpdoctor.dbo.JB_GXY_SFJL";
inline constexpr char16_t DiabetesTable[] = u"outpdoctor.dbo.JB_TNB_SFJL";

// True when the statement ran; False after a reported error. An insert whose key was taken
// meanwhile (another save of the same login in the same second) takes the next free key. An
// update that finds no row with the record's key is reported and answers False.
bool InsertHypertensionRecord(const HypertensionFollowUpRecord& record);
bool UpdateHypertensionRecord(const HypertensionFollowUpRecord& record);
void DeleteHypertensionRecord(const QString& lsh);
bool InsertDiabetesRecord(const DiabetesFollowUpRecord& record);
bool UpdateDiabetesRecord(const DiabetesFollowUpRecord& record);
void DeleteDiabetesRecord(const QString& lsh);

// The statements themselves (DJRQ of an insert is getdate()).
QString HypertensionInsertSql(const HypertensionFollowUpRecord& record);
QString HypertensionUpdateSql(const HypertensionFollowUpRecord& record);
QString DiabetesInsertSql(const DiabetesFollowUpRecord& record);
QString DiabetesUpdateSql(const DiabetesFollowUpRecord& record);
// The columns an update leaves as they are.
const QStringList& HypertensionKeptColumns();
const QStringList& DiabetesKeptColumns();

// The key of a new record in the table: the login id and the server's time "yyyyMMddHHmmss",
// a second later while a row holds that key (and later than `after`, when given, a key of the
// same form).
QString NewSerialNumber(const QString& table, const QString& after = {});

// True when the procedure's row has result "0"; sets gFollowUpDoctor. False without a row and
// after an error, which is reported.
bool NeedsHypertensionFollowUp(const QString& cardNo);
bool NeedsDiabetesFollowUp(const QString& cardNo);

// False when an item of the class was taken (item filled); True when none was, or after a
// reported error.
bool FindPriceItemByPinyin(const QString& itemClass, const QString& inputCode, PickedItem& item);
// A drug-name box being left: a changed text is completed from the dictionary (class "A"),
// the box's "Tag" property keeping the item's code; an emptied box loses its code.
void CompleteDrugName(QLineEdit* box);

}  // namespace FollowUp::ModGxyTnb
