/*
 * Keeps one process-wide choice of where prints go and turns it into QPrinter objects.
 * choosePrinter and setPdfPrinter replace the choice; defaultPrinter and applyDefaultPrinter read
 * it at each call, so a change reaches the next printer made or adjusted, not those already handed
 * out. A PDF file is looked at before a named printer.
 */
#include "platform/printing/printer.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform::printing {
namespace {
// The printer chosen last: a PDF file, or else a printer of the system by name; both empty
// for the system's default printer.
struct Choice {
    // At most one of the two is set, because each change replaces both.
    QString pdfFile;
    QString printerName;
};

Choice& choice()
{
    static Choice chosen;
    return chosen;
}

// The chosen printer when it is still installed.
QPrinterInfo chosenInfo()
{
    // A name that is no longer installed gives a null info, the same as no choice, so callers need
    // a single test.
    const QString& name = choice().printerName;
    return name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
}
}  // namespace

void setPdfPrinter(const QString& fileName) { choice() = {fileName, QString()}; }

void choosePrinter(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice() = {printer.outputFileName(), QString()};
    else
        choice() = {QString(), printer.printerName()};
}

QString chosenPrinterName() { return choice().printerName; }
QString chosenPdfFile() { return choice().pdfFile; }

bool canPrint(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty() || !printer.outputFileName().isEmpty();
}

void applyDefaultPrinter(QPrinter& printer)
{
    if (!choice().pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice().pdfFile);
        return;
    }
    // When the chosen printer is gone, the printer passed in keeps its own target.
    if (const QPrinterInfo info = chosenInfo(); !info.isNull()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(info.printerName());
    }
}

std::unique_ptr<QPrinter> defaultPrinter(QString* why)
{
    // A PDF file has no device to take a paper size from, so A4 is set here; applyDefaultPrinter
    // leaves the page size alone.
    if (!choice().pdfFile.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(choice().pdfFile);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }
    QPrinterInfo info = chosenInfo();
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // Written only on failure; on success the caller's string is untouched.
        if (why)
            *why = QString::fromUtf16(NoPrinterText);
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

}  // namespace platform::printing
