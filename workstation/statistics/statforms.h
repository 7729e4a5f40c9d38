#pragma once
// The statistics windows the main window opens by name: frmTotalDeptDoctor, frmTotalWork,
// frmReceiptQuery. Called once at start-up.
namespace statistics {

void RegisterForms();

}  // namespace statistics
