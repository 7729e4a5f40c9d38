/*
 * Translates between Qt's keys, modifiers and buttons and the numbers declared in the header.
 * Letters, digits and function keys are converted by range, the others one by one; what has no
 * counterpart gives 0, or Qt::Key_unknown in the other direction.
 */
#include "platform/desktop/keys.h"

#include <QKeyEvent>

namespace platform::desktop {

int keyCode(int k, Qt::KeyboardModifiers modifiers)
{
    // Must come before the plain digit test, which would also accept these keys: keypad 5 gives
    // 101, the 5 of the main row 53.
    if (modifiers & Qt::KeypadModifier && k >= Qt::Key_0 && k <= Qt::Key_9)
        return 96 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;  // 65 .. 90, as the original
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;  // 48 .. 57
    // Relies on the function keys being consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return key::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return key::Back;
    // Qt reports Shift+Tab as Key_Backtab. Both give 9, and the caller tells them apart by
    // shiftState.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return key::Tab;
    // Key_Enter is the keypad's key; both give 13.
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::Return;
    case Qt::Key_Shift: return key::Shift;
    case Qt::Key_Control: return key::Control;
    case Qt::Key_Alt: return key::Menu;
    case Qt::Key_Escape: return key::Escape;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PageUp;
    case Qt::Key_PageDown: return key::PageDown;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    default: return 0;
    }
}

int keyCode(const QKeyEvent* event)
{
    return keyCode(event->key(), event->modifiers());
}

// Not a full inverse of keyCode: the codes of Shift, Control and Alt, the keypad digits, 189 and
// 190 give Key_unknown, and 13 gives Key_Return for either Enter key.
int qtKey(int code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    // Codes are key numbers, not characters: 112 is F1 here, not the letter p.
    if (code >= key::F1 && code <= key::F12)
        return Qt::Key_F1 + (code - key::F1);
    switch (code) {
    case key::Back: return Qt::Key_Backspace;
    case key::Tab: return Qt::Key_Tab;
    case key::Return: return Qt::Key_Return;
    case key::Escape: return Qt::Key_Escape;
    case key::Space: return Qt::Key_Space;
    case key::PageUp: return Qt::Key_PageUp;
    case key::PageDown: return Qt::Key_PageDown;
    case key::End: return Qt::Key_End;
    case key::Home: return Qt::Key_Home;
    case key::Left: return Qt::Key_Left;
    case key::Up: return Qt::Key_Up;
    case key::Right: return Qt::Key_Right;
    case key::Down: return Qt::Key_Down;
    case key::Insert: return Qt::Key_Insert;
    case key::Delete: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

// The values are separate bits, so Shift with Alt gives 1 + 4 = 5.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= shift::Shift;
    if (modifiers & Qt::ControlModifier)
        state |= shift::Control;
    if (modifiers & Qt::AltModifier)
        state |= shift::Alt;
    return state;
}

// For the one button an event is about; mouseButtons combines those held down, so left with middle
// gives 5.
int mouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return button::Left;
    case Qt::RightButton: return button::Right;
    case Qt::MiddleButton: return button::Middle;
    default: return 0;
    }
}

int mouseButtons(Qt::MouseButtons buttons)
{
    int state = 0;
    if (buttons & Qt::LeftButton)
        state |= button::Left;
    if (buttons & Qt::RightButton)
        state |= button::Right;
    if (buttons & Qt::MiddleButton)
        state |= button::Middle;
    return state;
}

}  // namespace platform::desktop
