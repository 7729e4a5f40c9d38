// The seen-patients list: the procedure on the embedded road, the call text by scope, the
// lines with their patient details, the doctor box, the tools, the register and the export.
#include "workstation/queue/frmcfshow.h"
#include "workstation/queue/frmhisclinic.h"
#include "workstation/queue/frmvisited.h"
#include "workstation/queue/queueprocedures.h"
#include "workstation/queue/tests/queuefixture.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/datepicker.h"
#include "platform/files/folders.h"
#include "platform/printing/document.h"
#include "platform/printing/tests/pdfread.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/spreadsheet/tests/xlsxread.h"
#include "workstation/shell/frmcode.h"
#include "workstation/shell/frmprintpre.h"
#include "workstation/core/helpers.h"
#include "workstation/records/frmhismrlist.h"
#include "workstation/records/recordforms.h"
#include "platform/testing/largerfont.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace queuetest;
namespace xlsx = platform::spreadsheet::testing;

namespace {

// Four visits with one record each. R1 to R3 are of today; they differ in department, doctor,
// admission and first or return visit, so each filter picks a different set. Patient P9 of R3 has
// no patient row.
class Visited : public QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        sql(QStringLiteral(
            "insert into medrec.dbo.patient_master (patient_id, name, sex, Age, Occupation, home_address, home_phone, "
            "unit_phone) values ('P1','张一','女','35岁','教师','城东路1号','8801','13900000001');"
            "insert into medrec.dbo.patient_master (patient_id, name, sex, Age, home_phone, unit_phone) values "
            "('P2','李二','男','8岁','8802','')"));
        visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"),
              today() + QStringLiteral(" 08:00:00"));
        visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("男"),
              today() + QStringLiteral(" 09:00:00"));
        visit(QStringLiteral("R3"), QStringLiteral("P9"), QStringLiteral("外科丙"), QStringLiteral("男"),
              today() + QStringLiteral(" 10:00:00"), QStringLiteral("0102"));
        // Forty days back is before the first of the current month on any day, so R4 stays outside
        // the window's default range, which begins on that first.
        visit(QStringLiteral("R4"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), daysAgo(40));
        record(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("0101"), QStringLiteral("王医生"), 0, "0");
        record(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("0101"), QStringLiteral("李四"), 1, "1");
        record(QStringLiteral("R3"), QStringLiteral("P9"), QStringLiteral("0102"), QStringLiteral("王医生"), 0, "1");
        record(QStringLiteral("R4"), QStringLiteral("P1"), QStringLiteral("0101"), QStringLiteral("王医生"), 0, "0");
        // The window is opened through the main window's tool, as a user would, and then fetched
        // by its form name. The fixture's TearDown deletes it with the other loaded forms, so the
        // tests must not delete it.
        main->actBar_ToolClick(QStringLiteral("cbVistPatient"));
        list = qobject_cast<frmVisited*>(Forms::sharedInstance(QStringLiteral("frmVisited")));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // pointer without checking it.
        ASSERT_TRUE(list);
    }
    // The record date is two days ago whatever the visit date, so a test can tell which of the two
    // a column or a filter uses. The blood pressure has spaces around it to show that they are
    // trimmed.
    void record(const QString& registNo, const QString& patientId, const QString& dept, const QString& doctor,
                int admitted, const char* fzbz)
    {
        // The first arg call fills %1 to %5 in one pass, and the next two fill %6 and %7. %2
        // occurs three times, so diagnosis and treatment carry the registration number, as in
        // 诊断R1.
        sql(QStringLiteral("insert into outpdoctor.dbo.outp_med_rec (Patient_ID, regist_no, dept_code, Doctor, diagnosis, "
                           "dispose, fbrq, ZYFlag, fzbz, xy) values ('%1','%2','%3','%4','诊断%2','处理%2','%5',%6,'%7',"
                           "' 120/80 ')")
                .arg(patientId, registNo, dept, doctor, daysAgo(2))
                .arg(admitted)
                .arg(QLatin1String(fzbz)));
    }
    // The lines' registration numbers in grid order.
    QStringList registNos() const
    {
        // Row 0 is the header, so the lines start at 1; column 15 is hidden but holds the
        // registration number.
        QStringList out;
        for (int r = 1; r < list->vsFa->rows(); ++r)
            out << list->vsFa->textMatrix(r, 15);
        return out;
    }
    frmVisited* list = nullptr;
};

TEST_F(Visited, ProcedureSelectsByRangeDepartmentDoctorNameAndAdmission)
{
    Queue::RegisterQueueProcedures();
    // The values go into the call text as they are, without doubling apostrophes, so the arguments
    // used here must not contain any.
    auto call = [&](const QString& dept, const QString& doctor, int admitted, const QString& name) {
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        auto rs = c.execute(QStringLiteral("outpdoctor.dbo.up_QryDoctorJzJl('%1 00:00:00.000','%2 23:59:59.999','%3','%4',%5,'%6')")
                                .arg(today(), today(), dept, doctor)
                                .arg(admitted)
                                .arg(name));
        QStringList out;
        // The result may come back closed, so isOpen is asked before eof.
        for (; rs->isOpen() && !rs->eof(); rs->moveNext())
            out << rs->text(QStringLiteral("Regist_NO"));
        return out;
    };
    // Empty texts and a 0 flag do not filter: admitted R2 is listed along with the others. R4 is
    // missing although its record is only two days old, so the range goes by the visit date.
    EXPECT_EQ(call({}, {}, 0, {}), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(call(QStringLiteral("0101"), {}, 0, {}), (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(call({}, QStringLiteral("王医生"), 0, {}), (QStringList{QStringLiteral("R1"), QStringLiteral("R3")}));
    // A flag of 1 keeps only the admitted patients, here R2.
    EXPECT_EQ(call({}, {}, 1, {}), QStringList{QStringLiteral("R2")});
    EXPECT_EQ(call({}, {}, 0, QStringLiteral("外科丙")), QStringList{QStringLiteral("R3")});
}

TEST_F(Visited, CallTextByScopeWithQuotedLiteralsAndABareFlag)
{
    list->dtStart->setValue(QDate(2026, 3, 1));
    list->dtEnd->setValue(QDate(2026, 3, 9));
    // The spaces must be gone and the apostrophe doubled in the call: ' 奥'尼尔 ' becomes '奥''尼尔'.
    list->txtName->setText(QStringLiteral(" 奥'尼尔 "));
    glbPublic::gUserName = QStringLiteral("王'医生");
    // Scope 0 takes the logged-in doctor and ignores the box, scope 1 the own department with the
    // trimmed box, scope 2 no department. An unknown scope such as 9 behaves like 0, the
    // narrowest.
    const struct {
        const char* scope;
        const char* box;
        bool admitted;
        const char* expected;
    } cases[] = {
        {"0", "别人", false, "'','王''医生',0"},
        {"1", " 李'四 ", true, "'0101','李''四',1"},
        {"2", "", false, "'','',0"},
        {"9", "别人", false, "'','王''医生',0"},
    };
    for (const auto& c : cases) {
        glbPublic::gQueryLevel = QLatin1String(c.scope);
        list->TxtDoctor->setText(QString::fromUtf8(c.box));
        // The flag goes into the text as a bare 0 or 1, while every other argument is a quoted
        // literal.
        list->ChkZybz->setChecked(c.admitted);
        EXPECT_EQ(list->QueryCall(), QStringLiteral("outpdoctor.dbo.up_QryDoctorJzJl('2026-03-01 00:00:00.000',"
                                                    "'2026-03-09 23:59:59.999',") +
                                         QString::fromUtf8(c.expected) + QStringLiteral(",'奥''尼尔')"))
            << c.scope;
    }
}

TEST_F(Visited, DoctorBoxAtLoadByScope)
{
    // Each button must be found under its own object name, which fails if a name is unset or
    // belongs to another button.
    for (QPushButton* b : {list->CmdQuery, list->CmdPrint, list->CmdExport, list->cmdClose})
        EXPECT_EQ(list->findChild<QPushButton*>(b->objectName()), b) << b->text().toStdString();
    EXPECT_EQ(list->CmdQuery->objectName(), u"CmdQuery");
    EXPECT_EQ(list->TxtDoctor->text(), u"王医生");
    EXPECT_FALSE(list->TxtDoctor->isEnabled());
    // The scope decides the doctor box when the window is made, so a second window is needed to
    // see scope 1: the box empty and open for typing, not filled with the user and locked.
    glbPublic::gQueryLevel = QStringLiteral("1");
    frmVisited other;
    EXPECT_TRUE(other.TxtDoctor->text().isEmpty());
    EXPECT_TRUE(other.TxtDoctor->isEnabled());
}

TEST_F(Visited, TheQueryLinesFitAWindowNarrowerThanTheyWouldBe)
{
    // Made at a large font, in a window narrower than its query line would be: the line is
    // as wide as the window, its boxes narrower, and no wider than it when the window is wide.
    platform::testing::LargerFont large(19);
    frmVisited w;
    large.end();
    w.show();
    // The width the query line would like. At wanted - 120 the line must shrink to the window, and
    // at wanted + 200 it must stay at wanted.
    const int wanted = w.picBtn->sizeHint().width();
    for (const int width : {wanted - 120, wanted + 200}) {
        SCOPED_TRACE(width);
        w.resize(width, 500);
        // The layout reacts to the resize through events, so these are processed before any
        // geometry is read.
        QApplication::processEvents();
        EXPECT_TRUE(w.rect().contains(w.picBtn->geometry()));
        EXPECT_EQ(w.picBtn->width(), std::min(width, wanted));
        // Only direct children, because the geometry of a widget is relative to its parent and
        // deeper ones could not be compared with this rectangle.
        for (QWidget* part : w.picBtn->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(w.picBtn->rect().contains(part->geometry())) << part->objectName().toStdString();
    }
}

TEST_F(Visited, LinesWithTheirDetails)
{
    glbPublic::gQueryLevel = QStringLiteral("2");
    // At load, under scope 0, the box got the user's name; it is emptied so that it cannot narrow
    // the list to one doctor.
    list->TxtDoctor->clear();
    list->CmdQuery_Click();
    EXPECT_EQ(registNos(), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    const Grid& g = *list->vsFa;
    // Columns 0 to 11 of R1: the visit time from the visit, the personal details from the patient
    // row, and the record date with a midnight time added.
    EXPECT_EQ(gridRows(g, 0, 11).first(),
              QStringLiteral("1|%1 08:00:00|张一|女|35岁|教师|城东路1号|8801|13900000001|%2 00:00:00|诊断R1|处理R1")
                  .arg(today(), daysAgo(2)));
    // Columns 12 to 21. The two first and return marks and the blood pressure stay empty outside
    // general practice mode, although the record has values for them.
    EXPECT_EQ(gridRows(g, 12, 21).first(), QStringLiteral("|||R1||P1|1|王医生||"));
    EXPECT_EQ(g.textMatrix(2, 20), u"√");
    // The cell stores date and time but shows the date alone.
    EXPECT_EQ(g.displayText(1, 1), today());
    // Six empty cells give five bars. Even the sex is empty although visit R3 has one, so these
    // columns are filled from the patient row only.
    EXPECT_EQ(gridRows(g, 3, 8).last(), QStringLiteral("|||||")) << "no patient row: empty details";
    EXPECT_TRUE(g.colHidden(21));
    EXPECT_TRUE(g.colHidden(15) && g.colHidden(16) && g.colHidden(18));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Visited, GeneralPracticeModeFillsFirstReturnAndBloodPressure)
{
    // The mode is set before a new window is made; the one from SetUp was built without it and has
    // the blood pressure column hidden.
    glbPublic::gGeneralPracticeMode = true;
    glbPublic::gQueryLevel = QStringLiteral("2");
    frmVisited w;
    EXPECT_FALSE(w.vsFa->colHidden(21));
    EXPECT_EQ(w.vsFa->textMatrix(0, 21), u"血压");
    w.CmdQuery_Click();
    // A record with fzbz 0 is ticked in column 12 and one with 1 in column 13: R1 is the former,
    // R2 and R3 the latter.
    EXPECT_EQ(gridRows(*w.vsFa, 12, 13), (QStringList{QStringLiteral("√|"), QStringLiteral("|√"), QStringLiteral("|√")}));
    EXPECT_EQ(w.vsFa->textMatrix(1, 21), u"120/80");
}

TEST_F(Visited, OneCardDetailsByPersonNumberAndNonNumericIdsSkipped)
{
    glbPublic::gOneCardMode = 1;
    glbPublic::gQueryLevel = QStringLiteral("2");
    // The record has 00572 and the card table 572, so the two match only when compared as numbers.
    // Person 0 is there as a trap: an id such as P2 read as a number would give 0 and bring in
    // 零号地址.
    sql(QStringLiteral("update outpdoctor.dbo.outp_med_rec set Patient_ID='00572' where regist_no='R1';"
                       "insert into outpadm.dbo.outp_patient_master (HCard_NO, personno, name, sex, birthday, Occupation, "
                       "address, phone, telephone) values ('H1','572','张一','女','1990-01-01','工人','西街','6601','138');"
                       "insert into outpadm.dbo.outp_patient_master (HCard_NO, personno, name, sex, address) values "
                       "('H0','0','零号','男','零号地址')"));
    list->CmdQuery_Click();
    const Grid& g = *list->vsFa;
    // The age is worked out from the birthday, so the expected text uses the same routine and does
    // not go stale with the years.
    EXPECT_EQ(gridRows(g, 3, 8).first(),
              QStringLiteral("女|%1|工人|西街|6601|138").arg(Common::GetAgeYears(QDateTime(QDate(1990, 1, 1), QTime()))));
    EXPECT_EQ(g.textMatrix(2, 6), QString()) << "P2 is not a number: no look-up of person 0";
    EXPECT_TRUE(messages().isEmpty());
}

// A birthday the age cannot be worked out from: "0", and the age routine says why.
TEST_F(Visited, AnUnusableBirthdayIsReportedByTheAgeRoutine)
{
    glbPublic::gOneCardMode = 1;
    glbPublic::gQueryLevel = QStringLiteral("2");
    // The person is found, but the birthday is null, so the age routine has nothing to work with.
    sql(QStringLiteral("update outpdoctor.dbo.outp_med_rec set Patient_ID='00572' where regist_no='R1';"
                       "insert into outpadm.dbo.outp_patient_master (HCard_NO, personno, name, sex, birthday) values "
                       "('H1','572','张一','女',null)"));
    list->CmdQuery_Click();
    const Grid& g = *list->vsFa;
    int line = 0;
    // The line is looked up by registration number, so the test does not depend on the order. Row
    // 0 is the header, so 0 left in the variable means not found.
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 15) == u"R1")
            line = r;
    ASSERT_GT(line, 0);
    EXPECT_EQ(g.textMatrix(line, 4), u"0");
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].title, u"门诊医生站");  // the program's own error
}

TEST_F(Visited, EmptyRangeShowsTheMessage)
{
    // The range ends the day before it starts, so no visit can fall into it.
    list->dtStart->setValue(QDate::currentDate());
    list->dtEnd->setValue(QDate::currentDate().addDays(-1));
    bool busy = false;
    // The answer runs while the message box is up, the only moment at which the wait cursor under
    // it can be seen.
    session.answerMessage([&](const platform::seams::MessageRecord&) {
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return 0;
    });
    list->CmdQuery_Click();
    // Only the header row is left.
    EXPECT_EQ(list->vsFa->rows(), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有已诊病人数据！")});
    EXPECT_TRUE(busy) << "the pointer comes back after the box";
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(Visited, ApostrophesAndReversedDatesRunWithoutAnSqlError)
{
    const struct {
        const char* scope;
        const char* name;
        const char* doctor;
        int days;
    } cases[] = {{"0", "奥'尼尔", "", 0}, {"1", "", "李'四", 0}, {"2", "'; drop table x --", "'", 0}, {"2", "", "", -3}};
    // No case matches a visit. The first three look for names and doctors that do not exist; the
    // last ends the range three days ago, before today's visits, while R4 lies before its start.
    for (const auto& c : cases) {
        session.clearRecords();
        glbPublic::gQueryLevel = QLatin1String(c.scope);
        // A new window each time, because the scope decides at creation whether the doctor box can
        // be typed in.
        frmVisited w;
        w.dtEnd->setValue(QDate::currentDate().addDays(c.days));
        w.txtName->setText(QString::fromUtf8(c.name));
        if (w.TxtDoctor->isEnabled())
            w.TxtDoctor->setText(QString::fromUtf8(c.doctor));
        w.CmdQuery_Click();
        // The comparison is with the whole list of messages, so an additional error box would fail
        // it too.
        EXPECT_EQ(messages(), QStringList{QStringLiteral("没有已诊病人数据！")}) << c.name << c.doctor;
    }
}

TEST_F(Visited, DoctorBoxNoneOneAndManyWithThePickList)
{
    glbPublic::gQueryLevel = QStringLiteral("1");
    frmVisited w;
    // Far from the left edge of the screen, so the pick list's offset to the left is not cut off
    // at 0 and can be checked.
    w.move(3000, 2000);
    w.show();
    // one match: the name without a list
    w.TxtDoctor->setText(QStringLiteral("ZS"));
    // ZS is a code that fits one doctor. The name replaces it in the box and is kept in
    // mDoctorName; when both are equal, the next validation accepts without a search.
    EXPECT_TRUE(w.TxtDoctor_Validate());
    EXPECT_EQ(w.TxtDoctor->text(), u"张三");
    EXPECT_EQ(w.mDoctorName, u"张三");
    EXPECT_TRUE(w.TxtDoctor_Validate()) << "the accepted name is not searched again";
    EXPECT_TRUE(session.modals().isEmpty());
    // none: emptied, the focus kept
    w.TxtDoctor->setText(QStringLiteral("QQQ"));
    // False tells the caller to keep the focus in the box.
    EXPECT_FALSE(w.TxtDoctor_Validate());
    EXPECT_TRUE(w.TxtDoctor->text().isEmpty());
    // many: the pick list below the box
    w.TxtDoctor->setText(QStringLiteral("'"));
    EXPECT_FALSE(w.TxtDoctor_Validate()) << "an apostrophe is a code like any other";
    QPoint at;
    int listed = 0;
    // Plays the user: it notes where the list stands and how many rows it has, then picks 李四 and
    // confirms. It runs only when the dialog opens.
    session.answerModal([&](QDialog* d) {
        auto* pick = qobject_cast<frmSelDoctor*>(d);
        at = pick->pos();
        listed = pick->rowCount();
        pick->staffName = QStringLiteral("李四");
        pick->OK = true;
        return 1;
    });
    w.TxtDoctor->setText(QString());
    // An accepted name that differs from the empty box, so the validation does search. The empty
    // text fits more than one doctor and brings up the list.
    w.mDoctorName = QStringLiteral("张三");
    EXPECT_TRUE(w.TxtDoctor_Validate());
    EXPECT_EQ(w.TxtDoctor->text(), u"李四");
    EXPECT_GT(listed, 1);
    const QPoint origin = w.mapToGlobal(QPoint(0, 0));
    const QPoint box = w.TxtDoctor->mapTo(&w, QPoint(0, 0));
    // The list stands 1000 twips left of the box, about 67 pixels at 96 dpi, but never left of 0,
    // and two box heights below its top edge.
    EXPECT_EQ(at, QPoint(std::max(0, origin.x() + box.x() - platform::desktop::twipsToPixelsX(1000, &w)),
                         origin.y() + box.y() + 2 * w.TxtDoctor->height()));
    // The dialog is closed without a choice this time; the doctor accepted before must be
    // forgotten as well.
    session.answerModal(0);
    w.TxtDoctor->setText(QString());
    EXPECT_FALSE(w.TxtDoctor_Validate()) << "no choice keeps the focus";
    EXPECT_TRUE(w.mDoctorName.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Visited, ToolsOpenTheRecordPrescriptionsAndTreatments)
{
    glbPublic::gQueryLevel = QStringLiteral("2");
    presc(QStringLiteral("X1"), QStringLiteral("R1"), QStringLiteral("P1"), 1);
    list->CmdQuery_Click();
    // The tools act on the current line, here R1.
    list->vsFa->setRow(1);
    QStringList opened;
    // The three answers are used up in the order they are queued, which must match the tool clicks
    // below. Each notes something only if the dialog is of its own type, so a wrong window leaves
    // a gap in the list.
    session.answerModal([&](QDialog* d) {
        if (auto* s = qobject_cast<frmCFShow*>(d))
            opened << QStringLiteral("presc:") + s->registNo();
        return 0;
    });
    session.answerModal([&](QDialog* d) {
        if (auto* c = qobject_cast<frmHisClinic*>(d))
            opened << QStringLiteral("clinic:") + c->PatID;
        return 0;
    });
    session.answerModal([&](QDialog* d) {
        if (auto* r = qobject_cast<Records::frmMRShow*>(d))
            opened << QStringLiteral("record:") + r->txtDiagnosis->text();
        return 0;
    });
    // The record window is opened by its registered name, which the fixture does not register, so
    // this comes before the tbMedRec click.
    Records::RegisterForms();
    list->actbar_ToolClick(QStringLiteral("tbPresc"));
    list->actbar_ToolClick(QStringLiteral("tbClinic"));
    list->actbar_ToolClick(QStringLiteral("tbMedRec"));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("presc:R1"), QStringLiteral("clinic:P1"), QStringLiteral("record:诊断R1")}));

    frmVisited empty;
    // The empty grid opens no menu and leaves this answer unused, so it serves the click on the
    // filled grid.
    session.answerPopup(QStringLiteral("处方"));
    empty.vsFa_MouseDown(2, 0, 1, 1);
    EXPECT_TRUE(session.popups().isEmpty()) << "no menu on an empty grid";
    list->vsFa_MouseDown(2, 0, 1, 1);
    EXPECT_EQ(session.popups().size(), 1);
}

TEST_F(Visited, TheMenuActsOnTheLineRightClicked)
{
    glbPublic::gQueryLevel = QStringLiteral("2");
    // The window must be visible for its cells to have real positions to click on.
    list->show();
    list->CmdQuery_Click();
    ASSERT_GE(list->vsFa->rows(), 3);
    QString shown;
    for (int clicked : {2, 1}) {
        // The current line is set to the other one first: for a click on 2 it is 1, and for a
        // click on 1 it is 2. A menu acting on the old line would show the wrong visit.
        list->vsFa->setRow(3 - clicked);
        session.answerModal([&](QDialog* d) {
            shown = qobject_cast<frmCFShow*>(d)->registNo();
            return 0;
        });
        session.answerPopup(QStringLiteral("处方"));
        // cellRect is in the coordinates of the viewport, which is also the widget that receives
        // the grid's mouse events.
        QTest::mouseClick(list->vsFa->viewport(), Qt::RightButton, {}, list->vsFa->cellRect(clicked, 2).center());
        EXPECT_EQ(shown, list->vsFa->textMatrix(clicked, 15)) << clicked;
        EXPECT_EQ(list->vsFa->row(), clicked);
    }
}

TEST_F(Visited, RegisterLayoutOnThePrintDocument)
{
    glbPublic::gQueryLevel = QStringLiteral("2");
    // Ten characters, two more than the register prints. The printed name comes from the visit,
    // not from the patient row.
    sql(QStringLiteral("update outpadm.dbo.clinic_master set name='一二三四五六七八九十' where Regist_NO='R1'"));
    list->TxtDoctor->clear();
    list->CmdQuery_Click();
    // Set after the query, so the lines are those of all doctors while the heading takes the box's
    // text, trimmed.
    list->TxtDoctor->setText(QStringLiteral(" 王医生 "));
    std::vector<platform::printing::Item> items;
    QString head;
    bool noFooter = false;
    int paper = 0;
    platform::printing::Orientation orientation{};
    double margins[4] = {};
    QString pageHeader;
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("register.pdf"));
    bool busy = false;
    // The preview and its document are only within reach while the dialog runs, so everything
    // checked later is copied out here and the PDF is written from here.
    session.answerModal([&](QDialog* d) {
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        auto* p = qobject_cast<frmPrintPre*>(d);
        auto& vs = p->vsPrint();
        items = vs.allItems();
        head = p->PageHead;
        noFooter = p->NoFooter;
        paper = vs.paperSize();
        orientation = vs.orientation();
        margins[0] = vs.marginLeft();
        margins[1] = vs.marginTop();
        margins[2] = vs.marginRight();
        margins[3] = vs.marginBottom();
        pageHeader = vs.pageHeader();
        vs.writePdf(pdf);
        return 0;
    });
    list->CmdPrint_Click();
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_TRUE(busy) << "the pointer comes back when the preview closes";
    EXPECT_FALSE(QApplication::overrideCursor());
    // The dates are the window's defaults, the first of the current month to today.
    EXPECT_EQ(head, QStringLiteral("日期:%1 到 %2          医生：王医生")
                        .arg(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)
                                 .toString(QStringLiteral("yyyy年MM月dd日")),
                             QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"))));
    EXPECT_TRUE(noFooter);
    EXPECT_EQ(paper, 9);
    EXPECT_EQ(orientation, platform::printing::Orientation::Landscape);
    EXPECT_EQ(QList<double>(margins, margins + 4), (QList<double>{1000, 1200, 300, 800}));
    EXPECT_EQ(pageHeader, QStringLiteral("|门诊病人登记簿\r\n"));
    QStringList texts;
    for (const auto& it : items)
        if (it.kind == platform::printing::Item::Kind::Text)
            texts << it.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("传染病标识")));
    EXPECT_TRUE(texts.contains(QStringLiteral("一二三四五六七八"))) << "the name cut to 8";
    EXPECT_FALSE(texts.contains(QStringLiteral("一二三四五六七八九十")));
    EXPECT_TRUE(texts.contains(QStringLiteral("13900000001")));
    // R2 has an empty mobile number, so the home phone is printed. R1 has both, so 13900000001
    // appears and 8801 does not.
    EXPECT_TRUE(texts.contains(QStringLiteral("8802"))) << "the other phone without a mobile";
    EXPECT_FALSE(texts.contains(QStringLiteral("8801")));
    // The whole text must match, so the register prints the record date without the time that the
    // grid stores.
    EXPECT_TRUE(texts.contains(daysAgo(2)));
    for (const auto& it : items)
        if (it.kind == platform::printing::Item::Kind::Text && it.text == u"张一") {
            EXPECT_EQ(it.font.size, 9);
            EXPECT_FALSE(it.font.bold);
        }
    const auto read = platform::printing::pdftest::readPdf(pdf);
    // Without a loaded document there is no first page, so the size below may only be read after
    // this.
    ASSERT_TRUE(read.loaded);
    EXPECT_GT(read.sizes[0].width(), read.sizes[0].height()) << "landscape";

    // Forgets the preview just counted, so any dialog found afterwards belongs to the empty
    // window.
    session.clearRecords();
    frmVisited empty;
    empty.CmdPrint_Click();
    EXPECT_TRUE(session.modals().isEmpty()) << "an empty grid prints nothing";
}

TEST_F(Visited, ExportWritesEveryStoredCellAndOpensTheFile)
{
    glbPublic::gQueryLevel = QStringLiteral("2");
    list->CmdQuery_Click();
    const auto result = list->ExportGrid();
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(session.openedUrls().size(), 1);
    EXPECT_TRUE(result.path.startsWith(platform::files::workstationFolder()));
    const xlsx::ReadSheet sheet = xlsx::readFirstSheet(result.path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    EXPECT_EQ(sheet.name, u"sheet1");
    const Grid& g = *list->vsFa;
    // Starts at 0, so the header row is compared as well, and covers all 22 columns, hidden ones
    // included.
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < 22; ++c) {
            const QString text = g.textMatrix(r, c);
            const QString name = xlsx::cellName(r, c);
            // An empty cell is left out of the sheet altogether, not written as an empty text.
            if (text.isEmpty()) {
                EXPECT_FALSE(sheet.cells.contains(name)) << name.toStdString();
                continue;
            }
            ASSERT_TRUE(sheet.cells.contains(name)) << name.toStdString();
            EXPECT_EQ(sheet.cells[name].value, text) << name.toStdString();
            // Digits are written as text too, so phone numbers and ids keep their exact form.
            EXPECT_FALSE(sheet.cells[name].number) << name.toStdString();
        }
    // Column 15 counted from 0 is P, and grid row 1 is sheet row 2. In the same way column 21 is
    // V.
    EXPECT_EQ(sheet.cells[QStringLiteral("P2")].value, u"R1") << "hidden 就诊号 exported";
    EXPECT_EQ(sheet.cells[QStringLiteral("V1")].value, u"血压") << "血压 also outside general practice";
    EXPECT_EQ(sheet.cells[QStringLiteral("B2")].value, today() + QStringLiteral(" 08:00:00")) << "the stored text";
    // A to K fit their longest text, a CJK character counting two
    EXPECT_NEAR(sheet.widths.value(0), platform::spreadsheet::fittedWidth(QStringLiteral("序号")), 1);
    // 城东路1号 counts 4 × 2 + 1 = 9 and is fitted to 10; 序号 counts 4 and is fitted to 5, which gives
    // the difference of 5.
    EXPECT_DOUBLE_EQ(sheet.widths.value(6) - sheet.widths.value(0), 5) << "城东路1号 against 序号";
    EXPECT_DOUBLE_EQ(platform::spreadsheet::fittedWidth(QStringLiteral("城东路1号")), 10);

    // The file is still written, but opening it fails, so the message must tell the user where it
    // lies.
    session.setUrlsOpen(false);
    const auto unopened = list->ExportGrid();
    EXPECT_FALSE(unopened.opened);
    EXPECT_TRUE(messages().last().contains(unopened.path));
}

TEST_F(Visited, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so nothing can be created below it.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString before = platform::files::workstationFolder();
    platform::files::setWorkstationFolder(blocker);
    const auto result = list->ExportGrid();
    // The folder setting is shared by the whole process, so it is put back before the checks and a
    // failing one cannot leave it changed for other tests.
    platform::files::setWorkstationFolder(before);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(result.opened);
    EXPECT_TRUE(session.openedUrls().isEmpty());
    // Stops here when there is no message, because the next lines read the first one.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
    EXPECT_EQ(session.messages()[0].text, result.error);
}

TEST_F(Visited, EmptyGridExportsTheHeaderRow)
{
    const auto result = list->ExportGrid();
    const xlsx::ReadSheet sheet = xlsx::readFirstSheet(result.path);
    // No query has run, so the grid has its header only: 22 columns, 22 cells.
    EXPECT_EQ(sheet.cells.size(), 22);
    EXPECT_EQ(sheet.cells[QStringLiteral("A1")].value, u"序号");
}

}  // namespace

TEST_F(Visited, OpensAtASizeThatShowsItsControlsAndLines)
{
    // The main window's area wraps each form in a subwindow, which is the form's parent and
    // carries the frame and the window state.
    auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(sub->isShaded() || sub->isMinimized());
    // the query panel whole, the grid under it with room for lines
    EXPECT_GE(list->width(), std::min(list->picBtn->width(), main->mdiArea->viewport()->width() - 20));
    EXPECT_EQ(list->vsFa->y(), list->picBtn->height());
    // Room for more than ten lines of default height.
    EXPECT_GT(list->vsFa->height(), 10 * list->vsFa->verticalHeader()->defaultSectionSize());
    EXPECT_TRUE(sub->geometry().contains(list->mapTo(sub, list->vsFa->geometry().bottomRight())));
    EXPECT_TRUE(main->mdiArea->viewport()->rect().contains(sub->geometry()));  // its frame's buttons within reach
    // and the lines of a query are seen in it
    list->CmdQuery->click();
    ASSERT_GT(list->vsFa->rows(), 1);
    // The name cell of the first line must lie wholly in the visible part of the grid, not merely
    // exist in the model.
    EXPECT_TRUE(list->vsFa->viewport()->rect().contains(list->vsFa->visualRect(list->vsFa->model()->index(1, 2))));
    // When the variable holds a path, a picture of the main window is saved there for viewing;
    // otherwise this step does nothing.
    const QString out = qEnvironmentVariable("FRMVISITED_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_TRUE(main->grab().save(out));
    }
}
