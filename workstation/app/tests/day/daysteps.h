#pragma once
// The steps of a doctor's day, each as a person does it (keys and clicks through the driver),
// shared by the day's tests, which check what each step left on the screen and in the data
// folder, and by the day's benchmark, which times them.
#include "workstation/app/tests/day/driver.h"

namespace day {

// The consultation screen opened from the main window's shortcut bar (日常工作 → 医生系统);
// true when the queue panel and the screen show.
bool openConsultation(Driver& d);

}  // namespace day
