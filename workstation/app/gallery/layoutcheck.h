#pragma once
// Looks at a window the way its user does and reports what would read wrong: a widget
// outside its parent's visible area or lying over a sibling by as little as a pixel, a text
// that its widget cuts (labels plain and rich, buttons, tool buttons, check boxes, tabs, group
// titles, header and grid captions, grid cells, text boxes, combo, spin and date boxes,
// window titles), measured in the rectangle the style draws it in with the widget's own font
// and, for a view's cells, the delegate's margins; every page of a tab widget or stack is
// turned up and looked at; a frame's title drawn under its own children. Also a window
// smaller than its contents, collapsed or off the screen, a dialog frame with minimise or
// maximise buttons, a window without the program's icon, Qt's own texts in English, and a
// grid that hides its captions.
// Every finding names the window, the widget and what is wrong.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace gallery {

struct Finding {
    QString window;  // the window's object name
    QString widget;  // the widget's object name, or its class and text when it has none
    QString kind;    // one word: outside, overlap, clipped, size, frame, icon, english, captions
    QString what;
};

// Where a window of the frame's client area is expected.
enum class Placement { Centred, Maximised, AtPosition, Anywhere };

struct Expectation {
    QRect screen;                                // the screen the window must lie on
    Placement placement = Placement::Anywhere;   // for a child of the frame's client area
    QList<QString> gridsWithoutCaptions;         // grids whose caption row stays empty by design
};

// Checks a shown top-level window, or a frame's child window (its form inside the client
// area, the sub-window's frame checked with it). Adds the number of texts it measured to
// `textsChecked` when given.
QList<Finding> checkWindow(QWidget* window, const Expectation& expectation, int* textsChecked = nullptr);

// "window / widget: what" for a finding.
QString describe(const Finding& finding);

}  // namespace gallery
