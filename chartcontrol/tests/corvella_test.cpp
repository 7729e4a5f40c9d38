// The chart control as a host drives it: creation through the class store, late-bound calls,
// events, paging, the paint's geometry (recorded) and pixels (rendered), and the print
// through the real gateway onto a recorder and into a PDF.
#include "chartcontrol/thermometerview.h"
#include "platform/automation/classstore.h"
#include "platform/data/datafolder.h"
#include "platform/printing/printer.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {
using namespace corvella;
using namespace platform::automation;
using platform::data::FieldInfo;
using platform::data::FieldType;
using platform::data::Recordset;
using platform::data::RecordsetPtr;

const char* const ProgId = "CORVELLA.ThermoMeterViewCtrl.1";

// One row for readings(). The value is a QVariant so that a test can also pass a null or a text
// where a number belongs.
struct Reading {
    const char* date;
    int hour;
    const char* sign;
    QVariant value;
    const char* units = "";
};

QDateTime at(const char* date, int hour = 0)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QTime(hour, 0));
}

// Builds an open recordset with the five columns, in the order of the rows given; the tests on
// connecting lines depend on that order. An empty list gives the columns without rows.
RecordsetPtr readings(const std::vector<Reading>& rows)
{
    auto rs = Recordset::make({FieldInfo{QStringLiteral("Recording_date"), FieldType::DateTime},
                               FieldInfo{QStringLiteral("time_Point"), FieldType::DateTime},
                               FieldInfo{QStringLiteral("vital_Signs"), FieldType::VarWChar},
                               FieldInfo{QStringLiteral("vital_signs_Values"), FieldType::Numeric},
                               FieldInfo{QStringLiteral("units"), FieldType::VarWChar}});
    // Recording_date holds the date at midnight, while time_Point holds the same date with the
    // hour. The signs are Chinese literals, hence fromUtf8.
    for (const Reading& r : rows)
        rs->appendRow({at(r.date), at(r.date, r.hour), QString::fromUtf8(r.sign), r.value,
                       QString::fromUtf8(r.units)});
    rs->moveFirst();
    return rs;
}

// One temperature reading at 8 o'clock on each of `days` dates from 2007-01-01 (plus a pulse).
RecordsetPtr week(int days)
{
    std::vector<Reading> rows;
    // Reading keeps bare pointers, so the date texts need an owner that lives until readings() has
    // converted them. Each date gives two rows: week(10) has 20.
    static std::vector<QByteArray> dates;
    dates.clear();
    for (int d = 0; d < days; ++d)
        dates.push_back(QDate(2007, 1, 1).addDays(d).toString(Qt::ISODate).toLatin1());
    for (const QByteArray& d : dates) {
        rows.push_back({d.constData(), 8, "体温", 37.0});
        rows.push_back({d.constData(), 8, "脉膊", 80.0});
    }
    return readings(rows);
}

std::shared_ptr<ThermoMeterView> makeView()
{
    auto view = std::dynamic_pointer_cast<ThermoMeterView>(createObject(QString::fromLatin1(ProgId)));
    EXPECT_TRUE(view);
    return view;
}

// Keeps the drawing order, which lets the tests address the legend's mark as the first and the
// readings after it.
std::vector<DrawOp> ofKind(const RecordingCanvas& c, DrawOp::Kind kind)
{
    std::vector<DrawOp> out;
    for (const DrawOp& op : c.ops())
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

// ---- identity, members, events -----------------------------------------------------------

TEST(Corvella, CreatedByProgIdAndClassIdWithTheIdsOfItsTypeLibrary)
{
    ObjectPtr byProgId = createObject(QString::fromLatin1(ProgId));
    ObjectPtr byClsid = createObject(u"{79025163-344D-4328-A9F8-009DFD91C9EF}");
    ASSERT_TRUE(byProgId && byClsid);
    const ClassInfo& ci = byProgId->classInfo();
    EXPECT_EQ(ci.versionedProgId(), QString::fromLatin1(ProgId));
    EXPECT_EQ(ci.iid, QUuid::fromString(u"{BD691FF2-3797-4D4A-BF67-CE863D0280A7}"));
    EXPECT_EQ(ci.source.iid, QUuid::fromString(u"{25232E90-68FF-4C8F-B2F5-D9E4A5023443}"));
    EXPECT_EQ(ci.source.name, QStringLiteral("_DThermoMeterViewEvents"));
    EXPECT_TRUE(asControl(byClsid));

    // The odd capitals are deliberate input: the lookup must find the class whatever the case of
    // the name.
    const auto entry = classstore::findProgId(u"corvella.thermometerviewpropPAGE.1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->clsid, QUuid::fromString(u"{17E4E8AB-A89B-454B-998E-9E4F7A8C6261}"));
    ObjectPtr page = createObject(u"CORVELLA.ThermoMeterViewPropPage.1");
    EXPECT_TRUE(page->classInfo().iface.members().empty());
    EXPECT_FALSE(asControl(page));
}

TEST(Corvella, DispatchIdsAndDefaults)
{
    ObjectPtr o = createObject(QString::fromLatin1(ProgId));
    // The control's own members are numbered 1 to 16 without a gap; Refresh and AboutBox have
    // negative stock ids.
    const std::pair<const char*, int> ids[] = {
        {"PatName", 1},      {"Sex", 2},        {"ChargeInDate", 3}, {"HospitalName", 4}, {"ChargeInDateNew", 5},
        {"PatientID", 6},    {"LxBad", 7},      {"iVisitid", 8},     {"strWardName", 9},  {"strBedNo", 10},
        {"StartDate", 11},   {"EndDate", 12},   {"SetRecordSet", 13}, {"MoveNext", 14},   {"MovePre", 15},
        {"PrintThermo", 16}, {"Refresh", -550}, {"AboutBox", -552}};
    for (const auto& [name, id] : ids)
        EXPECT_EQ(o->dispId(QString::fromLatin1(name)), id) << name;

    const QDateTime zero = platform::runtime::zeroDate();
    // Four of the texts start as blanks rather than empty, and the comparison includes their
    // length, so trimming a default would fail here.
    const std::pair<const char*, QVariant> defaults[] = {
        {"PatName", QStringLiteral("       ")}, {"Sex", QStringLiteral("        ")},
        {"ChargeInDate", QStringLiteral("          ")}, {"HospitalName", QString()},
        {"ChargeInDateNew", zero}, {"PatientID", QStringLiteral("        ")}, {"LxBad", zero},
        {"iVisitid", QVariant::fromValue(short(0))}, {"strWardName", QString()}, {"strBedNo", QString()},
        {"StartDate", zero}, {"EndDate", zero}};
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(o->get(QString::fromLatin1(name)), value) << name;

    // FAIL() returns from the test when the read does not throw. Otherwise the error must carry
    // the number for a property that cannot be read.
    try {
        o->get(u"SetRecordSet");
        FAIL() << "write-only";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), hr::GetNotSupported);
    }
    QVariantList none;
    EXPECT_EQ(o->invoke(-550, MemberKind::Method, none), QVariant());  // Refresh by its stock id
}

TEST(Corvella, LateBoundCallsAndTheAdmissionDateRoundTrip)
{
    auto view = makeView();
    // Two handles on one object: o goes through names and variants as a script host does, view
    // reaches draw() directly.
    ObjectPtr o = view;
    // The name is in lower case to show that case does not matter. The hour 9 is lost in the text
    // form, which holds only year, month and day.
    o->put(u"chargeindatenew", at("2007-01-05", 9));
    EXPECT_EQ(o->get(u"ChargeInDate"), QStringLiteral("2007-01-05"));
    o->put(u"ChargeInDate", QStringLiteral("2007-01-05"));
    o->put(u"ChargeInDateNew", at("2001-02-03"));
    o->put(u"ChargeInDate", QStringLiteral("2007-01-05"));
    // Without an assigned recordset draw() paints nothing, so an empty one is given first. After
    // the paint the date must follow the text set last, 2007-01-05, and not the 2001 date put
    // before it.
    o->put(u"SetRecordSet", fromObject(readings({})));
    RecordingCanvas c;
    view->draw(c, {540, 670});
    EXPECT_EQ(o->get(u"ChargeInDateNew").toDateTime(), at("2007-01-05"));
    // Positional, each part read as atoi does: "2007-1-5" gives month 1 ("1-") and day 0.
    o->put(u"ChargeInDate", QStringLiteral("2007-1-5  "));
    // In "2007-1-5  " the 5 stands at index 7, where a dash belongs, and the day's two places hold
    // blanks. Month 1 with day 0 is no date, so the zero date comes back.
    view->draw(c, {540, 670});
    EXPECT_EQ(o->get(u"ChargeInDateNew").toDateTime(), platform::runtime::zeroDate());
    o->put(u"iVisitid", QStringLiteral("3"));
    EXPECT_EQ(o->get(u"iVisitid").toInt(), 3);
    EXPECT_EQ(o->call(u"MoveNext").toBool(), true);
}

// Keeps a copy of each event's arguments, so they can be compared after the call that raised it
// has ended.
struct RecordingSink : EventSink {
    struct Call {
        int id;
        QString name;
        QVariantList args;
    };
    std::vector<Call> calls;
    void invoke(int dispId, const QString& name, QVariantList& args) override { calls.push_back({dispId, name, args}); }
};

TEST(Corvella, HostPlacesTheWidgetAndReceivesMouseDownAtItsSink)
{
    ObjectPtr o = createObject(QString::fromLatin1(ProgId));
    auto control = asControl(o);
    ASSERT_TRUE(control);
    auto sink = std::make_shared<RecordingSink>();
    const int cookie = control->events().connect(sink);
    EXPECT_GT(cookie, 0);

    // Declared after the control, so it is destroyed first and deletes the control's widget as its
    // child while the control is still alive.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(control->widget());
    form.resize(540, 670);
    form.show();
    QTest::mouseClick(control->widget(), Qt::RightButton, Qt::ShiftModifier, QPoint(30, 40));
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].id, -605);
    EXPECT_EQ(sink->calls[0].name, QStringLiteral("MouseDown"));
    // Button 2 is the right one and shift state 1 is the Shift key, both passed as short; the
    // position follows in the widget's own pixels.
    EXPECT_EQ(sink->calls[0].args, (QVariantList{QVariant::fromValue(short(2)), QVariant::fromValue(short(1)), 30, 40}));

    // The second click must leave the count at 1: a sink that has been disconnected hears nothing
    // more.
    EXPECT_TRUE(control->events().disconnect(cookie));
    QTest::mouseClick(control->widget(), Qt::LeftButton);
    EXPECT_EQ(sink->calls.size(), 1u);

    platform::seams::TestSession session;
    // The answer is given before the call because AboutBox opens a modal box, which would
    // otherwise wait for a user.
    session.answerModal(1);
    o->call(u"AboutBox");
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals()[0].objectName, QStringLiteral("AboutBox"));
}

TEST(Corvella, TheWidgetGoesWithTheControlAndTheControlOutlivesAHostThatDeletedIt)
{
    // A QPointer turns null when its widget is deleted, so the check below does not touch freed
    // memory.
    QPointer<QWidget> w;
    {
        auto view = makeView();
        w = view->widget();
        EXPECT_TRUE(w);
    }
    EXPECT_FALSE(w);
    auto view = makeView();
    // Stands for a host form that deletes its children. The control must then report no widget,
    // neither a dangling pointer nor a new one.
    delete view->widget();
    EXPECT_EQ(view->widget(), nullptr);
    view->SetRecordSet(nullptr);
    EXPECT_TRUE(view->MoveNext());  // nothing to repaint, nothing fails
}

TEST(Corvella, DestroyingTheControlClosesTheHostsRecordset)
{
    // The test holds its own reference, so the recordset object survives the view and can be asked
    // whether it was closed.
    auto rs = week(2);
    {
        auto view = makeView();
        view->put(u"SetRecordSet", fromObject(rs));
    }
    EXPECT_FALSE(rs->isOpen());
}

// ---- paging --------------------------------------------------------------------------------

TEST(Corvella, PagingWithoutARecordset)
{
    auto view = makeView();
    RecordingCanvas c;
    view->draw(c, {540, 670});
    EXPECT_TRUE(c.ops().empty());  // nothing before SetRecordSet
    EXPECT_FALSE(view->call(u"MovePre").toBool());
    EXPECT_TRUE(view->call(u"MoveNext").toBool());
    EXPECT_EQ(view->pageStart(), 0);
    // Assigning no object still counts as an assignment: the form is drawn without dates, and
    // MovePre, false before, now returns true.
    view->put(u"SetRecordSet", fromObject(ObjectPtr()));
    view->draw(c, {540, 670});
    EXPECT_FALSE(c.ops().empty());  // the empty form
    EXPECT_TRUE(c.texts(QStringLiteral("2007-01-01")).empty());
    EXPECT_TRUE(view->call(u"MovePre").toBool());
}

TEST(Corvella, PagingThreeAndTenDates)
{
    auto view = makeView();
    // Three dates fit on one page, so both moves succeed but leave the page start at row 0.
    view->SetRecordSet(week(3));
    RecordingCanvas c;
    view->draw(c, {540, 670});
    EXPECT_TRUE(view->MoveNext());
    EXPECT_EQ(view->pageStart(), 0);
    EXPECT_TRUE(view->MovePre());
    EXPECT_EQ(view->pageStart(), 0);

    view->SetRecordSet(week(10));
    c.clear();
    view->draw(c, {540, 670});
    // A page start is a row index, not a date count: seven dates of two rows each end before row
    // 14.
    EXPECT_EQ(view->nextPageStart(), 14);  // the rows of dates 1 to 7
    EXPECT_EQ(view->StartDate, at("2007-01-01"));
    EXPECT_EQ(view->EndDate, at("2007-01-07"));
    EXPECT_EQ(c.texts(QStringLiteral("2007-01-08")).size(), 0u);  // the 8th date is not drawn
    view->MoveNext();
    for (int again = 0; again < 2; ++again) {  // the last page shows again on MoveNext
        c.clear();
        view->draw(c, {540, 670});
        EXPECT_EQ(view->pageStart(), 14);
        EXPECT_EQ(view->StartDate, at("2007-01-08"));
        EXPECT_EQ(view->EndDate, at("2007-01-10"));
        EXPECT_EQ(c.texts(QStringLiteral("2007-01-08")).size(), 1u);
        // The 8th date takes the first day column of its page, x = 85, instead of going on to the
        // right of the 7th.
        EXPECT_EQ(c.texts(QStringLiteral("2007-01-08"))[0].x, 55 + 30);
        view->MoveNext();
    }
    EXPECT_TRUE(view->MovePre());
    EXPECT_EQ(view->pageStart(), 0);
}

// ---- the paint -----------------------------------------------------------------------------

TEST(Corvella, ScreenGeometryAt540x670)
{
    auto view = makeView();
    // Admission on the 3rd makes the 1st day -2, the text looked for further down.
    view->ChargeInDate = QStringLiteral("2007-01-03");
    // At this size a slot is 10 pixels wide and a degree 50 high, with 37.0 at y = 410: 38.0 lies
    // at 360, 44.0 at 60 and 33.0 at 610. Hour 8 is centred at x = 75 and hour 12 at 85.
    view->SetRecordSet(readings({
        {"2007-01-01", 12, "体温", 38.0},  // slot 3 first: no line to it
        {"2007-01-01", 8, "体温", 37.0},
        {"2007-01-01", 8, "脉膊", 80.0},
        {"2007-01-01", 9, "体温", 39.0},  // not one of the six hours
        {"2007-01-01", 8, "体温", 44.0},
        {"2007-01-01", 8, "体温", 33.0},
        {"2007-01-01", 16, "呼吸", 20.0},
        {"2007-01-01", 16, "心率", 20.0},  // unknown sign
        {"2007-01-01", 8, "血压(高)", 125.0},
        {"2007-01-02", 8, "血压(低)", 80.0},
        {"2007-01-02", 8, "血压(高)", 120.0},
        {"2007-01-02", 12, "血压(高)", 125.0},
        {"2007-01-02", 8, "体重", 60.25, "kg"},
        {"2007-01-02", 8, "大便次数", 2.5, "次"},
    }));
    RecordingCanvas c;
    view->draw(c, {540, 670});
    // Frame (x0, y0) to (x0 + 48cw, y0 + 62ch): cw = ch = 10, x0 = 60, y0 = 50.
    const auto rects = ofKind(c, DrawOp::Kind::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, QRect(QPoint(60, 50), QPoint(540, 670)));
    EXPECT_EQ(rects[0].penWidth, 2);

    std::vector<QPoint> marks;  // centres of the temperature marks (first diagonal)
    std::vector<QLine> tempLines;
    for (const DrawOp& op : ofKind(c, DrawOp::Kind::Line)) {
        // Only the first diagonal of a mark has both dx and dy of +6, the second runs upwards, so
        // each mark is counted once.
        if (op.penColor == QColor(0, 255, 0) && op.line.dx() == 6 && op.line.dy() == 6)
            marks.push_back(op.line.center());
        if (op.penColor == QColor(0, 200, 0))
            tempLines.push_back(op.line);
    }
    // Legend mark, then 38.0 at slot 3, 37.0 at (75, 410), 44.0 at y0 + ch, 33.0 at y0 + 56ch.
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[1], QPoint(85, 360));
    EXPECT_EQ(marks[2], QPoint(75, 410));
    EXPECT_EQ(marks[3], QPoint(75, 60));
    EXPECT_EQ(marks[4], QPoint(75, 610));
    ASSERT_EQ(tempLines.size(), 3u);  // none to the first point
    // The lines follow the row order and not the clock: the first goes back from hour 12 to hour
    // 8.
    EXPECT_EQ(tempLines[0], QLine(85, 360, 75, 410));

    const auto discs = ofKind(c, DrawOp::Kind::Ellipse);
    ASSERT_EQ(discs.size(), 2u);  // legend, pulse 80
    // The corners 72 and 77 average 74.5, which the integer centre cuts to 74; likewise 407 and
    // 412 give 409. The disc is drawn about (75, 410).
    EXPECT_EQ(discs[1].rect.center(), QPoint(74, 409));
    EXPECT_EQ(discs[1].rect, QRect(QPoint(72, 407), QPoint(77, 412)));

    EXPECT_EQ(c.texts(QStringLiteral("-2")).size(), 1u);  // days of illness before admission
    // Two rows hold the value 20, but the one with the unknown sign must draw nothing, so the text
    // appears once.
    ASSERT_EQ(c.texts(QStringLiteral("20")).size(), 1u);
    EXPECT_EQ(c.texts(QStringLiteral("20"))[0].x, 55 + 5 + 30);
    EXPECT_EQ(c.texts(QStringLiteral("20"))[0].y, 570);
    // Blood pressure: a lone high shows itself; a day's low joins its high; the text resets.
    EXPECT_EQ(c.texts(QStringLiteral("125")).size(), 2u);
    EXPECT_EQ(c.texts(QStringLiteral("80/120")).size(), 1u);
    EXPECT_EQ(c.texts(QStringLiteral("80/120")).at(0).x, 115 + 30);
    EXPECT_EQ(c.texts(QStringLiteral("60.2kg")).size(), 1u);  // "%.1f", binary value
    EXPECT_EQ(c.texts(QStringLiteral("2次")).size(), 1u);     // "%.0f", ties to even
    // The last date with data, not the last of the seven day columns.
    EXPECT_EQ(view->EndDate, at("2007-01-02"));
}

TEST(Corvella, CFormatRoundsAsTheCLibrary)
{
    // Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2, and a negative value that
    // rounds to zero keeps its sign.
    const std::pair<double, const char*> zero[] = {{0.5, "0"}, {1.5, "2"}, {2.5, "2"}, {36.5, "36"}, {-0.5, "-0"}};
    for (const auto& [v, text] : zero)
        EXPECT_EQ(cformat("%.0f", v), QString::fromLatin1(text)) << v;
    // Only 0.25 and 60.25 are true ties here. As floats 36.45 is stored slightly above its decimal
    // value and 0.35 slightly below, which sends one up to 36.5 and the other down to 0.3.
    const std::pair<float, const char*> one[] = {{36.45f, "36.5"}, {0.25f, "0.2"}, {0.35f, "0.3"}, {60.25f, "60.2"}};
    for (const auto& [v, text] : one)
        EXPECT_EQ(cformat("%.1f", v), QString::fromLatin1(text)) << v;
}

TEST(Corvella, RenderedPixels)
{
    auto view = makeView();
    view->SetRecordSet(readings({{"2007-01-01", 8, "体温", 37.0}, {"2007-01-01", 12, "脉膊", 80.0}}));
    QWidget* w = view->widget();
    // The same size as in the geometry test, so its coordinates hold here. The lines are not
    // antialiased, which is why exact colours can be compared.
    w->resize(540, 670);
    QImage image(540, 670, QImage::Format_RGB32);
    // Gray first, so that a white pixel proves that the control painted its background.
    image.fill(Qt::gray);
    w->render(&image);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));         // background
    EXPECT_EQ(image.pixelColor(60, 300), QColor(Qt::black));       // frame, left edge
    // The first day ends six slots of 10 pixels after the frame's left edge at 60.
    EXPECT_EQ(image.pixelColor(120, 300), QColor(200, 0, 0));      // first day line
    EXPECT_EQ(image.pixelColor(75 - 2, 410 - 2), QColor(0, 255, 0));  // temperature mark
    EXPECT_EQ(image.pixelColor(85 - 1, 410), QColor(255, 0, 0));   // pulse dot at slot 3
    // Checks nothing: with the variable set, a picture at twice the size is saved into the folder
    // it names.
    if (qEnvironmentVariableIsSet("CORVELLA_SHOTS")) {  // to look at: the form at a usual size
        view->SetRecordSet(readings({{"2007-01-01", 4, "体温", 37.2}, {"2007-01-01", 8, "体温", 38.1},
                                     {"2007-01-01", 8, "脉膊", 92.0}, {"2007-01-02", 12, "脉膊", 84.0},
                                     {"2007-01-02", 12, "体温", 36.8}, {"2007-01-02", 16, "呼吸", 20.0},
                                     {"2007-01-02", 8, "血压(低)", 80.0}, {"2007-01-02", 8, "血压(高)", 120.0},
                                     {"2007-01-02", 8, "体重", 61.5, "kg"}}));
        view->HospitalName = QStringLiteral("示范医院");
        view->PatName = QStringLiteral("张三");
        w->resize(1080, 1340);
        QImage big(1080, 1340, QImage::Format_RGB32);
        w->render(&big);
        big.save(qEnvironmentVariable("CORVELLA_SHOTS") + QStringLiteral("/screen.png"));
    }
}

TEST(Corvella, BadRecordsetsGiveAMessageOrAnEmptyChartNeverACrash)
{
    platform::seams::TestSession session;
    auto view = makeView();
    // A column missing: one box after the paint, not one per repaint.
    auto rs = Recordset::make({FieldInfo{QStringLiteral("Recording_date"), FieldType::DateTime}});
    rs->appendRow({at("2007-01-01")});
    rs->moveFirst();
    view->SetRecordSet(rs);
    RecordingCanvas c;
    view->draw(c, {540, 670});
    EXPECT_TRUE(session.messages().isEmpty());  // not inside the paint
    view->draw(c, {540, 670});
    // The message comes through the event loop after the paint. Two draws came before it, yet only
    // one message may appear.
    QCoreApplication::processEvents();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_FALSE(session.messages()[0].text.isEmpty());
    view->SetRecordSet(rs);  // a new assignment may report again
    view->draw(c, {540, 670});
    QCoreApplication::processEvents();
    EXPECT_EQ(session.messages().size(), 2);

    // Nulls and text in the value column, a null unit: no mark, no message.
    view->SetRecordSet(readings({{"2007-01-01", 8, "体温", platform::automation::null()},
                                 {"2007-01-01", 8, "体温", QStringLiteral("abc")},
                                 {"2007-01-01", 8, "尿量", 300.0, ""}}));
    // The earlier draws recorded into the same canvas; without this their texts would be counted
    // too.
    c.clear();
    view->draw(c, {540, 670});
    QCoreApplication::processEvents();
    EXPECT_EQ(session.messages().size(), 2);
    EXPECT_EQ(c.texts(QStringLiteral("300")).size(), 1u);

    // An object that is not a recordset: none kept, the empty chart.
    view->SetRecordSet(createObject(u"CORVELLA.ThermoMeterViewPropPage.1"));
    EXPECT_FALSE(view->recordset());
    EXPECT_TRUE(view->hasData());
    // Windows below 54 x 67: the form collapses onto the margins.
    for (QSize size : {QSize(53, 66), QSize(0, 0), QSize(10, 500)}) {
        c.clear();
        view->draw(c, size);
        EXPECT_FALSE(c.ops().empty());
    }
}

TEST(Corvella, ErrorTexts)
{
    // A description wins over the code. Without one, 0x80040201 becomes a number counted from
    // 0x80040200, so #1, and a code outside that range is shown in hex. The casts are needed
    // because these codes exceed the positive range of a signed 32-bit value.
    EXPECT_EQ(errorText(qint32(0x80020009), QStringLiteral("bad")), QStringLiteral("bad"));
    EXPECT_EQ(errorText(qint32(0x80040201), QString()), QStringLiteral("IDispatch error #1"));
    EXPECT_EQ(errorText(qint32(0x80004005), QString()), QStringLiteral("Unknown error 0x80004005"));
}

}  // namespace
