// Finding a visit by card number: the card box's events, the pending-work guard, the fill
// of the panel and the age rule; the patient details outside the card program.
#include "visitfixture.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/twips.h"
#include "platform/seams/seams.h"
#include "workstation/core/helpers.h"
#include "workstation/shell/lookups.h"

#include <QApplication>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTest>

using namespace visittest;
namespace seams = platform::seams;

namespace {

QString day(int daysBack) { return QDate::currentDate().addDays(-daysBack).toString("yyyy-MM-dd") + " 08:00:00"; }

class CardLookup : public VisitTabs {
protected:
    void SetUp() override
    {
        VisitTabs::SetUp();
        glbPublic::gOneCardMode = 1;
        run("outpadm",
            "insert into outp_patient_master (HCard_NO, personno, name, sex, nation, unit, charge_type, address, phone, "
            "telephone, id_no, birthday, Gms, JWS) values "
            "('C1', 101, ' 张三 ', ' 男 ', null, ' 一厂 ', '医保', ' 城关 ', ' 111 ', ' 222 ', ' 110 ', '1990-03-04 "
            "00:00:00', ' 青霉素 ', ' 无 '),"
            "('C2', 202, '李四', '女', '汉', '', '自费', '', '', '', '', null, null, null);"
            "insert into clinic_master (Regist_NO, patient_id, name, visit_date, regist_status, HCard_no) values "
            "('R100', '101', '张三', '" + day(10) + "', 0, 'C1'),"
            "('R101', '101', '张三', '" + day(1) + "', 0, 'C1'),"
            "('R102', '101', '张三', '" + day(0) + "', 0, 'C1'),"
            "('R201', '202', '李四', '" + day(0) + "', 0, 'C2');");
    }

    // Enter in the card box with the text typed since it got the focus.
    void enterCard(const QString& atFocus, const QString& typed)
    {
        cf->TxtCardNo->setText(atFocus);
        panel->TxtCardNo_GotFocus();
        cf->TxtCardNo->setText(typed);
        panel->TxtCardNo_KeyDown(13, 0);
    }
    QString status(const char* regist)
    {
        return one(QStringLiteral("select regist_status from outpadm..clinic_master where regist_no='%1'").arg(regist));
    }
};

const QString kAccept = QStringLiteral("是否接诊当前病人【张三】 点【是】，接诊此病人！\r\n");
const QString kEnd = QStringLiteral("当前病人就诊中，结束就诊点【是】。");

}  // namespace

TEST_F(CardLookup, EnterFindsTheNewestVisitAndFillsThePanel)
{
    glbPublic::gGeneralPracticeMode = true;
    session.answerMessage(seams::vbNo);
    enterCard("", " C1 ");
    ASSERT_EQ(texts(), QStringList{kAccept});
    EXPECT_EQ(session.messages()[0].title, "接诊提示");
    EXPECT_EQ(cf->state().mRegistNo, "R102");  // the highest number since the start date
    EXPECT_EQ(cf->state().mPatientId, "101");
    EXPECT_EQ(cf->state().mLastCardNo, " C1 ");
    struct Shown {
        QString shown, expected;
    };
    const Shown fields[] = {
        {cf->lblVisitNo->text(), "R102"}, {cf->lblPatientId->text(), "101"}, {cf->lblName->text(), "张三"},
        {cf->lblSex->text(), "男"},        {cf->lblNation->text(), ""},      {cf->lblUnit->text(), "一厂"},
        {cf->lblChargeType->text(), "医保"}, {cf->lblAddress->text(), "城关"}, {cf->lblPhone->text(), "111"},
        {cf->LblTelphone->text(), "222"},  {cf->LblIdno->text(), "110"},     {cf->lblBirth->text(), "1990-03-04"},
        {cf->txtName->text(), "张三"},      {cf->txtSFZ->text(), "110"},      {cf->TxtCardNo->text(), " C1 "},
        {cf->CobChargeType->currentText(), "医保"},
        {cf->lblAge->text(), Common::GetAgeYears(QDateTime(QDate(1990, 3, 4), QTime(0, 0)))},
        {cf->LblNamePy->text(), Common::GetPinyin("张三")},
    };
    for (const Shown& f : fields)
        EXPECT_EQ(f.shown, f.expected);
    EXPECT_EQ(status("R102"), "0");  // No: not accepted, asked again next time
    // The card file's history in general practice (the record load that follows then empties
    // the tab of a visit without a record).
    session.answerMessage(seams::vbNo);
    panel->FindVisitByCardNo("C1", "R102");
    EXPECT_EQ(cf->txtGmS->text(), "青霉素");
    EXPECT_EQ(cf->txtJws->text(), "无");
    session.clearRecords();

    // Enter again on the same number: the panel is cleared and nothing looked up.
    session.clearRecords();
    enterCard(" C1 ", " C1 ");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(cf->lblVisitNo->text(), "");
    EXPECT_EQ(cf->TxtCardNo->text(), " C1 ");

    // A card with no visit since the start date: the panel is emptied silently.
    run("outpadm", "insert into outp_patient_master (HCard_NO, personno, name) values ('C3', 303, '王五');"
                   "insert into clinic_master (Regist_NO, patient_id, visit_date) values ('R300', '303', '" +
                       day(5) + "');");
    enterCard("", "C3");
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(cf->lblName->text(), "");
    EXPECT_EQ(cf->state().mPatientId, "");
    EXPECT_EQ(cf->state().mRegistNo, "");
}

// A long name found by its card shows whole on the panel: its label grows and the panel's
// lines are laid out again.
TEST_F(CardLookup, ALongNameFoundByTheCardShowsWhole)
{
    run("outpadm", "insert into outp_patient_master (HCard_NO, personno, name) values ('C4', 404, '欧阳慕容晓明远航');"
                   "insert into clinic_master (Regist_NO, patient_id, name, visit_date, regist_status, HCard_no) values "
                   "('R400', '404', '欧阳慕容晓明远航', '" + day(0) + "', 0, 'C4');");
    session.answerMessage(seams::vbNo);
    enterCard("", "C4");
    EXPECT_EQ(cf->lblName->text(), "欧阳慕容晓明远航");
    EXPECT_TRUE(platform::desktop::textFits(cf->lblName)) << cf->lblName->width();
    EXPECT_FALSE(cf->lblName->geometry().intersects(cf->LblNamePy->geometry()));
}

// Every widget of the screen (not its windows) as it lies, in the order of the widget tree.
QStringList placesOf(const QWidget* screen)
{
    QStringList out;
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->isWindow())
            continue;
        QString path = QString::fromLatin1(w->metaObject()->className());
        for (const QWidget* p = w; p != screen; p = p->parentWidget())
            path.prepend(p->objectName() + u'/');
        if (auto* l = qobject_cast<const QLabel*>(w))
            path += QStringLiteral("「%1」").arg(l->text());
        const QRect g = w->geometry();
        out << QStringLiteral("%1 at %2,%3 %4×%5").arg(path).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    return out;
}

// A visit opened on a laid-out screen lays out the panel and the name box's strip alone for
// the patient's texts: the screen lies as the whole layout at its size then leaves it, and the
// panel as wide as the window, for a long name and a short one in turn, found by card or
// chosen from the queue, at the designed font and a large one, in a narrow window and a wide
// one.
TEST_F(CardLookup, APatientsTextsLaidOutAloneLieAsTheWholeLayoutLaysThem)
{
    run("outpadm", "insert into outp_patient_master (HCard_NO, personno, name) values ('C4', 404, '欧阳慕容晓明远航');"
                   "insert into clinic_master (Regist_NO, patient_id, name, visit_date, regist_status, HCard_no) values "
                   "('R400', '404', '欧阳慕容晓明远航', '" + day(0) + "', 0, 'C4');");
    session.setDefaultMessageAnswer(seams::vbNo);
    struct Opening {
        const char* what;
        std::function<void()> open;
    };
    const Opening openings[] = {
        {"long name by card", [&] { enterCard("", "C4"); }},
        {"short name by card", [&] { enterCard("C4", "C1"); }},
        {"long name chosen", [&] { cf->GetVisitPatient("R400"); }},
        {"short name chosen", [&] { cf->GetVisitPatient("R102"); }},
        {"long name by card again", [&] { enterCard("C1", "C4"); }},
    };
    struct Size {
        double points;
        int width, height;
    };
    const QFont font = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    for (const Size& size : {Size{9, 791, 690}, Size{14, 791, 690}, Size{14, 1400, 920}}) {
        SCOPED_TRACE(testing::Message() << size.points << " pt, " << size.width << " px");
        QFont larger = font;
        larger.setPointSizeF(size.points);
        QApplication::setFont(larger);
        // In its window inside the main window's area, as the program shows it.
        QMdiArea area;
        area.resize(size.width + 40, size.height + 40);
        cf = makeScreen();
        const auto closeFirst = qScopeGuard([&] { cf.reset(); });
        area.addSubWindow(cf.get());
        panel = static_cast<Consultation::PatientPanel*>(cf->visitPanel());
        // The whole layout at the window's size.
        const auto layOut = [&] {
            cf->ContralSize(float(platform::desktop::pixelsToTwipsX(size.width)),
                            float(platform::desktop::pixelsToTwipsY(size.height)));
        };
        layOut();
        platform::desktop::fitTextsOf(cf.get());
        area.show();
        layOut();
        const QSize laidOut = cf->size();
        for (const Opening& opening : openings) {
            SCOPED_TRACE(opening.what);
            opening.open();
            ASSERT_EQ(cf->size(), laidOut);
            // The panel's lines wrap inside the window, however far a label grew to its text.
            EXPECT_EQ(cf->panel->width(), cf->width());
            const QStringList alone = placesOf(cf.get());
            layOut();
            ASSERT_EQ(cf->size(), laidOut);
            const QStringList whole = placesOf(cf.get());
            ASSERT_EQ(alone.size(), whole.size());
            QStringList differ;
            for (qsizetype i = 0; i < whole.size(); ++i)
                if (alone[i] != whole[i])
                    differ << alone[i] + QStringLiteral(" (whole: ") + whole[i].section(u' ', -2) + u')';
            EXPECT_EQ(differ.join(u'\n').toStdString(), "");
        }
        EXPECT_EQ(cf->lblName->text(), "欧阳慕容晓明远航");
    }
}

TEST_F(CardLookup, ANewCardWhileAVisitIsShownAsksToEndIt)
{
    for (const int answer : {seams::vbYes, seams::vbNo}) {
        SCOPED_TRACE(answer);
        run("outpadm", "update clinic_master set regist_status = 4 where regist_no = 'R102';");
        cf->ClearPatientPanel();
        enterCard("", "C1");  // accepted already: no prompt
        session.clearRecords();
        session.answerMessage(answer);
        enterCard("C1", "C2");
        EXPECT_EQ(texts(), (QStringList{kEnd, "是否接诊当前病人【李四】 点【是】，接诊此病人！\r\n"}));
        EXPECT_EQ(session.messages()[0].title, "提示");
        EXPECT_EQ(status("R102"), answer == seams::vbYes ? "5" : "4");
        EXPECT_EQ(cf->lblVisitNo->text(), "R201");
        EXPECT_EQ(cf->lblName->text(), "李四");
        EXPECT_EQ(status("R201"), "4");  // the default answer Yes accepted it
        run("outpadm", "update clinic_master set regist_status = 0 where regist_no = 'R201';");
        session.clearRecords();
    }
}

TEST_F(CardLookup, LeavingTheBoxLooksUpOnlyWithinTheShownVisit)
{
    session.answerMessage(seams::vbNo);
    enterCard("", "C1");
    panel->TxtCardNo_LostFocus();
    EXPECT_EQ(cf->state().mLastCardNo, "");
    session.clearRecords();
    panel->TxtCardNo_GotFocus();
    cf->TxtCardNo->setText("C2");
    bool cancel = false;
    panel->TxtCardNo_Validate(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(cf->lblName->text(), "");  // C2 has no visit R102
    EXPECT_EQ(cf->state().mRegistNo, "");
    EXPECT_EQ(cf->state().mLastCardNo, "C2");
    EXPECT_TRUE(session.messages().isEmpty());

    // Without the card program nothing is looked up, the number still followed.
    glbPublic::gOneCardMode = 0;
    panel->TxtCardNo_GotFocus();
    cf->TxtCardNo->setText("C1");
    panel->TxtCardNo_Validate(cancel);
    EXPECT_EQ(cf->lblName->text(), "");
    EXPECT_EQ(cf->state().mLastCardNo, "C1");
}

TEST_F(CardLookup, PendingWorkStopsTheEnterKey)
{
    struct Case {
        const char* name;
        std::function<void(frmCF&)> setup;
        const char* message;
    };
    const Case cases[] = {
        {"one empty drug row", [](frmCF&) {}, ""},
        {"two drug rows", [](frmCF& f) { f.vsFc->setRows(3); }, "请确认是否有未保存的处方！"},
        {"a drug code", [](frmCF& f) { f.vsFc->setTextMatrix(1, 13, " Y001 "); }, "请确认是否有未保存的处方！"},
        {"awaiting review", [](frmCF& f) { f.cmdTrans->setEnabled(false); }, "请确认是否有未审核的处方！"},
        {"two treatment rows", [](frmCF& f) { f.vsFcClinicS->setRows(3); }, "请确认是否有未保存的治疗项目！"},
        {"a treatment code", [](frmCF& f) { f.vsFcClinicS->setTextMatrix(1, 18, "Z1"); }, "请确认是否有未保存的治疗项目！"},
        {"drug before treatment",
         [](frmCF& f) {
             f.vsFc->setRows(3);
             f.vsFcClinicS->setRows(3);
         },
         "请确认是否有未保存的处方！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cf = makeScreen();
        panel = static_cast<Consultation::PatientPanel*>(cf->visitPanel());
        c.setup(*cf);
        cf->lblVisitNo->setText("R9");
        session.clearRecords();
        session.answerMessage(seams::vbNo);  // an end question
        session.answerMessage(seams::vbNo);  // the accept prompt
        enterCard("", "C1");
        if (*c.message) {
            EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(cf->lblVisitNo->text(), "R9");
        } else {
            EXPECT_EQ(texts(), (QStringList{kEnd, kAccept}));
            EXPECT_EQ(cf->lblVisitNo->text(), "R102");
        }
    }
    // Enter on a blank box does nothing.
    session.clearRecords();
    enterCard("", "  ");
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(CardLookup, AgeFollowsTheAgeParameter)
{
    const QDate today = QDate::currentDate();
    const QDate lastYear(today.year() - 1, today.month() == 12 ? 1 : 12, 1);
    const QDate fourYears(today.year() - 4, 1, 1);
    struct Case {
        float mode;
        const char* birth;  // SQL value
        bool ageText;       // GetAgeText rather than GetAgeYears
    };
    const QByteArray last = ("'" + lastYear.toString("yyyy-MM-dd") + "'").toUtf8();
    const QByteArray four = ("'" + fourYears.toString("yyyy-MM-dd") + "'").toUtf8();
    const Case cases[] = {{3, last.constData(), true}, {3, four.constData(), false}, {0, last.constData(), false},
                          {3, "null", false},          {3, "''", false},            {3, "'abc'", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.birth);
        glbPublic::gAgeDisplayMode = c.mode;
        run("outpadm", QStringLiteral("update outp_patient_master set birthday = %1 where personno = 101;")
                           .arg(QString::fromUtf8(c.birth)));
        session.clearRecords();
        session.answerMessage(seams::vbNo);
        cf->ClearPatientPanel();
        enterCard("", "C1");
        const QString birthText = QString::fromUtf8(c.birth).remove('\'');
        const QDateTime birth = QDateTime(QDate::fromString(birthText, "yyyy-MM-dd"), QTime(0, 0));
        if (birth.isValid()) {
            EXPECT_EQ(cf->lblBirth->text(), birthText);
            EXPECT_EQ(cf->lblAge->text(), c.ageText ? Common::GetAgeText(birth) : Common::GetAgeYears(birth));
        } else {
            // no birth date and no age, and the look-up goes on
            EXPECT_EQ(cf->lblBirth->text(), "");
            EXPECT_EQ(cf->lblAge->text(), "");
        }
        EXPECT_EQ(cf->lblVisitNo->text(), "R102");
        EXPECT_EQ(texts(), QStringList{kAccept});
    }
    EXPECT_NE(Common::GetAgeText(QDateTime(lastYear, QTime(0, 0))), Common::GetAgeYears(QDateTime(lastYear, QTime(0, 0))));
}

TEST_F(CardLookup, ATemplateOnTheTabIsNotOverwrittenByTheLookUp)
{
    run("outpdoctor", "insert into outp_med_rec (Patient_ID, visit_id, regist_no, Doctor, patient_talk) values "
                      "('101', 1, 'R102', '王医生', '存的');");
    cf->txtPatientTalk->setText("模板的");
    cf->state().mFromTemplate = true;
    session.answerMessage(seams::vbNo);
    enterCard("", "C1");
    EXPECT_EQ(cf->txtPatientTalk->text(), "模板的");
    cf->state().mFromTemplate = false;
    session.answerMessage(seams::vbNo);
    enterCard("", "C1");
    EXPECT_EQ(cf->txtPatientTalk->text(), "存的");
    EXPECT_GT(cf->state().mMrId, 0);
}

TEST_F(CardLookup, EnterAndLeavingDriveTheBoxInOrder)
{
    cf->resize(1000, 700);
    cf->show();
    cf->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cf.get()));
    session.answerMessage(seams::vbNo);
    cf->TxtCardNo->setFocus();
    QTest::keyClicks(cf->TxtCardNo, "C1");
    QTest::keyClick(cf->TxtCardNo, Qt::Key_Return);
    // Enter looked the card up, and the Tab that followed left the box without a second look-up.
    EXPECT_EQ(texts(), QStringList{kAccept});
    EXPECT_EQ(cf->lblVisitNo->text(), "R102");
    EXPECT_NE(QApplication::focusWidget(), cf->TxtCardNo);
    EXPECT_EQ(cf->state().mLastCardNo, "");
    // Back in the box, its text is selected.
    cf->TxtCardNo->setFocus();
    EXPECT_EQ(cf->TxtCardNo->selectedText(), "C1");
    EXPECT_EQ(cf->state().mLastCardNo, "C1");
}

TEST_F(VisitTabs, PatientDetailsOfTheRecordIndex)
{
    run("medrec", "insert into patient_master (patient_id, name, sex, nation, unit, charge_type, home_address, card_no, "
                  "identity_name, Name_phonetic, unit_phone, home_phone, id_no, Birth_date) values "
                  "('P1', ' 张三 ', '男', null, null, '自费', ' 城关 ', ' K1 ', ' 工人 ', ' ZS ', ' 1 ', ' 2 ', ' 3 ', "
                  "'1980-05-06 00:00:00');");
    cf->lblAge->setText("40岁");
    cf->state().mPatientId = "P1";
    panel->LoadPatientDetails();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(cf->lblName->text(), " 张三 ");  // as stored
    EXPECT_EQ(cf->lblNation->text(), "");       // Null: empty
    EXPECT_EQ(cf->lblUnit->text(), "");
    EXPECT_EQ(cf->lblAddress->text(), "城关");
    EXPECT_EQ(cf->TxtCardNo->text(), "K1");
    EXPECT_EQ(cf->lblPatientId->text(), "P1");
    EXPECT_EQ(cf->LblIndenty->text(), "工人");
    EXPECT_EQ(cf->LblNamePy->text(), "ZS");
    EXPECT_EQ(cf->lblPhone->text() + cf->LblTelphone->text() + cf->LblIdno->text(), "123");
    EXPECT_EQ(cf->lblBirth->text(), "1980-05-06");
    EXPECT_EQ(cf->lblAge->text(), "40岁");  // not touched

    cf->state().mPatientId = "P2' or '1'='1";
    panel->LoadPatientDetails();
    EXPECT_EQ(cf->lblName->text(), " 张三 ");  // no row: only the four labels emptied
    EXPECT_EQ(cf->lblAddress->text(), "");
    EXPECT_TRUE(session.messages().isEmpty());
}
