#pragma once
// The follow-up windows the main window and the consultation screen open by name.
namespace FollowUp {

// Registers the forms with Forms, the due-check procedure of the embedded road and the due
// checks the consultation screen asks (ports/tabs.h).
void RegisterForms();

}  // namespace FollowUp
