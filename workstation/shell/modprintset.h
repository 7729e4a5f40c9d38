#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// Paper forms of the program's printer. A printer here cannot be given new forms, so each
// printer has a form list of our own, per user, in the workstation folder: the standard
// paper sizes at the positions of their paper codes (9 = A4, 13 = B5 ...), then the forms
// the program added. A form's position in that list is usable as the print document's paper
// code (the list is the document's paper-form resolver), and a job prints the form's size
// as a custom page size. The list changes under a file lock and is replaced whole by a
// rename, so processes adding forms at the same time lose none.
namespace ModPrintSet {

// Width and height in thousandths of a millimetre.
struct FormSize {
    qint32 cx = 0;
    qint32 cy = 0;
    bool operator==(const FormSize&) const = default;
};

struct PaperForm {
    QString name;
    FormSize size;
};

// An open printer: its device name and the file of its form list.
struct PrinterHandle {
    QString deviceName;
    QString formFile;
};

// The program's printer (process-wide): the one set here, else the one the user chose in a
// printer set-up ("PDF" for a file), else the system's default printer, and "PDF" (printing
// to a file) on a machine without printers.
inline constexpr char PdfPrinterName[] = "PDF";
QString CurrentPrinterName();
void SetCurrentPrinterName(const QString& deviceName);

// Opens a printer of the system (or "PDF"); nullopt when there is none of that name.
std::optional<PrinterHandle> OpenPrinter(const QString& deviceName);

// The printer's forms in order (position = index + 1); standard positions without a paper
// size are empty entries (no name, size 0 x 0).
QList<PaperForm> EnumForms(const PrinterHandle& printer);

// Makes sure the current printer has a form of exactly `size`, adding one named formName
// when it has none, and selects it for the printer (its name: formName without leading
// blanks, at most 31 bytes). Returns the form's 1-based position; after an add, formName
// holds the name of the form found. 0 when the printer does not open, or the form can be
// neither found nor added.
qint16 SelectPaperForm(QString& formName, qint32 ownerWindow, FormSize size);

// The 1-based position of the printer's first form of exactly that size, or 0; formName
// receives that form's name (empty when none).
qint16 FindPaperForm(const PrinterHandle& printer, FormSize size, QString& formName);

// Adds the form (printable area: the whole sheet) and returns its name; "none" after a
// message when the form list cannot be written ("Access Denied!") or cannot be locked
// ("Error Adding Form").
QString AddPaperForm(const PrinterHandle& printer, FormSize size, const QString& formName);

// The zero-terminated ANSI (GBK) string at pointer, read within 512 bytes; "" for a null
// pointer or a string without its zero in that room.
QString AnsiZToString(const char* pointer);

// The name of a Windows version from its platform and version numbers ("Win98", "WinXP" ...,
// "" for the NT family from 6.0 on, "Failed" for another platform).
QString WindowsVersionName(int platformId, int major, int minor);
// This system's name: "" (it takes the paths of the NT family).
QString GetWindowsVersionName();

// The form selected last by SelectPaperForm on the current printer, if any.
std::optional<PaperForm> SelectedForm();

// Registers the form list as the print document's paper-form resolver (once per process;
// SelectPaperForm does it too).
void RegisterPaperForms();

}  // namespace ModPrintSet
