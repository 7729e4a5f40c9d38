/*
 * Checks the request form for laboratory and examination orders, printed either directly with
 * given values or again from a history list. Direct prints receive their items as arguments, and
 * the request number picks the wording. Reprints take number, amount and remarks from the current
 * row of the list, fetch the items from the database, and take the kind of form from the list
 * itself. The tests compare exact positions, the statement sent to the database, and the message
 * shown when a reprint cannot go ahead.
 */
#include "cfprinting_fixture.h"

#include "platform/data/connection.h"
#include "platform/runtime/currency_ops.h"

using namespace printtest;
namespace rt = platform::runtime;

namespace {

// Offers the two ways to a form: form prints at once from fixed values, savedRequest prepares
// database and history list for a click on a reprint button.
class RequestForm : public PrintTest {
protected:
    void form(const QString& no, const QString& urgent = QStringLiteral("0"))
    {
        // Each call prepares its own capture and the prints pile up in shown, so callers look at
        // the last entry or clear the list first.
        capture();
        part->PrintRequestForm(no, QStringLiteral("2026-12-27"), rt::CCur(12.5), QStringLiteral("血常规"),
                               QStringLiteral("静脉血"), urgent, QStringLiteral("空腹"),
                               {{QStringLiteral("S1"), QStringLiteral("血常规")},
                                {QStringLiteral("S2"), QStringLiteral("肝功能")},
                                {QStringLiteral("S3"), QStringLiteral("肾功能")}});
    }
    // A request with its order lines, listed in the history grid's row 1.
    void savedRequest(const QString& no, frmCF::Grid* list)
    {
        run(QStringLiteral("outpdoctor"),
            QStringLiteral("insert into presc_master (Presc_No, Patient_Id, name, visit_date, Visit_no, exam_no) "
                           "values ('%1', 'P100', '王小明', '2015-03-07 09:30:00', '0', 'JY01');"
                           "insert into presc_detail (Presc_no, Presc_sno, item_class, tym, tymdm, costs, "
                           "performed_by, FREQ_DETAIL) values "
                           "('%1', 1, 'D', '头颅CT', '1001', 100, '0101', ''),"
                           "('%1', 2, 'D', '头颅CT', '1001', 20, '0101', ''),"
                           "('%1', 3, 'D', '胸片', 'A2', 50, '0102', '')")
                .arg(no));
        // The number gets a trailing blank that the reprint has to drop before it searches. Column
        // 3 is the amount, 6 the title, 7 the body part or specimen, 8 the urgent flag and 9 the
        // precautions.
        setRow(list, 1,
               {{0, no + u' '}, {3, QStringLiteral("170")}, {6, QStringLiteral("CT")}, {7, QStringLiteral("头颅")},
                {8, QStringLiteral("1")}, {9, QStringLiteral("去除金属")}});
        // The reprint buttons work on the current row, so it is selected here.
        list->setRow(1);
    }
};

}  // namespace

// Fixes the whole laboratory form, from the urgent mark at the top to the picture under the
// closing line. Positions are twips from the print area's corner.
TEST_F(RequestForm, LaboratoryFormLayout)
{
    cf->txtPatientTalk->setText(QStringLiteral(" 发热三天"));
    form(QStringLiteral("HY0012"), QStringLiteral("1"));
    ASSERT_EQ(shown.size(), 1u);
    const Shown& s = shown[0];
    EXPECT_EQ(s.pages, 1);
    const Item* urgent = s.text(QStringLiteral("急"));
    ASSERT_NE(urgent, nullptr);
    EXPECT_EQ(pos(urgent), QPointF(6000, 150));
    EXPECT_EQ(urgent->font.size, 15);
    EXPECT_TRUE(urgent->font.bold);
    const Item* title = s.text(QStringLiteral("示范医院血常规检验申请单"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.top(), 150);
    EXPECT_EQ(title->font.size, 13);
    EXPECT_TRUE(title->font.bold);
    // The number printed is the visit's R0001 with its blank, not the request number HY0012 that
    // was passed in.
    EXPECT_EQ(pos(s.text(QStringLiteral("申请单编号: R0001 "))), QPointF(0, 1050));
    EXPECT_EQ(pos(s.text(QStringLiteral("申请时间:2026-12-27"))), QPointF(3500, 1050));
    EXPECT_EQ(pos(s.text(QStringLiteral("年龄:35岁"))), QPointF(4700, 1400));
    EXPECT_EQ(pos(s.text(QStringLiteral("费别:自费"))), QPointF(3500, 1750));
    EXPECT_EQ(pos(s.text(QStringLiteral("开单科室:内科"))), QPointF(3500, 2100));
    EXPECT_EQ(pos(s.text(QStringLiteral("临床诊断:上呼吸道感染"))), QPointF(0, 2550));
    EXPECT_TRUE(s.hasLine(1, 0, 2450, 8447, 2450));
    EXPECT_TRUE(s.hasLine(1, 0, 2900, 8447, 2900));
    EXPECT_EQ(pos(s.text(QStringLiteral("【主诉】"))), QPointF(0, 2980));
    const double line11 = platform::printing::lineHeight({QStringLiteral("宋体"), 11});
    // The complaint starts one 11 point line under its heading, indented by 800, and keeps its
    // leading blank.
    EXPECT_EQ(pos(s.text(QStringLiteral(" 发热三天"))), QPointF(800, 2980 + line11));
    EXPECT_EQ(pos(s.text(QStringLiteral("【注意事项】空腹"))), QPointF(0, 4550));
    EXPECT_EQ(pos(s.text(QStringLiteral("【检验标本】静脉血"))), QPointF(0, 5000));
    EXPECT_EQ(pos(s.text(QStringLiteral("【检验项目】"))), QPointF(0, 5450));
    // The items: numbers right-aligned in half an inch, names beside, rows of 350.
    for (int k = 0; k < 3; ++k) {
        const Item* number = s.text(QString::number(k + 1) + QStringLiteral("、"));
        ASSERT_NE(number, nullptr);
        // Each number has to stay inside its own row: the second one, for example, between 6250
        // and 6600.
        EXPECT_GE(number->rect.top(), 5900 + k * 350);
        EXPECT_LE(number->rect.bottom(), 5900 + (k + 1) * 350 + 0.5);
        EXPECT_LE(number->rect.right(), 720);
        // Together with the right limit of 720 this tells right alignment from left: a number set
        // at the cell's left edge would start below 200.
        EXPECT_GT(number->rect.left(), 200);
    }
    EXPECT_TRUE(inCell(s.text(QStringLiteral("肝功能")), 720, 6250));
    EXPECT_EQ(pos(s.text(QStringLiteral("金额:12.5元"))), QPointF(0, 8231));
    EXPECT_EQ(pos(s.text(QStringLiteral("医生签名:张医生"))), QPointF(3000, 8231));
    EXPECT_TRUE(s.hasLine(1, 0, 8531, 8447, 8531));
    const auto picture = std::find_if(s.items.begin(), s.items.end(),
                                      [](const Item& i) { return i.kind == Item::Kind::Picture; });
    ASSERT_NE(picture, s.items.end());
    // The picture hangs 100 below the closing line at 8531.
    EXPECT_EQ(picture->rect.topLeft(), QPointF(0, 8631));
    // 472 by 118 pixels at 15 twips each, so 7080 by 1770.
    EXPECT_EQ(picture->rect.size(), QSizeF(472 * 15, 118 * 15));
}

// 1899-12-30 is day zero of automation dates and stands for no date, so the form shows today
// instead. Empty texts and a zero amount must not stop the print either.
TEST_F(RequestForm, ZeroDatePrintsTheDay)
{
    capture();
    part->PrintRequestForm(QStringLiteral("HY01"), QStringLiteral("1899-12-30"), rt::CCur(0.0), QString(), QString(),
                           QStringLiteral("0"), QString(), {{QStringLiteral("S1"), QStringLiteral("血常规")}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text(QStringLiteral("申请时间:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
              nullptr);
    EXPECT_NE(shown[0].text(QStringLiteral("金额:0元")), nullptr);
}

TEST_F(RequestForm, KindsAndUrgentFlags)
{
    // Of these numbers just HY01 gives the laboratory wording. Lower case, a lone H and an empty
    // number fall to the examination form.
    const std::pair<const char*, bool> kinds[] = {{"HY01", true}, {"JY01", false}, {"hy01", false}, {"", false},
                                                  {"H", false}};
    for (const auto& [no, laboratory] : kinds) {
        form(QString::fromLatin1(no));
        const Shown& s = shown.back();
        EXPECT_NE(s.text(laboratory ? QStringLiteral("示范医院血常规检验申请单") : QStringLiteral("示范医院血常规检查申请单")),
                  nullptr)
            << no;
        EXPECT_NE(s.text(laboratory ? QStringLiteral("【检验标本】静脉血") : QStringLiteral("【检查部位】静脉血")), nullptr);
        EXPECT_NE(s.text(laboratory ? QStringLiteral("【检验项目】") : QStringLiteral("【检查项目】")), nullptr);
    }
    // The flag is compared as a number, not as text: 1.0 and a 1 between blanks set the mark,
    // while 2, an empty text and abc do not.
    const std::pair<const char*, bool> flags[] = {{"1", true}, {"1.0", true}, {" 1 ", true}, {"0", false},
                                                  {"", false}, {"abc", false}, {"2", false}};
    for (const auto& [flag, mark] : flags) {
        form(QStringLiteral("HY01"), QString::fromLatin1(flag));
        EXPECT_EQ(shown.back().text(QStringLiteral("急")) != nullptr, mark) << flag;
    }
    // Text that is no number counts as not urgent and raises no message.
    EXPECT_TRUE(session.messages().isEmpty());
}

// Clicks the reprint buttons of both lists, first with nothing selected and then with a stored
// request.
TEST_F(RequestForm, ReprintButtons)
{
    // The header row current: nothing.
    savedRequest(QStringLiteral("JC0001"), cf->vsLSJC);
    // Row 0 holds the headings, so the click must end without a print and without a message.
    cf->vsLSJC->setRow(0);
    cf->cmdPrintJC->click();
    EXPECT_TRUE(session.modals().isEmpty());
    EXPECT_TRUE(session.messages().isEmpty());

    // The examination list prints the examination form, items grouped once each.
    cf->vsLSJC->setRow(1);
    capture();
    // Recording has to be running before the click, since the items are read during it.
    platform::data::StatementRecording rec;
    cf->cmdPrintJC->click();
    // Grouping by name, code, department and frequency merges repeated items and adds up their
    // costs. The last column marks short numeric codes: 1001 gives 0, A2 gives 1. The number
    // arrives without the blank it has in the list.
    EXPECT_TRUE(rec.statements().contains(
        QStringLiteral("select tym,tymdm,'/' as Item_spec,'项' as units,sum(costs) price,performed_by,FREQ_DETAIL,"
                       "(case when (len(tymdm)<6 and isnumeric(tymdm)=1) then '0' else '1' end ) ISZHXM "
                       "from outpdoctor.dbo.presc_detail where presc_no='JC0001' group by tym,tymdm,performed_by,"
                       "FREQ_DETAIL")))
        << rec.statements().join(u'\n').toStdString();
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    const Shown& exam = shown[0];
    EXPECT_NE(exam.text(QStringLiteral("示范医院CT检查申请单")), nullptr);
    EXPECT_NE(exam.text(QStringLiteral("【检查部位】头颅")), nullptr);
    EXPECT_NE(exam.text(QStringLiteral("【注意事项】去除金属")), nullptr);
    EXPECT_NE(exam.text(QStringLiteral("急")), nullptr);
    EXPECT_EQ(exam.texts(QStringLiteral("头颅CT")).size(), 1u);
    EXPECT_EQ(exam.texts(QStringLiteral("胸片")).size(), 1u);
    // Three stored lines, but two numbered items on paper.
    EXPECT_EQ(exam.text(QStringLiteral("3、")), nullptr);
    EXPECT_NE(exam.text(QStringLiteral("金额:170元")), nullptr);
    EXPECT_NE(exam.text(QStringLiteral("申请单编号: R0001 ")), nullptr);  // the visit's number
    // The reprint carries today's date, although the stored visit is from 2015.
    EXPECT_NE(exam.text(QStringLiteral("申请时间:") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
              nullptr);

    // The laboratory list prints the laboratory form, whatever the number's prefix.
    savedRequest(QStringLiteral("JY0002"), cf->vsLSJY);
    capture();
    cf->cmdPrintJY->click();
    ASSERT_EQ(shown.size(), 2u);
    // A direct print with a JY number gives the examination wording; here the list it was chosen
    // from decides.
    EXPECT_NE(shown[1].text(QStringLiteral("示范医院CT检验申请单")), nullptr);
    EXPECT_NE(shown[1].text(QStringLiteral("【检验标本】头颅")), nullptr);
}

// Covers reprints that end in a message: a number that finds no items, a number with quotes in it,
// and an amount that cannot be read.
TEST_F(RequestForm, ReprintWithoutLinesOrWithQuotes)
{
    for (const QString& no : {QStringLiteral("NOLINES"), QStringLiteral("x' or '1'='1")}) {
        session.clearRecords();
        savedRequest(QStringLiteral("JC0003"), cf->vsLSJC);
        // The database holds lines for JC0003 while the list names another number, so a search
        // that matched too much would find something to print.
        cf->vsLSJC->setTextMatrix(1, 0, no);
        platform::data::StatementRecording rec;
        cf->cmdPrintJC->click();
        // Quotes are doubled inside the statement: x' or '1'='1 becomes x'' or ''1''=''1 and stays
        // one literal.
        const QString escaped = QString(no).replace(u'\'', QStringLiteral("''"));
        EXPECT_EQ(rec.statements().filter(QStringLiteral("presc_no='") + escaped + u'\'').size(), 1);
        EXPECT_TRUE(session.modals().isEmpty()) << no.toStdString();
        ASSERT_EQ(session.messages().size(), 1) << no.toStdString();
        EXPECT_EQ(session.messages()[0].text, u"该申请单没有申请项目，不能打印！");
        // Clears the tables so that the next pass can store JC0003 again without doubling its
        // rows.
        run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_detail; delete from presc_master"));
    }
    // An amount that is no number is reported.
    savedRequest(QStringLiteral("JC0004"), cf->vsLSJC);
    // The items exist this time, so the unreadable amount is what stops the print.
    cf->vsLSJC->setTextMatrix(1, 3, QStringLiteral("abc"));
    session.clearRecords();
    cf->cmdPrintJC->click();
    EXPECT_TRUE(session.modals().isEmpty());
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].icon, platform::seams::Icon::Critical);
}

// Decides which of three diagnoses reaches the form: one of the two boxes on the request tabs, the
// prescription's own, or the one in a history row.
TEST_F(RequestForm, DiagnosisSavedWithTheRequest)
{
    // after a save: the diagnosis box of the request's own tab (laboratory numbers begin with
    // H, examination numbers with J); a request saved without one, the prescription's
    struct Case {
        const char* requestNo;
        const char16_t* laboratoryBox;
        const char16_t* examinationBox;
        const char16_t* printed;
    };
    // Case 1 also shows that blanks around the diagnosis are cut. In case 4 the examination box is
    // empty and the form falls back to the prescription's 上呼吸道感染, not to the laboratory box, which
    // still says 贫血.
    const Case cases[] = {{"H030000002", u" 贫血 ", u"胆囊炎", u"临床诊断:贫血"},
                          {"HY0012", u"贫血", u"", u"临床诊断:贫血"},
                          {"J010000001", u"贫血", u"胆囊炎", u"临床诊断:胆囊炎"},
                          {"J010000001", u"贫血", u"", u"临床诊断:上呼吸道感染"}};
    for (const Case& c : cases) {
        // Two names that are easy to mix up: TxtClindiag is the laboratory tab's box, txtClin_diag
        // the examination tab's.
        cf->TxtClindiag->setText(QString::fromUtf16(c.laboratoryBox));
        cf->txtClin_diag->setText(QString::fromUtf16(c.examinationBox));
        shown.clear();
        form(QString::fromLatin1(c.requestNo));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text(QString::fromUtf16(c.printed)), nullptr) << c.requestNo << " "
                                                                         << QString::fromUtf16(c.printed).toStdString();
    }

    // a reprint: the diagnosis its history row holds, whatever the boxes say
    savedRequest(QStringLiteral("JY0002"), cf->vsLSJY);
    // Column 5 holds the diagnosis of the listed request. The laboratory box still contains 贫血
    // from the last case, so the form shows which of the two wins.
    cf->vsLSJY->setTextMatrix(1, 5, QStringLiteral("头痛待查"));
    shown.clear();
    capture();
    cf->cmdPrintJY->click();
    ASSERT_EQ(shown.size(), 1u) << messages().join(u'|').toStdString();
    EXPECT_NE(shown[0].text(QStringLiteral("临床诊断:头痛待查")), nullptr);
}
