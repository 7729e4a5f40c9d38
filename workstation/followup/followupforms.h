#pragma once
// The follow-up windows the main window and the consultation screen open by name.
namespace FollowUp {

// Registers the forms with Forms and the due-check procedure of the embedded road.
void RegisterForms();

}  // namespace FollowUp
