#pragma once
// The card-number sequences of the patient card file as procedures of the embedded road:
//
//   outpadm.Get_SequenceGh 'prefix'        draws the prefix's next card number
//   outpadm.Get_SequenceQueryGh 'prefix'   shows the number the next draw gives, drawing nothing
//
// Both give one row, column SequenceNo (text): the prefix followed by the counter's value in
// eight digits ("99" gives 9900000001, 9900000002, ...). Each prefix has its own counter in
// outpadm.sequence_numbers; a draw runs in the caller's transaction, or in one of its own, so
// no number is handed out twice, also to several processes at once.
namespace Registration {

// Registers both procedures (once; later calls do nothing).
void RegisterCardNumberProcedures();

}  // namespace Registration
