// The doctor's day on the real workstation, one road per test, each from a fresh home and a
// fresh demo data folder, driven only by keys and clicks (dayfixture.h).
#include "workstation/app/tests/day/dayfixture.h"

#include "platform/settings/appsettings.h"
#include "platform/desktop/actionbar.h"
#include "platform/desktop/grid.h"
#include "workstation/shell/frmmain.h"

#include <QComboBox>
#include <QDate>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QCoreApplication>
#include <memory>
#include <vector>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

using namespace day;

// The login dialog comes up in the course of d.start(), so everything done in it stands in a
// handler registered beforehand. Both tries run in one call of that handler; once start() has
// returned, the test reads the status bar, the stored settings and the database.
TEST_F(DoctorsDay, Login)
{
    // a wrong password first: the dialog says so and stays for the next try
    d.whenModal(QStringLiteral("frmLogin"), [&](QWidget*) {
        // No name is typed in this test, so both tries depend on 张三 already standing in the box.
        // The settings read at the end hold the same doctor by login, zhangs.
        EXPECT_EQ(d.find<QComboBox>(QStringLiteral("cboName"))->currentText(), QStringLiteral("张三"));
        d.click(QStringLiteral("txtPwd"));
        d.type(QStringLiteral("2"));
        // The answer is prepared before the click on cmdOK, because the message box opens while
        // that click is being handled.
        d.answerBox(QStringLiteral("密码错，请输入正确的密码!"), QStringLiteral("确定"));
        d.click(QStringLiteral("cmdOK"));
        // The refusal has to be answered and gone before the second try, otherwise the next keys
        // would go to the message box.
        EXPECT_TRUE(d.modalsDone());
        // Selects the wrong password so that the next key replaces it; without this the field
        // would keep the 2 beside the 1. There is no new click on txtPwd, so the keys also rely on
        // the focus being back in that field after the box.
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("1"));
        d.click(QStringLiteral("cmdOK"));
    });
    // Everything below needs the main window, so a failed start ends the test here.
    ASSERT_TRUE(d.start());
    d.shot(QStringLiteral("main"));

    frmMain* main = frmMain::instance();
    // Only the shape of the caption is fixed: exactly ten spaces after the title, a full-width
    // colon, then a time to the second. 2024-01-05 08:30:00 fits, 2024-1-5 8:30 does not. The
    // anchors rule out any further text.
    static const QRegularExpression caption(QStringLiteral("^门诊医生站 {10}本版最后修改时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(caption.match(main->windowTitle()).hasMatch()) << main->windowTitle().toStdString();
    const auto pane = [&](const char* name) { return main->actBar->paneText(QStringLiteral("sb"), QString::fromLatin1(name)); };
    EXPECT_EQ(pane("sbStatus"), QStringLiteral("就绪"));
    EXPECT_EQ(pane("sbDept"), QStringLiteral("内科(张三)"));
    // The expected date is formatted with the Chinese locale and not written out, so the test
    // holds whatever the locale of the desk is.
    EXPECT_EQ(pane("tDate"), QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::ShortFormat));
    // The whole list is compared, so a second message box during the start would fail here too.
    EXPECT_EQ(d.boxTexts(), QStringList{QStringLiteral("密码错，请输入正确的密码!")});
    // the login is remembered for the next start, the password not
    const auto remembered = [](const char* key) {
        return platform::settings::getSetting(QStringLiteral("门诊医生站"), QStringLiteral("Setting"), QString::fromLatin1(key));
    };
    EXPECT_EQ(remembered("LoginId"), QStringLiteral("zhangs"));
    // The code is looked up by the department's name, the same 内科 the status bar showed, so the
    // test does not depend on how the demo numbers its departments.
    EXPECT_EQ(remembered("DeptCode"), d.query(QStringLiteral("select dept_code from hiscomm.dbo.dept_dict where dept_name = '内科'")).toString());
    EXPECT_EQ(remembered("SavePwd"), QStringLiteral("0"));
    EXPECT_EQ(d.query(QStringLiteral("select version from hiscomm.dbo.xt_version")).toString(), QStringLiteral("20170402"));
}

namespace {

// Puts rows into the text the queue's tree shows, so 王小明 with number 0001 becomes 王小明(0001). The
// query must select the name first and the registration number second. The order of the rows is
// kept, so a comparison also covers the sorting of the list.
QStringList entriesOf(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r[0] + u'(' + r[1] + u')';
    return out;
}

// Set once when the test program starts and put into the SQL below as the start of the day: a
// visit at 09:30 today passes `>=` against it, one of yesterday does not.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

}  // namespace

// Each of the three waiting lists is compared with a query that states the list's rule in SQL, so
// the test does not depend on whom the demo registers. The last list loaded stays on the screen
// for the checks of the tree's nodes and of the card number that follow.
TEST_F(DoctorsDay, Queue)
{
    // the demo runs the card program, so a card number typed into 卡号 finds its visit
    ASSERT_NE(d.query(QStringLiteral("select parame_value from hiscomm.dbo.global_parame_setup where parame_name = '门诊使用一卡通程序'")).toString(),
              QStringLiteral("0"));
    logIn();
    ASSERT_TRUE(openConsultation(d));
    EXPECT_EQ(d.shownText(QStringLiteral("cboClass")), QStringLiteral("本科室待诊病人"));

    // Visits and the doctor-patient table keep the doctor's name, not the login, so the name is
    // fetched for the first query. The department goes in as a subquery in brackets, which can
    // stand directly after an equals sign.
    const QString user = d.userName(doctor());
    const QString dept = QStringLiteral("(select user_dept from hiscomm.dbo.users where login_id = '%1')").arg(doctor());
    // The common head of the three queries. It ends in a space because the conditions are appended
    // directly, and it selects the two columns in the order entriesOf reads them.
    const QString waiting = QStringLiteral("select name, regist_no from outpadm.dbo.clinic_master where visit_date >= '%1' ").arg(kToday);
    // The list's entry and the query that must give the same visits. In the first one `and` binds
    // tighter than `or`: a visit counts when it is this doctor's with a status other than 1 and 3,
    // or when it has a row in doctormanagepat, whatever its status. The other two take only status
    // 0 and 2, and the department's list also leaves out clinic types beginning with 专家.
    struct Scope {
        const char* entry;
        QString sql;
    } scopes[] = {
        {"本医生待诊病人", waiting + QStringLiteral("and (doctor = '%1' and visit_dept = %2 and regist_status not in (1, 3) or "
                                                   "regist_no in (select regist_no from outpdoctor.dbo.doctormanagepat where "
                                                   "order_doctor = '%1')) order by regist_no desc").arg(user, dept)},
        {"全院待诊病人", waiting + QStringLiteral("and regist_status in (0, 2) order by regist_no desc")},
        {"本科室待诊病人", waiting + QStringLiteral("and regist_status in (0, 2) and visit_dept = %1 and clinic_type not like "
                                                   "'专家%' order by regist_no desc").arg(dept)},
    };
    for (const Scope& s : scopes) {
        SCOPED_TRACE(s.entry);
        // Choosing the entry already shown is no change of the combo box, so in that case cmdRef
        // loads the list anew.
        if (d.shownText(QStringLiteral("cboClass")) != QString::fromUtf8(s.entry))
            ASSERT_TRUE(d.pickComboItem(QStringLiteral("cboClass"), QString::fromUtf8(s.entry)));
        else
            d.click(QStringLiteral("cmdRef"));
        const QStringList expected = entriesOf(d.rows(s.sql));
        // Two empty lists would be equal and prove nothing, so every scope must have at least one
        // visit.
        EXPECT_FALSE(expected.isEmpty()) << "the demo has nobody waiting";
        EXPECT_EQ(visitEntries(d), expected);
        EXPECT_EQ(d.shownText(QStringLiteral("lblTotal")), QStringLiteral("共%1人").arg(expected.size()));
        d.shot(QString::fromUtf8(s.entry));
    }
    auto* tree = d.find<QTreeWidget>(QStringLiteral("tvTreeList"));
    // topLevelItem(0) gives a null pointer on an empty tree, so the count is checked before the
    // children are read.
    ASSERT_GT(tree->topLevelItemCount(), 0);
    QStringList children;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        children << tree->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{QStringLiteral("病历"), QStringLiteral("处方"), QStringLiteral("历史")}));

    // a card number typed into 卡号 and Enter: its newest visit since the start of the list
    const QList<QStringList> visit = d.rows(QStringLiteral("select b.name, b.regist_no, a.hcard_no from outpadm.dbo.outp_patient_master a, "
                                                           "outpadm.dbo.clinic_master b where b.patient_id = a.personno and "
                                                           "b.visit_date >= '%1' and b.regist_status in (0, 2) order by b.regist_no").arg(kToday));
    // The join leaves only waiting visits whose patient has a row in the card file. The first of
    // them, by registration number, supplies the name, the number and the card for the steps
    // below.
    ASSERT_FALSE(visit.isEmpty());
    const QString name = visit[0][0], registNo = visit[0][1], card = visit[0][2];
    d.click(QStringLiteral("TxtCardNo"));
    d.type(card);
    // Prepared before Enter is pressed, since Enter is what brings up the question. It names the
    // patient, so a card that led to somebody else would not match.
    d.answerBox(QStringLiteral("是否接诊当前病人【%1】").arg(name), QStringLiteral("否"));
    d.key(Qt::Key_Return);
    EXPECT_TRUE(d.modalsDone());
    d.shot(QStringLiteral("card"));
    // Answering 否 declines the visit but does not leave the panel empty: the patient found by the
    // card is shown all the same.
    EXPECT_EQ(d.shownText(QStringLiteral("lblName")), name);
    EXPECT_EQ(d.shownText(QStringLiteral("lblVisitNo")), registNo);
    EXPECT_EQ(d.shownText(QStringLiteral("TxtCardNo")), card);
    // 否: the visit stays waiting
    EXPECT_EQ(d.query(QStringLiteral("select regist_status from outpadm.dbo.clinic_master where regist_no = '%1'").arg(registNo)).toInt(), 0);
}

// The visit's row is read before the patient is accepted and serves as the expected content of the
// panel. After that the test follows what accepting changes: the status, the doctor-patient row
// and the lists the visit appears in.
TEST_F(DoctorsDay, Accepting)
{
    logIn();
    ASSERT_TRUE(openConsultation(d));
    const QList<QStringList> visit = d.rows(QStringLiteral("select regist_no, patient_id, hcard_no, age, charge_type from "
                                                           "outpadm.dbo.clinic_master where name = '王小明' and visit_date >= '%1'").arg(kToday));
    // Exactly one visit of that name today, or the registration number used in every later check
    // would be ambiguous.
    ASSERT_EQ(visit.size(), 1);
    const QString registNo = visit[0][0];
    ASSERT_TRUE(acceptPatient(d, QStringLiteral("王小明")));

    // the panel: the visit row (in card mode joined with the card file)
    const std::pair<const char*, QString> panel[] = {
        {"lblName", QStringLiteral("王小明")}, {"lblSex", QStringLiteral("男")}, {"lblVisitNo", registNo},
        {"lblPatientId", visit[0][1]}, {"TxtCardNo", visit[0][2]}, {"lblAge", visit[0][3]},
        {"lblChargeType", visit[0][4]},
    };
    for (const auto& [name, shown] : panel)
        EXPECT_EQ(d.shownText(QString::fromLatin1(name)), shown) << name;
    // Accepting brings the work tabs to this page by itself; the test has not clicked a tab.
    EXPECT_EQ(d.find<QTabBar>(QStringLiteral("TabStrWork"))->currentIndex(), 1);  // 诊疗项目

    // accepted: status 4 and this doctor's doctor-patient row
    EXPECT_EQ(d.query(QStringLiteral("select regist_status from outpadm.dbo.clinic_master where regist_no = '%1'").arg(registNo)).toInt(), 4);
    // Comparing the whole result also shows that accepting wrote a single row for the visit and no
    // duplicate.
    EXPECT_EQ(d.rows(QStringLiteral("select order_doctor, patient_id from outpdoctor.dbo.doctormanagepat where regist_no = '%1'").arg(registNo)),
              (QList<QStringList>{{QStringLiteral("张三"), visit[0][1]}}));

    // opened again: no prompt (an unexpected box would fail the road)
    d.clickTreeItem(QStringLiteral("tvTreeList"), QStringLiteral("王小明("));
    EXPECT_EQ(d.shownText(QStringLiteral("lblVisitNo")), registNo);
    // no longer waiting in the department, still the doctor's own
    d.click(QStringLiteral("cmdRef"));
    // Status 4 is outside the 0 and 2 of the department's list, so the visit drops out once cmdRef
    // has read the list again.
    EXPECT_FALSE(visitEntries(d).contains(QStringLiteral("王小明(%1)").arg(registNo)));
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("cboClass"), QStringLiteral("本医生待诊病人")));
    // The same visit qualifies here through its row in doctormanagepat, whatever its status.
    EXPECT_TRUE(visitEntries(d).contains(QStringLiteral("王小明(%1)").arg(registNo)));
}

// One record is followed through the places it must agree in: the diagnosis grid, the label, the
// stored row and the printed page. It is then saved a second time to tell an update from an
// insertion.
TEST_F(DoctorsDay, Record)
{
    logIn();
    ASSERT_TRUE(openConsultation(d));
    ASSERT_TRUE(acceptPatient(d, QStringLiteral("王小明")));
    const QString registNo = d.shownText(QStringLiteral("lblVisitNo"));
    ASSERT_TRUE(writeRecord(d));

    // the grid as saved: numbered rows with the dictionary's names and codes, the name as typed
    auto* grid = d.find<platform::desktop::Grid>(QStringLiteral("vsXYZD"));
    ASSERT_NE(grid, nullptr);
    // The first two diagnoses carry a number and a code. The third was entered by name alone, so
    // its number and its code stay empty.
    const QList<QStringList> diagnoses = {
        {QStringLiteral("1"), QStringLiteral("高血压"), QStringLiteral("I10")},
        {QStringLiteral("2"), QStringLiteral("急性支气管炎"), QStringLiteral("J20.9")},
        {QString(), kDiagnosisByName, QString()},
    };
    // The heading is row 0, so three diagnoses make four rows. The loop below reads rows 1 to 3
    // and compares row r with entry r - 1, which needs this count to hold.
    ASSERT_EQ(grid->rows(), 4);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ((QStringList{grid->textMatrix(r, 0), grid->textMatrix(r, 1), grid->textMatrix(r, 2)}), diagnoses[r - 1]) << r;
    EXPECT_EQ(d.shownText(QStringLiteral("lblDiagnosis")), QStringLiteral("高血压"));

    // one record of the visit, by this doctor, its slots from the grid
    const QList<QStringList> record = d.rows(QStringLiteral(
        "select patient_talk, xbs, exam_see, doctor, dept_code, diagnosis, diagnosis_code, diagnos1, diag_code1, diagnos2, "
        "diag_codet1, fzbz, xy from outpdoctor.dbo.outp_med_rec where regist_no = '%1'").arg(registNo));
    ASSERT_EQ(record.size(), 1);
    // The column numbers start at the second diagnosis: the first goes to diagnosis and
    // diagnosis_code, the second to diagnos1 and diag_code1, the third to diagnos2. The values
    // stand in the order of the select list, so a column added there needs its value at the same
    // place here.
    EXPECT_EQ(record[0], (QStringList{kComplaint, kPresentIllness, kExamination, QStringLiteral("张三"), QStringLiteral("0101"),
                                      QStringLiteral("高血压"), QStringLiteral("I10"), QStringLiteral("急性支气管炎"),
                                      QStringLiteral("J20.9"), kDiagnosisByName, QString(), QStringLiteral("1"), QString()}));

    // 预览病历, printed: the record's layout with what was typed
    const QString printed = printRecord(d, d.home() + QStringLiteral("/record.pdf"));
    for (const QString& part : {QStringLiteral("王小明"), kComplaint, kExamination, QStringLiteral("K900001")})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << " in\n" << printed.toStdString();

    // saved again: the same record is updated
    d.answerBox(QStringLiteral("添加病例门诊成功！"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdAddMR"));
    EXPECT_TRUE(d.modalsDone());
    // The message is the same for the first and the second saving, so only the number of rows
    // shows that the record was updated and not added again.
    EXPECT_EQ(d.query(QStringLiteral("select count(*) from outpdoctor.dbo.outp_med_rec where regist_no = '%1'").arg(registNo)).toInt(), 1);
}

namespace {

// The drug lines of the visit's prescriptions, as stored.
QList<QStringList> prescriptionLines(Driver& d, const QString& prescNo)
{
    // The values come back as text in the order of this select list, which the expected rows below
    // follow position by position. Sorting by order_no and order_sub_no makes the result
    // independent of the order in which the database happens to return the lines.
    return d.rows(QStringLiteral("select item_name, dosage, frequency, usage, daynum, amount, costs, item_class, performed_by "
                                 "from outpdoctor.dbo.presc_detail where presc_no = '%1' order by order_no, order_sub_no").arg(prescNo));
}

}  // namespace

// TwoDoctorsAtOnce also runs this test, by its full name, in processes with another login and
// patient. The expected names therefore come from doctor() and patient() and not from literals,
// and renaming the test means changing the filter there.
TEST_F(DoctorsDay, WesternPrescription)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(writePrescription(d, QStringLiteral("西药"), kWesternDrugs));

    // the grid starts over with one fresh line
    auto* grid = d.find<platform::desktop::Grid>(QStringLiteral("vsFc"));
    // Two rows are the heading and one empty line: no drug name in column 3, but the usage in
    // column 9 already filled in. A leftover line of the saved prescription would raise the count.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 3), QString());
    EXPECT_EQ(grid->textMatrix(1, 9), QStringLiteral("口服"));

    const QList<QStringList> master = d.rows(QStringLiteral(
        "select presc_no, name, operator, diag, visit_no, total_costs, coalesce(prescflag, ''), order_dept from "
        "outpdoctor.dbo.presc_master where regist_no = '%1'").arg(registNo));
    ASSERT_EQ(master.size(), 1);
    const QString doctorName = d.userName(doctor());
    const QString dept = d.query(QStringLiteral("select user_dept from hiscomm.dbo.users where login_id = '%1'").arg(doctor())).toString();
    // mid(1) leaves out the prescription number, which the program assigns and the test only uses
    // to find the lines. The total is the sum of the three packages, 12.5 + 18 + 15 = 45.5.
    EXPECT_EQ(master[0].mid(1), (QStringList{patient(), doctorName, kFirstDiagnosis, QStringLiteral("1"), QStringLiteral("45.5"),
                                             QString(), dept}));
    // each line: the dose typed, the frequency and usage as they stood, the days typed, one
    // package in smallest units, the package's price, from the western pharmacy
    EXPECT_EQ(prescriptionLines(d, master[0][0]),
              (QList<QStringList>{
                  {QStringLiteral("阿莫西林胶囊"), "2", QStringLiteral("一日一次"), QStringLiteral("口服"), "3", "24", "12.5", "A", "0201"},
                  {QStringLiteral("布洛芬缓释胶囊"), "1", QStringLiteral("一日一次"), QStringLiteral("口服"), "3", "20", "18", "A", "0201"},
                  {QStringLiteral("硝苯地平缓释片"), "1", QStringLiteral("一日一次"), QStringLiteral("口服"), "3", "30", "15", "A", "0201"},
              }));

    // the slip, printed from 历史处方 and read back
    const QString slip = printPrescriptionSlip(d, 1, d.home() + QStringLiteral("/slip.pdf"));
    // The slip counts in packages where the stored line counts in smallest units: an amount of 24
    // is printed as one box of 24粒, an amount of 30 as one box of 30片.
    for (const QString& part : {QStringLiteral("处方笺"), QStringLiteral("姓名:") + patient(), QStringLiteral("临床诊断:高血压"),
                                QStringLiteral("阿莫西林胶囊"), QStringLiteral("0.25g*24粒×1盒"), QStringLiteral("布洛芬缓释胶囊"),
                                QStringLiteral("硝苯地平缓释片"), QStringLiteral("10mg*30片×1盒"), QStringLiteral("金额:45.5元"),
                                QStringLiteral("医生签名:") + doctorName})
        EXPECT_TRUE(slip.contains(part)) << part.toStdString() << " in\n" << slip.toStdString();
}

// One saving with the charge switched on must reach the prescription, the receipt with its payment
// and charge lines, the stock and the dispensing rows. The receipt number stored with the
// prescription links them, so the checks start from it. The switch is set before the login, so the
// program starts with it.
TEST_F(DoctorsDay, PrescriptionWithCharge)
{
    // the company-clinic edition charges a prescription as it is saved and shows its report
    ASSERT_TRUE(d.demoTool(QStringLiteral("charge"), QStringLiteral("on")));
    // Adds up all stock rows of the drug in storage 0201, the one the western lines are performed
    // by, so it does not matter which row the quantity is taken from. With no row at all the sum
    // is null and reads as 0.
    const auto usable = [&](const char* code) {
        return d.query(QStringLiteral("select sum(usable_quantity) from phamstorenew.dbo.pham_stock_table where storage = '0201' and "
                                      "pham_code = '%1'").arg(QString::fromLatin1(code))).toDouble();
    };
    // The codes of the three western drugs, in the order they are written. `before` and
    // `quantities` are matched to them by index, so the three lists must keep the same order.
    const char* const codes[] = {"Y0001", "Y0002", "Y0004"};
    QList<double> before;
    // The demo's stock is not written into the test: it is read here, before the prescription is
    // saved, and only the difference is checked afterwards.
    for (const char* code : codes)
        before << usable(code);
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(writePrescription(d, QStringLiteral("西药"), kWesternDrugs, [&] {
        // The report opens during the saving, in the middle of writePrescription, so its handler
        // is registered through the function passed to that helper. It must close the window,
        // since the saving cannot go on while the modal report is open.
        d.whenModal(QStringLiteral("ReportWindow"), [&](QWidget* report) {
            EXPECT_EQ(report->windowTitle(), QStringLiteral("处方打印"));
            d.closeWindow(report);
        });
    }));

    const QList<QStringList> master = d.rows(QStringLiteral(
        "select presc_no, rcpt_no, total_costs, total_charges from outpdoctor.dbo.presc_master where regist_no = '%1'").arg(registNo));
    ASSERT_EQ(master.size(), 1);
    const QString rcpt = master[0][1];
    // Without a receipt number the queries below would have nothing to look for, so the test stops
    // here with the actual cause.
    ASSERT_FALSE(rcpt.isEmpty());
    EXPECT_EQ(master[0].mid(2), (QStringList{"45.5", "45.5"}));
    // the receipt, paid in cash
    EXPECT_EQ(d.rows(QStringLiteral("select name, total_costs, total_charges, operator from outpbill.dbo.outp_rcpt_master where rcpt_no = '%1'").arg(rcpt)),
              (QList<QStringList>{{QStringLiteral("王小明"), "45.5", "45.5", QStringLiteral("1001")}}));
    EXPECT_EQ(d.rows(QStringLiteral("select money_type, payment_amount from outpbill.dbo.outp_payments_money where rcpt_no = '%1'").arg(rcpt)),
              (QList<QStringList>{{QStringLiteral("现金"), "45.5"}}));
    // a charge line per drug, each drug's stock less its quantity
    EXPECT_EQ(d.rows(QStringLiteral("select item_code, costs, charges from outpbill.dbo.outp_charge_detail where rcpt_no = '%1' order by rcpt_sno").arg(rcpt)),
              (QList<QStringList>{{"Y0001", "12.5", "12.5"}, {"Y0002", "18", "18"}, {"Y0004", "15", "15"}}));
    // Stock goes down in smallest units, the same 24, 20 and 30 that the prescription's lines hold
    // as amounts.
    const double quantities[] = {24, 20, 30};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(before[i] - usable(codes[i]), quantities[i]) << codes[i];
    // and the pharmacy's dispensing rows, in packages
    const QString dispensing = d.query(QStringLiteral("select presc_no from phamstorenew.dbo.outp_presc_master_temp where rcpt_no = '%1'").arg(rcpt)).toString();
    // The dispensing table has a prescription number of its own, found through the receipt. The
    // quantities under it count packages: the 24 capsules taken from stock for Y0001 are 1 there.
    ASSERT_FALSE(dispensing.isEmpty());
    EXPECT_EQ(d.rows(QStringLiteral("select pham_code, quantity from phamstorenew.dbo.outp_presc_detail_temp where presc_no = '%1' order by presc_sno").arg(dispensing)),
              (QList<QStringList>{{"Y0001", "1"}, {"Y0002", "1"}, {"Y0004", "1"}}));
}

// Writes two kinds of prescription in one visit, one after the other, so the grid has to change to
// the herbal layout and back. The stored lines then show the pharmacy and the unit each kind is
// kept in.
TEST_F(DoctorsDay, HerbalAndPatentPrescriptions)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    // True only when all four columns are hidden; a single visible one makes it false. The grid is
    // looked up on every call, so the answer is that of the moment.
    const auto herbalLayout = [&] {
        auto* grid = d.find<platform::desktop::Grid>(QStringLiteral("vsFc"));
        return grid && grid->colHidden(6) && grid->colHidden(8) && grid->colHidden(10) && grid->colHidden(34); };

    // 中药: the herbal layout, the Chinese pharmacy, the totals typed in grams
    ASSERT_TRUE(writePrescription(d, QStringLiteral("中药"), kHerbalDrugs));
    EXPECT_TRUE(herbalLayout());
    EXPECT_TRUE(d.find(QStringLiteral("txtJS"))->isEnabled());
    // 成药: the western layout again, looked up in the Chinese pharmacy
    ASSERT_TRUE(writePrescription(d, QStringLiteral("成药"), kPatentDrugs));
    EXPECT_FALSE(herbalLayout());

    const QList<QStringList> masters = d.rows(QStringLiteral(
        "select presc_no, visit_no, total_costs from outpdoctor.dbo.presc_master where regist_no = '%1' order by visit_no").arg(registNo));
    ASSERT_EQ(masters.size(), 2);
    // The prescriptions of a visit are numbered from 1 in the order they are saved. The totals are
    // the sums of their lines: 1.8 + 2 + 0.48 = 4.28 here, 16 + 28 = 44 for the second.
    EXPECT_EQ(masters[0].mid(1), (QStringList{"1", "4.28"}));
    EXPECT_EQ(masters[1].mid(1), (QStringList{"2", "44"}));
    // Herbal and patent medicines share class B and pharmacy 0202, where the western lines have A
    // and 0201.
    const QString b = QStringLiteral("B"), chinese = QStringLiteral("0202"), once = QStringLiteral("一日一次"), oral = QStringLiteral("口服");
    EXPECT_EQ(prescriptionLines(d, masters[0][0]), (QList<QStringList>{
                                                       {QStringLiteral("黄芪"), "1", once, oral, "1", "15", "1.8", b, chinese},
                                                       {QStringLiteral("当归"), "1", once, oral, "1", "10", "2", b, chinese},
                                                       {QStringLiteral("甘草"), "1", once, oral, "1", "6", "0.48", b, chinese},
                                                   }));
    // packages typed, stored in smallest units
    EXPECT_EQ(prescriptionLines(d, masters[1][0]), (QList<QStringList>{
                                                       {QStringLiteral("板蓝根颗粒"), "1", once, oral, "1", "20", "16", b, chinese},
                                                       {QStringLiteral("感冒清热颗粒"), "1", once, oral, "1", "20", "28", b, chinese},
                                                   }));
}

// The first half of a road that ends in another process. The prescription is written here although
// this half does not check it: the second half reuses it from the history and expects its three
// drugs.
TEST_F(DoctorsDay, EndingAndRestart)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(writePrescription(d, QStringLiteral("西药"), kWesternDrugs));
    ASSERT_TRUE(endVisit(d));
    // Ending sets status 5, which the department's list does not take; the second half relies on
    // this when it expects the visit only among the doctor's own patients.
    EXPECT_EQ(d.query(QStringLiteral("select regist_status from outpadm.dbo.clinic_master where regist_no = '%1'").arg(registNo)).toInt(), 5);
    EXPECT_EQ(d.shownText(QStringLiteral("lblVisitNo")), QString());
    EXPECT_EQ(d.shownText(QStringLiteral("TxtCardNo")), QString());

    // the program ended through 系统 → 退出 and started again as a new process on the same data
    // (doctorsday_restart_test.cpp)
    QString output;
    // The test is found by this name and gets the registration number as its first argument,
    // because nothing in memory reaches the new process. Its output is shown on failure, as the
    // failed checks of the other process are reported only there.
    EXPECT_TRUE(restartInNewProcess(d, QStringLiteral("ChildEntry.DayAfterEndingAndRestart"), {registNo}, &output))
        << output.toStdString();
}

// The three orders are saved in a fixed sequence, treatment, examination, laboratory, and the
// checks address them by that position. Changing the sequence means changing the indexes below.
TEST_F(DoctorsDay, TreatmentAndRequests)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(addTreatment(d, QStringLiteral("JMSY")));
    ASSERT_TRUE(requestExamination(d, QStringLiteral("放射"), QStringLiteral("胸部"), d.home() + QStringLiteral("/exam.pdf")));
    ASSERT_TRUE(requestLaboratory(d, QStringLiteral("血液"), d.home() + QStringLiteral("/lab.pdf")));

    // three orders of the visit, in the order saved: the treatment (visit number 0), the
    // examination and the laboratory request with their request numbers
    const QList<QStringList> orders = d.rows(QStringLiteral(
        "select presc_no, visit_no, total_costs, coalesce(exam_no, ''), coalesce(exam_bb, '') from outpdoctor.dbo.presc_master "
        "where regist_no = '%1' order by cast(presc_no as integer)").arg(registNo));
    // The query casts the prescription number to an integer because text would put 10 before 9.
    // Three rows are required before they are read by index.
    ASSERT_EQ(orders.size(), 3);
    EXPECT_EQ(orders[0].mid(1), (QStringList{"0", "8", QString(), QString()}));
    EXPECT_EQ(d.rows(QStringLiteral("select item_name, item_class, amount, costs from outpdoctor.dbo.presc_detail where presc_no = '%1'").arg(orders[0][0])),
              (QList<QStringList>{{QStringLiteral("静脉输液"), "E", "1", "8"}}));
    // The request number is assigned by the program, so it stands for itself in the expected row.
    // The next line checks the one thing known about it, the leading J of an examination; a
    // laboratory request begins with H.
    EXPECT_EQ(orders[1].mid(1), (QStringList{"0", "60", orders[1][3], QStringLiteral("胸部")}));
    EXPECT_TRUE(orders[1][3].startsWith(u'J')) << orders[1][3].toStdString();
    EXPECT_EQ(orders[2].mid(1), (QStringList{"0", "65", orders[2][3], QStringLiteral("血液")}));
    EXPECT_TRUE(orders[2][3].startsWith(u'H')) << orders[2][3].toStdString();

    // their printed forms
    const QString exam = Driver::pdfText(d.home() + QStringLiteral("/exam.pdf"));
    for (const QString& part : {QStringLiteral("放射检查申请单"), QStringLiteral("姓名:王小明"), QStringLiteral("【检查部位】胸部"),
                                QStringLiteral("胸片检查"), QStringLiteral("金额:60元"), QStringLiteral("医生签名:张三")})
        EXPECT_TRUE(exam.contains(part)) << part.toStdString() << " in\n" << exam.toStdString();
    const QString lab = Driver::pdfText(d.home() + QStringLiteral("/lab.pdf"));
    for (const QString& part : {QStringLiteral("姓名:王小明"), QStringLiteral("血常规检查"), QStringLiteral("肝功能检查"), QStringLiteral("金额:65元")})
        EXPECT_TRUE(lab.contains(part)) << part.toStdString() << " in\n" << lab.toStdString();
}

// Two child processes of this same test program run WesternPrescription against the parent's data
// folder. The parent only starts them, reads their results and looks at the shared data when both
// have ended.
TEST_F(DoctorsDay, TwoDoctorsAtOnce)
{
    // The test sets this variable for its children, so a process that has it was started to play a
    // single doctor and must not start further ones.
    if (qEnvironmentVariableIsSet("FENNROW_DAY_DATA"))
        GTEST_SKIP() << "a run of one doctor";
    // two doctors of two departments, each on a patient of their own, write their
    // prescriptions on one data folder at the same time, each in a program of its own
    struct Doctor {
        const char* login;
        const char* patient;
    } doctors[] = {{"zhangs", "王小明"}, {"lis", "郭霞"}};
    // QProcess cannot be copied, so the vector holds pointers. If an assertion ends the test
    // early, destroying them also kills a child still running.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const Doctor& doc : doctors) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FENNROW_DAY_DATA"), d.dataFolder());
        env.insert(QStringLiteral("FENNROW_DAY_LOGIN"), QString::fromLatin1(doc.login));
        env.insert(QStringLiteral("FENNROW_DAY_PATIENT"), QString::fromUtf8(doc.patient));
        // The children run without a display. The folder for pictures is taken out of their
        // environment below, since they would otherwise inherit the parent's setting.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("FENNROW_DAY_SHOTS"));
        p->setProcessEnvironment(env);
        // Error output joins the normal output, so one read further down gets all a child has to
        // say.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DoctorsDay.WesternPrescription")});
        runs.push_back(std::move(p));
    }
    // A loop of its own, entered when both children are already running; waiting inside the first
    // loop would run the doctors one after the other. Each wait allows three minutes.
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(doctors[i].login);
        ASSERT_TRUE(runs[i]->waitForFinished(180000));
        const QString out = QString::fromUtf8(runs[i]->readAll());
        // A crash is told apart from a failed check: the exit code below means something only
        // after a normal exit.
        EXPECT_EQ(runs[i]->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(runs[i]->exitCode(), 0) << out.toStdString();
        // An exit code of 0 is not enough, as a skipped test or a filter that matches nothing ends
        // with 0 too. This line of the output shows that one test ran and passed.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
    // two prescriptions with numbers of their own (names in pinyin order: guo before wang)
    EXPECT_EQ(d.rows(QStringLiteral("select name, operator from outpdoctor.dbo.presc_master order by name")),
              (QList<QStringList>{{QStringLiteral("郭霞"), QStringLiteral("李四")}, {QStringLiteral("王小明"), QStringLiteral("张三")}}));
}
