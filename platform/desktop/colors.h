#pragma once
// Colours given as the original toolkit gives them: 0x00BBGGRR, or a system colour
// 0x800000nn resolved through the application palette.

#include <QColor>

namespace platform::desktop {

namespace syscolor {
constexpr quint32 ButtonFace = 0x8000000F, WindowBackground = 0x80000005, WindowText = 0x80000008,
                  Highlight = 0x8000000D, HighlightText = 0x8000000E, ActiveBorder = 0x8000000A,
                  InfoText = 0x80000017, InfoBackground = 0x80000018, GrayText = 0x80000011,
                  ButtonText = 0x80000012;
}

QColor oleColor(quint32 value);
// The original's RGB(r, g, b) value.
constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | quint32(g) << 8 | quint32(b) << 16; }

}  // namespace platform::desktop
