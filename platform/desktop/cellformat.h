#pragma once
// The display masks of grid columns: numbers ("#,##0.00", "###.00", "0.0", "#") and
// dates ("YYYY-MM-DD HH:MM:SS", "yyyy-mm-dd"). A text that does not fit the mask (not a
// number, not a date) is shown as it is.

#include <QString>

namespace platform::desktop {

QString formatCell(const QString& raw, const QString& format);

}  // namespace platform::desktop
