/*
 * Builds banded reports, writes them onto a Document as pages, and shows and prints a laid-out
 * Document in a dialog. The add methods collect controls in sections, and rows arrive through
 * setRows, either directly or copied out of a recordset by setData. layout() moves one running y
 * down the page in twips and asks value() for the texts of bound controls as it writes them. The
 * window knows nothing of reports: it takes a Document already laid out and uses one QPrinter for
 * the preview, the print dialog and printing.
 */
#include "platform/printing/report.h"

#include "platform/printing/printer.h"

#include "platform/data/recordset.h"
#include "platform/seams/seams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::printing {

// ---- sections ------------------------------------------------------------------------------

ReportControl& ReportSection::addLabel(const QString& name, const QRectF& rect, const QString& caption,
                                       const FontStyle& font, Qt::Alignment alignment)
{
    ReportControl c;
    c.kind = ReportControl::Kind::Label;
    c.name = name;
    c.rect = rect;
    c.caption = caption;
    c.font = font;
    c.alignment = alignment;
    controls.push_back(std::move(c));
    // The reference points into the vector, so the next control added to this section may move the
    // element; finish using it before then.
    return controls.back();
}

ReportControl& ReportSection::addTextBox(const QString& name, const QRectF& rect, const QString& dataField,
                                         const FontStyle& font, Qt::Alignment alignment)
{
    // The caption stays empty because a text box takes its text from the row while it is laid out.
    ReportControl& c = addLabel(name, rect, QString(), font, alignment);
    c.kind = ReportControl::Kind::TextBox;
    c.dataField = dataField;
    return c;
}

ReportControl& ReportSection::addRule(const QString& name, double x, double y, double width, double height)
{
    ReportControl& c = addLabel(name, QRectF(x, y, width, height), QString());
    c.kind = ReportControl::Kind::Rule;
    return c;
}

// ---- report --------------------------------------------------------------------------------

ReportSection& Report::section(Band band) { return sections_[int(band)]; }
// The enumerator is the index, so Band and sections_ must agree in size and order: ReportHeader is
// 0 and ReportFooter is 4.
const ReportSection& Report::section(Band band) const { return sections_[int(band)]; }

ReportControl* Report::control(const QString& name)
{
    for (ReportSection& s : sections_)
        for (ReportControl& c : s.controls)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
    return nullptr;
}

void Report::setData(data::Recordset& rows)
{
    // A closed recordset empties the report, so rows from an earlier call do not stay behind.
    if (!rows.isOpen()) {
        setRows({}, {});
        return;
    }
    QStringList fields;
    for (int i = 0; i < rows.fieldCount(); ++i)
        fields << rows.field(i).name;
    std::vector<QStringList> values;
    if (rows.recordCount() > 0) {
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            QStringList row;
            row.reserve(fields.size());
            for (int i = 0; i < rows.fieldCount(); ++i)
                row << rows.text(i);
            values.push_back(std::move(row));
        }
    }
    setRows(std::move(fields), std::move(values));
}

void Report::setRows(QStringList fields, std::vector<QStringList> rows)
{
    fields_ = std::move(fields);
    rows_ = std::move(rows);
}

QString Report::value(int row, const QString& field) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    // The first matching field name decides; a row shorter than the field list gives an empty text
    // for what it lacks.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i < rows_[std::size_t(row)].size() ? rows_[std::size_t(row)][i] : QString();
    return QString();
}

bool Report::layout(Document& doc) const
{
    // Paper, orientation and margins come before the footer position, which depends on the
    // resulting page height.
    if (paperSize == PaperCustom) {
        doc.setPaperWidth(paperWidth);
        doc.setPaperHeight(paperHeight);
    } else if (!doc.setPaperSize(paperSize)) {
        return false;
    }
    doc.setOrientation(orientation);
    doc.setMarginLeft(leftMargin);
    doc.setMarginRight(rightMargin);
    doc.setMarginTop(topMargin);
    doc.setMarginBottom(bottomMargin);
    doc.startDoc();

    const ReportSection& pageHeader = section(Band::PageHeader);
    const ReportSection& pageFooter = section(Band::PageFooter);
    const double footerHeight = pageFooter.visible ? pageFooter.height : 0;
    // For A4 portrait, about 16838 twips high, a 1440 margin and a 300 footer put the footer's top
    // at 15098.
    const double footerTop = doc.pageHeight() - bottomMargin - footerHeight;
    double y = topMargin;
    bool pageEmpty = true;  // nothing below the page header yet

    const auto write = [&](const ReportSection& s, double top, int row) {
        for (const ReportControl& c : s.controls) {
            // With a left margin of 1440, a control at (100, 50) in a section at y 2000 lands at
            // (1540, 2050).
            const QRectF box = c.rect.translated(leftMargin, top);
            switch (c.kind) {
            case ReportControl::Kind::Rule:
                doc.setBrushColor(Qt::black);
                doc.setPenWidth(0);
                doc.drawRectangle(box.left(), box.top(), box.right(), box.bottom());
                break;
            case ReportControl::Kind::Label:
            case ReportControl::Kind::TextBox:
                doc.setFont(c.font);
                doc.textBox(box, c.kind == ReportControl::Kind::Label ? c.caption : value(row, c.dataField),
                            c.alignment);
                break;
            }
        }
    };
    const auto startPage = [&] {
        y = topMargin;
        if (pageHeader.visible) {
            // Row -1 belongs to no data row, so text boxes outside the detail band come out empty.
            write(pageHeader, y, -1);
            y += pageHeader.height;
        }
        pageEmpty = true;
    };
    const auto endPage = [&] {
        if (pageFooter.visible)
            write(pageFooter, footerTop, -1);
    };
    // A section that does not fit goes to a new page, unless the page holds nothing else.
    const auto place = [&](const ReportSection& s, int row) {
        if (!s.visible)
            return;
        // Ending exactly at footerTop still fits: with 15098, a 300-twip section stays at y 14798
        // and moves at 14799. On an empty page even a section that is too tall is written, which
        // avoids leaving a page with only its header.
        if (y + s.height > footerTop && !pageEmpty) {
            endPage();
            if (!doc.newPage())
                return;
            startPage();
        }
        write(s, y, row);
        y += s.height;
        pageEmpty = false;
    };

    // Page 1 is not opened through startPage because here the report header stands above the page
    // header.
    const ReportSection& reportHeader = section(Band::ReportHeader);
    if (reportHeader.visible) {
        write(reportHeader, y, -1);
        y += reportHeader.height;
    }
    if (pageHeader.visible) {
        write(pageHeader, y, -1);
        y += pageHeader.height;
    }
    for (int row = 0; row < rowCount(); ++row)
        place(section(Band::Detail), row);
    place(section(Band::ReportFooter), -1);
    // The last page's footer has to be written before endDoc, as drawing after the end is not
    // recorded.
    endPage();
    doc.endDoc();
    return true;
}

// ---- window --------------------------------------------------------------------------------

ReportWindow::ReportWindow(std::shared_ptr<Document> document, const QString& caption, QWidget* parent)
    : QDialog(parent), doc_(std::move(document)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(caption);
    applyDefaultPrinter(*printer_);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The report opens on the whole screen, as the program's print preview does; left to its
    // contents it would open as small as its buttons.
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->addItem(QStringLiteral("整页"), 0);
    for (int percent : {50, 75, 100, 150, 200})
        cboZoom->addItem(QString::number(percent) + u'%', percent);
    cboZoom->setCurrentIndex(cboZoom->findData(100));
    cmdPrint = new QPushButton(QStringLiteral("打印"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    bar->addWidget(cboZoom);
    bar->addWidget(cmdPrint);
    bar->addStretch();
    layout->addLayout(bar);

    preview = new QPrintPreviewWidget(printer_.get(), this);
    preview->setObjectName(QStringLiteral("preview"));
    layout->addWidget(preview, 1);
    connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { doc_->print(*p); });
    // activated fires only on the user's own choice, so setCurrentIndex in setZoomPercent does not
    // come back through this slot.
    connect(cboZoom, &QComboBox::activated, this, [this](int index) { setZoomPercent(cboZoom->itemData(index).toInt()); });
    connect(cmdPrint, &QPushButton::clicked, this, &ReportWindow::cmdPrint_Click);
    // Comes last because setZoomPercent needs both the preview and the combo box.
    setZoomPercent(100);
}

// Defined here, where QPrinter is a complete type; the header only forward-declares it and
// unique_ptr could not delete it there.
ReportWindow::~ReportWindow() = default;

void ReportWindow::setZoomPercent(int percent)
{
    zoom_ = std::max(0, percent);
    if (zoom_ == 0) {
        preview->fitInView();
    } else {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(zoom_ / 100.0);
    }
    // A percentage outside the list, such as 120, still zooms the preview while the box keeps its
    // former entry.
    const int index = cboZoom->findData(zoom_);
    if (index >= 0)
        cboZoom->setCurrentIndex(index);
}

bool ReportWindow::printDocument()
{
    // Stays in place when canPrint refuses, since print is then not called.
    QString error = QString::fromUtf16(NoPrinterText);
    if (canPrint(*printer_) && doc_->print(*printer_, 0, 0, &error))
        return true;
    seams::messageBox(this, seams::Icon::Critical, windowTitle(), error);
    return false;
}

void ReportWindow::cmdPrint_Click()
{
    QPrintDialog dialog(printer_.get(), this);
    // A document without pages still gives the dialog the valid range 1 to 1.
    dialog.setMinMax(1, std::max<int>(1, doc_->pageCount()));
    if (seams::showModal(&dialog) != QDialog::Accepted)
        return;
    choosePrinter(*printer_);
    printDocument();
}

}  // namespace platform::printing
