#pragma once
// The faces the program draws with. Forms and printed documents name the fonts of a Chinese
// desktop (宋体, 黑体, "Small Fonts" …); each of those names maps here, once, to a Simplified
// Chinese face of fonts-noto-cjk, so that a window and its print draw the same glyphs, and in
// their Simplified Chinese forms (the CJK collections' first face is the Japanese one). The
// print document resolves its font names through chineseFace; on screen the same table is
// installed as Qt's font substitutions by installFontTable (setUpApplication does it).

#include <QString>
#include <QStringList>

namespace platform::desktop {

// The program's default face and the serif face of the table.
inline constexpr char16_t SansFace[] = u"Noto Sans CJK SC";
inline constexpr char16_t SerifFace[] = u"Noto Serif CJK SC";

// The face a font name maps to; empty when the name is not in the table (it passes to the
// font system as it is). Blanks around the name do not count.
QString chineseFace(const QString& fontName);

// The font names of the table.
QStringList mappedFontNames();

// Makes every name of the table a substitution of its face for the widgets' fonts (their
// Latin text from the DejaVu face of the same kind).
void installFontTable();

}  // namespace platform::desktop
