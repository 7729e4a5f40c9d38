// PrintThermo through the real gateway on a data folder: the week blocks recorded exactly,
// the messages, and the job as a PDF read back.
#include "chartcontrol/thermometerview.h"
#include "platform/automation/classstore.h"
#include "platform/automation/control.h"
#include "platform/data/datafolder.h"
#include "platform/data/literals.h"
#include "platform/printing/printer.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/seams/testsession.h"
#include "platform/testing/datafolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
using namespace corvella;
using namespace platform::automation;

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Rows are gathered as SQL text by add and reach the data folder only on commit, so a test calls
// add, then commit, then prints. The statements run in one batch, in the order they were added.
class PrintThermo : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = platform::testing::makeDataFolder();
        view = std::dynamic_pointer_cast<ThermoMeterView>(createObject(u"CORVELLA.ThermoMeterViewCtrl.1"));
        ASSERT_TRUE(view);
        // The apostrophe would break any statement that pasted the id in unquoted, so the tests
        // that print this patient's rows also cover the quoting on the way to the database.
        view->PatientID = QStringLiteral("P'01");
        view->iVisitid = 2;
        view->PatName = QStringLiteral("张三");
        view->HospitalName = QStringLiteral("示范医院");
        // Fills both the date and its text form. With 2006-12-30 as admission, 2007-01-01 counts
        // as 2 days and 2007-01-06 as 7.
        view->ChargeInDateNewPut(day(2006, 12, 30));
    }
    // A reading of the patient (visit 2); other patients' and visits' rows are never read.
    void add(const QDate& date, int hour, const char* sign, const char* value)
    {
        // %3 stands twice, so the date and the time point share one day; hour 8 becomes
        // '08:00:00'. doubledQuotes turns P'01 into P''01 to keep the literal whole.
        sql += QStringLiteral("insert into vital_signs_rec values ('%1', %2, '%3 00:00:00', '%3 %4:00:00', '%5', '%6', '');\n")
                   .arg(platform::data::doubledQuotes(QStringLiteral("P'01")))
                   .arg(2)
                   .arg(date.toString(Qt::ISODate))
                   .arg(hour, 2, 10, QChar(u'0'))
                   .arg(QString::fromUtf8(sign), QString::fromLatin1(value));
    }
    // Adds one row of another patient on the first date, so a test without readings of its own
    // still has a filled table. Clearing sql lets a test commit again without repeating the
    // earlier rows.
    void commit()
    {
        sql += QStringLiteral("insert into vital_signs_rec values ('P02', 2, '2007-01-01 00:00:00', '2007-01-01 08:00:00', '体温', '40', '');\n");
        platform::testing::runOn(folder, QStringLiteral("ordadm"), sql);
        sql.clear();
    }
    RecordingCanvas print(const QDateTime& from, const QDateTime& to)
    {
        // printTo draws on a recording canvas instead of a printer, which lets the tests compare
        // exact coordinates; the PDF tests go through PrintThermo instead.
        RecordingCanvas c;
        view->printTo(c, from, to);
        return c;
    }
    // The x of the texts anchored at height y, in drawing order. Pages are not told apart, so this
    // suits jobs of one page.
    static std::vector<int> xs(const RecordingCanvas& c, int y)
    {
        std::vector<int> out;
        for (const DrawOp& op : c.ops())
            if (op.kind == DrawOp::Kind::Text && op.y == y)
                out.push_back(op.x);
        return out;
    }
    // Picks the one diagonal of each mark that runs 10 right and 10 down, so a mark counts once;
    // its centre is the plotted point.
    static std::vector<QPoint> temperatureMarks(const RecordingCanvas& c)
    {
        std::vector<QPoint> out;
        for (const DrawOp& op : c.ops())
            if (op.kind == DrawOp::Kind::Line && op.line.dx() == 10 && op.line.dy() == 10)
                out.push_back(op.line.center());
        return out;
    }
    QString folder, sql;
    std::shared_ptr<ThermoMeterView> view;
    platform::seams::TestSession session;
};

TEST_F(PrintThermo, OneBlockOfSevenDatesWithTheCurvesAtTheirPlaces)
{
    for (int d = 0; d < 7; ++d)
        add(QDate(2007, 1, 1).addDays(d), 8, "体温", "37.0");
    // Added after all the readings of hour 8, yet expected among them below: the marks have to
    // come out by date and time, not in the order of insertion.
    add(QDate(2007, 1, 2), 4, "体温", "42.0");
    add(QDate(2007, 1, 2), 12, "体温", "35.0");
    add(QDate(2007, 1, 3), 8, "脉膊", "180");
    add(QDate(2007, 1, 3), 12, "脉膊", "40");
    add(QDate(2007, 1, 4), 4, "呼吸", "18");
    add(QDate(2007, 1, 4), 12, "呼吸", "20");
    add(QDate(2007, 1, 5), 8, "血压(低)", "80");
    add(QDate(2007, 1, 5), 9, "血压(高)", "120");
    add(QDate(2007, 1, 5), 10, "血压(高)", "125");
    add(QDate(2007, 1, 6), 8, "术后天数", "3");
    commit();
    const RecordingCanvas c = print(day(2007, 1, 1), day(2007, 1, 7));
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(c.pages(), 1);
    // Day columns are 162 wide and the first begins at 162, so its centre is 162 + 81 = 243 and
    // each further one lies 162 to the right.
    EXPECT_EQ(xs(c, 196), (std::vector<int>{243, 405, 567, 729, 891, 1053, 1215}));
    ASSERT_EQ(c.texts(QStringLiteral("2007-01-01")).size(), 1u);

    const auto marks = temperatureMarks(c);  // legend (size 9) is not among them
    ASSERT_EQ(marks.size(), 9u);
    // Time slots are 27 apart: 29, 56 and 83 from the column's left edge for hours 4, 8 and 12.
    // One degree is 125 high, so 37.0 lies 5 * 125 = 625 below 42.0, at 398 + 625 = 1023.
    EXPECT_EQ(marks[0], QPoint(162 + 56, 1023));  // 37.0 at hour 8 on day 1
    EXPECT_EQ(marks[1], QPoint(324 + 29, 398));   // 42.0 at hour 4
    EXPECT_EQ(marks[2], QPoint(324 + 56, 1023));
    EXPECT_EQ(marks[3], QPoint(324 + 83, 1273));  // 35.0 at hour 12
    std::vector<int> pulseYs;
    for (const DrawOp& op : c.ops())
        if (op.kind == DrawOp::Kind::Ellipse && op.rect.width() < 12)  // not the legend's
            pulseYs.push_back(op.rect.center().y() + 1);
    // One beat is 6 high: from 180 down to 40 is 140 * 6 = 840, and 429 + 840 = 1269.
    EXPECT_EQ(pulseYs, (std::vector<int>{429, 1269}));
    // Respiration at hour 4 in slot 0, at 12 in slot 2.
    EXPECT_EQ(xs(c, 1428).size(), 3u);  // the label and two values
    ASSERT_EQ(c.texts(QStringLiteral("18")).size(), 1u);
    // 2007-01-04 is the fourth column, which begins at 162 * 4. Hour 12 is two slots after hour 4,
    // hence the 54 in the next check.
    EXPECT_EQ(c.texts(QStringLiteral("18"))[0].x, 162 * 4 + 10);
    EXPECT_EQ(c.texts(QStringLiteral("20"))[0].x, 162 * 4 + 10 + 54);
    // Blood pressure: the low joins the first high; the second high shows itself.
    EXPECT_EQ(c.texts(QStringLiteral("80/120")).size(), 1u);
    EXPECT_EQ(c.texts(QStringLiteral("125")).size(), 1u);
    // Days since admission in the top band, the value in the lowest row.
    ASSERT_EQ(c.texts(QStringLiteral("7")).size(), 1u);
    EXPECT_EQ(c.texts(QStringLiteral("7"))[0].y, 152);
    EXPECT_EQ(c.texts(QStringLiteral("3"))[0].y, 1912);
    // The other patient's reading (40 °C) is not there.
    for (const QPoint& p : marks)
        EXPECT_NE(p.y(), 648);
}

TEST_F(PrintThermo, BlocksUntilTheRowsAreUsedUp)
{
    // Seven dates fill a page, and the range includes both ends. {7, 7, 1} spans eight dates but
    // has rows on seven, so no second page comes; {15, 14, 3} needs 7 + 7 + 1; {1, 0, 1} starts
    // and ends on the same day.
    struct Case {
        int readingDays;  // dates with rows, from 2007-01-01
        int rangeDays;    // EndDate - StartDate
        int pages;
    } cases[] = {{7, 7, 1}, {8, 7, 2}, {13, 13, 2}, {14, 14, 2}, {15, 14, 3}, {1, 0, 1}};
    for (const Case& k : cases) {
        // Called again by hand for a new folder and control, so that rows of the previous case do
        // not add to this one.
        SetUp();
        for (int d = 0; d < k.readingDays; ++d)
            add(QDate(2007, 1, 1).addDays(d), 8, "体温", "37.5");
        commit();
        const RecordingCanvas c = print(day(2007, 1, 1), day(2007, 1, 1).addDays(k.rangeDays));
        EXPECT_EQ(c.pages(), k.pages) << k.readingDays << " " << k.rangeDays;
        // The second block starts at the first row 7 days after the first one's date.
        if (k.pages > 1) {
            for (const DrawOp& op : c.texts(QStringLiteral("2007-01-08"))) {
                EXPECT_EQ(op.page, 2);
                EXPECT_EQ(op.x, 243);
            }
        }
    }
}

TEST_F(PrintThermo, AMissingDateKeepsTheLaterDatesInTheirOwnColumns)
{
    add(QDate(2007, 1, 1), 8, "尿量", "1200");
    add(QDate(2007, 1, 3), 8, "尿量", "900");  // 2007-01-02 has no rows
    add(QDate(2007, 1, 3), 8, "体温", "37.0");
    commit();
    const RecordingCanvas c = print(day(2007, 1, 1), day(2007, 1, 7));
    // The column follows from the distance to the block's first date: 2007-01-03 is two days on,
    // so 243 + 2 * 162 = 567, and the column of 2007-01-02 stays empty.
    EXPECT_EQ(xs(c, 196), (std::vector<int>{243, 567}));
    EXPECT_EQ(c.texts(QStringLiteral("900"))[0].x, 567);
    EXPECT_EQ(temperatureMarks(c).at(0).x(), 486 + 56);
}

TEST_F(PrintThermo, Messages)
{
    commit();
    // The table holds only the other patient's row, and the range lies a month later, so nothing
    // is found.
    print(day(2007, 2, 1), day(2007, 2, 7));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("该时间段内没有可以打印的数据!"));
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Exclamation);

    view->PatientID.clear();
    print(day(2007, 1, 1), day(2007, 1, 7));
    // The session keeps its messages, so each step looks at the next index.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[1].text, QStringLiteral("病人ID 号为空!"));

    // A running gateway object is taken first; one that is not the gateway fails creation.
    ObjectPtr notGateway = createObject(u"CORVELLA.ThermoMeterViewPropPage.1");
    // PatientID is still empty here, yet the message expected is that of the failed creation: the
    // gateway is obtained before the id is checked.
    const int cookie = running::registerObject(
        QUuid::fromString(u"{FE23AD91-1760-4B32-9B0B-970F33EFB785}"), notGateway);
    print(day(2007, 1, 1), day(2007, 1, 7));
    // Revoked before the assertion, which would leave the test at once and keep the wrong object
    // registered for later tests.
    running::revoke(cookie);
    ASSERT_EQ(session.messages().size(), 3);
    EXPECT_EQ(session.messages()[2].text, QStringLiteral("创建SQLExcute组件对象出错!"));
}

TEST_F(PrintThermo, TheJobAsAPdf)
{
    // Ten dates make two pages: the first ends with 2007-01-07, the second holds the remaining
    // three.
    for (int d = 0; d < 10; ++d) {
        add(QDate(2007, 1, 1).addDays(d), 8, "体温", d % 2 ? "37.2" : "38.4");
        add(QDate(2007, 1, 1).addDays(d), 16, "脉膊", d % 2 ? "84" : "96");
        add(QDate(2007, 1, 1).addDays(d), 8, "呼吸", "19");
    }
    commit();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("thermo.pdf"));
    platform::printing::setPdfPrinter(pdf);
    view->PrintThermo(day(2007, 1, 1), day(2007, 1, 10));
    // Reset ahead of the checks, so a failing assertion cannot leave later tests printing to this
    // file.
    platform::printing::setPdfPrinter({});
    EXPECT_TRUE(session.messages().isEmpty());
    const auto read = platform::printing::pdftest::readPdf(pdf);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(read.pages, 2);
    EXPECT_TRUE(read.texts[0].contains(QStringLiteral("2007-01-07"))) << read.texts[0].toStdString();
    EXPECT_TRUE(read.texts[1].contains(QStringLiteral("2007-01-10")));
    // The temporary folder goes with the test, so the PDF is copied out when someone wants to look
    // at it.
    if (qEnvironmentVariableIsSet("CORVELLA_SHOTS"))
        QFile::copy(pdf, qEnvironmentVariable("CORVELLA_SHOTS") + QStringLiteral("/print.pdf"));
}

TEST_F(PrintThermo, AGatewayErrorInTheMiddleAbortsTheJob)
{
    add(QDate(2007, 1, 1), 8, "体温", "37.0");
    // The table must exist with its rows before the column can be renamed under it.
    commit();
    // The rows come without the sign column: the failure comes after the start.
    platform::testing::runOn(folder, QStringLiteral("ordadm"),
                             QStringLiteral("alter table vital_signs_rec rename column vital_signs to sign_name;"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("thermo.pdf"));
    platform::printing::setPdfPrinter(pdf);
    view->PrintThermo(day(2007, 1, 1), day(2007, 1, 7));
    platform::printing::setPdfPrinter({});
    // Exactly one message: the failure is reported once, and its wording is left open.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_FALSE(session.messages()[0].text.isEmpty());
    // An aborted job may leave no file or an unreadable one; what it must not leave is a PDF with
    // pages.
    EXPECT_FALSE(platform::printing::pdftest::readPdf(pdf).loaded && platform::printing::pdftest::readPdf(pdf).pages > 0);
}

}  // namespace
