#pragma once
// The printer a program prints on without asking: the system's default printer. Tests point
// it at a PDF file instead (setPdfPrinter), so a print runs end to end and can be read back.
#include <QString>
#include <memory>

class QPrinter;

namespace platform::printing {

// A printer ready to paint on, or null (with the reason) when the system has no printer.
std::unique_ptr<QPrinter> defaultPrinter(QString* why = nullptr);

// Points a printer made for the system's default printer where defaultPrinter points: the PDF
// file set by setPdfPrinter, else it is left as it is.
void applyDefaultPrinter(QPrinter& printer);

// From now on defaultPrinter gives a PDF printer writing this file; empty: the system's
// default printer again. Process-wide, for tests.
void setPdfPrinter(const QString& fileName);

}  // namespace platform::printing
