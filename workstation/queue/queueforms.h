#pragma once
// Registers the queue's windows with Forms by name, and its procedure with the embedded road.
namespace Queue {
void RegisterForms();
}
