/*
 * Ties window names to the code that builds them: RegisterForms hands Forms a factory under each
 * name, so a window is constructed when its factory runs, not at registration.
 */
#include "workstation/statistics/statforms.h"

#include "workstation/shell/forms.h"
#include "workstation/statistics/frmtotaldeptdoctor.h"
#include "workstation/statistics/frmreceiptquery.h"
#include "workstation/statistics/frmtotalwork.h"
#include "workstation/statistics/criticalvalues.h"
#include "workstation/statistics/frmrptforms.h"
#include "workstation/statistics/frmwjzsd.h"

namespace statistics {

void RegisterForms()
{
    // The text is the key a window is looked up by; renaming a class does not change it.
    Forms::registerForm(QStringLiteral("frmTotalDeptDoctor"), [] { return new frmTotalDeptDoctor; });
    Forms::registerForm(QStringLiteral("frmTotalWork"), [] { return new frmTotalWork; });
    Forms::registerForm(QStringLiteral("frmReceiptQuery"), [] { return new frmReceiptQuery; });
    Forms::registerForm(QStringLiteral("frmWJZSD"), [] { return new frmWJZSD; });
    Forms::registerForm(QStringLiteral("frmRptForms"), [] { return new frmRptForms; });
    ModWjz::RegisterCriticalValueModule();
}

}  // namespace statistics
