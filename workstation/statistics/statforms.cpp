#include "workstation/statistics/statforms.h"

#include "workstation/core/forms.h"
#include "workstation/statistics/frmtotaldeptdoctor.h"
#include "workstation/statistics/frmreceiptquery.h"
#include "workstation/statistics/frmtotalwork.h"
#include "workstation/statistics/criticalvalues.h"

namespace statistics {

void RegisterForms()
{
    Forms::registerForm(QStringLiteral("frmTotalDeptDoctor"), [] { return new frmTotalDeptDoctor; });
    Forms::registerForm(QStringLiteral("frmTotalWork"), [] { return new frmTotalWork; });
    Forms::registerForm(QStringLiteral("frmReceiptQuery"), [] { return new frmReceiptQuery; });
    ModWjz::RegisterCriticalValueModule();
}

}  // namespace statistics
