// The desk registration form offscreen on a real data folder: clinic C01 with two priced fee
// items (3.00 + 2.50), the charge-type and occupation dictionaries, patients with card accounts.
#include "workstation/data/tests/registrationfixture.h"
#include "workstation/registration/frmregister.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/seams/seams.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace regtest;
namespace seams = platform::seams;

// Drives the desk registration form through its named child widgets and checks what it shows, what
// it reports and what it writes. SetUp puts the dictionaries, prices and clinic fees in the
// tables, person() adds a patient, and open() then shows a form that reads them. The look-up
// helpers imitate a user at the card or id box, and the tests read the widgets, the messages
// recorded by the session and the rows in outpadm. Rows a test wants at load time must be in place
// before open().
class DeskTest : public RegistrationTest {
protected:
    void SetUp() override
    {
        RegistrationTest::SetUp();
        // Set after the base SetUp and put back to 0 in TearDown: the mode is a global of the
        // whole process, so a value left behind would reach the next test.
        glbPublic::gOneCardMode = 3;
        glbPublic::gVisitCardType = 0;
        // The blank after 工人 is deliberate: the load test expects the list entry without it.
        run(QStringLiteral("hiscomm"),
            QStringLiteral("insert into charge_type_dict (serial_no, charge_type_code, charge_type_name) values "
                           "(1, '1', '自费'), (2, '2', '医保');"
                           "insert into Occupation_Dict (serial_no, Occupation_code, Occupation_name) values "
                           "(1, '01', '工人 '), (2, '02', '农民');"
                           "insert into price_list (item_class, item_code, item_name, item_spec, price, "
                           "class_on_reckoning) values ('Z', '110100001A', '挂号费', '/', 3, 'H01'), "
                           "('Z', '110200001', '诊查费', '/', 2.5, 'H02');"));
        // The two fee rows match the price rows by class and code, which gives 3 + 2.5 = 5.50. The
        // cost label and the balance limits in the tests below rest on this total.
        run(QStringLiteral("outpadm"),
            QStringLiteral("insert into Outp_Adm_Charge_Dict (CLinic_id, Charge_Item, Sub_No, Item_Class, "
                           "Item_Code, Item_Name, Item_Spec) values ('C01', 'H01', 1, 'Z', '110100001A', '挂号费', "
                           "'/'), ('C01', 'H02', 2, 'Z', '110200001', '诊查费', '/');"));
    }
    void TearDown() override
    {
        glbPublic::gOneCardMode = 0;
        RegistrationTest::TearDown();
    }

    // A patient with sex, birth date and charge type on top of the card-program row.
    void person(const QString& no, const QString& card, const QString& usable, const QString& birthday,
                const QString& name = QStringLiteral("张三"), const QString& sex = QStringLiteral("男"))
    {
        // The row has to exist first, because the update below only fills in columns of the row
        // with this number.
        patient(no, card, usable, QStringLiteral("正常"), name);
        // The unit is stored with blanks on both sides so that a look-up can show they are
        // trimmed. An empty birthday becomes a bare null, any other is put in quotes. The number
        // goes in unquoted, so it must be numeric.
        run(QStringLiteral("outpadm"),
            QStringLiteral("update outp_patient_master set sex = '%1', charge_type = '自费', unit = ' 某厂 ', "
                           "birthday = %2 where personno = %3;")
                .arg(sex, birthday.isEmpty() ? QStringLiteral("null") : u'\'' + birthday + u'\'', no));
    }

    // Returns a form that is shown and active. The wait matters because the tests move the
    // keyboard focus and compare QApplication::focusWidget(), which needs an active window. The
    // caller owns the form, so it is destroyed at the end of the test or of the loop pass.
    std::unique_ptr<FrmRegister> open()
    {
        auto f = std::make_unique<FrmRegister>();
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    template <class W>
    static W* child(QWidget* f, const char* name)
    {
        auto* w = f->findChild<W*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. A
        // wrong name is reported with its text and null is returned.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QLineEdit* box(QWidget* f, const char* name) { return child<QLineEdit>(f, name); }
    static void click(QWidget* f, const char* name) { child<QPushButton>(f, name)->click(); }

    // Types a card number and presses Enter.
    static void cardLookUp(QWidget* f, const QString& card)
    {
        // setText only fills the box; the Return key afterwards is what asks for the look-up.
        auto* c = box(f, "txtHCardNo");
        c->setFocus();
        c->setText(card);
        QTest::keyClick(c, Qt::Key_Return);
    }
    // Types a patient id and leaves the box.
    static void idLookUp(QWidget* f, const QString& id)
    {
        // The box must hold the focus first: moving it on to txtName is what makes the form notice
        // that the id box was left.
        auto* b = box(f, "txtPatientID");
        b->setFocus();
        b->setText(id);
        box(f, "txtName")->setFocus();
    }
    static QString yearsAgo(int years)
    {
        // Counted from today, so the expected ages hold on whatever day the tests run. A negative
        // count gives a birth date in the future.
        return QDate::currentDate().addYears(-years).toString(QStringLiteral("yyyy-MM-dd"));
    }
};

TEST_F(DeskTest, LoadsListsFeesAndOrdinaryDisplay)
{
    auto f = open();
    EXPECT_TRUE(session.messages().isEmpty());
    auto* grid = child<platform::desktop::Grid>(f.get(), "vsFFeeDisp");
    // One heading row plus the two fees. ASSERT, because the next checks read row 1.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->cols(), 10);
    EXPECT_EQ(QStringList({grid->textMatrix(1, 1), grid->textMatrix(1, 2), grid->textMatrix(1, 3),
                           grid->textMatrix(1, 4), grid->textMatrix(1, 5), grid->textMatrix(1, 6)}),
              QStringList({"Z", "挂号费", "110100001A", "/", "3", "H01"}));
    EXPECT_EQ(child<QLabel>(f.get(), "labCost")->text(), QStringLiteral("门诊诊查费：5.50元"));
    EXPECT_EQ(child<QRadioButton>(f.get(), "optPTH")->text(), QStringLiteral("普通号"));
    EXPECT_TRUE(child<QRadioButton>(f.get(), "optPTH")->isChecked());
    auto* sex = child<QComboBox>(f.get(), "CmbSex");
    // Three sexes are listed, but none is chosen until a patient is looked up or the user picks
    // one.
    EXPECT_EQ(sex->count(), 3);
    EXPECT_EQ(sex->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(f.get(), "cboOccupation")->itemText(0), QStringLiteral("工人"));
    const QString shot = qEnvironmentVariable("FRMREGISTER_SHOT");
    // Optional picture of the filled form: the variable holds the file to save to, and without it
    // this block is skipped.
    if (!shot.isEmpty()) {
        person("7", "C7", "20", "1980-03-04");
        cardLookUp(f.get(), "C7");
        f->grab().save(shot);
    }
}

TEST_F(DeskTest, FreeDisplayWithoutClinicFees)
{
    // Removed before the form opens, as the fees are read on loading. Only the heading row is then
    // left in the grid, and the form switches from the ordinary to the free choice.
    run("outpadm", "delete from Outp_Adm_Charge_Dict;");
    auto f = open();
    ASSERT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("该号类的的费用项目未设置!")});
    EXPECT_EQ(child<platform::desktop::Grid>(f.get(), "vsFFeeDisp")->rows(), 1);
    EXPECT_TRUE(child<QRadioButton>(f.get(), "optMFH")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(f.get(), "optPTH")->isHidden());
}

TEST_F(DeskTest, CardLookUpTakesLowestPersonNoAndKeepsTypedCard)
{
    // Both patients share card C1, and number 12 is stored first. Taking the first stored row
    // would show 李四, so finding 王五 proves that the lowest number wins.
    person("12", "C1", "8.5", "1990-06-01", "李四");
    person("11", "C1", "20", "1990-06-01", "王五");
    auto f = open();
    cardLookUp(f.get(), "C1");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(box(f.get(), "txtName")->text(), QStringLiteral("王五"));
    EXPECT_EQ(box(f.get(), "txtPatientID")->text(), "11");
    EXPECT_EQ(box(f.get(), "txtZHYE")->text(), "20.00");
    EXPECT_EQ(box(f.get(), "txtUnitName")->text(), QStringLiteral("某厂"));
    EXPECT_EQ(child<QComboBox>(f.get(), "CmbChargeType")->currentText(), QStringLiteral("自费"));
    // The age is the plain difference of calendar years, whether or not the birthday has passed
    // this year. The box shows it with 岁, while its Tag keeps the bare number.
    const int years = QDate::currentDate().year() - 1990;
    EXPECT_EQ(box(f.get(), "txtAge")->text(), QString::number(years) + QStringLiteral("岁"));
    EXPECT_EQ(box(f.get(), "txtAge")->property("Tag").toString(), QString::number(years));
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(f.get(), "CmdRegister"));
}

TEST_F(DeskTest, PatientIdLookUpFillsTheCard)
{
    person("21", "K21", "5", "");
    auto f = open();
    idLookUp(f.get(), "21");
    EXPECT_EQ(box(f.get(), "txtName")->text(), QStringLiteral("张三"));
    EXPECT_EQ(box(f.get(), "txtHCardNo")->text(), "K21");
    EXPECT_EQ(box(f.get(), "txtAge")->text(), "");  // no birth date: no age
    // An unknown id empties the name left by the previous patient and does so without a message.
    idLookUp(f.get(), "99");
    EXPECT_EQ(box(f.get(), "txtName")->text(), "");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DeskTest, TypedTextIsSearchedVerbatim)
{
    person("31", "OK1", "5", "", "O'Brien");
    auto f = open();
    // Quotes in the typed text must count as ordinary characters. Read as part of the query, the
    // first text would match every patient and the second would break the statement; here both
    // simply find nobody.
    for (const QString& typed : {QStringLiteral("x' or '1'='1"), QStringLiteral("病'人")}) {
        cardLookUp(f.get(), typed);
        EXPECT_EQ(box(f.get(), "txtName")->text(), "") << typed.toStdString();
    }
    cardLookUp(f.get(), "OK1");
    EXPECT_EQ(box(f.get(), "txtName")->text(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DeskTest, BirthDateWarningAndUnlistedValues)
{
    // The birth date warning starts above 100 years (101 warns, 100 does not) and also covers
    // dates in the future (-1). The last case has a sex that is not in the list, which gives a
    // different message.
    struct Case {
        int years;
        QString sex;
        bool warns;
        bool fails;
    } cases[] = {{101, "男", true, false}, {100, "女", false, false}, {-1, "男", true, false},
                 {40, "其他", false, false}, {40, "未知", false, true}};
    int n = 0;
    for (const Case& c : cases) {
        // A new number per pass, 41 to 45, because the patients of earlier passes stay in the
        // table.
        const QString no = QString::number(40 + ++n);
        person(no, "W" + no, "1", yearsAgo(c.years), "甲", c.sex);
        auto f = open();
        session.clearRecords();
        cardLookUp(f.get(), "W" + no);
        const QStringList texts = coretest::messageTexts(session);
        EXPECT_EQ(texts.contains(QStringLiteral("请确认病人的出生日期是否输入错误")), c.warns) << c.years;
        // The total is checked too, so an extra message of another kind would fail the test. The
        // name is filled in every case, even when the sex can't be set.
        EXPECT_EQ(texts.size(), int(c.warns) + int(c.fails)) << c.sex.toStdString();
        EXPECT_EQ(box(f.get(), "txtName")->text(), QStringLiteral("甲"));
        if (!c.fails) {
            EXPECT_EQ(box(f.get(), "txtAge")->property("Tag").toString(), QString::number(c.years));
        }
    }
}

TEST_F(DeskTest, ClearScreenKeepsIdAndBalance)
{
    person("51", "C51", "12", "1990-01-01");
    auto f = open();
    cardLookUp(f.get(), "C51");
    // Clearing empties the card and the name but leaves the id and the balance, and puts the focus
    // back in the card box for the next patient.
    click(f.get(), "cmdClear");
    EXPECT_EQ(box(f.get(), "txtHCardNo")->text(), "");
    EXPECT_EQ(box(f.get(), "txtName")->text(), "");
    EXPECT_EQ(box(f.get(), "txtPatientID")->text(), "51");
    EXPECT_EQ(box(f.get(), "txtZHYE")->text(), "12.00");
    EXPECT_EQ(QApplication::focusWidget(), box(f.get(), "txtHCardNo"));
}

// Enter in the card box looks the patient up only when the number changed: an unchanged
// one keeps what was edited in the patient's fields.
TEST_F(DeskTest, EnterOnAnUnchangedCardKeepsTheEdits)
{
    person("55", "C55", "12", "1990-01-01", "甲");
    person("56", "C56", "12", "1990-01-01", "乙");
    auto f = open();
    cardLookUp(f.get(), "C55");
    ASSERT_EQ(box(f.get(), "txtName")->text(), QStringLiteral("甲"));
    struct Case {
        QString typed;
        QString name;
    } cases[] = {{"C55", QStringLiteral("甲改")}, {"C56", QStringLiteral("乙")}};
    // Both passes start with C55 looked up and its name edited. Entering C55 again keeps 甲改, while
    // C56 is a new number and replaces it with 乙.
    for (const Case& c : cases) {
        box(f.get(), "txtName")->setText(QStringLiteral("甲改"));
        cardLookUp(f.get(), c.typed);
        EXPECT_EQ(box(f.get(), "txtName")->text(), c.name) << c.typed.toStdString();
    }
}

// Opened over the main window, the form is centred on it, not put in the screen's corner.
// The desk is a fixed dialog at the screen's top left corner, wherever its window stands.
TEST_F(DeskTest, OpensAtTheScreensTopLeftCorner)
{
    QWidget main;
    // Placed away from the corner, so a position taken from the parent window would differ from
    // (0, 0).
    main.setGeometry(10, 5, 780, 590);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    FrmRegister f(&main);
    // Starts at a value the check rejects, so the test also fails if the dialog is never shown.
    QPoint corner(-1, -1);
    // Must be set before showModal: it reads the position while the dialog is up and then answers
    // Rejected to end it.
    session.answerModal([&](QDialog* d) {
        corner = d->pos();
        return int(QDialog::Rejected);
    });
    seams::showModal(&f);
    EXPECT_EQ(corner, QPoint(0, 0));
}

// A paid save with a fee row that has no price stops with one error report, not two.
TEST_F(DeskTest, UnpricedFeeRowStopsThePaidSaveWithOneReport)
{
    // This third fee has no row in price_list, so opening the form already reports it once. The
    // patient's 20 would cover the other fees, so a low balance can't be what stops the save.
    run(QStringLiteral("outpadm"),
        QStringLiteral("insert into Outp_Adm_Charge_Dict (CLinic_id, Charge_Item, Sub_No, Item_Class, Item_Code, "
                       "Item_Name, Item_Spec) values ('C01', 'H03', 3, 'Z', 'NOPRICE', '无价', '/');"));
    person("57", "C57", "20", "1990-01-01");
    auto f = open();
    EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("未找到该号类的的费用项目的价格信息!")});
    cardLookUp(f.get(), "C57");
    // Drops the message from opening, so the count below covers the save alone.
    session.clearRecords();
    click(f.get(), "CmdRegister");
    EXPECT_EQ(session.messages().size(), 1) << coretest::messageTexts(session).join("|").toStdString();
    EXPECT_EQ(count("outpadm.dbo.clinic_master"), 0);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(DeskTest, AgeBoxValidation)
{
    person("61", "C61", "12", "1990-01-01");
    auto f = open();
    cardLookUp(f.get(), "C61");
    auto* age = box(f.get(), "txtAge");
    const QString tag = age->property("Tag").toString();
    age->setFocus();
    box(f.get(), "txtName")->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), age);  // "36岁" is no number
    EXPECT_EQ(age->property("Tag").toString(), tag);
    // A plain number is accepted: the focus may leave and the Tag follows the text. Before, the
    // refused text kept the focus in the box and left the Tag as it was.
    age->setText("35");
    box(f.get(), "txtName")->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), box(f.get(), "txtName"));
    EXPECT_EQ(age->property("Tag").toString(), "35");
}

TEST_F(DeskTest, SaveChecksInOrder)
{
    person("71", "C71", "12", "1990-01-01");
    // Each case empties one field of an otherwise complete form with enough balance. The single
    // message must name that field, and the focus must land on it.
    struct Case {
        const char* clear;
        QString message;
    } cases[] = {{"txtHCardNo", "请输入就诊卡号！"}, {"txtName", "请输入病人姓名！"}, {"CmbSex", "请选择病人性别！"},
                 {"txtAge", "请输入病人年龄(XX岁)！"}, {"CmbChargeType", "请选择费别！"}};
    for (const Case& c : cases) {
        auto f = open();
        cardLookUp(f.get(), "C71");
        // The search by type gives null for a line edit, which tells the two kinds of field apart.
        // Index -1 means nothing is chosen.
        if (auto* combo = f->findChild<QComboBox*>(c.clear))
            combo->setCurrentIndex(-1);
        else
            box(f.get(), c.clear)->clear();
        session.clearRecords();
        click(f.get(), "CmdRegister");
        ASSERT_EQ(session.messages().size(), 1) << c.clear;
        EXPECT_EQ(session.messages()[0].text, c.message);
        EXPECT_EQ(session.messages()[0].title, QStringLiteral("挂号处理"));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.clear));
    }
    EXPECT_EQ(count("outpadm.dbo.clinic_master"), 0);
}

TEST_F(DeskTest, PaidVisitNeedsTheWholeTotal)
{
    // One hundredth below the total of 5.50 is refused, and exactly 5.50 is enough and leaves 0.
    person("81", "C81", "5.49", "1990-01-01");
    person("82", "C82", "5.50", "1990-01-01");
    auto f = open();
    cardLookUp(f.get(), "C81");
    click(f.get(), "CmdRegister");
    EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("账户余额不能小于扣费金额，请充值。")});
    EXPECT_EQ(count("outpadm.dbo.clinic_master"), 0);
    EXPECT_TRUE(f->isVisible());

    session.clearRecords();
    // The refused save left the form open, so the same form serves the second patient. The
    // successful save then closes it and writes one detail row for each of the two fees.
    cardLookUp(f.get(), "C82");
    click(f.get(), "CmdRegister");
    EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("挂号成功!")});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(count("outpadm.dbo.Clinic_Detail"), 2);
    EXPECT_EQ(one("select clinic_type from outpadm.dbo.clinic_master"), QStringLiteral("普通号"));
    EXPECT_EQ(balance("82").toDouble(), 0.0);
}

TEST_F(DeskTest, FreeVisitsWriteThePlaceholderRow)
{
    // A balance of 0 means that any attempt to charge would be refused, so success shows that
    // nothing was taken.
    person("91", "C91", "0", "1990-01-01");
    struct Case {
        float mode;
        // Two ways to a free visit: mode 0, or mode 3 with the ChkFirstVisit box clicked after the
        // look-up.
        bool returnVisit;
    } cases[] = {{0, false}, {3, true}};
    for (const Case& c : cases) {
        glbPublic::gOneCardMode = c.mode;
        auto f = open();
        cardLookUp(f.get(), "C91");
        if (c.returnVisit)
            child<platform::desktop::CheckBox>(f.get(), "ChkFirstVisit")->click();
        session.clearRecords();
        click(f.get(), "CmdRegister");
        EXPECT_EQ(coretest::messageTexts(session), QStringList{QStringLiteral("挂号成功!")});
    }
    EXPECT_EQ(rows("select clinic_type from outpadm.dbo.clinic_master"),
              (std::vector<QStringList>{{QStringLiteral("免费号")}, {QStringLiteral("免费号")}}));
    // One detail row per visit, so two in all, although the clinic has two fees. Both carry H01
    // with the code of the first fee.
    EXPECT_EQ(rows("select charge_item, item_code from outpadm.dbo.Clinic_Detail").size(), 2u);
    EXPECT_EQ(one("select count(*) from outpadm.dbo.Clinic_Detail where charge_item = 'H01' and "
                  "item_code = '110100001A'"),
              "2");
}

}  // namespace
