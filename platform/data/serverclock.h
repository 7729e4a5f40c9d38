// The embedded road's server clock: what getdate() answers on its connections.
//
// A hospital's server has its own clock; the embedded road takes the machine's. Tests that
// depend on the server's date or weekday set it here (process-wide, for every connection of
// the process, the service libraries' included) and clear it when done.
#pragma once
#include <QDateTime>

namespace platform::data {

// The server's local time: the time set, else the machine's current time.
QDateTime serverNow();
// Sets the clock to a fixed time; an invalid time goes back to the machine's clock.
void setServerClock(const QDateTime& fixed);

}  // namespace platform::data
