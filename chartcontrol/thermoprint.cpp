// PrintThermo: the readings of a date range fetched through the SQL gateway and printed one
// week block a page on the default printer through the print document, on a logical page of
// 1421 × 1944 units mapped onto the A4 paper with its aspect kept.
#include "chartcontrol/thermometerview.h"

#include "platform/data/literals.h"
#include "platform/printing/document.h"
#include "platform/printing/printer.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"

#include <QPrinter>
#include <cmath>

namespace corvella {

using namespace platform::automation;
using platform::data::Recordset;
using platform::runtime::toOleDate;

namespace {
const QUuid GatewayClsid = QUuid::fromString(QLatin1StringView("{FE23AD91-1760-4B32-9B0B-970F33EFB785}"));
const QUuid GatewayIid = QUuid::fromString(QLatin1StringView("{BEB25E18-D5DC-493B-86FF-06F8FEAF3500}"));
const QColor DayRed(200, 0, 0);
constexpr int PageWidth = 1421, PageHeight = 1944;


// Accepts a date column as a date value or as SQL text. The result can be invalid: printBlocks
// skips a row that would open a block with such a date, and takes hour 0 for such a time.
QDateTime rowDate(const Recordset& rs, QStringView field)
{
    const QVariant v = rs.value(field);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return platform::runtime::fromSqlText(v.toString());
}

// True only for a finite number. Null, empty, text that does not convert, infinity and NaN give
// false, and *out may have been overwritten by then, so use it only after true.
bool rowValue(const Recordset& rs, float* out)
{
    const QVariant v = rs.value(u"vital_signs_Values");
    if (isNull(v) || isEmpty(v))
        return false;
    try {
        *out = coerce(v, Type::Single).toFloat();
        return std::isfinite(*out);
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

void ThermoMeterView::PrintThermo(const QDateTime& start, const QDateTime& end) { print(nullptr, start, end); }

void ThermoMeterView::printTo(Canvas& canvas, const QDateTime& start, const QDateTime& end)
{
    print(&canvas, start, end);
}

// The checks run from printer to gateway to patient ID, and the first to fail shows its box before
// any query is sent. With a target canvas no printer is looked up. Errors from the query and the
// drawing end in a box here and do not reach the caller.
void ThermoMeterView::print(Canvas* target, const QDateTime& start, const QDateTime& end)
{
    std::unique_ptr<QPrinter> printer;
    if (!target) {
        printer = platform::printing::defaultPrinter();
        if (!printer) {
            showError(QStringLiteral("没有可用的打印机!"));
            return;
        }
    }
    ObjectPtr gateway;
    try {
        gateway = activeOrNewObject(GatewayClsid);
    } catch (const Error&) {
        // no gateway: the box below says so
    }
    // One box covers three cases: activation threw, it returned null, or the object reports
    // another interface than the one expected.
    if (!gateway || gateway->classInfo().iid != GatewayIid) {
        showError(QStringLiteral("创建SQLExcute组件对象出错!"));
        return;
    }
    if (PatientID.isEmpty()) {
        showError(QStringLiteral("病人ID 号为空!"));
        return;
    }
    // BETWEEN includes both ends. The order is a precondition of printBlocks, which only moves
    // forward: unsorted dates would split a week over several pages.
    const QString sql = QStringLiteral("select * from ordadm.dbo.vital_signs_rec where patient_id = ") +
                        platform::data::textLiteral(PatientID) + QStringLiteral(" and visit_id = ") +
                        QString::number(iVisitid) + QStringLiteral(" and recording_date between ") +
                        platform::data::dateLiteral(start) + QStringLiteral(" and ") +
                        platform::data::dateLiteral(end) + QStringLiteral(" order by recording_date, time_point");
    try {
        QVariantList args{sql};
        const auto rs = std::dynamic_pointer_cast<Recordset>(toObject(gateway->call(u"ExecuteSQLText", args)));
        if (!rs || !rs->isOpen() || rs->eof()) {
            platform::seams::messageBox(nullptr, platform::seams::Icon::Exclamation, {},
                                        QStringLiteral("该时间段内没有可以打印的数据!"));
            return;
        }
        if (target) {
            printBlocks(*target, *rs);
            return;
        }
        // The pages go to the printer only once all are drawn: a failure prints nothing.
        platform::printing::Document doc;
        doc.setPaperSize(platform::printing::PaperA4);
        doc.setMarginLeft(0);
        doc.setMarginTop(0);
        doc.setMarginRight(0);
        doc.setMarginBottom(0);
        doc.startDoc();
        // One factor for both axes keeps the aspect, and the smaller ratio makes the whole logical
        // page fit. A page of 2100 × 2970 would give 1.478 from the width and 1.528 from the
        // height, so the width decides.
        const double scale = std::min(doc.pageWidth() / PageWidth, doc.pageHeight() / PageHeight);
        DocumentCanvas canvas(doc, scale);
        printBlocks(canvas, *rs);
        doc.endDoc();
        printer->setDocName(QStringLiteral("Print3: Printing"));
        doc.print(*printer);  // a job that does not start prints nothing and shows nothing
    } catch (const Error& e) {
        showError(errorText(e.number(), e.description()));
    } catch (...) {
        // an error of no known kind, in the control's own box like the others
        showError(QStringLiteral("未捕获的错误!"));
    }
}

// Needs the rows sorted by date and leaves rs at its end. The first row outside the week ends a
// block without being consumed, and so opens the next page.
void ThermoMeterView::printBlocks(Canvas& c, Recordset& rs)
{
    // Blocks until the rows are used up: each holds the rows of at most 7 consecutive dates
    // from its first row's date.
    bool first = true;
    while (!rs.eof()) {
        if (!rowDate(rs, u"Recording_date").isValid()) {  // a row without a date has no column
            rs.moveNext();
            continue;
        }
        // The first block uses the page already at hand. The throw passes through print, which
        // then does not reach doc.print.
        if (!first && !c.newPage())
            throw Error(hr::Fail, QStringLiteral("the printer refused a new page"));
        first = false;
        drawPrintForm(c);
        c.setFont({20, false});
        c.setTextColor(Qt::black);
        // Both curves start afresh on each page: the first mark has no predecessor and gets no
        // line.
        bool hasTemp = false, hasPulse = false;
        QPoint prevTemp, prevPulse;
        QString bp;
        QDateTime g = rowDate(rs, u"Recording_date");
        // Exclusive end at midnight: a first row on 1 March gives 8 March 00:00, so 7 March is the
        // last date of the block.
        const QDateTime blockEnd(g.date().addDays(7), QTime(0, 0));
        int previousDay = 0;
        while (g < blockEnd && !rs.eof()) {
            // Day column 1 to 7, counted back from the block's end. With midnight dates and an end
            // of 8 March, 1 March gives 8 - 7 = 1 and 7 March gives 8 - 1 = 7. Column d begins at
            // x = 162 * d, as in drawPrintForm.
            const int d = 8 - int(std::trunc(toOleDate(blockEnd) - toOleDate(g)));
            const int x = 162 * d + 81;  // the middle of the reading's own day column
            // The heading is written once per column, at its first row; 1899-12-30, the zero of
            // OLE dates, prints blank. A held low blood pressure is dropped so that it cannot join
            // the next day's.
            if (d != previousDay) {
                c.text(x, 196, Anchor::Centre,
                       g.date() == QDate(1899, 12, 30)
                           ? QString()
                           : QString::asprintf("%d-%02d-%02d", g.date().year(), g.date().month(), g.date().day()));
                previousDay = d;
                bp.clear();
            }
            const QString sign = rs.text(u"vital_Signs");
            const QDateTime t = rowDate(rs, u"time_point");
            const int h = (t.isValid() ? t.time().hour() : 0) - g.time().hour();
            float v = 0;
            if (rowValue(rs, &v)) {
                // Four hours are 27 units wide. Hour 8 gives 10 * 27 / 4 = 67 in whole numbers,
                // less 11 is 56, so column 1 gets x = 218. Hours 0 to 23 give offsets 2 to 157,
                // inside the column's 162.
                const int xt = 162 * d + ((h + 2) * 27) / 4 - 11;
                if (sign == u"呼吸") {
                    // Five exact hours have a slot of their own; any other falls in slot 0 at the
                    // column's left. Hour 16 gives slot 3, 91 units into the column.
                    const int s = h == 8 ? 1 : h == 12 ? 2 : h == 16 ? 3 : h == 20 ? 4 : h == 23 ? 5 : 0;
                    c.text(162 * d + 10 + 27 * s, 1428, Anchor::Centre, cformat("%.0f", v));
                } else if (sign == u"体温") {
                    // A degree is 125 units. 37.0 gives 6 * 125 + 273.5 = 1023.5, cut to 1023,
                    // next to the form's 37-degree line at 1025.
                    const QPoint p(xt, int((43.0f - v) * 125.0f + 8.0f + 264.0f + 1.5f));
                    c.setPen(Qt::black, 1);
                    temperatureMark(c, p.x(), p.y(), 10);
                    if (hasTemp)
                        c.line(prevTemp.x(), prevTemp.y(), p.x(), p.y());
                    prevTemp = p;
                    hasTemp = true;
                } else if (sign == u"脉膊") {
                    const QPoint p(xt, int((200.0f - v) * 6.0f + 264.0f + 45.0f));
                    c.setPen(Qt::black, 1);
                    c.setBrush(QColor(255, 0, 0));
                    pulseMark(c, p.x(), p.y(), 3);
                    if (hasPulse)
                        c.line(prevPulse.x(), prevPulse.y(), p.x(), p.y());
                    prevPulse = p;
                    hasPulse = true;
                } else if (sign == u"血压(低)") {
                    // Held until the high reading of the same day comes: low 80, then high 120
                    // print as 80/120. A high reading with nothing held prints alone.
                    bp = cformat("%.0f", v) + u'/';
                } else if (sign == u"血压(高)") {
                    c.text(x, 1868, Anchor::Centre, bp + cformat("%.0f", v));
                    bp.clear();
                } else if (sign == u"术后天数") {
                    // Whole days since admission: 4 for 1 March to 5 March. The row at 152 is
                    // written only here, so a day without this reading leaves it blank.
                    const int days = int(std::trunc(toOleDate(g) - toOleDate(ChargeInDateNewGet())));
                    c.text(x, 152, Anchor::Centre, QString::number(days));
                    c.text(x, 1912, Anchor::Centre, cformat("%.0f", v));
                } else if (sign == u"大便次数") {
                    c.text(x, 1472, Anchor::Centre, cformat("%.0f", v));
                } else if (sign == u"输入液量") {
                    c.text(x, 1516, Anchor::Centre, cformat("%.0f", v));
                } else if (sign == u"尿量") {
                    c.text(x, 1604, Anchor::Centre, cformat("%.0f", v));
                } else if (sign == u"体重") {
                    c.text(x, 1824, Anchor::Centre, cformat("%.0f", v));
                }
            }
            rs.moveNext();
            if (!rs.eof()) {
                const QDateTime next = rowDate(rs, u"Recording_date");
                if (next != g)
                    g = next;
            }
        }
    }
}

// Draws the fixed lines, labels and patient header, no readings. Its numbers must stay in step
// with printBlocks: seven day columns from x = 162 to 1296, then a strip to 1458 for the pulse
// scale and the legend.
void ThermoMeterView::drawPrintForm(Canvas& c) const
{
    const auto heavy = [&] { c.setPen(Qt::black, 2); };
    const auto light = [&] { c.setPen(Qt::black, 1); };
    heavy();
    c.rectangle(162, 132, 1458, 1936);
    for (int y : {132, 176, 220})
        c.line(162, y, 1458, y);
    c.line(162, 275, 1296, 275);
    for (int x = 324; x <= 1296; x += 162)
        c.line(x, 132, x, 264);
    // Lines a fifth of a degree apart. The heavy ones mark whole degrees: y = 400 is 42, 525 is
    // 41. The line at 275 also passes the % 125 test, so y >= 400 keeps it light.
    for (int k = 0; k <= 45; ++k) {
        const int y = 275 + 25 * k;
        (y - 275) % 125 == 0 && y >= 400 ? heavy() : light();
        c.line(162, y, 1296, y);
    }
    // Six slots of 27 units make a day, so k = 12, 18 and on to 48 are the red day borders. k = 6
    // would fall on the frame at x = 162 and is left out.
    for (int k = 7; k <= 48; ++k) {
        k % 6 == 0 ? c.setPen(DayRed, 2) : light();
        c.line(27 * k, 220, 27 * k, 1452);
    }
    light();
    c.line(162, 1452, 1458, 1452);
    for (int t = 34; t <= 44; ++t)
        c.line(162, 44 * t, 1296, 44 * t);
    for (int x = 324; x <= 1296; x += 162)
        c.line(x, 1452, x, 1936);

    c.setTextColor(Qt::black);
    c.setFont({30, true});
    c.text(710, 44, Anchor::Centre, HospitalName);
    c.setFont({20, true});
    const QDate admitted = chargeInDateNew_.date();
    c.text(162, 108, Anchor::Left, QStringLiteral("姓名:  ") + PatName);
    c.text(486, 108, Anchor::Centre, QStringLiteral("科室:  ") + strWardName);
    c.text(648, 108, Anchor::Centre, QStringLiteral("床号:  ") + strBedNo);
    c.text(810, 108, Anchor::Centre, QStringLiteral("病人ID:  ") + PatientID);
    c.text(1134, 108, Anchor::Centre,
           QStringLiteral("入院日期:   ") +
               QString::asprintf("%d-%02d-%02d", admitted.year(), admitted.month(), admitted.day()));
    c.setFont({20, false});
    const std::pair<int, const char*> bands[] = {
        {132, "患病日数"}, {176, "日    期"}, {220, "时    间"}, {264, "体    温"}, {308, "华氏摄氏"}};
    for (const auto& [y, label] : bands)
        c.text(137, y, Anchor::Right, QString::fromUtf8(label));

    heavy();
    c.line(101, 400, 110, 400);
    c.line(102, 399, 102, 1349);
    c.line(94, 1349, 102, 1349);
    c.text(92, 1337, Anchor::Right, QStringLiteral("94"));
    // Fahrenheit scale in steps of 0.2 degrees: i = 0 is 107 at y = 450, i = 5 is 106 at 519. The
    // loop stops at i = 64, y = 1333; the end mark for 94 is drawn above at 1349.
    for (int i = 0; i <= 64; ++i) {
        const int y = int(450 + 13.8 * i);
        if (i % 5 == 0) {
            heavy();
            c.line(94, y, 102, y);
            c.text(92, y - 12, Anchor::Right, QString::number(107 - i / 5));
        } else {
            light();
            c.line(97, y, 102, y);
        }
    }

    static const std::pair<int, const char*> times[] = {{187, "2"}, {214, "6"},  {241, "10"},
                                                        {268, "2"}, {295, "6"}, {322, "10"}};
    for (int d = 0; d < 7; ++d)
        for (int i = 0; i < 6; ++i) {
            c.setTextColor(i == 0 || i >= 4 ? DayRed : QColor(Qt::black));
            c.text(times[i].first + 162 * d, 240, Anchor::Right, QString::fromLatin1(times[i].second));
        }
    c.setTextColor(Qt::black);

    c.text(1376, 264, Anchor::Centre, QStringLiteral("脉"));
    c.text(1376, 308, Anchor::Centre, QStringLiteral("搏"));
    static const char* const pulses[] = {"180", "160", "140", "120", "100", "80", "60", "40"};
    for (int j = 0; j < 8; ++j) {
        c.text(1376, 386 + 125 * j, Anchor::Centre, QString::fromLatin1(pulses[j]));
        c.text(162, 386 + 125 * j, Anchor::Right, QString::number(42 - j) + QStringLiteral(" ---"));
    }
    light();
    c.setBrush(QColor(255, 0, 0));
    pulseMark(c, 1336, 1496, 5);
    c.text(1376, 1481, Anchor::Centre, QStringLiteral("脉搏"));
    temperatureMark(c, 1336, 1584, 9);
    c.text(1376, 1569, Anchor::Centre, QStringLiteral("体温"));

    // Where printBlocks fills a row it uses the y given here, such as 1824 for the weight; move a
    // label and its reading together.
    const std::pair<int, const char*> rows[] = {
        {1428, "呼    吸"}, {1472, "大便次数"}, {1516, "输入液量"}, {1560, "排除液量"}, {1604, "尿    量"},
        {1648, "胃    液"}, {1692, "腹围/腹水"}, {1824, "体    重"}, {1868, "血    压"}, {1912, "术后日数"}};
    for (const auto& [y, label] : rows)
        c.text(162, y, Anchor::Right, QString::fromUtf8(label));
}

}  // namespace corvella
