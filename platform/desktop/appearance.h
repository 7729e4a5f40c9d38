#pragma once
// What every window of the program shares, set once when the application object exists and
// before the first window: Qt's own texts (standard buttons, Qt's dialogs, the context menus
// of text boxes) in Chinese, Chinese dates and numbers by default, the Simplified Chinese
// face as the default font with the font table of fonts.h installed, and the program's icon
// as every window's. The program and the tests' application set-up both call it, so tests
// measure and draw what a user sees.

class QIcon;

namespace platform::desktop {

// The default font's size in points. The forms were laid out for a 9-point system face; at
// our face's wider metrics 9 points keeps most twip layouts whole (the gallery's clipped
// texts were measured at both sizes).
inline constexpr double DefaultPointSize = 9.0;

// Sets up the application as described above; the icon is skipped when null. Returns
// whether Qt's Chinese translations were found and loaded.
bool setUpApplication(const QIcon& icon, double pointSize = DefaultPointSize);

}  // namespace platform::desktop
