#pragma once
// Whether a patient is due for a chronic-disease follow-up, as the hospital's procedure
// outpdoctor..Up_GetIsNotMb answers for a card number and a disease.
#include <QString>

namespace ModGxyTnb {

// The responsible doctor named by the last check (empty when it found no row).
extern QString gFollowUpDoctor;

// True when the procedure's first row has result "0"; False without a row and after an
// error, which is reported.
bool NeedsHypertensionFollowUp(const QString& cardNo);
bool NeedsDiabetesFollowUp(const QString& cardNo);

}  // namespace ModGxyTnb
