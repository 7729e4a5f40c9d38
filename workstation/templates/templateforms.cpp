/*
 * Gives the form registry a factory for each of the four template windows; RegisterForms must run
 * before one is requested by name, and a window is created only when its factory runs.
 */
#include "workstation/templates/templateforms.h"

#include "workstation/shell/forms.h"
#include "workstation/templates/templatepicker.h"
#include "workstation/templates/templatewindow.h"

namespace Templates {

void RegisterForms()
{
    Forms::registerForm(QStringLiteral("frmPhamsheet"), [] { return new frmPhamsheet; });
    Forms::registerForm(QStringLiteral("frmsetsheet"), [] { return new frmsetsheet; });
    Forms::registerForm(QStringLiteral("frmPhamSelect"), [] { return new frmPhamSelect; });
    Forms::registerForm(QStringLiteral("frmLabSelect"), [] { return new frmLabSelect; });
}

}  // namespace Templates
