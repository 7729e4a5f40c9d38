#pragma once
// The prefecture insurance module: the office's client component, made by its ProgID
// (setting PrefInsProgId) on first use and kept for the program run once initialised.

#include "platform/automation/object.h"

#include <QString>

namespace modZYB {

extern platform::automation::ObjectPtr gPrefInsObject;
extern qint32 gPrefInsCode;
extern QString gPrefInsMessage;

// Makes the component when there is none and initialises it; a refusal releases it.
// Shows its own messages; errors of the calls themselves raise.
bool InitPrefectureInsurance();

// Forgets the module state (a new program run).
void Reset();

}  // namespace modZYB
