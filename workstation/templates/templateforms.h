#pragma once
// Installs the template windows under their form names: the two maintenance windows (one
// shared instance each) and the two pickers of the consultation screen.
namespace Templates {

void RegisterForms();

}  // namespace Templates
