// The patient card file offscreen on a real data folder: opening, look-ups by card and
// person number, the nation and unit look-ups, the identity and age rules on the boxes, the
// save's checks, digests and writers, the card-number sequences and the desk's exchange.
#include "deskfixture.h"

#include "platform/desktop/maskedit.h"
#include "platform/settings/machine.h"
#include "workstation/shell/frmcode.h"
#include "workstation/data/jiami.h"
#include "workstation/registration/frmaddunit.h"
#include "workstation/registration/frminregistcard.h"
#include "workstation/registration/frmmzpatientquery.h"
#include "workstation/registration/frmregister.h"

namespace {

using namespace desktest;
using platform::desktop::DateMaskEdit;

// Each test opens the form on the fixture's data folder, drives its boxes as a user would, then
// compares the message records and the table rows. Dialogs the form opens are answered by handlers
// queued beforehand with session.answerModal.
class CardFileTest : public DeskFixture {
protected:
    // The card number and flag are set before the form is shown, so it opens with them. The caller
    // owns the form and can still read its members after a save has closed it.
    std::unique_ptr<frmInRegistCard> open(const QString& card = {}, bool flag = true)
    {
        auto f = std::make_unique<frmInRegistCard>();
        f->bFlag = flag;
        f->HcardNo = card;
        showActive(f.get());
        return f;
    }
    // The boxes a new patient needs, card number aside.
    static void fillNewPatient(frmInRegistCard* f, const QString& name = QStringLiteral("李四"))
    {
        // Nation, charge type and both password boxes are left to the opening defaults, so this
        // suits a freshly opened form. Entry 1 of the sex list is 女, and the home phone meets the
        // rule that one phone number is needed.
        f->txtPatientName->setText(name);
        f->MaskBirthday->setDate(QDate(1980, 3, 4));
        f->cboSex->setCurrentIndex(1);
        f->txtHomePhone->setText(QStringLiteral("13800000000"));
    }
    // Takes the digest from the program's own JiaMi, so the tests compare which password was
    // stored and do not check the digest algorithm itself.
    static QString md5(const QString& s) { return JiaMi::MD5Hex(s); }
};

TEST_F(CardFileTest, OpeningDefaultsAndHints)
{
    auto f = open(QStringLiteral("K100"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("卡档案登记"));
    EXPECT_EQ(f->txtHCardNo->text(), "K100");
    EXPECT_EQ(f->cboSex->count(), 3);
    EXPECT_EQ(f->cboSex->currentIndex(), -1);
    EXPECT_EQ(f->cboChargeType->currentText(), QStringLiteral("自费"));
    EXPECT_EQ(f->txtNation->text(), QStringLiteral("汉族"));
    EXPECT_EQ(f->txtNation->property("Tag").toString(), "01");
    EXPECT_EQ(f->txtPassword->text(), "527194");
    EXPECT_EQ(f->TxtConfirmPass->text(), "527194");
    EXPECT_EQ(f->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(f->MaskBirthday->isBlank());
    EXPECT_EQ(frmInRegistCard::GetListInfString(f->cboSex), QStringLiteral("1.男 2.女 3.其他 "));
    f->cboSex->setFocus();
    EXPECT_EQ(f->lblInf->text(), QStringLiteral("1.男 2.女 3.其他 "));
    // A digit key picks the entry with that label, counted from 1, so 2 selects index 1.
    QTest::keyClick(f->cboSex, Qt::Key_2);
    EXPECT_EQ(f->cboSex->currentText(), QStringLiteral("女"));
    QTest::keyClick(f->cboSex, Qt::Key_9);  // no ninth entry
    EXPECT_EQ(f->cboSex->currentText(), QStringLiteral("女"));
    f->txtPassword->setFocus();
    EXPECT_EQ(f->lblInf->text(), QStringLiteral("密码最长位数8位，默认密码527194"));
    f->txtHCardNo->setFocus();
    EXPECT_EQ(f->lblInf->text(), QStringLiteral("请刷卡"));
    QTest::keyClick(f->txtHCardNo, Qt::Key_Return);  // Enter moves on in the tab order
    EXPECT_EQ(focusName(), "txtPatientName");
    EXPECT_TRUE(session.messages().isEmpty());

    // Twelve entries label the tenth to twelfth A, B, C.
    QComboBox many;
    for (int i = 1; i <= 12; ++i)
        many.addItem(QString::number(i));
    EXPECT_TRUE(frmInRegistCard::GetListInfString(&many).endsWith(QStringLiteral("9.9 A.10 B.11 C.12 ")));

    // The picture is taken when CARDFILE_SHOT names a file; without it the test checks the same
    // things.
    const QString shot = qEnvironmentVariable("CARDFILE_SHOT");
    if (!shot.isEmpty())
        f->grab().save(shot);
}

TEST_F(CardFileTest, DefaultPasswordIsAMachineSetting)
{
    // Must be written before the form opens, because the boxes are expected to show it straight
    // away.
    platform::settings::writeMachineValue(QStringLiteral("Software\\Fennrow\\Deployment"),
                                          QStringLiteral("DefaultCardPassword"), QStringLiteral("135790"));
    auto f = open(QStringLiteral("K1"));
    EXPECT_EQ(f->txtPassword->text(), "135790");
    fillNewPatient(f.get());
    click(f.get(), "cbSave");
    // Neither password box was touched, so this digest shows that a new card is stored with the
    // machine's setting and not with 527194.
    EXPECT_EQ(one("select PassWord from outpdoctor.dbo.CardMoney_Master where Card_No = 'K1'"), md5("135790"));
    // The machine's settings live as long as the test program: the next test finds the default.
    platform::settings::writeMachineValue(QStringLiteral("Software\\Fennrow\\Deployment"),
                                          QStringLiteral("DefaultCardPassword"), QString());
}

// Enter is Tab on every control of the card file: on a button it moves on and presses nothing.
TEST_F(CardFileTest, EnterOnAButtonMovesOnWithoutPressingIt)
{
    // Each pair is a button and the control that follows it in the tab order.
    const std::pair<const char*, const char*> cases[] = {
        {"cbSave", "cmdClear"}, {"cmdClear", "cmdExit"}, {"cmdExit", "TxtPerNo"}, {"cmddwmc", "txtAge"}};
    for (const auto& [button, next] : cases) {
        // A new form for each button keeps the effect of one case out of the next.
        auto f = open(QStringLiteral("K300"));
        fillNewPatient(f.get());
        auto* b = f->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        EXPECT_EQ(focusName(), next) << button;
        // These checks cover one button each: a pressed cmdExit would close the form, cmdClear
        // would empty the name, and cmddwmc would open the unit dialog. The row count after the
        // loop covers cbSave.
        EXPECT_TRUE(f->isVisible()) << button;
        EXPECT_EQ(f->txtPatientName->text(), QStringLiteral("李四")) << button;
        EXPECT_EQ(session.modals().size(), 0) << button;
    }
    EXPECT_EQ(count("outpadm.dbo.outp_patient_master"), 0);
}

TEST_F(CardFileTest, NewPatientSavedWithBothRows)
{
    auto f = open(QStringLiteral("K200"));
    // The apostrophes here and in the address and unit must come back from the table unchanged,
    // which shows that the writer quotes its values.
    fillNewPatient(f.get(), QStringLiteral("O'Neil 李"));
    f->txtHomeAddress->setText(QStringLiteral("x' or '1'='1"));
    // This number carries the birth date 1949-12-31, yet the row below holds 1980-03-04: text set
    // from code, without the box being left, does not bring the identity rules into play.
    f->txtIdentityNo->setText(QStringLiteral("11010519491231002X"));
    f->txtUnitName->setText(QStringLiteral("某'厂"));
    click(f.get(), "cbSave");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->HcardNo, "K200");
    EXPECT_EQ(rows("select name, sex, substr(birthday, 1, 10), nation, charge_type, address, unit, id_no, "
                   "telephone, operator, diagnose_time from outpadm.dbo.outp_patient_master where HCard_NO = 'K200'"),
              (std::vector<QStringList>{{QStringLiteral("O'Neil 李"), QStringLiteral("女"), "1980-03-04",
                                         QStringLiteral("汉族"), QStringLiteral("自费"), QStringLiteral("x' or '1'='1"),
                                         QStringLiteral("某'厂"), "11010519491231002X", "13800000000",
                                         QStringLiteral("王医生"), "1"}}));
    EXPECT_EQ(rows("select PassWord, Card_type, Card_Position from outpdoctor.dbo.CardMoney_Master where Card_No = "
                   "'K200'"),
              (std::vector<QStringList>{{md5("527194"), QStringLiteral("磁卡"), QStringLiteral("正常")}}));
    // The person number was empty until now. The save assigns it, shows it and locks the box
    // against a change.
    EXPECT_EQ(f->TxtPerNo->text(), one("select personno from outpadm.dbo.outp_patient_master where HCard_NO = 'K200'"));
    EXPECT_FALSE(f->TxtPerNo->isEnabled());
}

TEST_F(CardFileTest, SaveChecksInOrder)
{
    // One thing to spoil in an otherwise complete form, with the message and the focus expected
    // from the save.
    struct Case {
        std::function<void(frmInRegistCard*)> spoil;
        QString message;
        QString focus;
    };
    // Each row breaks one rule, so a single message is expected. The focus is not in every case
    // the spoiled box: a missing home phone leads to txtUnitPhone, and a missing nation leaves the
    // focus on the button.
    const Case cases[] = {
        {[](frmInRegistCard* f) { f->txtHCardNo->clear(); }, "请刷卡", "txtHCardNo"},
        {[](frmInRegistCard* f) { f->txtHomePhone->clear(); }, "电话、手机必须留一个联系方式。", "txtUnitPhone"},
        {[](frmInRegistCard* f) { f->txtPatientName->clear(); }, "请输入病人姓名", "txtPatientName"},
        {[](frmInRegistCard* f) { f->txtNation->clear(); }, "民族必须录入。", "cbSave"},
        {[](frmInRegistCard* f) { f->cboSex->setCurrentIndex(-1); }, "请输入病人性别", "cboSex"},
        {[](frmInRegistCard* f) { f->TxtConfirmPass->setText("1"); }, "两次密码不一样，请重新输入!", "TxtConfirmPass"},
        {[](frmInRegistCard* f) { f->cboChargeType->setCurrentIndex(-1); }, "请选择费别！", "cboChargeType"},
        {[](frmInRegistCard* f) { f->MaskBirthday->clearDate(); }, "请输入病人的出生日期(YYYY-MM-DD)", "MaskBirthday"},
    };
    for (const Case& c : cases) {
        auto f = open(QStringLiteral("K300"));
        fillNewPatient(f.get());
        c.spoil(f.get());
        // Drops whatever was recorded while the form was opened and spoiled, so the exact
        // comparison below sees the save's message alone.
        session.clearRecords();
        // Gives the focus a known start; otherwise the nation row could not tell a focus left
        // alone from one moved to the button.
        f->cbSave->setFocus();
        click(f.get(), "cbSave");
        ASSERT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(titles(), QStringList{QStringLiteral("提示")});
        EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Information);
        EXPECT_EQ(focusName(), c.focus) << c.message.toStdString();
        EXPECT_TRUE(f->isVisible());
    }
    // In the health-room edition neither phone is needed.
    glbPublic::gHealthRoomEdition = true;
    auto f = open(QStringLiteral("K300"));
    fillNewPatient(f.get());
    f->txtHomePhone->clear();
    run("outpadm", "insert into sequence_numbers (seq_name, next_value) values ('HCard:', 1);");
    click(f.get(), "cbSave");
    EXPECT_EQ(count("outpadm.dbo.outp_patient_master"), 1) << messages().join('|').toStdString();
}

TEST_F(CardFileTest, CardLookUpLoadsPatientAndKeepsStoredDigest)
{
    // The patient and the card account with a balance of 8.5. The account's password is then
    // replaced by a word that is no digest, so any rewriting of it by the save would show.
    person("11", "K11", "8.5", "1990-06-01 00:00:00", QStringLiteral("王五"), QStringLiteral("女"));
    run("outpdoctor", "update CardMoney_Master set PassWord = 'STORED' where Card_No = 'K11';");
    auto f = open();
    // Wrong values put in beforehand, so that the checks below prove the look-up overwrites them.
    f->txtPatientName->setText(QStringLiteral("别人"));
    f->txtUseMoney->setText("3");
    type(f.get(), "txtHCardNo", "K11", "txtPatientName");
    EXPECT_EQ(f->txtPatientName->text(), QStringLiteral("王五"));
    EXPECT_EQ(f->TxtPerNo->text(), "11");
    EXPECT_FALSE(f->TxtPerNo->isEnabled());
    EXPECT_FALSE(f->TxtCardNo->isEnabled());
    EXPECT_EQ(f->cboSex->currentText(), QStringLiteral("女"));
    EXPECT_EQ(f->MaskBirthday->maskedText(), "1990-06-01");
    // The age is the difference of the calendar years, whatever the month, and is worked out from
    // today so the test holds in any year.
    EXPECT_EQ(f->txtAge->text(), QString::number(QDate::currentDate().year() - 1990) + QStringLiteral("岁"));
    EXPECT_EQ(f->txtUseMoney->text(), "8.5");
    EXPECT_EQ(f->txtPatientNameSpell->text(), "ZHANG SAN");
    // The box shows the default and not the stored digest. The save therefore has to tell an
    // untouched default from a password that was typed.
    EXPECT_EQ(f->txtPassword->text(), "527194");

    // Untouched password boxes keep the stored digest; the update keeps the person number.
    click(f.get(), "cbSave");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(f->HcardNo, "K11");
    EXPECT_EQ(one("select PassWord from outpdoctor.dbo.CardMoney_Master where Card_No = 'K11'"), "STORED");
    // Still one patient row: saving a loaded patient updates it and adds no second one.
    EXPECT_EQ(count("outpadm.dbo.outp_patient_master"), 1);
    EXPECT_EQ(one("select phone from outpadm.dbo.outp_patient_master where personno = 11"), "0991-1");

    // A new password typed into both boxes replaces it.
    auto g = open();
    type(g.get(), "txtHCardNo", "K11", "txtPatientName");
    // The default is selected first so that the typed keys replace it. Otherwise they would join
    // it and the two boxes would differ.
    g->txtPassword->setFocus();
    g->txtPassword->selectAll();
    QTest::keyClicks(g->txtPassword, "2468");
    g->TxtConfirmPass->setText("2468");
    click(g.get(), "cbSave");
    EXPECT_EQ(one("select PassWord from outpdoctor.dbo.CardMoney_Master where Card_No = 'K11'"), md5("2468"));
}

TEST_F(CardFileTest, TypingAnotherCardClearsTheForm)
{
    person("11", "K11", "8.5", "1990-06-01");
    auto f = open();
    type(f.get(), "txtHCardNo", "K11", "txtPatientName");
    // No patient has card K99, so the look-up finds nothing and the data of K11 must go, while the
    // number just typed stays.
    type(f.get(), "txtHCardNo", "K99", "txtPatientName");
    EXPECT_EQ(f->txtPatientName->text(), "");
    EXPECT_EQ(f->TxtPerNo->text(), "");
    EXPECT_TRUE(f->TxtPerNo->isEnabled());
    // A cleared form is not a newly opened one: charge type and nation are empty here, where
    // opening sets 自费 and 汉族. A save from this state would have to fill both first.
    EXPECT_EQ(f->cboSex->currentIndex(), -1);
    EXPECT_EQ(f->cboChargeType->currentIndex(), -1);
    EXPECT_EQ(f->txtNation->text(), "");
    EXPECT_TRUE(f->MaskBirthday->isBlank());
    EXPECT_EQ(f->txtUseMoney->text(), "8.5");  // the balance stays shown
    EXPECT_EQ(f->txtHCardNo->text(), "K99");
    // A patient row without a card account: the save stores the default password's digest.
    run("outpdoctor", "delete from CardMoney_Master;");
    type(f.get(), "txtHCardNo", "K11", "txtPatientName");
    // The patient row is enough to load the form; the missing account does not stop the look-up.
    EXPECT_EQ(f->txtPatientName->text(), QStringLiteral("张三"));
    click(f.get(), "cbSave");
    EXPECT_EQ(one("select PassWord from outpdoctor.dbo.CardMoney_Master where Card_No = 'K11'"), md5("527194"));
}

TEST_F(CardFileTest, NullColumnsReadAsEmpty)
{
    // Columns left out of the insert are null. The sex 未知 is no entry of the list and the charge
    // type is null, so both lists must end with nothing chosen.
    run("outpadm", "insert into outp_patient_master (HCard_NO, personno, name, sex, charge_type) values "
                   "('K5', 5, '甲', '未知', null);");
    // Patient 6 has the columns filled and is loaded first. Anything of that patient left in the
    // boxes would show once patient 5 is loaded.
    person("6", "K6", "1", "1990-01-01", QStringLiteral("乙"));
    auto f = open();
    type(f.get(), "TxtPerNo", "6", "txtPatientName");
    EXPECT_EQ(f->txtPatientName->text(), QStringLiteral("乙"));
    EXPECT_EQ(f->txtUnitName->text(), QStringLiteral("某厂"));
    // Loading patient 6 locked the box, so it is opened again for a second number to be typed.
    f->TxtPerNo->setEnabled(true);
    type(f.get(), "TxtPerNo", "5", "txtPatientName");
    EXPECT_TRUE(session.messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(f->txtPatientName->text(), QStringLiteral("甲"));
    EXPECT_EQ(f->TxtPerNo->text(), "5");
    EXPECT_EQ(f->txtUnitName->text(), "");  // nothing of patient 6 is left
    EXPECT_EQ(f->txtUnitPhone->text(), "");
    EXPECT_EQ(f->cboSex->currentIndex(), -1);
    EXPECT_EQ(f->cboChargeType->currentIndex(), -1);
    EXPECT_TRUE(f->MaskBirthday->isBlank());
}

TEST_F(CardFileTest, PersonSearchWithF2)
{
    person("31", "K31", "1", "1990-01-01", QStringLiteral("丙"));
    auto f = open();
    // Queued before F2 is pressed, because the search dialog opens and is answered within that key
    // press.
    session.answerModal([](QDialog* d) {
        auto* q = static_cast<frmMzPatientQuery*>(d);
        EXPECT_EQ(q->TransferFrom, 1);
        q->txtName->setText(QStringLiteral("丙"));
        q->cboSex->setCurrentIndex(0);
        q->cmdQuery->click();
        q->vfgQuery->setRow(1);
        QTest::keyClick(q->vfgQuery, Qt::Key_Return);
        // Hands back the result the dialog reached by Enter on the chosen row, so the card file
        // sees the outcome of a real choice.
        return q->result();
    });
    f->TxtPerNo->setFocus();
    QTest::keyClick(f->TxtPerNo, Qt::Key_F2);
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals()[0].className, "frmMzPatientQuery");
    // One choice in the query fills the number, the name and the card, as a typed person number
    // would.
    EXPECT_EQ(f->TxtPerNo->text(), "31");
    EXPECT_EQ(f->txtPatientName->text(), QStringLiteral("丙"));
    EXPECT_EQ(f->txtHCardNo->text(), "K31");
}

TEST_F(CardFileTest, NationLookUp)
{
    auto f = open(QStringLiteral("K1"));
    // The box takes an input code and shows the name it stands for. The nation's own code goes
    // into the Tag property, so text and Tag must change together.
    type(f.get(), "txtNation", "MGZ", "TxtCardNo");
    EXPECT_EQ(f->txtNation->text(), QStringLiteral("蒙古族"));
    EXPECT_EQ(f->txtNation->property("Tag").toString(), "03");
    EXPECT_EQ(focusName(), "TxtCardNo");

    // A code that matches nothing empties both text and Tag and brings the focus back, so the user
    // cannot move on with an unknown nation.
    type(f.get(), "txtNation", "XX", "TxtCardNo");
    EXPECT_EQ(f->txtNation->text(), "");
    EXPECT_EQ(f->txtNation->property("Tag").toString(), "");
    EXPECT_EQ(focusName(), "txtNation");

    // Two nations begin with H: the pick list under the box.
    session.answerModal([](QDialog* d) {
        auto* pick = static_cast<frmCode*>(d);
        EXPECT_EQ(pick->NtName, "NATIONSNAME");
        EXPECT_EQ(pick->rowCount(), 2);
        // What the pick list hands back: name, code and the OK flag, along with an accepted
        // result.
        pick->ItemName = QStringLiteral("回族");
        pick->ItemCode = "02";
        pick->OK = true;
        return int(QDialog::Accepted);
    });
    // The refused XX left the focus in the box, so setting the text and moving to TxtCardNo counts
    // as leaving it changed.
    f->txtNation->setText("H");
    f->TxtCardNo->setFocus();
    EXPECT_EQ(f->txtNation->text(), QStringLiteral("回族"));
    EXPECT_EQ(f->txtNation->property("Tag").toString(), "02");
    // Closing the list without a choice ends like a miss: an empty box that keeps the focus.
    session.answerModal(int(QDialog::Rejected));
    type(f.get(), "txtNation", "H", "TxtCardNo");
    EXPECT_EQ(f->txtNation->text(), "");
    EXPECT_EQ(focusName(), "txtNation");
}

TEST_F(CardFileTest, IdentityAndAgeBoxes)
{
    auto f = open(QStringLiteral("K1"));
    // Starts from 男 so that the change to 女 must come from the number: its 17th character is 2,
    // which is even.
    f->cboSex->setCurrentIndex(0);
    type(f.get(), "txtIdentityNo", "11010519491231002X", "txtNation");
    EXPECT_EQ(f->MaskBirthday->maskedText(), "1949-12-31");
    EXPECT_EQ(f->cboSex->currentText(), QStringLiteral("女"));
    EXPECT_EQ(f->txtAge->text(), QString::number(QDate::currentDate().year() - 1949) + QStringLiteral("岁"));

    // A failed check changes neither birth date nor sex.
    session.clearRecords();
    f->cboSex->setCurrentIndex(0);
    // The same first 17 digits as above with 3 as the last character. They call for X, so the
    // number is refused, and the sex set to 男 just before must stay.
    type(f.get(), "txtIdentityNo", "110105194912310023", "txtNation");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("最后一位校验位错误应该是:X")});
    EXPECT_EQ(titles(), QStringList{platform::seams::applicationTitle()});
    EXPECT_EQ(f->cboSex->currentText(), QStringLiteral("男"));
    EXPECT_EQ(f->MaskBirthday->maskedText(), "1949-12-31");

    // An age typed: January 1st that many years back, shown without 岁; unchanged: nothing.
    session.clearRecords();
    type(f.get(), "txtAge", "40", "txtPatientID");
    EXPECT_EQ(f->MaskBirthday->maskedText(), QString::number(QDate::currentDate().year() - 40) + "-01-01");
    EXPECT_EQ(f->txtAge->text(), "40");
    // The text is the same on leaving as on entering, so no look-up runs and the birth date stays.
    f->txtAge->setFocus();
    f->txtPatientID->setFocus();
    // 70000 is a number but lies beyond 16 bits, so it is refused like text. The second abc
    // differs from the 70000 before it and is therefore checked again, which makes three messages.
    for (const char* bad : {"abc", "70000", "abc"}) {
        type(f.get(), "txtAge", bad, "txtPatientID");
    }
    EXPECT_EQ(messages(), QStringList(3, QStringLiteral("请正确的输入病人的年龄")));
    EXPECT_EQ(f->MaskBirthday->maskedText(), QString::number(QDate::currentDate().year() - 40) + "-01-01");

    // A birth date 101 years back warns and still shows the age.
    session.clearRecords();
    // The focus comes first, so that the new date is a change made while the box is being edited
    // and leaving it runs the check.
    f->MaskBirthday->setFocus();
    // 101 is the first count of years above the limit of 100. The day does not matter, because
    // only the years are subtracted.
    f->MaskBirthday->setDate(QDate(QDate::currentDate().year() - 101, 5, 5));
    f->cboSex->setFocus();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请确认病人的出生日期是否输入错误")});
    EXPECT_EQ(f->txtAge->text(), QStringLiteral("101岁"));
}

TEST_F(CardFileTest, NamePinyinFollowsTheName)
{
    auto f = open(QStringLiteral("K1"));
    type(f.get(), "txtPatientName", QStringLiteral("张三"), "MaskBirthday");
    EXPECT_EQ(f->txtPatientNameSpell->text(), "ZHANG SAN");
    // A spelling that was typed does not last: once the box is left it shows the pinyin of the
    // name again.
    type(f.get(), "txtPatientNameSpell", "ABC", "txtPatientName");
    EXPECT_EQ(f->txtPatientNameSpell->text(), "ZHANG SAN");
}

TEST_F(CardFileTest, PreviewedNumberIsDrawnInTheSave)
{
    // Set before the forms open, since the number is already expected in the box on opening.
    glbPublic::gAutoCardNo = true;
    auto a = open();
    auto b = open();
    // The prefix 99 followed by the counter in eight digits.
    EXPECT_EQ(a->txtHCardNo->text(), "9900000001");
    EXPECT_EQ(b->txtHCardNo->text(), "9900000001");  // nothing reserves the preview
    fillNewPatient(a.get(), QStringLiteral("甲"));
    fillNewPatient(b.get(), QStringLiteral("乙"));
    click(a.get(), "cbSave");
    click(b.get(), "cbSave");
    EXPECT_EQ(a->HcardNo, "9900000001");
    // Form b still showed 9900000001, but its save draws again and gets the next number. The shown
    // number is a preview, and HcardNo after the save is the one that counts.
    EXPECT_EQ(b->HcardNo, "9900000002");
    EXPECT_EQ(rows("select HCard_NO, name from outpadm.dbo.outp_patient_master order by HCard_NO"),
              (std::vector<QStringList>{{"9900000001", QStringLiteral("甲")}, {"9900000002", QStringLiteral("乙")}}));
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", false), "9900000003");  // no further draw after Add

    // A card number handed in is kept, and nothing is drawn.
    auto c = open(QStringLiteral("K7"));
    fillNewPatient(c.get());
    click(c.get(), "cbSave");
    EXPECT_EQ(c->HcardNo, "K7");
    // Still 3, the same as before K7 was saved, so a card number that was handed in leaves the
    // counter alone.
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("99", false), "9900000003");
}

TEST_F(CardFileTest, HealthRoomDrawsForNewPatientsAfterTheChecks)
{
    glbPublic::gHealthRoomEdition = true;
    // Here the staff number is the prefix. Its apostrophe has to survive the call to the number
    // procedures as well as the table writes.
    glbPublic::gStaffNo = QStringLiteral("0'7");
    auto f = open();
    f->txtPatientName->setText(QStringLiteral("甲"));
    click(f.get(), "cbSave");  // a check fails: nothing drawn
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入病人性别")});
    // The false argument looks at the next number without drawing it, so this check does not
    // disturb the count it reads.
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("0'7", false), "0'700000001");
    fillNewPatient(f.get());
    click(f.get(), "cbSave");
    EXPECT_EQ(f->HcardNo, "0'700000001");
    // The new patient's person number comes as six digits with leading zeros.
    EXPECT_EQ(f->TxtPerNo->text(), "000001");
    // A loaded patient is updated under its own card: no draw, no second account.
    auto g = open();
    type(g.get(), "txtHCardNo", "0'700000001", "txtPatientName");
    g->txtHomeAddress->setText(QStringLiteral("新址"));
    click(g.get(), "cbSave");
    EXPECT_EQ(g->HcardNo, "0'700000001");
    EXPECT_EQ(count("outpdoctor.dbo.CardMoney_Master"), 1);
    // The counter has moved by one for two saves: the new patient drew a number, the update did
    // not.
    EXPECT_EQ(frmInRegistCard::QueryHCardNo("0'7", false), "0'700000002");
}

TEST_F(CardFileTest, FailedWriteKeepsTheFormOpen)
{
    // Without this table the card account cannot be written, while the patient table is still
    // there.
    run("outpdoctor", "drop table CardMoney_Master;");
    auto f = open(QStringLiteral("K1"));
    fillNewPatient(f.get());
    click(f.get(), "cbSave");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->HcardNo, "K1");  // as handed in; nothing handed back
    EXPECT_EQ(f->TxtPerNo->text(), "");
    // The patient row must not stay behind when the account fails: both rows are written or
    // neither is.
    EXPECT_EQ(count("outpadm.dbo.outp_patient_master"), 0);
    EXPECT_EQ(session.messages().size(), 1);  // the writer's own report
}

TEST_F(CardFileTest, UnitFromTheAddUnitDialogOnlyAfterASave)
{
    auto f = open(QStringLiteral("K1"));
    // Leaves the unit dialog without a save, so the card file must keep the unit it had.
    session.answerModal([](QDialog* d) {
        static_cast<frmAddUnit*>(d)->cmdExit->click();
        return 0;
    });
    f->txtUnitName->setText(QStringLiteral("原单位"));
    click(f.get(), "cmddwmc");
    EXPECT_EQ(f->txtUnitName->text(), QStringLiteral("原单位"));
    session.answerModal([](QDialog* d) {
        auto* u = static_cast<frmAddUnit*>(d);
        u->txtUnitName->setText(QStringLiteral("新单位"));
        // The input code is set by hand, because the name is set from code and its box is never
        // left, which is when a code would be made from it.
        u->txtInput->setText(QStringLiteral("XDW"));
        u->cmdSave->click();
        return 0;
    });
    // Answers the message the unit dialog shows after its save.
    session.answerMessage(platform::seams::vbOK);
    click(f.get(), "cmddwmc");
    EXPECT_EQ(f->txtUnitName->text(), QStringLiteral("新单位"));
    // The Tag takes the unit's code, here the first one proposed in an empty table.
    EXPECT_EQ(f->txtUnitName->property("Tag").toString(), "000001");
    // The new unit is found at once by its input code.
    f->txtUnitName->setFocus();
    f->txtUnitName->setText(QStringLiteral("XDW"));
    f->txtHomeAddress->setFocus();
    EXPECT_EQ(f->txtUnitName->text(), QStringLiteral("新单位"));
    EXPECT_EQ(focusName(), "txtHomeAddress");
    // An unknown unit empties the box but lets the focus go on, unlike an unknown nation, which
    // holds it.
    type(f.get(), "txtUnitName", "NOSUCH", "txtHomeAddress");
    EXPECT_EQ(f->txtUnitName->text(), "");
    EXPECT_EQ(focusName(), "txtHomeAddress");
}

TEST_F(CardFileTest, DeskRegistersACardAndLooksItUp)
{
    auto desk = std::make_unique<FrmRegister>();
    showActive(desk.get());
    // The handler plays the user of the card file that cmdRegist opens: it fills in a new patient,
    // saves, and returns the form's own result to the desk.
    session.answerModal([](QDialog* d) {
        auto* card = static_cast<frmInRegistCard*>(d);
        EXPECT_TRUE(card->bFlag);
        card->txtHCardNo->setText(QStringLiteral("K500"));
        fillNewPatient(card, QStringLiteral("丁"));
        card->cbSave->click();
        return card->result();
    });
    click(desk.get(), "cmdRegist");
    // The desk takes over the saved card number and looks it up itself, so name and sex come from
    // the stored row.
    EXPECT_EQ(box(desk.get(), "txtHCardNo")->text(), "K500");
    EXPECT_EQ(box(desk.get(), "txtName")->text(), QStringLiteral("丁"));
    EXPECT_EQ(list(desk.get(), "CmbSex")->currentText(), QStringLiteral("女"));
    // Leaving the card file without a save looks nothing up.
    session.answerModal(int(QDialog::Rejected));
    click(desk.get(), "cmdRegist");
    // The box is empty although K500 stood there before, so nothing of the earlier card is left
    // when the card file is cancelled.
    EXPECT_EQ(box(desk.get(), "txtHCardNo")->text(), "");
}

}  // namespace
