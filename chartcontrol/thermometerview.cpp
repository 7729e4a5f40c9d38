/*
 * Draws a patient's readings as a chart of seven dates and lets the host page through them. The
 * host hands over a recordset, which makes the control paint from then on; each paint draws the
 * empty form, then walks the recordset from row pageStart_ until an eighth date or the end. That
 * walk also notes where the next page begins, and paging forward merely adopts this row, so a
 * paint has to come between two steps forward. Paging back counts rows in the recordset itself.
 * Both share the recordset's cursor with the host, so painting moves it.
 */
#include "chartcontrol/thermometerview.h"

#include "platform/automation/library.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvella {

using namespace platform::automation;
using platform::data::Recordset;
using platform::runtime::toOleDate;

namespace {

// Also the colour of the pulse outlines and their joining lines, and of the hours in slots 1, 5
// and 6.
const QColor DayRed(200, 0, 0);
const QColor TempLine(0, 200, 0);
const QColor TempMark(0, 255, 0);
const QColor PulseFill(255, 0, 0);

// Keeps only a reference to the view, which therefore has to outlive the widget.
class ChartWidget : public QWidget {
public:
    explicit ChartWidget(ThermoMeterView& view) : view_(view)
    {
        // Ten times the grid of 54 by 67 cells that draw works with, so at this size the cells are
        // exactly 10 by 10 with nothing left over.
        resize(540, 670);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PainterCanvas canvas(painter);
        view_.draw(canvas, size());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        view_.mouseDown(e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
    }

private:
    ThermoMeterView& view_;
};

// A four-digit year puts the parts where parseAdmission looks for them: 2007-01-05 has its month
// at 5 and its day at 8. An invalid date gives 0-00-00, so callers that want a blank test for it
// first.
QString dateText(const QDateTime& d)
{
    const QDate day = d.date();
    return QString::asprintf("%d-%02d-%02d", day.year(), day.month(), day.day());
}

// The date parts of the admission text by position, each read as the C library's atoi does.
QDateTime parseAdmission(const QString& text)
{
    // Separators are not looked at, so 2007/01/05 reads like 2007-01-05. The positions are fixed,
    // though: 2007-1-5 has nothing at position 8, the day becomes 0 and the result is the zero
    // date.
    const auto part = [&](int from, int length) {
        return std::atoi(text.mid(from, length).toLocal8Bit().constData());
    };
    const QDate d(part(0, 4), part(5, 2), part(8, 2));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : platform::runtime::zeroDate();
}

// Takes a date, a date with time, or SQL text; any other type gives an invalid QDateTime, which
// callers test with isValid.
QDateTime asDate(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.metaType().id() == QMetaType::QString)
        return platform::runtime::fromSqlText(v.toString());
    return {};
}

// A reading's value in single precision; false for Null or what does not read as a number.
bool readValue(const Recordset& rs, float* out)
{
    const QVariant v = rs.value(u"vital_signs_Values");
    if (isNull(v) || isEmpty(v))
        return false;
    // The error is caught here so that one unreadable value skips its own row instead of ending
    // the whole paint.
    try {
        *out = coerce(v, Type::Single).toFloat();
        // Infinity and NaN are turned away because the callers convert positions to int, which is
        // undefined for them.
        return std::isfinite(*out);
    } catch (const Error&) {
        return false;
    }
}

// Only the hour counts: 08:45 falls in slot 2, while 09:10 gives 0 and is not plotted. The last
// slot is hour 23, not 24. Temperature, pulse and respiration depend on the slot; the values shown
// once a day do not.
int slotOfHour(int hour)
{
    switch (hour) {
    case 4: return 1;
    case 8: return 2;
    case 12: return 3;
    case 16: return 4;
    case 20: return 5;
    case 23: return 6;
    default: return 0;
    }
}

// Truncates toward zero: 2007-01-01 08:00 less 2006-12-30 00:00 is 2.33 and gives 2. If either
// date is invalid the result is 0.
int wholeDays(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    return int(std::trunc(toOleDate(a) - toOleDate(b)));
}

}  // namespace

// The format must take exactly one double; anything beyond 63 characters is cut off.
QString cformat(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

QString errorText(qint32 number, const QString& description)
{
    // A description wins over the number. Without one, 0x80040205 gives "IDispatch error #5", and
    // a code outside that range is shown in hexadecimal.
    if (!description.isEmpty())
        return description;
    // Error codes have the top bit set and are negative as qint32; the range test needs them
    // unsigned.
    const quint32 code = quint32(number);
    if (code >= 0x80040200u && code <= 0x8004FFFFu)
        return QString::asprintf("IDispatch error #%d", int(code - 0x80040200u));
    return QString::asprintf("Unknown error 0x%0lX", static_cast<unsigned long>(code));
}

// ---- the class -------------------------------------------------------------------------------

const ClassInfo& ThermoMeterView::info()
{
    using V = ThermoMeterView;
    // Built once, on the first call. Hosts may bind to the GUIDs and dispatch numbers directly, so
    // existing ones must keep their meaning. -550, -552 and -605 are the standard OLE numbers for
    // Refresh, AboutBox and MouseDown.
    static const ClassInfo ci =
        ClassBuilder<V>(QStringLiteral("CORVELLA.ThermoMeterViewCtrl"), "{79025163-344D-4328-A9F8-009DFD91C9EF}",
                        "{BD691FF2-3797-4D4A-BF67-CE863D0280A7}")
            .interfaceName(QStringLiteral("_DThermoMeterView"))
            .dispId(1).property("PatName", &V::PatName)
            .dispId(2).property("Sex", &V::Sex)
            .dispId(3).property("ChargeInDate", &V::ChargeInDate)
            .dispId(4).property("HospitalName", &V::HospitalName)
            .dispId(5).getter("ChargeInDateNew", &V::ChargeInDateNewGet)
            .setter("ChargeInDateNew", &V::ChargeInDateNewPut, {"value"})
            .dispId(6).property("PatientID", &V::PatientID)
            .dispId(7).property("LxBad", &V::LxBad)
            .dispId(8).property("iVisitid", &V::iVisitid)
            .dispId(9).property("strWardName", &V::strWardName)
            .dispId(10).property("strBedNo", &V::strBedNo)
            .dispId(11).property("StartDate", &V::StartDate)
            .dispId(12).property("EndDate", &V::EndDate)
            .dispId(13).writeOnly("SetRecordSet", &V::SetRecordSet, {"value"})
            .dispId(14).method("MoveNext", &V::MoveNext)
            .dispId(15).method("MovePre", &V::MovePre)
            .dispId(16).method("PrintThermo", &V::PrintThermo, {"StartDate", "EndDate"})
            .dispId(-550).method("Refresh", &V::Refresh)
            .dispId(-552).method("AboutBox", &V::AboutBox)
            .eventInterface(QStringLiteral("_DThermoMeterViewEvents"), "{25232E90-68FF-4C8F-B2F5-D9E4A5023443}")
            .event("MouseDown", -605,
                   {Param{QStringLiteral("Button"), Type::Int16}, Param{QStringLiteral("Shift"), Type::Int16},
                    Param{QStringLiteral("x"), Type::Int32}, Param{QStringLiteral("y"), Type::Int32}})
            .build();
    return ci;
}

// Members are initialised in the order of their declaration, so LxBad has to be declared before
// the three dates copied from it.
ThermoMeterView::ThermoMeterView()
    : LxBad(platform::runtime::zeroDate()), StartDate(LxBad), EndDate(LxBad), chargeInDateNew_(LxBad)
{
}

ThermoMeterView::~ThermoMeterView()
{
    // The host's recordset is closed with the control.
    if (rs_ && rs_->isOpen())
        rs_->close();
}

QWidget* ThermoMeterView::createWidget() { return new ChartWidget(*this); }

// Both forms must be set: each paint reads chargeInDateNew_ back from the text, so a date stored
// alone would be lost at the next paint. The time of day does not survive that round trip.
void ThermoMeterView::ChargeInDateNewPut(const QDateTime& value)
{
    chargeInDateNew_ = value;
    ChargeInDate = dateText(value);
}

void ThermoMeterView::SetRecordSet(const ObjectPtr& recordset)
{
    // Not a recordset (or none): the control keeps none.
    rs_ = std::dynamic_pointer_cast<Recordset>(recordset);
    // Set even when no recordset was kept, so the control then paints the empty form. Clearing the
    // flag below lets a new recordset report its own paint error.
    hasData_ = true;
    paintErrorShown_ = false;
}

// update only queues a paint, so page numbers derived from it are not yet current when this
// returns. Without a widget there is nothing to do.
void ThermoMeterView::repaint()
{
    if (QWidget* w = existingWidget())
        w->update();
}

// nextPageStart_ comes from the last paint that met an eighth date. On the last page it still
// equals pageStart_, so further calls stay there, and two calls without a paint between them
// advance one page only.
bool ThermoMeterView::MoveNext()
{
    pageStart_ = nextPageStart_;
    repaint();
    return true;
}

// Goes to the first row of the current page, then steps back over the rows of up to seven dates.
// False comes back only before SetRecordSet was called; after an error pageStart_ is unchanged and
// the result is still true.
bool ThermoMeterView::MovePre()
{
    if (!hasData_)
        return false;
    if (!rs_) {  // nothing to page through
        repaint();
        return true;
    }
    try {
        Recordset& rs = *rs_;
        // Both bof and eof mean an empty recordset, which has no first row to go to.
        if (!(rs.bof() && rs.eof()))
            rs.moveFirst();
        int skipped = 0;
        while (skipped < pageStart_ && !rs.eof()) {
            rs.moveNext();
            ++skipped;
        }
        int n = 0, dates = 0;
        QVariant last;
        for (;;) {
            if (rs.bof() && rs.eof())
                break;
            // With two rows a date and pageStart_ 28, fourteen steps cover seven dates and end on
            // row 14. The fifteenth finds an eighth date on row 13 and is taken back, so the page
            // starts at 28 - 14 = 14.
            rs.movePrevious();
            ++n;
            if (rs.bof() || rs.eof())
                break;
            const QVariant date = rs.value(u"Recording_date");
            if (date != last) {
                if (++dates == 8) {
                    --n;
                    break;
                }
                last = date;
            }
        }
        // Running off the front counts one step too many: from row 14 the fifteenth step reaches
        // bof with n = 15, so the result is held at 0.
        pageStart_ = pageStart_ > n ? pageStart_ - n : 0;
    } catch (const Error& e) {
        showError(errorText(e.number(), e.description()));
    } catch (...) {
        // an error of no known kind, in the control's own box like the others
        showError(QStringLiteral("未捕获的错误!"));
    }
    repaint();
    return true;
}

// Leaves paintErrorShown_ alone, so a recordset that keeps failing does not bring up its box
// again.
void ThermoMeterView::Refresh() { repaint(); }

void ThermoMeterView::AboutBox()
{
    // The dialog lives on the stack and owns its label, layout and buttons, so all of them go when
    // the call ends.
    QDialog dialog(existingWidget());
    dialog.setObjectName(QStringLiteral("AboutBox"));
    dialog.setWindowTitle(QStringLiteral("About ThermoMeterView"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("ThermoMeterView Control, Version 1.0"), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    platform::seams::showModal(&dialog);
}

void ThermoMeterView::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    // Buttons are 1 left, 2 right, 4 middle and 0 for others. Shift, Ctrl and Alt are the bits 1,
    // 2 and 4, so Shift with Ctrl gives 3.
    short b = 0;
    if (button == Qt::LeftButton)
        b = 1;
    else if (button == Qt::RightButton)
        b = 2;
    else if (button == Qt::MiddleButton)
        b = 4;
    short shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    // Number, order and types must match the MouseDown event declared in info.
    events().fire(-605, {QVariant::fromValue(b), QVariant::fromValue(shift), x, y});
}

void ThermoMeterView::showError(const QString& text) const
{
    platform::seams::messageBox(existingWidget(), platform::seams::Icon::None, {}, text);
}

void ThermoMeterView::paintFailed(const QString& text)
{
    // One box for each recordset. The closing box can itself cause a paint, which would fail again
    // and bring the next box without end.
    if (paintErrorShown_)
        return;
    paintErrorShown_ = true;
    // Not inside the paint: the box comes once the paint is over.
    std::weak_ptr<Object> self = weak_from_this();
    // The control may be released before the timer fires, so only a weak pointer is carried. Once
    // locked, it keeps the control alive while the box is open.
    QTimer::singleShot(0, QCoreApplication::instance(), [self, text] {
        if (auto o = self.lock())
            static_cast<ThermoMeterView&>(*o).showError(text);
    });
}

// ---- the paint -------------------------------------------------------------------------------

void ThermoMeterView::draw(Canvas& c, QSize size)
{
    if (!hasData_)
        return;
    const int W = std::max(0, size.width()), H = std::max(0, size.height());
    // Cells are whole pixels and the remainder is split to centre the chart. At 600 by 700, cw is
    // 11 and ch is 10, so x0 = 66 + 3 = 69 and y0 = 50 + 15 = 65.
    const int cw = W / 54, ch = H / 67;
    const int x0 = 6 * cw + (W - 54 * cw) / 2;
    const int y0 = 5 * ch + (H - 67 * ch) / 2;
    // Height of a text band. Multiplying first matters: for ch = 10 it gives 50 / 3 = 16, where 5
    // / 3 taken first would give 10.
    const int J = 5 * ch / 3;
    // The form comes first because it fills the background and would cover the readings.
    drawForm(c, W, H, cw, ch, x0, y0, J);
    drawReadings(c, cw, ch, x0, y0, J);
}

void ThermoMeterView::drawForm(Canvas& c, int W, int H, int cw, int ch, int x0, int y0, int J) const
{
    const auto heavy = [&] { c.setPen(Qt::black, 2); };
    const auto light = [&] { c.setPen(Qt::black, 1); };
    // 42 cells hold seven days of six slots; the six cells right of them hold the pulse scale and
    // the legend.
    const int right = x0 + 48 * cw, area = x0 + 42 * cw;

    c.fill(QRect(0, 0, W, H), Qt::white);
    heavy();
    c.rectangle(x0, y0, right, y0 + 62 * ch);
    light();
    c.line(x0, y0 + J, right, y0 + J);
    c.line(x0, y0 + 2 * J, right, y0 + 2 * J);
    heavy();
    c.line(x0, y0 + 3 * J + ch, area, y0 + 3 * J + ch);
    // A line every 0.2 °C. Each fifth is heavy and falls on a whole degree: k = 5 lies at 11 * ch,
    // which is where drawReadings puts 42.0.
    for (int k = 1; k <= 45; ++k) {
        const int y = y0 + 7 * ch + (k - 1) * ch;
        k % 5 == 0 ? heavy() : light();
        c.line(x0, y, area, y);
    }
    light();
    c.line(x0, y0 + 53 * ch, right, y0 + 53 * ch);
    for (int k = 1; k <= 42; ++k) {
        const int x = x0 + k * cw;
        // Day borders run the full height; slot lines stop at 53 * ch, since the rows below hold
        // one value a day.
        if (k % 6 == 0) {
            c.setPen(DayRed, 2);
            c.line(x, y0, x, y0 + 62 * ch);
        } else {
            light();
            c.line(x, y0 + 2 * J, x, y0 + 53 * ch);
        }
    }
    light();
    for (int k = 1; k <= 4; ++k)
        c.line(x0, y0 + 53 * ch + k * J, area, y0 + 53 * ch + k * J);

    // Title and header.
    c.setTextColor(Qt::black);
    c.setFont({12, true});
    c.text(W / 2, y0 - 5 * ch, Anchor::Centre, HospitalName);
    c.setFont({7, false});
    const int hy = y0 - (5 * ch) / 2;
    c.text(x0, hy, Anchor::Left, QStringLiteral("姓名:  ") + PatName);
    c.text(x0 + 12 * cw, hy, Anchor::Left, QStringLiteral("科室:  ") + strWardName);
    c.text(x0 + 24 * cw, hy, Anchor::Left, QStringLiteral("床号:  ") + strBedNo);
    c.text(x0 + 30 * cw, hy, Anchor::Left, QStringLiteral("病人ID:  ") + PatientID);
    c.text(x0 + 36 * cw, hy, Anchor::Left, QStringLiteral("入院日期:   ") + dateText(chargeInDateNew_));

    // Left margin and the Fahrenheit ruler.
    const int lx = x0 - 3 * cw;
    const int y75 = y0 + ch + int(7.5 * ch);
    c.text(lx, y0, Anchor::Centre, QStringLiteral("患病日数"));
    c.text(lx, y0 + J, Anchor::Centre, QStringLiteral("日    期"));
    c.text(lx, y0 + 2 * J, Anchor::Centre, QStringLiteral("时    间"));
    c.text(lx, y0 + 6 * ch, Anchor::Centre, QStringLiteral("体    温"));
    c.text(lx, y75, Anchor::Centre, QStringLiteral("摄氏"));
    const int y1 = y0 + 11 * ch - 2, y2 = y0 + 49 * ch - 2;
    heavy();
    c.line(x0 - 26, y1 + 1, x0 - 19, y1 + 1);
    c.line(x0 - 25, y1, x0 - 25, y2);
    c.line(x0 - 31, y2, x0 - 25, y2);
    c.text(x0 - 45, y2 - 5, Anchor::Left, QStringLiteral("94"));
    // Five steps make one degree Fahrenheit. The inner division is whole: for ch = 10 it is 350 /
    // 65 = 5, so s is 5.42. Labels run from 107 at i = 0 to 95 at i = 60; 94 is drawn separately
    // above.
    const float s = float((35 * ch) / 65) + 0.42f;
    for (int i = 0; i <= 64; ++i) {
        const int y = int(float(y0 + 13 * ch) + float(i) * s);
        if (i % 5 == 0) {
            heavy();
            c.line(x0 - 31, y, x0 - 25, y);
            c.text(x0 - 45, y - 5, Anchor::Left, QString::number(107 - i / 5));
        } else {
            light();
            c.line(x0 - 29, y, x0 - 25, y);
        }
    }

    // Scales and legend.
    const int px = x0 + 45 * cw;
    c.text(px, y0 + 6 * ch, Anchor::Centre, QStringLiteral("脉"));
    c.text(px, y75, Anchor::Centre, QStringLiteral("搏"));
    static const char* const pulses[] = {"180", "160", "140", "120", "100", "80", "60", "40"};
    for (int j = 0; j < 8; ++j) {
        // One height serves both scales, so 180 stands beside 42 and 40 beside 35. The formulas in
        // drawReadings rely on the same spacing of five cells a label.
        const int y = y0 + (11 + 5 * j) * ch - 5;
        c.text(px, y, Anchor::Centre, QString::fromLatin1(pulses[j]));
        c.text(x0, y, Anchor::Right, QString::number(42 - j) + QStringLiteral(" ---"));
    }
    c.setPen(DayRed, 1);
    c.setBrush(PulseFill);
    pulseMark(c, px - 20, y0 + 53 * ch + J + 5, 3);
    c.text(px, y0 + 53 * ch + J, Anchor::Left, QStringLiteral("脉搏"));
    c.setPen(TempMark, 1);
    temperatureMark(c, px - 20, y0 + 58 * ch + 5, 6);
    c.text(px, y0 + 58 * ch, Anchor::Left, QStringLiteral("体温"));

    // Row labels and the time band.
    static const char* const rows[] = {"    呼    吸", "    大便次数", "    尿    量",
                                       "    体    重", "    输入液量", "    血    压"};
    for (int r = 0; r < 6; ++r)
        c.text(x0, y0 + 52 * ch + r * J, Anchor::Right, QString::fromUtf8(rows[r]));
    // Twelve-hour labels: slots 4 and 5 are hours 16 and 20, and the last 12 takes the readings of
    // hour 23.
    static const char* const hours[] = {"4", "8", "12", "4", "8", "12"};
    const int ty = y0 + int(2.5 * J);
    for (int d = 0; d < 7; ++d)
        for (int slot = 1; slot <= 6; ++slot) {
            c.setTextColor(slot == 1 || slot >= 5 ? DayRed : QColor(Qt::black));
            c.text(x0 + 6 * d * cw + cw / 2 + (slot - 1) * cw, ty, Anchor::Centre,
                   QString::fromLatin1(hours[slot - 1]));
        }
    c.setTextColor(Qt::black);
}

// Rows must come grouped by date, because a date is compared only with that of the row before.
// Each new date takes the next column, so a day without rows leaves no gap here, unlike in the
// printed chart.
void ThermoMeterView::drawReadings(Canvas& c, int cw, int ch, int x0, int y0, int J)
{
    // Read on every paint because the host can also set ChargeInDate as text.
    chargeInDateNew_ = parseAdmission(ChargeInDate);
    c.setTextColor(Qt::black);
    c.setFont({7, false});
    if (!rs_)
        return;
    try {
        Recordset& rs = *rs_;
        // The cursor may be anywhere after an earlier paint, a page back or the host's own use, so
        // each paint starts from the first row.
        if (!(rs.bof() && rs.eof()))
            rs.moveFirst();
        for (int k = 0; k < pageStart_ && !rs.eof(); ++k)
            rs.moveNext();
        // StartDate and EndDate are results here: they end up as the first and last date on the
        // page.
        if (!rs.eof())
            StartDate = asDate(rs.value(u"Recording_date"));
        int day = 0, n = 0, xd = 0;
        QVariant last;
        QString bp;
        bool hasTemp = false, hasPulse = false;
        QPoint prevTemp, prevPulse;
        bool stopped = false;
        while (!rs.eof()) {
            const QString sign = rs.text(u"vital_Signs");
            const QVariant date = rs.value(u"Recording_date");
            const QVariant time = rs.value(u"time_Point");
            // The validity test lets the first row open a column even when its own date is empty
            // and would equal the unset last.
            if (!last.isValid() || date != last) {
                // The row of the eighth date is not counted in n, so it becomes the first row of
                // the next page.
                if (day == 7) {
                    stopped = true;
                    break;
                }
                // The 5 pixels put marks in the middle of a cell 10 wide: slot 1 lands at x0 + 10
                // - 5 in the first column.
                xd = x0 + 6 * day * cw - 5;
                const QDateTime d = asDate(date);
                c.text(xd + 3 * cw, y0 + J + J / 2, Anchor::Centre, d.isValid() ? dateText(d) : QString());
                c.text(xd + 3 * cw, y0 + J / 2, Anchor::Centre,
                       QString::number(wholeDays(d, chargeInDateNew_)));
                last = date;
                EndDate = d;
                ++day;
                // A low pressure left over from the day before must not join this day's high.
                bp.clear();
            }
            const QDateTime t = asDate(time);
            const int slot = t.isValid() ? slotOfHour(t.time().hour()) : 0;
            float v = 0;
            const bool hasValue = readValue(rs, &v);
            const QString units = rs.text(u"units");
            const int mid = xd + 3 * cw, low = y0 + 53 * ch;
            if (!hasValue) {
                // nothing to draw
            } else if (sign == u"体温") {
                if (slot) {
                    // 43 °C lies at 6 * ch and a degree is five cells. With ch = 10, 37.0 gives 6
                    // * 50 + 60 = 360 below y0.
                    const QPoint p(xd + slot * cw, int((43.0f - v) * float(5 * ch) + float(y0 + 6 * ch)));
                    c.setPen(TempMark, 1);
                    temperatureMark(c, p.x(), p.y(), 6);
                    // The line also runs across day borders; the first mark of a page has none, as
                    // nothing is carried over from the page before.
                    if (hasTemp) {
                        c.setPen(TempLine, 1);
                        c.line(prevTemp.x(), prevTemp.y(), p.x(), p.y());
                    }
                    prevTemp = p;
                    hasTemp = true;
                }
            } else if (sign == u"脉膊") {
                // The sign has to match the rows character for character: they hold 脉膊, while the
                // legend is drawn as 脉搏.
                if (slot) {
                    // Slot 6 is placed exactly on the day's right border, 5 pixels right of where
                    // a temperature in that slot would be.
                    const int x = slot == 6 ? xd + 6 * cw + 5 : xd + slot * cw;
                    // 200 lies at 6 * ch and four beats make a cell. With ch = 10, 80 gives 60 +
                    // 300 = 360, level with 37.0 °C.
                    const QPoint p(x, int(double(y0 + 6 * ch) + (200.0 - double(v)) * ch / 4.0));
                    c.setPen(DayRed, 1);
                    c.setBrush(PulseFill);
                    pulseMark(c, p.x(), p.y(), 2);
                    if (hasPulse)
                        c.line(prevPulse.x(), prevPulse.y(), p.x(), p.y());
                    prevPulse = p;
                    hasPulse = true;
                }
            } else if (sign == u"呼吸") {
                if (slot)
                    c.text(xd + cw / 2 + (slot - 1) * cw, y0 + 52 * ch, Anchor::Centre, cformat("%.0f", v));
            } else if (sign == u"大便次数") {
                c.text(mid, low + J / 2, Anchor::Centre, cformat("%.0f", v) + units);
            } else if (sign == u"尿量") {
                c.text(mid, low + J + J / 2, Anchor::Centre, cformat("%.0f", v) + units);
            } else if (sign == u"体重") {
                c.text(mid, low + 2 * J + J / 2, Anchor::Centre, cformat("%.1f", v) + units);
            } else if (sign == u"输入液量") {
                c.text(mid, low + 3 * J + J / 2, Anchor::Centre, cformat("%.1f", v) + units);
            } else if (sign == u"血压(低)") {
                // Held back until a high follows: 80 then 120 draws "80/120". A low alone draws
                // nothing, and a second high stands by itself because bp is emptied after use.
                bp = cformat("%.0f", v) + u'/';
            } else if (sign == u"血压(高)") {
                c.text(mid, low + 4 * J + J / 2, Anchor::Centre, bp + cformat("%.0f", v));
                bp.clear();
            }
            // Rows that drew nothing are counted too, since n is an offset in rows.
            rs.moveNext();
            ++n;
        }
        // On the last page, or after an error, nextPageStart_ keeps its value. Seven dates of
        // three rows from row 0 give 21.
        if (stopped)
            nextPageStart_ = pageStart_ + n;
    } catch (const Error& e) {
        paintFailed(errorText(e.number(), e.description()));
    } catch (...) {
        // an error of no known kind, in the control's own box like the others
        paintFailed(QStringLiteral("未捕获的错误!"));
    }
}

}  // namespace corvella
