#pragma once
// The hospital's due check as a procedure of the embedded road, registered at the start of a
// program that links it (RegisterFollowUpProcedures registers it once; later calls do nothing):
//
//   outpdoctor.Up_GetIsNotMb 'card','disease'
//       one row: result "0" when the card has a live record (jlzt=0) of the disease ("高血压"
//       or "糖尿病") whose latest next-visit date YYRQ is not after today, else "1"; ZrDoctor
//       the trimmed responsible doctor of the card's first member.member_master row ('' when
//       none).
namespace FollowUp {

void RegisterFollowUpProcedures();

}  // namespace FollowUp
