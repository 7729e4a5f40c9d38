/*
 * Checks the examination, laboratory and prescription reports, which read a stored request by its
 * number and lay it out on paper of the configured size. One fixture seeds a request and a
 * prescription, and the tests inspect the captured pages, the margins that follow from the paper
 * settings and the text of the PDFs. Two tests look at the connection the reports read through,
 * with and without a server in the data source. Another goes the user's way, from the paper
 * dialog's button to the print on an already open screen. Positions are in twips, 1440 to the
 * inch, while settings are in millimetres.
 */
#include "cfprinting_fixture.h"

#include "platform/data/connection.h"
#include "platform/settings/appsettings.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/shell/frmprintset.h"

#include <QFile>
#include <QPointer>

using namespace printtest;

namespace {

// Gives request forms paper wider than high and stores one examination request, JC0001, and one
// prescription, CF0001. Tests that need other paper change the global settings themselves before
// printing.
class DataReports : public PrintTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the lines below change settings and add to databases
        // on top of it.
        PrintTest::SetUp();
        using namespace glbPublic;
        // Settings are text in millimetres. The halves in the margins are chosen to show which way
        // they are rounded.
        gReqPaperHeight = QStringLiteral("149");
        gReqPaperWidth = QStringLiteral("210");
        gReqPaperLeft = QStringLiteral("11.5");
        gReqPaperRight = QStringLiteral("0");
        gReqPaperTop = QStringLiteral("10.5");
        gReqPaperBottom = QStringLiteral("12.5");
        glbPublic::LoadDeptCache();
        // JC0001 has three lines but two distinct items, so grouping is visible: three rows in the
        // table, two details on paper. CF0001 has one drug with 24 units in packs of 12 and one
        // with a pack size of 0, which cannot be divided by. The blanks around patient name and
        // number must be gone in print.
        run(QStringLiteral("outpdoctor"),
            QStringLiteral(
                "insert into presc_master (Presc_No, Patient_Id, name, sex, age, charge_type, unit_in_contract, "
                "visit_date, operator, Diag, Visit_no) values "
                "('JC0001', 'P100 ', ' 王小明', '男', '35岁', '自费', '一连', '2015-03-07 09:30:00', '李医生', '头痛', '0');"
                "insert into presc_detail (Presc_no, Presc_sno, item_class, item_name, tym, performed_by, amount, "
                "package_spec, package, package_unit, dosage, units, Frequency, Usage, presctype) values "
                "('JC0001', 1, 'D', '头颅CT', '头颅CT', '0102', 1, '1', '次', '次', '1', '次', 'st', '', 1),"
                "('JC0001', 2, 'D', '头颅CT', '头颅CT', '0102', 1, '1', '次', '次', '1', '次', 'st', '', 1),"
                "('JC0001', 3, 'D', '胸片', '胸片', '0102', 1, '1', '次', '次', '1', '次', 'st', '', 1),"
                "('CF0001', 1, 'A', '阿莫西林', '阿莫西林', '0201', 24, '12', '0.25g*12', '盒', '0.5', 'g', 'tid', '口服', 1),"
                "('CF0001', 2, 'A', '维生素C', '维生素C', '0201', 5, '0', '0.1g', '瓶', '0.1', 'g', 'tid', '口服', 1);"
                "insert into presc_master (Presc_No, Patient_Id, name, visit_date, Diag, Visit_no, unit_in_contract) "
                "values ('CF0001', 'P100', '王小明', '2015-03-07', '感冒', '1', '一连');"));
    }
    const Item* box(const Shown& s, const QString& text) const { return s.text(text); }
};

}  // namespace

// Prints the request once and reads the page from top to bottom: size, margins, heading, patient
// data and finally the grouped items.
TEST_F(DataReports, ExaminationReport)
{
    capture();
    part->printExam(QStringLiteral("JC0001"), QStringLiteral("CT"), QStringLiteral("头痛三天"), QString());
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    const Shown& s = shown[0];
    EXPECT_EQ(s.className, u"platform::printing::ReportWindow");
    EXPECT_EQ(s.caption, u"检查申请单");
    // 210 mm * 1440 / 25.4 = 11905.5 twips and 149 mm gives 8447.2; the tolerance of 1 absorbs the
    // rounding.
    EXPECT_NEAR(s.pageWidth, 11906, 1);  // 210 x 149 mm, wider than high
    EXPECT_NEAR(s.pageHeight, 8447, 1);
    // Margins: 11.5 -> 12 mm -> 680 left, 10.5 -> 10 mm -> 567 top.
    const Item* hospital = s.text(QStringLiteral("示范医院"));
    ASSERT_NE(hospital, nullptr);
    EXPECT_EQ(hospital->font.size, 14.25);
    EXPECT_TRUE(hospital->font.bold);
    // Halves go to the even neighbour, which is why 11.5 rises and 10.5 falls. Then 12 * 1440 /
    // 25.4 = 680 and 10 * 1440 / 25.4 = 567.
    EXPECT_GE(hospital->rect.left(), 680);
    EXPECT_GE(hospital->rect.top(), 567);
    // The heading has to fit a band 300 high under the top margin; the extra 0.5 allows for
    // fractions in the measured text height.
    EXPECT_LE(hospital->rect.bottom(), 567 + 300 + 0.5);
    EXPECT_NE(s.text(QStringLiteral("CT申请单")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("王小明")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("P100")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("头痛三天")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("头痛")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("李医生")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("内科")), nullptr);  // the user's department
    EXPECT_NE(s.text(QStringLiteral("2015年03月07日")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("检查项目：")), nullptr);
    // One detail per distinct item, 570 apart.
    const Item* ct = s.text(QStringLiteral("头颅CT"));
    const Item* chest = s.text(QStringLiteral("胸片"));
    ASSERT_TRUE(ct && chest);
    EXPECT_EQ(s.texts(QStringLiteral("头颅CT")).size(), 1u);
    // Absolute distance, because the order of the two grouped items is not part of what is
    // checked.
    EXPECT_EQ(std::abs(chest->rect.top() - ct->rect.top()), 570);
    // Details start below a page header 2307 high, so not above 567 + 2307 = 2874.
    EXPECT_GE(ct->rect.top(), 567 + 2307);
}

// Covers a complete laboratory report, one for a number without a request, and one stopped by a
// bad setting.
TEST_F(DataReports, LaboratoryReportAndMissingRequest)
{
    capture();
    part->PrintLab(QStringLiteral("JC0001"), QStringLiteral("CT"), QStringLiteral("静脉血"));
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    EXPECT_EQ(shown[0].caption, u"检验申请单");
    EXPECT_NE(shown[0].text(QStringLiteral("CT检验申请单")), nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("静脉血")), nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("外科")), nullptr);  // the performing department
    EXPECT_NE(shown[0].text(QStringLiteral("标本：")), nullptr);

    // No master row: the designed texts only; a quote in the number changes nothing.
    capture();
    part->PrintLab(QStringLiteral("JC0001' or '1'='1"), QStringLiteral("CT"), QStringLiteral("静脉血"));
    // The second report is still shown although it found no data: a missing request is no error
    // here. The first capture stays in the list, hence two.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].text(QStringLiteral("检验申请单")), nullptr);
    EXPECT_EQ(shown[1].text(QStringLiteral("王小明")), nullptr);
    EXPECT_EQ(shown[1].text(QStringLiteral("头颅CT")), nullptr);

    // A paper setting that is no number: reported, no report.
    glbPublic::gReqPaperTop = QStringLiteral("x");
    // Clears what the two good reports recorded, so that the one message counted below belongs to
    // the failed print.
    session.clearRecords();
    part->PrintLab(QStringLiteral("JC0001"), QStringLiteral("CT"), QStringLiteral("静脉血"));
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_EQ(session.messages().size(), 1);
}

// Prints the two-drug prescription on its own smaller paper and follows the details, the footer
// captions and the pack arithmetic.
TEST_F(DataReports, PrescriptionReport)
{
    glbPublic::gPrescPaperBottom = QStringLiteral("10");  // room for the details between the margins
    capture();
    part->PrintPrescriptionReport(QStringLiteral("CF0001"));
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    const Shown& s = shown[0];
    EXPECT_EQ(s.caption, u"处方打印");
    // The prescription paper is 130 by 184 mm, which gives 7370 and 10431 twips.
    EXPECT_NEAR(s.pageWidth, 7370, 1);
    EXPECT_NEAR(s.pageHeight, 10431, 1);
    EXPECT_NE(s.text(QStringLiteral("普通")), nullptr);  // the type mark
    EXPECT_NE(s.text(QStringLiteral("CF0001")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("一连")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("2015年03月07日")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("军医")), nullptr);
    EXPECT_NE(s.text(QStringLiteral("金额：")), nullptr);
    const Item* first = s.text(QStringLiteral("阿莫西林"));
    const Item* second = s.text(QStringLiteral("维生素C"));
    ASSERT_TRUE(first && second);
    // Signed on purpose, unlike the examination test: the drugs must appear in their stored order,
    // one detail height of 798 apart.
    EXPECT_EQ(second->rect.top() - first->rect.top(), 798);
    EXPECT_GE(first->rect.top(), 850 + 2940);  // top margin 15 mm
    EXPECT_NE(s.text(QStringLiteral("2")), nullptr);  // 24 / 12
    EXPECT_EQ(s.texts(QStringLiteral("用法：")).size(), 2u);
    // the pharmacy's captions of the footer's second row, each clear of the next
    std::vector<const Item*> row;
    for (const char16_t* caption : {u"审核：", u"调配：", u"核对："}) {
        row.push_back(s.text(QString::fromUtf16(caption)));
        ASSERT_NE(row.back(), nullptr);
    }
    for (std::size_t i = 1; i < row.size(); ++i) {
        // Captions of one row may differ by 15 twips, a single pixel at 96 dpi.
        EXPECT_NEAR(row[i]->rect.top(), row[0]->rect.top(), 15);
        // Each caption must begin at or after the right edge of the one before it, otherwise the
        // texts would print over each other.
        EXPECT_GE(row[i]->rect.left(), row[i - 1]->rect.right()) << row[i]->text.toStdString();
    }
    // A package size of 0 leaves the quantity empty instead of failing the report.
    EXPECT_TRUE(session.messages().isEmpty());
}

// Saves a login, looks for it in the raw settings file, and then opens the report connection. The
// user name may be readable there, the password must not appear as plain bytes.
TEST_F(DataReports, ReportLoginIsSealed)
{
    ASSERT_TRUE(Consultation::SaveReportLogin(QStringLiteral("rpt"), QStringLiteral("s3cret-Pw")));
    QFile settings(platform::settings::settingsFilePath(QString::fromUtf16(glbPublic::SettingsApp)));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray content = settings.readAll();
    EXPECT_TRUE(content.contains("rpt"));
    EXPECT_FALSE(content.contains("s3cret-Pw"));
    // Without the server of the data source the workstation's own connection serves.
    auto c = Consultation::OpenReportConnection();
    ASSERT_TRUE(c && c->isOpen());
    // The road tells which way the connection was made; here it is the embedded one although a
    // report login is stored.
    EXPECT_EQ(c->road(), platform::data::Road::Embedded);
    capture();
    // A print on top shows that the connection also finds the report's data, not just that it
    // opens.
    part->PrintPrescriptionReport(QStringLiteral("CF0001"));
    EXPECT_EQ(shown.size(), 1u);
}

// Writes a driver list and a data source file, opens the report connection through them, and then
// checks the same request once by query and once by print.
TEST_F(DataReports, ReportConnectionThroughTheDataSource)
{
    // The workstation's data source "mssql" with a server: the report login opens it.
    const QString dir = platform::testing::homeDir() + QStringLiteral("/odbc");
    // The assertion returns from this lambda alone, which is allowed because it returns nothing.
    // The file is closed when f goes out of scope, so the text is on disk before the connection
    // looks for it.
    auto write = [&dir](const char* name, const QString& text) {
        QFile f(dir + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    };
    // The driver path points to nothing, so the connection has to open without loading a library
    // from there.
    write("odbcinst.ini", QStringLiteral("[Fennrow Embedded]\nDescription=The data folder\nDriver=/nonexistent\n"));
    // The database entry is the fixture's own folder, so the source leads to the rows seeded in
    // SetUp.
    write("odbc.ini", QStringLiteral("[ODBC Data Sources]\nmssql=Fennrow Embedded\n\n"
                                     "[mssql]\nDriver=Fennrow Embedded\nDatabase=%1\nServer=dbhost\n")
                          .arg(folder));
    // The variable applies to the whole process, so it is removed again at the end to keep it from
    // the tests that follow.
    qputenv("ODBCINSTINI", "odbcinst.ini");
    ASSERT_TRUE(Consultation::SaveReportLogin(QStringLiteral("rpt"), QStringLiteral("pw")));
    auto c = Consultation::OpenReportConnection();
    ASSERT_TRUE(c && c->isOpen());
    auto rs = Consultation::ExecuteCommand(
        *c, QStringLiteral("select count(*) n from outpdoctor..presc_detail where presc_no=?"), {QStringLiteral("JC0001")});
    ASSERT_TRUE(rs->isOpen());
    // The raw line count, with the repeated item included; the report prints two details from the
    // same three lines.
    EXPECT_EQ(rs->value(0).toInt(), 3);
    capture();
    part->printExam(QStringLiteral("JC0001"), QStringLiteral("CT"), QString(), QString());
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    EXPECT_NE(shown[0].text(QStringLiteral("胸片")), nullptr);
    qunsetenv("ODBCINSTINI");
}

// Runs the dialog as the user does, with the consultation screen open beside it, instead of
// calling the part directly.
TEST_F(DataReports, PaperDialogPrintsOnTheSharedScreen)
{
    // Registration has to precede Forms::open, which looks the screen up by its name.
    Consultation::RegisterForms();
    Consultation::InstallPrintPart();
    QPointer<QWidget> screen = Forms::open(QStringLiteral("frmCF"),
                                           {Forms::Instance::Shared, Forms::Placement::Separate, Forms::Showing::Modeless},
                                           nullptr);
    // Empties the shared list as soon as the screen is built, so that it does not reach later
    // tests. It stands before the assertion because a failed one leaves the function at once.
    Consultation::tabFactories() = {};
    ASSERT_TRUE(screen);
    capture();
    FrmPrintSet dialog;
    // Type 1 leads to the laboratory report, as the caption below confirms; PrintTitle goes in
    // front of that caption and strZz is the specimen.
    dialog.printType = 1;
    dialog.prescNo = QStringLiteral("JC0001");
    dialog.PrintTitle = QStringLiteral("CT");
    dialog.strZz = QStringLiteral("静脉血");
    dialog.show();
    dialog.OKButton->click();
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    EXPECT_EQ(shown[0].caption, u"检验申请单");
    EXPECT_NE(shown[0].text(QStringLiteral("CT检验申请单")), nullptr);
    // The guarded pointer turns null if the screen has already gone, and deleting null does
    // nothing.
    delete screen.data();
}

// The prescription paper's bottom setting names where the body ends, measured from the top:
// at the defaults (126 of 184 mm) the report puts its details on one page above the footer,
// and the setting keeps its stored value.
TEST_F(DataReports, PrescriptionReportReadsTheBottomSettingFromTheTop)
{
    // All four values are twips. A setting between top margin and page height is a position and
    // becomes the rest of the page: 10431 - 7144 = 3287. One above the top margin, such as 567
    // under 850, stays a plain bottom margin. At or beyond the page end the result is 0, never
    // negative: 12000 gives 0, not -1569.
    struct Case {
        double page, setting, top, margin;
    } cases[] = {{10431, 7144, 850, 3287}, {11906, 7143, 850, 4763}, {10431, 567, 850, 567},
                 {10431, 10431, 850, 0},   {10431, 12000, 850, 0},   {10431, 0, 850, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Consultation::PrescBottomMargin(c.page, c.setting, c.top), c.margin) << c.setting;

    // The rest of the test depends on the default of 126 mm, about 7143 twips, so a changed
    // default should stop it here.
    ASSERT_EQ(glbPublic::gPrescPaperBottom, u"126");
    QTemporaryDir dir;
    capture(1, dir.path());
    part->PrintPrescriptionReport(QStringLiteral("CF0001"));
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    const Shown& s = shown[0];
    EXPECT_EQ(s.pages, 1);
    const Item* first = s.text(QStringLiteral("阿莫西林"));
    const Item* second = s.text(QStringLiteral("维生素C"));
    const Item* footer = s.text(QStringLiteral("军医"));
    ASSERT_TRUE(first && second && footer);
    EXPECT_EQ(first->page, 1);
    EXPECT_EQ(second->page, 1);
    EXPECT_GE(first->rect.top(), 850 + 2940);
    EXPECT_LE(footer->rect.bottom(), 7144);  // the footer ends where the body ends
    // The footer may reach at most 75 twips into the second detail, whose height is 798.
    EXPECT_GE(footer->rect.top(), second->rect.top() + 798 - 75);
    EXPECT_EQ(glbPublic::gPrescPaperBottom, u"126");
    EXPECT_EQ(platform::printing::pdftest::notExtractedAsPrinted(s.items, s.pages, s.pdf), "");
}

// The examination and laboratory reports give back every printed character from their PDFs.
TEST_F(DataReports, RequestReportsExtractAsPrinted)
{
    // Declared first so that the folder is still there when the PDFs are read back at the end.
    QTemporaryDir dir;
    capture(2, dir.path());
    part->printExam(QStringLiteral("JC0001"), QStringLiteral("CT"), QStringLiteral("头痛三天"), QString());
    part->PrintLab(QStringLiteral("JC0001"), QStringLiteral("CT"), QStringLiteral("静脉血"));
    ASSERT_EQ(shown.size(), 2u) << messages().join(u'|').toStdString();
    for (const Shown& s : shown)
        EXPECT_EQ(platform::printing::pdftest::notExtractedAsPrinted(s.items, s.pages, s.pdf), "") << s.caption.toStdString();
}
