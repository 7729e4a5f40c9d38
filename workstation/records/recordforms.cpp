/*
 * Ties the name of each record window to a factory that creates a new parentless window on every
 * call, so a window can be found by string.
 */
#include "workstation/records/recordforms.h"

#include "workstation/shell/forms.h"
#include "workstation/records/frmhismrlist.h"
#include "workstation/records/frmmode.h"
#include "workstation/records/frmmrinput.h"
#include "workstation/records/frmmrmodel.h"
#include "workstation/records/frmsaveasmodel.h"

namespace Records {

void RegisterForms()
{
    // The registered name need not equal the class: frmMrInput gives frmMrInputDialog and FrmMode
    // gives FrmModeWindow.
    Forms::registerForm(QStringLiteral("frmMrModel"), [] { return new frmMrModel; });
    Forms::registerForm(QStringLiteral("frmMrInput"), [] { return new frmMrInputDialog; });
    Forms::registerForm(QStringLiteral("frmSaveAsModel"), [] { return new frmSaveAsModelDialog; });
    Forms::registerForm(QStringLiteral("FrmHisMrList"), [] { return new FrmHisMrListDialog; });
    Forms::registerForm(QStringLiteral("frmMRShow"), [] { return new frmMRShow; });
    Forms::registerForm(QStringLiteral("FrmMode"), [] { return new FrmModeWindow; });
}

}  // namespace Records
