// The doctor's day beyond the consultation itself: templates taken into the record, the
// prescription and the treatment; the general-practice registration desk; the day's fee
// statistics and their export; the follow-up prompt and the critical-value alert. Each road
// from a fresh home and demo folder, by keys and clicks only (dayfixture.h).
#include "workstation/app/tests/day/dayfixture.h"

#include "platform/desktop/grid.h"
#include "platform/spreadsheet/tests/xlsxread.h"
#include "workstation/shell/frmmain.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QComboBox>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QApplication>

using namespace day;
using platform::desktop::Grid;

namespace {

const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// The texts of a grid's column, rows 1 on, empty rows left out.
QStringList column(Driver& d, const char* gridName, int col)
{
    QStringList out;
    if (auto* g = d.find<Grid>(QString::fromLatin1(gridName)))
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (!g->textMatrix(r, col).trimmed().isEmpty())
                out << g->textMatrix(r, col);
    return out;
}

// The first grid row (below the caption row) whose column holds the text; -1 when none.
int rowOf(Driver& d, const char* gridName, int col, const QString& text)
{
    if (auto* g = d.find<Grid>(QString::fromLatin1(gridName)))
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->textMatrix(r, col) == text)
                return r;
    return -1;
}

// A date column as read back (a date value shows in ISO form).
QDateTime dateOf(const QString& text) { return QDateTime::fromString(text, Qt::ISODate); }

QStringList firstColumn(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(0);
    return out;
}

// A multi-choice picker's first entry: "…" opens the list, the entry's number typed, 确定. The
// text the picker took.
QString pickFirstEntry(Driver& d, QWidget* picker)
{
    if (!picker) {
        ADD_FAILURE() << "no picker";
        return {};
    }
    d.click(picker->findChild<QWidget*>(QStringLiteral("cmdSelect")));
    d.click(picker->findChild<QWidget*>(QStringLiteral("TxtValue")));
    d.type(QStringLiteral("1"));
    d.shot(picker->objectName());
    d.click(picker->findChild<QWidget*>(QStringLiteral("cmdOK")));
    auto* text = picker->findChild<QLineEdit*>(QStringLiteral("MyTxt"));
    return text ? text->text() : QString();
}

}  // namespace

TEST_F(DoctorsDay, Templates)
{
    logIn();
    ASSERT_TRUE(openConsultation(d));
    ASSERT_TRUE(acceptPatient(d, QStringLiteral("王小明")));
    const QString registNo = d.shownText(QStringLiteral("lblVisitNo"));

    // the record: F2 opens the record templates, a double click takes one
    const QList<QStringList> model = d.rows(QStringLiteral(
        "select model_name, patiend_talk, xbs, exam_see, diagnosis from outpdoctor.dbo.outp_mr_model where model_code = 'GMBL'"));
    ASSERT_EQ(model.size(), 1);
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊病历")));
    d.click(QStringLiteral("txtPatientTalk"));
    d.whenModal(QStringLiteral("frmMrInput"), [&](QWidget*) {
        const int row = rowOf(d, "vsFm", 1, model[0][0]);
        ASSERT_GT(row, 0);
        d.clickCell(QStringLiteral("vsFm"), row, 1, true);
    });
    d.key(Qt::Key_F2);
    ASSERT_TRUE(d.modalsDone());
    d.shot(QStringLiteral("record template"));
    EXPECT_EQ(d.shownText(QStringLiteral("txtPatientTalk")), model[0][1]);
    EXPECT_EQ(d.shownText(QStringLiteral("txtXbS")), model[0][2]);
    EXPECT_EQ(d.shownText(QStringLiteral("txtExamSee")), model[0][3]);
    EXPECT_EQ(d.shownText(QStringLiteral("txtDiagnosis")), model[0][4]);

    // a western diagnosis by its input code, and the record saved with the template's texts
    d.clickCell(QStringLiteral("vsXYZD"), 1, 1);
    d.type(kDiagnosisByCode);
    d.key(Qt::Key_Return);
    d.answerBox(QStringLiteral("添加病例门诊成功！"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdAddMR"));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_EQ(d.rows(QStringLiteral("select patient_talk, xbs, exam_see from outpdoctor.dbo.outp_med_rec where regist_no = '%1'")
                         .arg(registNo)),
              (QList<QStringList>{{model[0][1], model[0][2], model[0][3]}}));

    // the prescription: 模板, the drug template chosen by a double click, a batch for each drug
    const QList<QStringList> drugs = d.rows(QStringLiteral(
        "select i.lab_item_name from outpdoctor.dbo.outp_pham_items i join outpdoctor.dbo.outp_pham_master m on "
        "m.lab_sheet_id = i.lab_sheet_id where m.sheet_name = '感冒方' order by i.lab_item_no"));
    ASSERT_FALSE(drugs.isEmpty());
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊处方")));
    importDrugTemplate(d, QStringLiteral("感冒方"), int(drugs.size()));
    ASSERT_TRUE(d.modalsDone());
    d.shot(QStringLiteral("drugs imported"));
    EXPECT_EQ(column(d, "vsFc", 3), firstColumn(drugs));
    // the template's name and id on each line
    EXPECT_EQ(column(d, "vsFc", 37), QStringList(drugs.size(), QStringLiteral("感冒方")));

    // the treatment: 模板, an order sheet taken by a double click, the picker left by 退出
    const QList<QStringList> sheet = d.rows(QStringLiteral(
        "select lab_sheet_id, costs from outpdoctor.dbo.outp_sheet_master where sheet_name = '雾化治疗'"));
    ASSERT_EQ(sheet.size(), 1);
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("诊疗项目")));
    d.whenModal(QStringLiteral("frmLabSelect"), [&](QWidget*) {
        const int row = rowOf(d, "vsFgCliModel", 5, QStringLiteral("雾化治疗"));
        ASSERT_GT(row, 0);
        d.clickCell(QStringLiteral("vsFgCliModel"), row, 1, true);
        d.shot(QStringLiteral("sheet imported"));
        d.click(QStringLiteral("CmdExit"));
    });
    d.click(QStringLiteral("CmdZsd"));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_EQ(column(d, "vsFcClinicS", 3), QStringList{QStringLiteral("雾化治疗")});
    EXPECT_EQ(column(d, "vsFcClinicS", 18), QStringList{sheet[0][0]});
}

TEST_F(DoctorsDay, RegistrationDesk)
{
    // general-practice mode with the doctor's registration, as `fndemo gp DIR on` sets it
    ASSERT_TRUE(d.execute(QStringLiteral("update hiscomm.dbo.global_parame_setup set parame_value = '1' where parame_name in "
                                         "('门诊医生站使用全科', '全科模式时是否门诊医生站挂号')")));
    logIn();
    // the consultation screen finds the doctor's clinic; the desk charges its fees
    ASSERT_TRUE(openConsultation(d));
    const QString clinic = d.query(QStringLiteral("select clinic_id from outpadm.dbo.clinic_index where doctor = '张三'")).toString();
    ASSERT_FALSE(clinic.isEmpty());
    const QList<QStringList> fees = d.rows(QStringLiteral(
        "select p.item_name, p.price from outpadm.dbo.Outp_Adm_Charge_Dict c join hiscomm.dbo.price_list p on "
        "p.item_class = c.item_class and p.item_code = c.item_code and p.item_spec = c.item_spec where c.clinic_id = '%1' "
        "order by c.sub_no").arg(clinic));
    ASSERT_FALSE(fees.isEmpty());
    double total = 0;
    for (const QStringList& f : fees)
        total += f[1].toDouble();

    const QString newCard = QStringLiteral("K990001"), newName = QStringLiteral("测试甲");
    const QList<QStringList> waiting = d.rows(QStringLiteral(
        "select hcard_no, name, prepaymentsuse, personno from outpadm.dbo.outp_patient_master p where hcard_no like 'K9000%' and "
        "not exists (select 1 from outpadm.dbo.clinic_master c where c.patient_id = p.personno) order by personno"));
    ASSERT_FALSE(waiting.isEmpty()) << "the demo has no patient without a visit";
    const QString card = waiting[0][0], name = waiting[0][1], person = waiting[0][3];
    const double balance = waiting[0][2].toDouble();
    ASSERT_GE(balance, total);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    d.whenModal(QStringLiteral("FrmRegister"), [&](QWidget*) {
        d.shot(QStringLiteral("desk"));
        EXPECT_EQ(column(d, "vsFFeeDisp", 2), firstColumn(fees));
        EXPECT_EQ(d.shownText(QStringLiteral("labCost")), QStringLiteral("门诊诊查费：%1元").arg(total, 0, 'f', 2));

        // 身份登记: a new patient's card file, typed box by box with Enter
        d.whenModal(QStringLiteral("frmInRegistCard"), [&](QWidget*) {
            d.click(QStringLiteral("txtHCardNo"));
            d.type(newCard);
            d.key(Qt::Key_Return);
            d.type(newName);
            d.key(Qt::Key_Return);
            d.type(QStringLiteral("19850315"));
            d.key(Qt::Key_Return);
            d.type(QStringLiteral("1"));  // 1.男
            d.key(Qt::Key_Return);
            d.key(Qt::Key_Return);  // no identity number
            // the nation by its input code; 汉族 and 回族 share it, the first is taken
            d.whenModal(QStringLiteral("frmCode"), [&](QWidget*) { d.key(Qt::Key_Return); });
            d.type(QStringLiteral("HZ"));
            d.key(Qt::Key_Return);
            EXPECT_TRUE(d.modalsDone());
            EXPECT_EQ(d.shownText(QStringLiteral("txtNation")), QStringLiteral("汉族"));
            // Enter went on to the next box, the social-insurance card number, and the pick
            // leaves the focus there
            QWidget* inCard = d.activeWindow() ? d.activeWindow()->focusWidget() : nullptr;
            EXPECT_EQ(inCard ? inCard->objectName() : QString(), QStringLiteral("TxtCardNo"));
            d.key(Qt::Key_Return);
            EXPECT_TRUE(d.pickComboItem(QStringLiteral("cboChargeType"), QStringLiteral("自费")));
            d.click(QStringLiteral("txtUnitPhone"));
            d.type(QStringLiteral("13800000000"));
            d.shot(QStringLiteral("card file"));
            d.click(QStringLiteral("cbSave"));
        });
        d.click(QStringLiteral("cmdRegist"));
        EXPECT_TRUE(d.modalsDone());
        EXPECT_EQ(d.shownText(QStringLiteral("txtHCardNo")), newCard);
        EXPECT_EQ(d.shownText(QStringLiteral("txtName")), newName);
        EXPECT_EQ(d.shownText(QStringLiteral("txtZHYE")), QStringLiteral("0.00"));
        // a new card holds nothing: the paid visit is refused
        d.answerBox(QStringLiteral("账户余额不能小于扣费金额，请充值。"), QStringLiteral("确定"));
        d.click(QStringLiteral("CmdRegister"));
        EXPECT_TRUE(d.modalsDone());

        // a demo patient with money on the card: found by the card number, registered and paid
        d.click(QStringLiteral("cmdClear"));
        d.click(QStringLiteral("txtHCardNo"));
        d.type(card);
        d.key(Qt::Key_Return);
        EXPECT_EQ(d.shownText(QStringLiteral("txtName")), name);
        EXPECT_EQ(d.shownText(QStringLiteral("txtZHYE")), QString::number(balance, 'f', 2));
        d.shot(QStringLiteral("desk patient"));
        d.answerBox(QStringLiteral("挂号成功!"), QStringLiteral("确定"));
        d.click(QStringLiteral("CmdRegister"));
    });
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("系统"), QStringLiteral("挂号")));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_FALSE(d.find(QStringLiteral("FrmRegister"))) << "the desk closes after a registration";

    // the card file: the patient and the account, the default card password as its digest
    QList<QStringList> patient = d.rows(QStringLiteral(
        "select a.name, a.sex, a.birthday, a.nation, a.charge_type, a.phone, b.Card_No, b.PassWord, a.personno from "
        "outpadm.dbo.outp_patient_master a join outpdoctor.dbo.CardMoney_Master b on b.personno = a.personno where "
        "a.hcard_no = '%1'").arg(newCard));
    ASSERT_EQ(patient.size(), 1);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash("527194", QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(dateOf(patient[0][2]), QDateTime(QDate(1985, 3, 15), QTime(0, 0)));
    patient[0][2].clear();
    EXPECT_EQ(patient[0].mid(0, 8), (QStringList{newName, QStringLiteral("男"), QString(), QStringLiteral("汉族"), QStringLiteral("自费"), QStringLiteral("13800000000"),
                                                 newCard, digest}));
    // the refused registration left nothing
    EXPECT_EQ(d.query(QStringLiteral("select count(*) from outpadm.dbo.clinic_master where patient_id = '%1'").arg(patient[0][8])).toInt(), 0);

    // the visit: today's number, the doctor's clinic, paid from the card
    const QList<QStringList> visit = d.rows(QStringLiteral(
        "select regist_no, doctor, clinic_id, regist_status, regist_date, returned_date, visit_date from "
        "outpadm.dbo.clinic_master where patient_id = '%1'").arg(person));
    ASSERT_EQ(visit.size(), 1);
    const QString registNo = visit[0][0];
    EXPECT_TRUE(registNo.startsWith(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))) << registNo.toStdString();
    EXPECT_EQ(visit[0].mid(1, 3), (QStringList{QStringLiteral("张三"), clinic, QStringLiteral("0")}));
    // the fixed registration date, the registration's time as the returned date
    EXPECT_EQ(dateOf(visit[0][4]), QDateTime(QDate(1905, 6, 21), QTime(0, 0)));
    const QDateTime returned = dateOf(visit[0][5]);
    EXPECT_TRUE(returned >= before && returned <= QDateTime::currentDateTime()) << visit[0][5].toStdString();
    EXPECT_EQ(dateOf(visit[0][6]), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(firstColumn(d.rows(QStringLiteral("select item_name from outpadm.dbo.clinic_detail where regist_no = '%1' order by sub_no")
                                     .arg(registNo))),
              firstColumn(fees));
    EXPECT_DOUBLE_EQ(d.query(QStringLiteral("select prepaymentsuse from outpadm.dbo.outp_patient_master where personno = %1").arg(person))
                         .toDouble(),
                     balance - total);

    // waiting in the doctor's own queue
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("cboClass"), QStringLiteral("本医生待诊病人")));
    d.shot(QStringLiteral("queue"));
    EXPECT_TRUE(visitEntries(d).contains(QStringLiteral("%1(%2)").arg(name, registNo))) << visitEntries(d).join(u' ').toStdString();
}

TEST_F(DoctorsDay, FollowUpAndAlerts)
{
    ASSERT_TRUE(d.execute(QStringLiteral("update hiscomm.dbo.global_parame_setup set parame_value = '1' where parame_name = "
                                         "'门诊医生站使用全科'")));
    logIn();
    // the laboratory interface on in 参数设置, as a site with a laboratory system has it (the demo
    // workstation is prepared so)
    d.whenModal(QStringLiteral("frmSet"), [&](QWidget*) {
        auto* lis = qobject_cast<QAbstractButton*>(d.find(QStringLiteral("ChkJdLis")));
        ASSERT_NE(lis, nullptr);
        EXPECT_TRUE(lis->isChecked()) << "the demo workstation polls the laboratory";
        if (!lis->isChecked())
            d.click(lis, QPoint(6, lis->height() / 2));  // on the box itself
        d.click(QStringLiteral("cmdOk"));
    });
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("系统"), QStringLiteral("参数设置")));
    ASSERT_TRUE(d.modalsDone());

    // a patient due for a hypertension follow-up: opening the visit asks, 是 opens the form with the patient
    const QList<QStringList> due = d.rows(QStringLiteral(
        "select c.name, c.hcard_no, m.ZrDoctor from outpadm.dbo.clinic_master c join member.dbo.member_master m on "
        "m.cardNo = c.hcard_no where c.visit_date >= '%1' and c.regist_status = 0 and c.name = '张建国'").arg(kToday));
    ASSERT_EQ(due.size(), 1);
    const QString name = due[0][0], card = due[0][1];
    ASSERT_TRUE(openConsultation(d));
    d.answerBox(QStringLiteral("此人需要做高血压随访，是否做高血压随访记录，点【是】做随访记录录入。\r\n   责任医生【%1】").arg(due[0][2]),
                QStringLiteral("是"));
    ASSERT_TRUE(acceptPatient(d, name));
    // the form opens as a window of the main window, over the consultation screen
    QWidget* form = d.find(QStringLiteral("FrmGxySf"));
    ASSERT_NE(form, nullptr);
    const auto in = [form](const char* control) { return form->findChild<QWidget*>(QString::fromLatin1(control)); };
    const auto textIn = [&](const char* control) {
        QWidget* w = in(control);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        return QString();
    };
    d.shot(QStringLiteral("follow-up form"));
    EXPECT_EQ(textIn("TxtCardNo"), card);
    EXPECT_EQ(textIn("lblName"), name);

    // 新增: the visit typed, 保存
    d.click(in("CmdAdd"));
    auto* outcome = qobject_cast<QComboBox*>(in("CobZg"));
    ASSERT_TRUE(outcome && outcome->count() > 0);
    const QString outcomeText = outcome->itemText(0);
    // an editable list: opened by its arrow, the first entry taken with the keys
    d.click(outcome, QPoint(outcome->width() - 6, outcome->height() / 2));
    ASSERT_TRUE(d.waitFor([outcome] { return outcome->view()->isVisible(); }, 3000));
    d.key(Qt::Key_Home);
    d.key(Qt::Key_Return);
    EXPECT_EQ(outcome->currentText(), outcomeText);
    // the symptoms: the first entry of their list
    const QString symptomText = pickFirstEntry(d, in("myGroupBox1"));
    EXPECT_FALSE(symptomText.isEmpty());
    d.click(in("TxtGxy"));
    d.type(QStringLiteral("142"));
    d.click(in("TxtDxy"));
    d.type(QStringLiteral("88"));
    d.shot(QStringLiteral("follow-up filled"));
    d.click(in("cmdSave"));
    const QList<QStringList> saved = d.rows(QStringLiteral(
        "select ZG, SSY, SZY, MQZZMC, YSQMMC from outpdoctor.dbo.JB_GXY_SFJL where HCard_no = '%1' and SFRQ >= '%2'").arg(card, kToday));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], (QStringList{outcomeText, QStringLiteral("142"), QStringLiteral("88"), symptomText, QStringLiteral("张三")}));
    // listed with the earlier visits
    auto* visits = qobject_cast<Grid*>(in("vsFgDetail"));
    ASSERT_NE(visits, nullptr);
    QStringList rows;
    for (int r = 1; r < visits->rows(); ++r)
        rows << visits->textMatrix(r, 1).left(10) + u' ' + visits->textMatrix(r, 3) + u'/' + visits->textMatrix(r, 4);
    EXPECT_TRUE(rows.contains(kToday + QStringLiteral(" 142/88"))) << rows.join(u',').toStdString();

    // A critical value of today's laboratory samples of the department slides up. The poll ticks
    // once a minute and checks every few ticks; a road cannot wait minutes, so here its minutes
    // pass in milliseconds. The check, the laboratory database and the alert are the program's.
    const QList<QStringList> critical = d.rows(QStringLiteral(
        "select p.Name, r.Test_Value, i.item_name from lab_db.dbo.UT_Check_Result r join lab_db.dbo.UT_Check_Patient p on "
        "p.ybh = r.YBH join lab_db.dbo.UT_DICT_Items i on i.Item_Code = r.Item_Code join lab_db.dbo.UT_System_config_info c on "
        "c.String_2 = r.Item_Code and c.Kind = 'comm_result_warn' where p.Date_test >= '%1' and p.require_bm = '0101' and "
        "cast(r.Test_Value as real) between c.Number_1 and c.Number_2").arg(kToday));
    ASSERT_FALSE(critical.isEmpty()) << "the demo has no critical value today";
    auto* poll = frmMain::instance()->findChild<QTimer*>(QStringLiteral("TmWjz"));
    ASSERT_TRUE(poll && poll->isActive());
    poll->setInterval(10);
    ASSERT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmAlarm")) != nullptr; }, 5000));
    poll->setInterval(60000);
    auto* alertText = d.find<QLabel>(QStringLiteral("lblWjz"));
    ASSERT_NE(alertText, nullptr);
    d.shot(QStringLiteral("alert"), alertText->window());
    EXPECT_EQ(alertText->text(), QStringLiteral("\r\n【%1】有检验危急值!").arg(critical[0][0]));
    // a double click closes it
    d.dblClick(alertText);
    EXPECT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmAlarm")) == nullptr; }, 5000));

    // 危急值查询 lists it: the laboratory kind, today, 查询
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("查询"), QStringLiteral("危急值查询")));
    ASSERT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmWJZSD")) != nullptr; }));
    d.click(QStringLiteral("OptJY"));
    d.click(QStringLiteral("cmdQuery"));
    d.shot(QStringLiteral("critical values"));
    auto* list = d.find<Grid>(QStringLiteral("VsfCharge"));
    ASSERT_NE(list, nullptr);
    QStringList listed;
    for (int r = 1; r < list->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->cols(); ++c)
            cells << list->textMatrix(r, c);
        listed << cells.join(u'|');
    }
    ASSERT_EQ(listed.size(), critical.size()) << listed.join(u'\n').toStdString();
    for (const QString& part : critical[0])
        EXPECT_TRUE(listed[0].split(u'|').contains(part)) << part.toStdString() << " in " << listed[0].toStdString();
}


TEST_F(DoctorsDay, Statistics)
{
    // the company-clinic edition charges a prescription as it is saved (`fndemo charge DIR on`)
    ASSERT_TRUE(d.execute(QStringLiteral("update hiscomm.dbo.global_parame_setup set parame_value = '1' where parame_name = "
                                         "'门诊医生站连队卫生室版'")));
    logIn();
    ASSERT_TRUE(openConsultation(d));
    ASSERT_TRUE(acceptPatient(d, QStringLiteral("王小明")));
    ASSERT_TRUE(writeRecord(d));
    const int drugs = d.query(QStringLiteral("select count(*) from outpdoctor.dbo.outp_pham_items i join outpdoctor.dbo.outp_pham_master m "
                                             "on m.lab_sheet_id = i.lab_sheet_id where m.sheet_name = '感冒方'")).toInt();
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊处方")));
    importDrugTemplate(d, QStringLiteral("感冒方"), drugs);
    ASSERT_TRUE(d.modalsDone());
    // the prescription's diagnosis: the first of the visit's diagnoses, picked in its list
    pickFirstEntry(d, d.find(QStringLiteral("CobDiagCF")));
    // 保存: this edition shows the prescription's report first, left by Escape
    d.whenModal(QStringLiteral("ReportWindow"), [&](QWidget*) { d.key(Qt::Key_Escape); });
    d.answerBox(QStringLiteral("处方保存成功"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdTrans"));
    ASSERT_TRUE(d.modalsDone());
    const QList<QStringList> charged = d.rows(QStringLiteral(
        "select sum(a.costs * a.repetition), sum(a.charges * a.repetition), count(distinct a.rcpt_no) from "
        "outpbill.dbo.outp_charge_detail a join outpbill.dbo.OUTP_RCPT_MASTER b on a.rcpt_no = b.Rcpt_No where "
        "a.visit_date >= '%1' and a.order_doctor = '张三'").arg(kToday));
    ASSERT_EQ(charged.size(), 1);
    ASSERT_GT(charged[0][0].toDouble(), 0) << "the saved prescription was not charged";

    // 查询 → 科室医生工作量查询: today's fees of the department and doctor, 统计
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("查询"), QStringLiteral("科室医生工作量查询")));
    ASSERT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmTotalDeptDoctor")) != nullptr; }));
    d.click(QStringLiteral("cmdSearch"));
    d.shot(QStringLiteral("statistics"));
    auto* totals = d.find<Grid>(QStringLiteral("vsFa"));
    ASSERT_NE(totals, nullptr);
    const auto money = [](const QString& t) { return QString::number(t.toDouble(), 'f', 2); };
    const QString costs = money(charged[0][0]), charges = money(charged[0][1]);
    int doctorRow = -1, totalRow = -1;
    for (int r = 0; r < totals->rows(); ++r) {
        if (totals->textMatrix(r, 0) == u"内科" && totals->textMatrix(r, 1) == u"张三")
            doctorRow = r;
        if (totals->textMatrix(r, 0) == u"合计")
            totalRow = r;
    }
    ASSERT_GT(doctorRow, 0);
    ASSERT_GT(totalRow, 0);
    EXPECT_EQ(totals->textMatrix(0, 2), QStringLiteral("合计费用"));
    for (int r : {doctorRow, totalRow}) {
        EXPECT_EQ(money(totals->textMatrix(r, 2)), costs) << r;
        EXPECT_EQ(money(totals->textMatrix(r, 3)), charges) << r;
    }
    // drugs only: the western drugs' column holds it all
    EXPECT_EQ(money(totals->textMatrix(doctorRow, 4)), costs);

    // 导出: a spreadsheet in the workstation folder, handed to the desktop's program for it
    const qsizetype opened = d.session().openedUrls().size();
    d.click(QStringLiteral("CmdOutFile"));
    ASSERT_EQ(d.session().openedUrls().size(), opened + 1);
    const QString file = QUrl(d.session().openedUrls().last()).toLocalFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx"))) << file.toStdString();
    const auto sheet = platform::spreadsheet::testing::readFirstSheet(file);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // the grid as shown, cell by cell
    for (int r = 0; r < totals->rows(); ++r)
        for (int c = 0; c < totals->cols(); ++c) {
            const QString ref = platform::spreadsheet::testing::cellName(r, c);
            const QString inGrid = totals->textMatrix(r, c);
            const QString inFile = sheet.cells.value(ref).value;
            if (sheet.cells.value(ref).number)
                EXPECT_EQ(money(inFile), money(inGrid)) << ref.toStdString();
            else
                EXPECT_EQ(inFile, inGrid) << ref.toStdString();
        }
}
