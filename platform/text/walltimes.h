#pragma once

#include <QDate>

namespace platform::text {

// Whether the system time zone (as read at first use) moves no clock forward on the day or the
// day either side, so that every wall time of the day exists and a local date and time built
// from it keeps it (false when the zone is unknown; known for the years 1900 to 2099).
bool dayKeepsWallTimes(QDate day);

}  // namespace platform::text
