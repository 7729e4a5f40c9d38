#pragma once
// Banded data reports on the print document: a report is five sections (report header, page
// header, detail, page footer, report footer), each with a height and controls placed inside
// it: labels (fixed captions), text boxes bound to a field of the report's rows, and rules
// (filled rectangles, 15 twips high or wide). Every control has its own font and alignment.
// layout() writes the report onto a Document: the report header once at the top of page 1,
// the page header at the top of every page, one detail section per row, the page footer at
// the bottom of every page (ending at the bottom margin), the report footer after the last
// row; a section that would run into the page footer moves to a new page.
//
// ReportWindow shows a laid-out report on the preview widget the print preview uses, with its
// caption, a zoom choice and printing through the print dialog.
#include "platform/printing/document.h"

#include <QDialog>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace platform::data {
class Recordset;
}

namespace platform::printing {

constexpr double RuleThickness = 15;

struct ReportControl {
    enum class Kind { Label, TextBox, Rule };
    Kind kind = Kind::Label;
    QString name;
    QRectF rect;        // twips, from the section's top-left corner inside the left margin
    QString caption;    // Label
    QString dataField;  // TextBox: the field of the current row (without regard to case)
    FontStyle font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct ReportSection {
    double height = 0;  // twips
    bool visible = true;
    std::vector<ReportControl> controls;

    ReportControl& addLabel(const QString& name, const QRectF& rect, const QString& caption,
                            const FontStyle& font = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ReportControl& addTextBox(const QString& name, const QRectF& rect, const QString& dataField,
                              const FontStyle& font = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A horizontal rule of the given width (or a vertical one when height > width).
    ReportControl& addRule(const QString& name, double x, double y, double width, double height = RuleThickness);
};

class Report {
public:
    enum class Band { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

    QString caption;
    int paperSize = PaperA4;       // a paper code of the document (256: paperWidth x paperHeight)
    double paperWidth = 0;         // twips, for PaperCustom
    double paperHeight = 0;
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 1440;      // twips
    double rightMargin = 1440;
    double topMargin = 1440;
    double bottomMargin = 1440;

    ReportSection& section(Band band);
    const ReportSection& section(Band band) const;
    // The first control of that name in any section (without regard to case), or null.
    ReportControl* control(const QString& name);

    // The rows: every row of the recordset from its first (its position is left at the end),
    // or fields and rows given directly.
    void setData(data::Recordset& rows);
    void setRows(QStringList fields, std::vector<QStringList> rows);
    int rowCount() const { return int(rows_.size()); }
    // The text of a field in a row; empty for an unknown field.
    QString value(int row, const QString& field) const;

    // Sets up the document's paper and margins, starts it, writes the report and ends it.
    // False (nothing written) when the paper code is unknown.
    bool layout(Document& doc) const;

private:
    ReportSection sections_[5];
    QStringList fields_;
    std::vector<QStringList> rows_;
};

// A window that previews a laid-out document: caption, zoom (whole page or a percentage),
// printing through the print dialog (a failure is shown as a message; nothing is printed).
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(std::shared_ptr<Document> document, const QString& caption, QWidget* parent = nullptr);
    ~ReportWindow() override;

    QPrintPreviewWidget* preview;
    QComboBox* cboZoom;     // "整页", then percentages
    QPushButton* cmdPrint;  // "打印"

    Document& document() { return *doc_; }
    QPrinter& printer() { return *printer_; }
    // 0: the whole page; otherwise a percentage of the natural size.
    void setZoomPercent(int percent);
    int zoomPercent() const { return zoom_; }
    // Prints the document on the printer as set; false after a message when it cannot.
    bool printDocument();

private:
    void cmdPrint_Click();

    std::shared_ptr<Document> doc_;
    std::unique_ptr<QPrinter> printer_;
    int zoom_ = 100;
};

}  // namespace platform::printing
