#pragma once
// Key codes, shift states and mouse buttons numbered as the original toolkit numbers
// them, so that event handlers compare with 13, 27, 38 ...

#include <Qt>

class QKeyEvent;

namespace platform::desktop {

namespace key {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
              Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
              Right = 39, Down = 40, Insert = 45, Delete = 46, F1 = 112, F2 = 113, F12 = 123;
}

namespace shift {
constexpr int Shift = 1, Control = 2, Alt = 4;
}

namespace button {
constexpr int Left = 1, Right = 2, Middle = 4;
}

// The key code of a key event (0 when the key has none).
int keyCode(const QKeyEvent* event);
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a key code (Qt::Key_unknown when there is none).
int qtKey(int keyCode);
int shiftState(Qt::KeyboardModifiers modifiers);
int mouseButton(Qt::MouseButton button);
int mouseButtons(Qt::MouseButtons buttons);

}  // namespace platform::desktop
