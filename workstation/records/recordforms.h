#pragma once
// The record windows' entries in the form registry, and (ports/takeover.h) the take-over of a
// past record.
#include "workstation/consultation/ports/takeover.h"

namespace Records {

// Registers frmMrModel, frmMrInput, frmSaveAsModel, FrmHisMrList, frmMRShow and FrmMode.
void RegisterForms();

}  // namespace Records
