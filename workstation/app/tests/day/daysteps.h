#pragma once
// The steps of a doctor's day, each as a person does it (keys and clicks through the driver),
// shared by the day's tests, which check what each step left on the screen and in the data
// folder, and by the day's benchmark, which times them. Each returns whether the step could
// be walked; what went wrong on the way went to the driver's failure handler.
#include "workstation/app/tests/day/driver.h"

namespace day {

// The consultation screen with its queue panel, opened from the main window's shortcut bar
// (日常工作 → 医生系统).
bool openConsultation(Driver& d);

// The patient's visit clicked in the queue and accepted (是 to the accept prompt).
bool acceptPatient(Driver& d, const QString& name);

}  // namespace day
