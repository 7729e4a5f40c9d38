#pragma once
// The lines of a strip placed by hand in twips, laid out again at the strip's width: each
// line keeps its widgets' order and the gaps between them; where the line's texts have grown
// past the strip's right edge, what no longer fits wraps onto a row of its own below (a
// caption and the box it names wrap together), the lines below move down and the strip grows
// by as much; so do they where a frame's title at its font reaches down to them. Its siblings
// placed below it move down with it.

#include <QList>

class QWidget;

namespace Consultation {

// Records the strip's lines as they are placed now (its designed layout), once; `stretch`
// lists boxes that reach to the strip's right edge, however wide it is, and keep room for
// at least as many characters as their designed width holds at the designed font.
void recordLines(QWidget* strip, const QList<QWidget*>& stretch = {});
bool hasLines(const QWidget* strip);

struct Flowed {
    int grownBy = 0;         // pixels the strip's lines need beyond its designed height
    bool stretchWrapped = false;  // a stretching box went onto a row below its caption
};

// Lays the recorded lines out at the strip's width. The strip takes its designed height plus
// what the rows added unless `keepHeight` (its height is someone else's). A strip met as the
// last flow left it (its width, its widgets' places, widths, fonts and the texts it measured)
// is left as it is.
Flowed flowLines(QWidget* strip, bool keepHeight = false);

// Moves the children of `parent` placed below a strip of recorded lines down by what the
// strips above them grew (their designed top stays the reference). Returns the lowest bottom.
int stackBelowStrips(QWidget* parent);

// Keeps a frame's children (placed by hand, not in lines) clear of its title at the frame's
// font: they move down together as far as the title reaches below the highest of them, and a
// list or grid that would then reach past the frame's bottom gives up the height.
void keepUnderTitle(QWidget* frame);

// The width a text box needs to show `text` whole at its font.
int widthForBoxText(const QWidget* box, const QString& text);

// Widens a text box of a strip's recorded lines to show `text` whole, never narrower than
// designed; the next flowLines places it (on a row of its own under its caption where the
// room beside it is too small, narrowed to the row where the row is).
void widenForText(QWidget* box, const QString& text);

// Ranges a grid of buttons (rows and columns as placed) so that each column is as wide as
// its widest button, the designed gaps kept. Returns the width the buttons then take.
int alignButtonColumns(QWidget* panel);

}  // namespace Consultation
