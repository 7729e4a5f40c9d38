/*
 * Builds the grid window the pickers share, handles the choice of a row, and supplies the text,
 * number and colour conversions. The constructor lays out the grid from the column table, and a
 * derived picker fills it in FillGrid. ChooseCurrentRow asks Accepts, then CopyRow, and closes the
 * window only when both succeed. isOk tells the caller whether the public members hold a complete
 * choice.
 */
#include "workstation/pickers/pickerwindow.h"

#include "platform/data/textcompare.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"
#include "workstation/core/globals.h"

#include <QGuiApplication>

#include <cmath>
#include <utility>

namespace desk = platform::desktop;
namespace rt = platform::runtime;
namespace seams = platform::seams;

namespace pickers {

PickerWindow::PickerWindow(const QString& formName, const QString& title, const std::vector<Column>& columns,
                           QWidget* parent)
    : PickerDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(title);
    setFixedSize(desk::twipsToPixelsX(11685, this), desk::twipsToPixelsY(4125, this));
    vsPham = new desk::Grid(this);
    vsPham->setObjectName(QStringLiteral("vsPham"));
    vsPham->setGeometry(desk::twipsToPixelsX(15, this), desk::twipsToPixelsY(15, this),
                        desk::twipsToPixelsX(11595, this), desk::twipsToPixelsY(4035, this));
    vsPham->setSelectionBehavior(QAbstractItemView::SelectRows);

    const int cols = int(columns.size());
    vsPham->setFixedRows(1);
    vsPham->setFixedCols(0);
    vsPham->setCols(cols);
    vsPham->setRows(1);
    for (int c = 0; c < cols; ++c) {
        const Column& col = columns[std::size_t(c)];
        // A hidden column gets no header, width or format, but its cells still hold text that
        // CopyRow can read.
        if (!col.header) {
            vsPham->setColHidden(c, true);
            vsPham->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);  // never shown; spares the number test
            continue;
        }
        vsPham->setTextMatrix(0, c, QString::fromUtf16(col.header));
        vsPham->setColWidth(c, col.width);
        if (col.alignment)
            vsPham->setColAlignment(c, col.alignment | Qt::AlignVCenter);
        if (col.format)
            vsPham->setColFormat(c, QString::fromUtf16(col.format));
    }
    vsPham->setCellAlignment(0, 0, 0, cols - 1, Qt::AlignCenter);

    connect(vsPham, &desk::Grid::dblClick, this, &PickerWindow::ChooseCurrentRow);
    connect(vsPham, &desk::Grid::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == 13)
            ChooseCurrentRow();
    });
}

bool PickerWindow::Accepts(int) const { return true; }

QString PickerWindow::cell(int row, int col) const { return vsPham->textMatrix(row, col); }

void PickerWindow::ChooseCurrentRow()
{
    const int row = vsPham->row();
    // Row 0 is the header, so a list without data rows offers nothing to choose. Clearing isOk
    // here keeps an earlier success from being taken for this one.
    if (row < vsPham->fixedRows() || !Accepts(row)) {
        isOk = false;
        return;
    }
    // CopyRow fills the members one after another, so a conversion failing midway leaves a mixture
    // of new and old values; isOk False marks them as no choice.
    try {
        CopyRow(row);
    } catch (...) {
        // the window's own box (no icon, titled with the source), unlogged: kept, not ReportError's
        isOk = false;
        // Changing the top override cursor shows an arrow over the box and leaves the stack depth
        // as it was, so whoever set the cursor can still restore it.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
        const glbPublic::ErrorRecord err = glbPublic::CaughtError();
        seams::messageBox(this, seams::Icon::None, err.Source, glbPublic::ShownDescription(err.Description), seams::Buttons::OK);
        return;
    }
    // Set before done, so isOk is already true for anything that runs as the dialog finishes.
    isOk = true;
    done(QDialog::Accepted);
}

bool StoredDateText(const platform::data::Recordset& rs, int field, QString& text)
{
    if (rs.field(field).type != platform::data::FieldType::DateTime)
        return false;
    // the stored text of a date field stands for its value when it is the value's own text
    QString t = rs.text(field);
    if (!platform::data::detail::isCanonicalDateTime(t))
        return false;
    text = std::move(t);
    return true;
}

QString FieldText(const platform::data::Recordset& rs, int field)
{
    QString date;
    if (StoredDateText(rs, field, date)) {
        // as CStr writes the date: its day alone at midnight, else to the second
        date.truncate(date.size() == 19 && date.endsWith(u" 00:00:00") ? 10 : 19);
        return date;
    }
    const QVariant v = rs.value(field);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return v.isNull() ? QString() : rt::CStr(v);
}

int FieldIndex(const platform::data::Recordset& rs, QStringView name)
{
    const int i = rs.fieldIndex(name);
    // The value is not wanted; reading by name is done for the error it raises, which keeps a
    // negative index from reaching the callers.
    if (i < 0)
        (void)rs.value(name);  // raises the recordset's item-not-found error
    return i;
}

// Val reads as far as the number goes, so "12g" gives 12 and text without a leading number gives
// 0.
float LeadingSingle(const QString& text) { return rt::toSingle(rt::Val(text)); }

// The whole text must be a number: "12" gives 12, while "12g" gives 1, unlike LeadingSingle.
double NumberOrOne(const QString& text) { return rt::IsNumeric(text) ? rt::CDbl(text) : 1; }

// "2.5" gives 2 and "3.5" gives 4; text that is no number gives 1.
qint16 RoundedOrOne(const QString& text) { return rt::CInt(NumberOrOne(text)); }

qint16 RoundedLeading(const QString& text) { return rt::CInt(rt::Val(text)); }

QDateTime DateOrToday(const QString& text)
{
    return text.isEmpty() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : rt::CDate(text);
}

double WholeNumber(const QString& text) { return rt::CDbl(rt::Trim(text)); }

// Class 0 and values outside 1 to 4 give 0, black. The values follow the toolkit's byte order, red
// lowest, so class 2 is 0x000000C0.
quint32 SpecialDrugColorValue(qint16 drugClass)
{
    switch (drugClass) {
    case 4: return 0x80000002u;  // active caption
    case 3: return 0xFFFFC0C0u;
    case 1: return desk::syscolor::ActiveBorder;
    case 2: return desk::rgb(192, 0, 0);
    default: return 0;
    }
}

namespace {

// Relative luminance as the web accessibility guidelines define it: the channels are made linear,
// then weighted, giving 0 for black and 1 for white.
double luminance(const QColor& c)
{
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The ratio does not depend on the order of the arguments. It runs from 1 for equal luminance to
// 21 for black on white, (1 + 0.05) / (0 + 0.05).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 0xFFFFC0C0 names no colour of the palette (its low byte is no system colour index): a fixed
// purple stands for it.
QColor resolved(qint16 drugClass)
{
    const quint32 v = SpecialDrugColorValue(drugClass);
    return v == 0xFFFFC0C0u ? QColor(128, 0, 160) : desk::oleColor(v);
}

// Moves the colour toward black (on a light background) or white until it reads well on it.
QColor readable(QColor c, const QColor& background)
{
    const double target = luminance(background) < 0.4 ? 1.0 : 0.0;
    // Each pass goes a quarter of the way to the target and stops once the contrast reaches 3.
    // Twelve passes leave about 3% of the original distance (0.75 to the 12th power), so the loop
    // ends close to black or white at the latest.
    for (int i = 0; i < 12 && contrast(c, background) < 3.0; ++i) {
        c = QColor::fromRgbF(float(c.redF() * 0.75 + target * 0.25), float(c.greenF() * 0.75 + target * 0.25),
                             float(c.blueF() * 0.75 + target * 0.25));
    }
    return c;
}

}  // namespace

QColor SpecialDrugColor(qint16 drugClass, const QColor& background)
{
    // Keeps the index inside taken; an unknown class is coloured as an ordinary one.
    if (drugClass < 0 || drugClass > 4)
        drugClass = 0;
    QColor taken[5];
    // Colours are worked out from class 0 upward, so a class is compared with the final colours of
    // those below it and gets the same colour whichever class is asked for.
    for (qint16 k = 0; k <= drugClass; ++k) {
        QColor c = readable(resolved(k), background);
        for (qint16 j = 0; j < k; ++j) {
            if (c == taken[j])  // a palette giving two classes one colour: shift this one
                c = readable(QColor::fromHsv((c.hsvHue() + 60 * (k + 1)) % 360, 200, 160), background);
        }
        taken[k] = c;
    }
    return taken[drugClass];
}

}  // namespace pickers
