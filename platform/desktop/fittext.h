#pragma once
// Forms placed in twips were laid out for a narrower and lower system face; where a text does
// not fit its widget at our font, the widget grows to its text and the widgets to its right on
// the same line, and below it in the same column, move along by as much, keeping their order
// and gaps. A container placed by hand grows to hold what moved past its edge, and moves its
// own neighbours along.

#include <QSize>
#include <Qt>

#include <optional>
#include <utility>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QRect;
class QString;
class QWidget;

namespace platform::desktop {

// The width a label, push button, check box, radio button, spin or date box or a combo box
// (not editable) needs to show its text whole at its font; 0 for other widgets and for
// widgets without text.
int widthForText(const QWidget* widget);

// The width a text box needs to show `value` whole at its font, its frame and margins
// included (a box for a value of a known shape, a date, or a setting shown whole).
int widthForValue(const QLineEdit* box, const QString& value);

// The height a label (not wrapped) or a push button, check box or radio button needs for
// the ink of its text to lie within the box it draws it in; 0 for other widgets and for
// widgets without text.
int heightForText(const QWidget* widget);

// Sets the widget's width and height to what its text needs, never smaller than the size it
// had when first fitted (its designed size), moves its siblings to the right on the same line
// and below it in the same column by the change, and grows its container where that no
// longer holds them. Returns the change in width in pixels.
int fitToText(QWidget* widget);

// What the fitting grew a container placed by hand by to hold its children: code that places
// it again from its design adds it.
QSize grownBy(const QWidget* container);

// fitToText for every label and button of a form that it placed itself (not in a layout,
// not inside a list or grid; a page in a scroll area counts) and whose text does not fit its
// width or height; before them, the contents of a group placed by hand that lie under its
// title move below it, the group growing by as much. Returns how many grew.
int fitTextsOf(QWidget* form);

// Whether a label's text shows whole inside it: its lines as wide as the label (wrapped when
// the label wraps) and their ink, placed as the label aligns them, within its height (a
// pixel of antialiased edge may go).
bool textFits(const QLabel* label);

// The first and last rows of ink of `lines` lines of `text` laid in `box` as `alignment`
// places them vertically (as labels and buttons draw them); nullopt for a text without ink.
std::optional<std::pair<int, int>> inkRows(const QFontMetrics& fm, const QString& text, int lines, const QRect& box,
                                           Qt::Alignment alignment);

// For text laid out on a fixed page (a printed form's cells): lowers the label's font in
// half points, down to `smallestPoints`, until its text fits. Returns whether it fits.
bool shrinkToFit(QLabel* label, double smallestPoints = 6.0);

}  // namespace platform::desktop
