/*
 * Maps paper sizes to 1-based positions in a printer's list of forms and back. The list is the
 * standard table followed by the forms stored in that printer's own file, so its order must stay
 * stable: the standard codes take 1 to 118 and added forms follow from 119. SelectPaperForm ties
 * the steps together: it registers the resolver, opens the current printer, finds or adds the size
 * and remembers the choice. The printer name and the selected form are shared by the whole
 * process. Sizes are in micrometres, and the resolver hands them to the printing library in
 * millimetres.
 */
#include "workstation/shell/modprintset.h"

#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "platform/printing/document.h"
#include "platform/printing/printer.h"
#include "platform/seams/seams.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPageSize>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QUrl>

#include <cstring>

namespace ModPrintSet {
namespace {

// Paper codes 1 .. 118 are the standard forms; codes without a size of their own are
// empty positions.
constexpr int StandardForms = 118;
constexpr int LockWaitMs = 10000;

// The last test has no upper limit and relies on the table ending at StandardForms.
bool isRotatedCode(int code) { return (code >= 75 && code <= 87) || code == 89 || code == 92 || code >= 106; }

// Whole micrometres let sizes be compared exactly: 8.5 inches and 612 points both give 215900.
qint32 micrometres(double value, QPageSize::Unit unit)
{
    switch (unit) {
    case QPageSize::Millimeter:
        return qint32(qRound(value * 1000));
    case QPageSize::Inch:
        return qint32(qRound(value * 25400));
    case QPageSize::Point:
        return qint32(qRound(value * 25400 / 72));
    default:
        return 0;  // no standard size is defined in another unit
    }
}

const QList<PaperForm>& standardForms()
{
    static const QList<PaperForm> forms = [] {
        QList<PaperForm> out;
        for (int code = 1; code <= StandardForms; ++code) {
            PaperForm form;
            // Handled before the general look-up because Qt's own Folio measures 210 x 330 mm.
            if (code == 14) {
                form = {QStringLiteral("Folio"), {215900, 330200}};  // 8.5 x 13 in
            } else if (const QPageSize::PageSizeId id = QPageSize::id(code); id != QPageSize::Custom) {
                const QSizeF s = QPageSize::definitionSize(id);
                const QPageSize::Unit unit = QPageSize::definitionUnits(id);
                form = {QPageSize::name(id), {micrometres(s.width(), unit), micrometres(s.height(), unit)}};
                // Qt gives the upright size for these codes, so the sides are swapped here: A4
                // becomes 297000 x 210000, named "A4 Rotated".
                if (isRotatedCode(code)) {
                    std::swap(form.size.cx, form.size.cy);
                    form.name += QStringLiteral(" Rotated");
                }
            }
            // Appended even when empty, so that the form with code n stays at index n - 1.
            out.append(form);
        }
        return out;
    }();
    return forms;
}

QString formFolder() { return platform::files::joinPath(platform::files::workstationFolder(), QStringLiteral("printers")); }

// Percent-encoding turns a device name into one plain ASCII file name: "Office/A4" gives
// "Office%2FA4.forms" and not a subfolder.
QString formFileOf(const QString& deviceName)
{
    return platform::files::joinPath(formFolder(),
                                     QString::fromLatin1(QUrl::toPercentEncoding(deviceName)) + QStringLiteral(".forms"));
}

// The forms the program added to a printer, one "name<TAB>width<TAB>height" line each.
QList<PaperForm> addedForms(const QString& file)
{
    QList<PaperForm> out;
    QFile f(file);
    // A printer without added forms has no file, which simply means an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // Also drops the empty piece that split() yields after the final line break.
        if (parts.size() != 3)
            continue;
        bool okX = false, okY = false;
        const PaperForm form{QString::fromUtf8(parts[0]), {parts[1].toInt(&okX), parts[2].trimmed().toInt(&okY)}};
        if (okX && okY && !form.name.isEmpty())
            out.append(form);
    }
    return out;
}

// Tabs and line breaks separate the fields and lines of the form file, so control characters in a
// name become blanks before it is stored.
QString printableName(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return out;
}

// An empty name means that none was set, and CurrentPrinterName then works one out.
QString& currentPrinter()
{
    static QString name;
    return name;
}

std::optional<PaperForm>& selected()
{
    static std::optional<PaperForm> form;
    return form;
}

}  // namespace

QString CurrentPrinterName()
{
    if (currentPrinter().isEmpty()) {
        // The printer the prints go to: the one chosen in the printer set-up, else the system's.
        if (!platform::printing::chosenPdfFile().isEmpty())
            return QString::fromLatin1(PdfPrinterName);
        // A chosen printer that is no longer installed is passed over in favour of the system's
        // default. The name found here is not stored, so a later change in the set-up takes effect
        // at the next call.
        if (const QString chosen = platform::printing::chosenPrinterName();
            !chosen.isEmpty() && !QPrinterInfo::printerInfo(chosen).isNull())
            return chosen;
        const QString system = QPrinterInfo::defaultPrinterName();
        return system.isEmpty() ? QString::fromLatin1(PdfPrinterName) : system;
    }
    return currentPrinter();
}

void SetCurrentPrinterName(const QString& deviceName)
{
    // The selected form belongs to the printer it was chosen for, so another name drops it;
    // setting the same name again keeps it.
    if (deviceName != currentPrinter())
        selected().reset();
    currentPrinter() = deviceName;
}

// The handle is just a name and a file path; no device is held open and nothing has to be closed.
// The PDF printer is exempt from the check because the system need not know it.
std::optional<PrinterHandle> OpenPrinter(const QString& deviceName)
{
    if (deviceName.isEmpty())
        return std::nullopt;
    if (deviceName != QLatin1String(PdfPrinterName) && QPrinterInfo::printerInfo(deviceName).isNull())
        return std::nullopt;
    return PrinterHandle{deviceName, formFileOf(deviceName)};
}

QList<PaperForm> EnumForms(const PrinterHandle& printer)
{
    // A copy: appending to it leaves the shared standard table as it is.
    QList<PaperForm> forms = standardForms();
    forms.append(addedForms(printer.formFile));
    return forms;
}

qint16 FindPaperForm(const PrinterHandle& printer, FormSize size, QString& formName)
{
    const QList<PaperForm> forms = EnumForms(printer);
    // The first form of exactly this size wins. The limit keeps i + 1 within qint16: the last
    // index tried is 32766, giving 32767. Nameless entries are passed over but still count, so the
    // first added form, at index 118, gets position 119.
    for (qsizetype i = 0; i < forms.size() && i < 32767; ++i) {
        if (!forms[i].name.isEmpty() && forms[i].size == size) {
            formName = forms[i].name;
            return qint16(i + 1);
        }
    }
    formName.clear();
    return 0;
}

QString AddPaperForm(const PrinterHandle& printer, FormSize size, const QString& formName)
{
    const QString none = QStringLiteral("none");
    auto accessDenied = [&] {
        platform::seams::messageBox(nullptr, platform::seams::Icon::Exclamation, QStringLiteral("Access Denied!"),
                                    QStringLiteral("You do not have permissions to add a form to ") +
                                        printer.deviceName);
        return none;
    };
    // The lock file lies in the same folder, so the folder must exist before the lock is tried.
    if (!QDir().mkpath(QFileInfo(printer.formFile).absolutePath()))
        return accessDenied();
    QLockFile lock(printer.formFile + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        if (lock.error() == QLockFile::PermissionError)
            return accessDenied();
        // A lock still held elsewhere after the ten seconds ends here with "Error: 1", Qt's code
        // for a failed lock.
        platform::seams::messageBox(nullptr, platform::seams::Icon::None, QStringLiteral("Error Adding Form"),
                                    QStringLiteral("Error: ") + QString::number(int(lock.error())));
        return none;
    }
    // Read under the lock, so a form another process added meanwhile is kept.
    QList<PaperForm> added = addedForms(printer.formFile);
    const QString name = printableName(formName);
    // New forms go to the end, so the positions of those already stored do not move.
    added.append({name, size});
    // Written to a temporary file that replaces the old one at commit(). Readers take no lock and
    // so see either the old list or the new one, and a failed write, which commit() reports,
    // leaves the old list in place.
    QSaveFile out(printer.formFile);
    if (!out.open(QIODevice::WriteOnly))
        return accessDenied();
    for (const PaperForm& f : added)
        out.write(f.name.toUtf8() + '\t' + QByteArray::number(f.size.cx) + '\t' + QByteArray::number(f.size.cy) + '\n');
    if (!out.commit())
        return accessDenied();
    return name;
}

qint16 SelectPaperForm(QString& formName, qint32 ownerWindow, FormSize size)
{
    Q_UNUSED(ownerWindow);
    RegisterPaperForms();
    const auto printer = OpenPrinter(CurrentPrinterName());
    if (!printer)
        return 0;
    // Kept apart from formName: when the size already exists, the caller's name is left alone and
    // becomes the name of the selection.
    QString found;
    qint16 position = FindPaperForm(*printer, size, found);
    if (position == 0) {
        AddPaperForm(*printer, size, formName);
        // The position is searched for again because another process may have added forms too.
        // This search sets formName to the stored name, or empties it when adding failed; the
        // earlier selection then stays.
        position = FindPaperForm(*printer, size, formName);
        if (position == 0)
            return 0;
    }
    QString trimmed = formName;
    while (!trimmed.isEmpty() && trimmed.front() == u' ')
        trimmed.remove(0, 1);
    // Leading blanks are gone by now and use up none of the 31 bytes. A Chinese character takes
    // two bytes in GBK, so 15 of them fit.
    selected() = PaperForm{platform::text::gbkLeftBytes(trimmed, 31), size};
    return position;
}

QString AnsiZToString(const char* pointer)
{
    if (!pointer)
        return QString();
    constexpr std::size_t Room = 512;
    // The search for the terminator stops after 512 bytes, and a text without one in that room
    // gives an empty string. For "ab" the terminator is at offset 2, so two bytes are decoded.
    const void* end = std::memchr(pointer, 0, Room);
    if (!end)
        return QString();
    return platform::text::decodeGbk(QByteArrayView(pointer, static_cast<const char*>(end) - pointer));
}

// Platform 1 is told apart by the minor number alone. On platform 2, major 5 with a minor other
// than 0 or 1 gives "Win2003", and a major other than 3, 4 or 5 an empty text. Other platforms
// give "Failed".
QString WindowsVersionName(int platformId, int major, int minor)
{
    if (platformId == 1) {
        switch (minor) {
        case 0:
            return QStringLiteral("Win95");
        case 10:
            return QStringLiteral("Win98");
        case 90:
            return QStringLiteral("WinMe");
        default:
            return QString();
        }
    }
    if (platformId == 2) {
        if (major == 3)
            return QStringLiteral("WinNT3.51");
        if (major == 4)
            return QStringLiteral("WinNT4.0");
        if (major == 5)
            return minor == 0 ? QStringLiteral("Win2k") : minor == 1 ? QStringLiteral("WinXP") : QStringLiteral("Win2003");
        return QString();
    }
    return QStringLiteral("Failed");
}

// Major 10 matches none of the named versions, so the result is an empty text.
QString GetWindowsVersionName()
{
    // This system counts as the NT family of today (platform 2, version 10).
    return WindowsVersionName(2, 10, 0);
}

std::optional<PaperForm> SelectedForm() { return selected(); }

void RegisterPaperForms()
{
    // The static's initialiser runs once per process, so repeated calls do not install the
    // resolver again.
    static const bool registered = [] {
        platform::printing::setPaperFormResolver([](int position) -> std::optional<QSizeF> {
            // The printer is looked up at each request, so the resolver follows later changes of
            // the current printer.
            const auto printer = OpenPrinter(CurrentPrinterName());
            if (!printer || position < 1)
                return std::nullopt;
            const QList<PaperForm> forms = EnumForms(*printer);
            // Positions past the list and the empty places among the standard codes have no size
            // to give.
            if (position > forms.size() || forms[position - 1].name.isEmpty())
                return std::nullopt;
            const FormSize s = forms[position - 1].size;
            return QSizeF(s.cx / 1000.0, s.cy / 1000.0);
        });
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace ModPrintSet
