/*
 * Registers, under fixed names, the factories that make the picker windows for the look-ups and
 * for opening by name.
 */
#include "workstation/pickers/pickerforms.h"

#include "workstation/shell/forms.h"
#include "workstation/data/pickers.h"
#include "workstation/pickers/frmitemlist.h"
#include "workstation/pickers/frmphamstock.h"
#include "workstation/pickers/frmzlxm.h"

namespace Pickers {

void RegisterForms()
{
    outpdata::RegisterPicker(QStringLiteral("frmPhamStock"), [] { return std::make_unique<pickers::frmPhamStock>(); });
    outpdata::RegisterPicker(QStringLiteral("frmPhamStockZSD"),
                             [] { return std::make_unique<pickers::frmPhamStockZSD>(); });
    outpdata::RegisterPicker(QStringLiteral("FrmZlxm"), [] { return std::make_unique<pickers::FrmZlxm>(); });
    // This factory returns a bare pointer, whereas the three above return a unique_ptr that passes
    // ownership to whoever asked.
    Forms::registerForm(QStringLiteral("frmItemList"), [] { return new frmItemList; });
}

}  // namespace Pickers
