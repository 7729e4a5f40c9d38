/*
 * Makes the follow-up windows known to the shell by name and tells the consultation screen how to
 * ask whether a follow-up is due. RegisterForms fills both tables, and the entries are functions
 * run later, so no window is built and no check is made during registration.
 */
#include "workstation/followup/followupforms.h"

#include "workstation/shell/forms.h"
#include "workstation/followup/followupprocedures.h"
#include "workstation/followup/frmqrysfjl.h"
#include "workstation/followup/frmprtsf.h"
#include "workstation/followup/frmqrytj.h"
#include "workstation/followup/frmsf.h"
#include "workstation/followup/modgxytnb.h"

namespace FollowUp {

void RegisterForms()
{
    RegisterFollowUpProcedures();
    // The consultation screen asks these before it offers the two follow-up forms.
    const auto dueCheck = [](bool (*needs)(const QString&)) {
        // Captures the function pointer by value, so the check stays valid after dueCheck has
        // returned.
        return [needs](const QString& cardNo, QString& doctor) {
            const bool due = needs(cardNo);
            // Read after needs has run, so doctor receives the global as this check leaves it; it
            // is filled whether or not a follow-up is due.
            doctor = ModGxyTnb::gFollowUpDoctor;
            return due;
        };
    };
    // The keys here must match the names registered below, since the same name stands for the
    // check and for the form it leads to.
    Consultation::followUpDueChecks()[QStringLiteral("FrmGxySf")] = dueCheck(&ModGxyTnb::NeedsHypertensionFollowUp);
    Consultation::followUpDueChecks()[QStringLiteral("FrmTnbSf")] = dueCheck(&ModGxyTnb::NeedsDiabetesFollowUp);
    Forms::registerForm(QStringLiteral("FrmGxySf"), [] { return new FrmGxySf; });
    Forms::registerForm(QStringLiteral("FrmTnbSf"), [] { return new FrmTnbSf; });
    Forms::registerForm(QStringLiteral("FrmQrySfjl"), [] { return new FrmQrySfjl; });
    Forms::registerForm(QStringLiteral("FrmQryTj"), [] { return new FrmQryTj; });
    Forms::registerForm(QStringLiteral("FrmPrtGxySf"), [] { return new FrmPrtGxySf; });
    Forms::registerForm(QStringLiteral("FrmPrtTnbSf"), [] { return new FrmPrtTnbSf; });
}

}  // namespace FollowUp
