#include "platform/printing/printer.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform::printing {
namespace {
QString& pdfFile()
{
    static QString file;
    return file;
}
}  // namespace

void setPdfPrinter(const QString& fileName) { pdfFile() = fileName; }

void applyDefaultPrinter(QPrinter& printer)
{
    if (pdfFile().isEmpty())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile());
}

std::unique_ptr<QPrinter> defaultPrinter(QString* why)
{
    if (!pdfFile().isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile());
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (why)
            *why = QStringLiteral("no printer is installed");
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

}  // namespace platform::printing
