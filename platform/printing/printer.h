#pragma once
// The program's printer: the printer every print uses without asking. It is the system's
// default printer until the user chooses another in a printer set-up dialog (choosePrinter):
// a printer of the system, or a PDF file. Tests point it at a PDF file (setPdfPrinter), so a
// print runs end to end and can be read back.
#include <QString>
#include <memory>

class QPrinter;

namespace platform::printing {

// What a print says when there is no printer to print on.
inline constexpr char16_t NoPrinterText[] = u"本机没有可用的打印机。";

// A printer ready to paint on, or null (with the reason) when the system has no printer.
std::unique_ptr<QPrinter> defaultPrinter(QString* why = nullptr);

// Points a printer made for the system's default printer at the program's printer: the PDF
// file or the printer chosen, else it is left as it is.
void applyDefaultPrinter(QPrinter& printer);

// From now on the program prints where this printer points, as a printer set-up dialog
// left it: its PDF file, or its printer of the system.
void choosePrinter(const QPrinter& printer);

// The program's printer: "" for the system's default, else the printer chosen; the PDF file
// chosen, if any.
QString chosenPrinterName();
QString chosenPdfFile();

// Whether a print on this printer can start: a PDF file to write, or a printer of the system.
// Ask before printing: a print begun on a printer with nowhere to print fails and leaves the
// printer refusing every printer or file chosen afterwards.
bool canPrint(const QPrinter& printer);

// From now on defaultPrinter gives a PDF printer writing this file; empty: the system's
// default printer again. Process-wide, for tests.
void setPdfPrinter(const QString& fileName);

}  // namespace platform::printing
