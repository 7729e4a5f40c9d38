// The critical-value register and the examination result window, offscreen.
#include "statfixture.h"

#include "platform/data/connection.h"
#include "platform/data/literals.h"
#include "platform/desktop/datepicker.h"
#include "platform/desktop/fittext.h"
#include "platform/desktop/grid.h"
#include "platform/files/folders.h"
#include "platform/settings/appsettings.h"
#include "platform/spreadsheet/tests/xlsxread.h"
#include "workstation/core/globals.h"
#include "workstation/core/mdlcommon.h"
#include "workstation/statistics/frmrptforms.h"
#include "workstation/statistics/frmwjzsd.h"
#include "platform/testing/largerfont.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QUrl>

#include <cmath>

using platform::spreadsheet::testing::readFirstSheet;

namespace {

// Text of the date offset days from today, with negative offsets in the past. It serves both as
// the date part of inserted timestamps and as the text expected in grid cells.
QString day(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Fixture for both windows. It adds a workstation folder below the test home directory to what
// StatTest sets up, and a helper that inserts examinations.
class CriticalWindows : public stattest::StatTest {
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        station = platform::testing::homeDir() + QStringLiteral("/station");
        QDir().mkpath(station);
        platform::files::setWorkstationFolder(station);
    }

    // Inserts one examination, with performed used for both the perform and the report date. Only
    // no has its quotes doubled, so the other texts must not contain an apostrophe. birth goes in
    // as raw SQL: the caller passes null or a date with its own quotes. An omitted status is
    // stored as an empty string, not as null.
    void appoint(const QString& no, const QString& name, const QString& performed, const QString& status = {},
                 const QString& birth = QStringLiteral("null"), const QString& dept = QStringLiteral("0101"))
    {
        run(QStringLiteral("exam"),
            QStringLiteral("insert into exam_appoints (exam_no, patient_id, name, sex, birth_date, exam_sub_class,"
                           " technician, perform_date, reporter, report_date, req_dept, req_doctor, result_status,"
                           " patient_source, perform_flag, exam_para, JSRName, Memo)"
                           " values ('%1', 'P%1', '%2', '男', %3, '胸部CT', '技师', '%4', '报告人', '%4', '%5', '张医生',"
                           " '%6', '门诊', '1', '正常', '接收人', '已通知');")
                .arg(platform::data::doubledQuotes(no), name, birth, performed, dept, status));
    }

    QString station;
};

TEST_F(CriticalWindows, RegisterListsExamValuesOfThePeriod)
{
    // A birth on 31 December last year tells calendar-year age from completed years: the expected
    // age is 1, though until 31 December this year the patient has not completed a year.
    const int lastYear = QDate::currentDate().year() - 1;
    appoint(QStringLiteral("E1"), QStringLiteral("甲"), day() + QStringLiteral(" 09:00:00"), {},
            QStringLiteral("'%1-12-31'").arg(lastYear));
    appoint(QStringLiteral("E2"), QStringLiteral("乙"), day() + QStringLiteral(" 10:00:00"), {},
            QStringLiteral("'1899-12-30'"), QStringLiteral("0102"));
    // Both this appointment and its result lie three days back, so the default period must leave
    // E3 out.
    appoint(QStringLiteral("E3"), QStringLiteral("丙"), day(-3) + QStringLiteral(" 10:00:00"));
    // Only E1 has a cyrname. E2 has none and must still be listed.
    run(QStringLiteral("exam"),
        QStringLiteral("insert into exam_report (exam_no, item_no, result_date, cyrname) values"
                       " ('E1', '1', '%1 09:30:00', '王医生'), ('E2', '1', '%1 10:30:00', null),"
                       " ('E3', '1', '%2 10:30:00', null);")
            .arg(day(), day(-3)));
    frmWJZSD f;
    f.Form_Load();
    EXPECT_TRUE(f.OptJC->isChecked());
    // The blank entry and two departments are needed here, because index 2 is selected further
    // down.
    ASSERT_GE(f.Comdept->count(), 3);
    EXPECT_EQ(f.Comdept->itemText(0), QString());
    EXPECT_EQ(f.Comdept->itemText(1), QStringLiteral("0101|内科"));
    EXPECT_EQ(f.VsfCharge->cols(), 16);
    // Loading the form gives the header row alone; data rows come with the query.
    EXPECT_EQ(f.VsfCharge->rows(), 1);

    f.cmdQuery_Click();
    ASSERT_EQ(f.VsfCharge->rows(), 3);  // read and unread alike, today only
    EXPECT_EQ(f.VsfCharge->textMatrix(0, 12), QStringLiteral("被通知医师签名"));
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 4), QStringLiteral("甲"));
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 6), QStringLiteral("1"));  // born on 31 December last year
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 8), QStringLiteral("正常"));
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 11), QStringLiteral("已通知"));
    EXPECT_EQ(f.VsfCharge->textMatrix(2, 6), QString());  // the zero date
    EXPECT_EQ(f.VsfCharge->rowHeight(1), 330);
    EXPECT_EQ(f.VsfCharge->colWidth(0), 600);
    EXPECT_EQ(f.VsfCharge->colWidth(10), 1100);

    // The department filter leaves the header and E2, the one examination requested by 0102.
    f.Comdept->setCurrentIndex(2);  // 0102|外科
    f.cmdQuery_Click();
    ASSERT_EQ(f.VsfCharge->rows(), 2);
    EXPECT_EQ(f.VsfCharge->textMatrix(1, 4), QStringLiteral("乙"));

    // The apostrophe would end a carelessly built SQL string. The query must instead run, match no
    // department and raise no message.
    f.Comdept->setEditText(QStringLiteral("01'02|typed"));  // a typed code is a literal
    f.cmdQuery_Click();
    EXPECT_EQ(f.VsfCharge->rows(), 1);
    EXPECT_TRUE(session.messages().isEmpty());

    // The period now runs from tomorrow to today. The department goes back to the blank entry so
    // that the dates alone account for the empty result.
    f.dtStartDate->setValue(QDate::currentDate().addDays(1));  // start after end: nothing
    f.Comdept->setCurrentIndex(0);
    f.cmdQuery_Click();
    EXPECT_EQ(f.VsfCharge->rows(), 1);
}

TEST_F(CriticalWindows, RegisterExportsTheGrid)
{
    appoint(QStringLiteral("E1"), QStringLiteral("甲"), day() + QStringLiteral(" 09:00:00"));
    run(QStringLiteral("exam"),
        QStringLiteral("insert into exam_report (exam_no, item_no, result_date) values ('E1', '1', '%1 09:30:00');")
            .arg(day()));
    frmWJZSD f;
    f.Form_Load();
    f.cmdQuery_Click();
    f.cmdExport_Click();
    // Asserted before indexing: the address opened after the export is also how the test finds the
    // written file.
    ASSERT_EQ(session.openedUrls().size(), 1);
    auto sheet = readFirstSheet(QUrl(session.openedUrls()[0]).toLocalFile());
    ASSERT_EQ(sheet.error, QString());
    // Sheet columns follow grid columns from zero, so A is 0, E is 4 and P is 15, the last of the
    // 16. Sheet row 1 holds the headings and row 2 the first examination.
    EXPECT_EQ(sheet.cells.value("A1").value, QStringLiteral("序号"));
    EXPECT_EQ(sheet.cells.value("P1").value, QStringLiteral("备注"));
    EXPECT_EQ(sheet.cells.value("E2").value, QStringLiteral("甲"));
    EXPECT_FALSE(sheet.cells.value("C2").number);  // patient id stays text
    // B:G are 18 wide (the file adds the font padding); A keeps the grid's width
    for (int col = 1; col <= 6; ++col)
        EXPECT_NEAR(sheet.widths.value(col), 18, 1.0) << col;
    // Grid widths are in twips, 1440 to the inch: 600 twips are 40 pixels at 96 per inch, or about
    // 5.7 characters of 7 pixels.
    EXPECT_NEAR(sheet.widths.value(0), 600 / 1440.0 * 96 / 7, 1.0);
    // Column H must lie outside the range set to 18, which pins the end of that range at G.
    EXPECT_GT(std::abs(sheet.widths.value(7) - 18), 1.0);
}

TEST_F(CriticalWindows, RegisterLabLayoutWithoutTheLaboratorySystem)
{
    frmWJZSD f;
    f.Form_Load();
    // Choosing the laboratory option must give the 22-column heading even though the query behind
    // it fails.
    f.OptJY->setChecked(true);
    f.cmdQuery_Click();
    EXPECT_EQ(f.VsfCharge->cols(), 22);
    EXPECT_EQ(f.VsfCharge->rows(), 1);
    EXPECT_EQ(f.VsfCharge->textMatrix(0, 17), QStringLiteral("上限"));
    EXPECT_EQ(f.VsfCharge->textMatrix(0, 21), QStringLiteral("阅读时间"));
    const QStringList texts = stattest::messageTexts(session);
    ASSERT_GE(texts.size(), 2);  // the missing file, then the failed query
    EXPECT_EQ(texts[0], QStringLiteral("没有找到LIS配置文件RQLOGIN.ini"));
}

// ---- the examination result window --------------------------------------------------------

class ResultWindow : public CriticalWindows {
protected:
    // Stores a picture row through bound parameters, so the number is passed without doubled
    // quotes, unlike in appoint, and the bytes may hold any value, zero included.
    void picture(const QString& no, const QByteArray& bytes)
    {
        platform::data::Connection c;
        c.openFolder(folder);
        c.executeBound(u"insert into exam.exam_report (exam_no, item_no, pic) values (?, '9999', ?)", {no, bytes});
    }
    // Returns the content of the picture file. The word for a file that cannot be opened keeps it
    // apart from an empty picture, which reads as no bytes.
    QByteArray shown()
    {
        QFile f(Mdl_common::BmpFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
};

TEST_F(ResultWindow, ListsTheMonthColouredByStatus)
{
    const QDate today = QDate::currentDate();
    appoint(QStringLiteral("E1"), QStringLiteral("甲"), day() + QStringLiteral(" 09:00:00"), QStringLiteral("D"));
    appoint(QStringLiteral("E2"), QStringLiteral("乙"), day() + QStringLiteral(" 10:00:00"), QStringLiteral("E"));
    appoint(QStringLiteral("E3"), QStringLiteral("丙"), day() + QStringLiteral(" 11:00:00"), QStringLiteral("X"));
    // The last day of the previous month, one day before the default start, so E4 stays out of the
    // first listing.
    appoint(QStringLiteral("E4"), QStringLiteral("old"),
            QDate(today.year(), today.month(), 1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) +
                QStringLiteral(" 12:00:00"));
    frmRptForms f;
    f.Form_Load();
    EXPECT_EQ(f.mskDate->text(), today.toString(QStringLiteral("yyyy-MM-01")));
    ASSERT_EQ(f.vfgExam->rows(), 4);
    // The header row is current after loading, so no examination is chosen yet.
    EXPECT_EQ(f.vfgExam->row(), 0);
    EXPECT_EQ(f.vfgExam->textMatrix(0, 10), QStringLiteral("申请医师"));
    EXPECT_EQ(f.vfgExam->textMatrix(1, 6), day());
    EXPECT_EQ(f.vfgExam->textMatrix(1, 9), QStringLiteral("内科"));
    EXPECT_EQ(f.vfgExam->colWidth(4), 2000);
    // D takes the preliminary colour, E the audited one, and X neither. Looking at column 10 here
    // and column 0 below shows that the colour is not tied to one column.
    EXPECT_EQ(f.vfgExam->cellForeColor(1, 10), f.PreliminaryColor);
    EXPECT_EQ(f.vfgExam->cellForeColor(2, 0), f.AuditedColor);
    EXPECT_NE(f.vfgExam->cellForeColor(3, 0), f.PreliminaryColor);
    EXPECT_NE(f.vfgExam->cellForeColor(3, 0), f.AuditedColor);

    f.mskDate->setText(QStringLiteral("2026-1"));  // an incomplete start: every examination
    f.QueryExams();
    // The header and all four examinations, E4 included.
    EXPECT_EQ(f.vfgExam->rows(), 5);
    f.mskDate->setText(day());
    f.mskEndDate->setText(QStringLiteral("2026-13-40"));  // a bad end: the start day alone
    f.QueryExams();
    // The header and today's three examinations; E4 is earlier than the start day.
    EXPECT_EQ(f.vfgExam->rows(), 4);
}

TEST_F(ResultWindow, TheDateBoxesShowTheirDatesWholeInANarrowWindow)
{
    // Made at a large font and squeezed narrower than its bar: the window keeps its dates
    // whole.
    platform::testing::LargerFont large(19);
    frmRptForms f;
    // The form was built while the larger font was in force. The same font is then set on the form
    // itself, so its text stays large after the end of that scope.
    large.end();
    f.setFont(large.font());
    f.show();
    f.resize(300, 400);
    // Pending layout work has to run before the widths are measured.
    QApplication::processEvents();
    for (QLineEdit* box : {f.mskDate, f.mskEndDate})
        EXPECT_GE(box->width(), platform::desktop::widthForValue(box, box->text())) << box->text().toStdString();
}

TEST_F(ResultWindow, ShowsThePictureOfTheChosenExamination)
{
    appoint(QStringLiteral("E1"), QStringLiteral("甲"), day() + QStringLiteral(" 09:00:00"));
    appoint(QStringLiteral("O'1"), QStringLiteral("乙"), day() + QStringLiteral(" 10:00:00"));
    appoint(QStringLiteral("E3"), QStringLiteral("丙"), day() + QStringLiteral(" 11:00:00"));
    frmRptForms f;
    f.Form_Load();
    f.ShowPicture();  // the header row is current: nothing
    EXPECT_TRUE(session.openedUrls().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());

    // The session keeps its opened addresses, so the expected number grows by one with each pass.
    int shows = 0;
    // The sizes run from an empty picture, which must still be shown, to 15001 * 3 + 7 = 45010
    // bytes, which is no multiple of 15000 or 15001. A piece lost or repeated at the end would
    // show in the comparison.
    for (qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(15000), qsizetype(45000), qsizetype(15001 * 3 + 7)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The array starts uninitialized, so every byte is set here. The pattern depends on
        // position and size: at size 15000 the first byte is 152, at 45000 it is 200, so content
        // left from an earlier pass cannot match.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + size);
        // Removes the previous pass's picture, leaving a single picture row for the examination.
        run(QStringLiteral("exam"), QStringLiteral("delete from exam_report;"));
        picture(QStringLiteral("O'1"), bytes);
        // Row 2 is O'1, so the apostrophe has to survive the way from the grid to the picture
        // lookup.
        f.vfgExam->setRow(2);
        f.ShowPicture();
        ++shows;
        ASSERT_EQ(session.openedUrls().size(), shows) << size;
        EXPECT_EQ(QUrl(session.openedUrls().last()).toLocalFile(), Mdl_common::BmpFilePath());
        EXPECT_EQ(shown(), bytes) << size;
    }
    // no picture row: nothing shown, no message
    f.vfgExam->setRow(3);
    f.ShowPicture();
    EXPECT_EQ(session.openedUrls().size(), shows);
    EXPECT_TRUE(session.messages().isEmpty());

    // a configured viewer below the workstation folder gets the picture's path
    QDir().mkpath(station + QStringLiteral("/viewer"));
    QFile viewer(station + QStringLiteral("/viewer/show"));
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    viewer.close();
    // The setting is saved after the form was loaded and must still take effect. Its value is
    // relative to the workstation folder, while the started program is expected with the full
    // path.
    platform::settings::saveSetting(QString::fromUtf16(glbPublic::SettingsApp), QStringLiteral("Setting"),
                                    QStringLiteral("PictureViewer"), QStringLiteral("viewer/show"));
    f.vfgExam->setRow(2);
    f.ShowPicture();
    ASSERT_EQ(session.programs().size(), 1);
    EXPECT_EQ(session.programs()[0].program, station + QStringLiteral("/viewer/show"));
    EXPECT_EQ(session.programs()[0].args, QStringList{Mdl_common::BmpFilePath()});
}

TEST_F(ResultWindow, PictureFailuresShowNoViewer)
{
    appoint(QStringLiteral("E1"), QStringLiteral("甲"), day() + QStringLiteral(" 09:00:00"));
    appoint(QStringLiteral(""), QStringLiteral("no number"), day() + QStringLiteral(" 10:00:00"));
    picture(QStringLiteral("E1"), QByteArray("BM-picture"));
    frmRptForms f;
    f.Form_Load();
    ASSERT_EQ(f.vfgExam->rows(), 3);
    // Finds the row without a number instead of assuming a sort order. The other row is then 3 -
    // empty: 2 for 1, and 1 for 2.
    const int empty = f.vfgExam->textMatrix(1, 0).isEmpty() ? 1 : 2;
    f.vfgExam->setRow(empty);
    f.ShowPicture();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, QStringLiteral("没有选定合适的记录 !"));
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("医技结果查询"));

    // the picture file cannot be written: the message, and no viewer on an older picture
    QDir().mkpath(Mdl_common::BmpFilePath() + QStringLiteral("/blocked"));
    f.vfgExam->setRow(3 - empty);
    f.ShowPicture();
    // The count includes the message from the row without a number, so the write failure adds
    // exactly one.
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[1].text, QStringLiteral("获得图片出错！"));
    EXPECT_TRUE(session.openedUrls().isEmpty());
    EXPECT_TRUE(session.programs().isEmpty());
}

}  // namespace
