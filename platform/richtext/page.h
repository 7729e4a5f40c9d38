#pragma once
// The page of a rich-text document, in twips: A4 with one narrow top margin by default.
// The document is laid out in points (1/20 of a twip).
class QPainter;
class QRectF;
class QTextDocument;

namespace platform::richtext {

struct PageSetup {
    double width = 11907;
    double height = 16839.9;
    double marginLeft = 567;
    double marginTop = 283.5;
    double marginRight = 567;
    double marginBottom = 567;
};

// Lays the document out on pages of this size and these margins.
void applyPage(QTextDocument& doc, const PageSetup& page);
PageSetup pageOf(const QTextDocument& doc);
int pageCount(QTextDocument& doc);
// Draws page `index` (0-based) scaled into the target rectangle of the painter.
void drawPage(QTextDocument& doc, int index, QPainter& painter, const QRectF& target);

}  // namespace platform::richtext
