/*
 * Converts a packed colour number to a QColor, choosing by its top bit between a palette lookup
 * and plain channel bytes. The palette is read on each call, so a later call follows a palette
 * change.
 */
#include "platform/desktop/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::desktop {

QColor oleColor(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        // Only the low byte selects the colour; an index not listed gets the window colour.
        switch (value & 0xFFu) {
        case 0x02: return palette.color(QPalette::Highlight);  // active caption
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0A: return palette.color(QPalette::Window);  // active border
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::HighlightedText);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x11: return palette.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return palette.color(QPalette::ButtonText);
        case 0x17: return palette.color(QPalette::ToolTipText);
        case 0x18: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

}  // namespace platform::desktop
