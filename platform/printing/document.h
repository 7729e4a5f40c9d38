#pragma once
// A print document with the drawing model of the original preview control: the caller sets
// up paper, orientation and margins, starts the document, moves a writing position
// (CurrentX/CurrentY) and writes texts, lines, tables and pictures page by page, and ends the
// document. Everything written is recorded as a display list (page, kind, rectangle, text,
// font, alignment, colour); rendering replays that list with QPainter onto any device: the
// preview widget's printer, a real QPrinter, a PDF file. Tests read the display list.
//
// Units: every position and size is in twips (1/1440 inch) from the paper's top-left corner;
// font sizes are in points. Nothing is clipped, neither to the margins nor to the paper:
// callers put footers below the bottom margin on purpose.
//
// Paper (setPaperSize): 256 is the custom size set by setPaperWidth/setPaperHeight; 9 is A4
// (the default), 13 is B5 (182 x 257 mm), 45 is 10 x 11 in; any other code is a paper-form
// position and is resolved through the resolver the application registers
// (setPaperFormResolver: size in millimetres, or nullopt when the position is unknown).
// setPaperWidth/setPaperHeight set the custom size and select 256.
// PageWidth/PageHeight are the paper's size after the orientation.
//
// Pages: startDoc opens page 1 (the writing position at the top-left margin corner), newPage
// opens the next one, endDoc closes the document and then calls the end-of-document handler
// once (the preview window stamps its header and footer lines from there). After the end,
// startOverlay(n) directs drawing onto finished page n until endOverlay. Drawing while no
// document is open and no overlay is open is ignored. At most 32767 pages (a 16-bit count).
// The page header ("left|middle|right", setPageHeader) is written on every page as it opens,
// centred in the top margin, in the header font.
//
// Text (text): writes at CurrentX/CurrentY; the writing position keeps its Y and its X moves
// to the end of the text. A carriage return, alone or followed by a line feed, moves the
// position to the left margin of the next line, lineHeight(font) lower; a lone line feed is
// dropped. flowText is that rule as one function. TextAlign: 1 and 7 centre each line between
// the margins; every other code (0, 3, 5, 6, ...) starts the line at CurrentX. A line's box
// is one line high with its top at the line's Y.
//
// Tables: startTable, addTable (a column format such as "+2.0<in|+0.6<in;": columns separated
// by "|", ended by ";", each a width with an optional unit in/cm/mm/pt/tw (twips when none)
// and an alignment < left, > right, ^ centre; a header "a|b|c"; rows of cells; an append
// flag), setTableCell (settings on a range of rows and columns, kept and applied when the
// table is written, so they may come before the rows), endTable. The header is row 0 and the
// body rows are 1..n. Settings: 7 row height (twips), 19 alignment (code % 3: 0 left,
// 1 centre, 2 right; vertically centred), 20 back colour (an OLE colour 0x00BBGGRR or a
// system colour 0x800000nn), 24 accepted without effect. endTable writes the table with its
// top at CurrentY and its left edge at CurrentX when the caller set CurrentX since the last
// drawing, else at the left margin; it continues on a new page (header row repeated) when a
// row would cross the bottom margin, or the paper's bottom edge for a table that starts below
// the bottom margin, and leaves CurrentY below its last row and CurrentX at the left margin.
// addTable outside startTable/endTable writes the table at once. Borders: 0 none, any other
// value lines around every cell (the default).
//
// Pictures: an image at the writing position in its natural size at 96 dpi (15 twips to the
// pixel); CurrentY moves below it.
//
// Grids (drawGrid): a desktop grid is written at the writing position at its own size as
// items of the display list: each shown cell (merged ranges once) a filled and outlined
// rectangle and its text in the cell's font, colour and alignment, clipped to the cell, check
// cells a box with their tick. Rows continue on new pages with the fixed rows repeated on
// top; a grid wider than the paper's width right of the writing position is cut between
// columns into bands printed side by side on pages across (each row block's bands on
// consecutive pages, at the same height), the fixed columns repeated at the left of every
// band when they take less than half the width. CurrentY moves below the last row block.
//
// Fonts: the font names of the program's table (platform/desktop/fonts.h: "宋体", "黑体" …)
// resolve to its Noto CJK faces (resolveFamily); other names pass to fontconfig. A
// character the face lacks comes from the Noto CJK sans face, else from the system's font
// fallback. Text is drawn as text without shaping, so a PDF keeps it extractable: a written
// PDF's glyph-to-character maps are corrected so that each glyph names the character the
// document drew with it (the PDF writer names a glyph by the lowest code point its face maps
// to it, a radical or a rare variant for some common characters). The charset is recorded
// only.
//
// Documents, fonts and their caches belong to the GUI thread.
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QPainter;
class QPrinter;

namespace platform::desktop {
class Grid;
}

namespace platform::printing {

constexpr int PaperCustom = 256;
constexpr int PaperA4 = 9;
constexpr int PaperB5 = 13;
constexpr int Paper10x14 = 16;
constexpr int Paper10x11 = 45;
constexpr int MaxPages = 32767;

// The size in millimetres of the paper form at a position, nullopt when there is none.
using PaperFormResolver = std::function<std::optional<QSizeF>(int position)>;
// Process-wide; the workstation registers its per-printer form list at start-up.
void setPaperFormResolver(PaperFormResolver resolver);

enum class Orientation { Portrait = 1, Landscape = 2 };

struct FontStyle {
    QString name = QStringLiteral("宋体");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 134;
    bool operator==(const FontStyle&) const = default;
};

// The font family a font name is drawn with ("宋体" -> the Noto CJK serif face, ...).
QString resolveFamily(const QString& name);
// The QFont of a font style at its point size (for measuring and drawing at 72 points/inch).
QFont resolveFont(const FontStyle& font);
// Line height and width of a text in twips, independent of any device.
double lineHeight(const FontStyle& font);
double ascent(const FontStyle& font);  // from a line's top to its baseline, twips
double textWidth(const QString& text, const FontStyle& font);
// Whether every character of a text has a glyph in the face or a fallback face.
bool canRender(const QString& text, const FontStyle& font);

// The line-break rule of text(): where each line of a text starts. `end` is the writing
// position after the text (X at the end of the last line when `widthOf` is given, else at
// the last line's start).
struct TextLine {
    QString text;
    QPointF at;
};
struct TextFlow {
    std::vector<TextLine> lines;
    QPointF end;
};
TextFlow flowText(const QString& text, QPointF at, double leftMargin, double lineHeight,
                  const std::function<double(const QString&)>& widthOf = {});

// One column of a table format: width in twips and alignment.
struct TableColumn {
    double width = 1440;
    Qt::Alignment alignment = Qt::AlignLeft;
};
std::vector<TableColumn> parseTableFormat(const QString& format);

enum class TableSetting { RowHeight = 7, Alignment = 19, BackColor = 20, Accepted24 = 24 };

// One drawn thing. Text: rect is the line's box (top-left at the position, one line high,
// as wide as the text); Line: `line` from start to end, rect its bounds; Rect: a filled
// and/or outlined rectangle; Ellipse: a filled and/or outlined ellipse in rect; Picture: an
// image in rect.
struct Item {
    enum class Kind { Text, Line, Rect, Picture, Ellipse };
    Kind kind = Kind::Text;
    int page = 0;  // 1-based
    QRectF rect;
    QLineF line;
    QString text;
    FontStyle font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;  // of text within rect
    QColor color = Qt::black;                                // text and pen
    QColor fill;                                             // Rect: invalid = not filled
    double penWidth = 15;                                    // Line and Rect outline; 0 = none
    std::shared_ptr<const QImage> image;  // Picture (held apart: an image in every item costs its
                                          // paint-device bookkeeping on each copy and move)
    QRectF clip;  // Text: drawn clipped to this box (a grid cell's); null = not clipped
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Page set-up (takes effect for the pages opened afterwards; set before startDoc).
    void setPreview(bool on);
    bool preview() const;
    // False (and nothing changes) for an unknown code or form position.
    bool setPaperSize(int code);
    int paperSize() const;
    // The custom size; setting either selects PaperCustom.
    void setPaperWidth(double twips);
    void setPaperHeight(double twips);
    void setOrientation(Orientation orientation);
    Orientation orientation() const;
    double pageWidth() const;
    double pageHeight() const;
    void setMarginLeft(double twips);
    void setMarginRight(double twips);
    void setMarginTop(double twips);
    void setMarginBottom(double twips);
    double marginLeft() const;
    double marginRight() const;
    double marginTop() const;
    double marginBottom() const;
    void setPageHeader(const QString& leftMiddleRight);
    QString pageHeader() const;
    void setHeaderFont(const FontStyle& font);  // default: 宋体 9
    // The paper as a QPageSize (custom, exact millimetres, portrait) for a printer.
    QSizeF paperSizeMillimetres() const;

    // Document and pages.
    void startDoc();
    bool newPage();  // false at MaxPages
    void endDoc();
    bool isOpen() const;   // between startDoc and endDoc
    bool isEnded() const;  // endDoc was called
    void setEndDocHandler(std::function<void()> handler);
    void startOverlay(int page);
    void endOverlay();
    qint16 pageCount() const;
    int currentPage() const;  // the page drawing goes to (the overlay's while one is open)

    // Writing position and style.
    void setCurrentX(double twips);
    void setCurrentY(double twips);
    double currentX() const;
    double currentY() const;
    void setFont(const FontStyle& font);
    const FontStyle& font() const;
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);
    void setFontStrikethrough(bool on);
    void setFontCharset(int charset);
    void setTextAlign(int code);
    int textAlign() const;
    void setTextColor(const QColor& color);
    void setPenWidth(double twips);
    void setBrushColor(const QColor& color);  // fill of drawRectangle; invalid = none

    // Drawing.
    void text(const QString& text);
    // A text in a box, aligned inside it, one line per carriage return; the writing position
    // does not move (for report controls and table cells).
    void textBox(const QRectF& box, const QString& text, Qt::Alignment alignment);
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRectangle(double x1, double y1, double x2, double y2);
    void drawEllipse(double x1, double y1, double x2, double y2);  // in the box; brush and pen
    void drawPicture(const QImage& image);
    void drawPicture(const QImage& image, const QRectF& box);  // scaled into box; no move
    void drawGrid(desktop::Grid& grid);

    // Tables.
    void setTableBorder(int border);
    int tableBorder() const;
    void startTable();
    void addTable(const QString& format, const QString& header, const std::vector<QStringList>& body,
                  bool append = false);
    void setTableCell(TableSetting setting, int row1, int col1, int row2, int col2,
                      const QVariant& value);
    void setTableCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value);
    void endTable();

    // The display list.
    const std::vector<Item>& pageItems(int page) const;  // empty for a page that does not exist
    std::vector<Item> allItems() const;

    // Rendering. render paints one page onto a painter whose device has the paper's size
    // (device units from the device's resolution). print sets the printer's page to the
    // paper (custom size, no margins), paints pages from..to (0, 0: the printer's own range,
    // or all) and answers false with a message when the printer or file cannot be opened.
    void render(QPainter& painter, int page) const;
    bool print(QPrinter& printer, int fromPage = 0, int toPage = 0, QString* error = nullptr) const;
    bool writePdf(const QString& fileName, QString* error = nullptr) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

}  // namespace platform::printing
