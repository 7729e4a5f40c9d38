#pragma once
// Installs the pickers' windows: the three pick lists under their form names for the
// look-ups of the outpatient data layer, and the hospital-preparation window for the forms
// opened by name.
namespace Pickers {

void RegisterForms();

}  // namespace Pickers
