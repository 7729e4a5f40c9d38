// The consultation screen as a new user meets it: requests found, reprinted and voided on their
// tabs; the last record taken over and saved; a prescription reused at the stock's price; Enter
// past the last line of the drug grid; a template imported on a screen opened from 候诊病人 after
// the visit ended. Each road from a fresh home and demo folder, by keys and clicks (dayfixture.h).
#include "workstation/app/tests/day/dayfixture.h"

#include "platform/desktop/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace day;
using platform::desktop::Grid;

namespace {

// The request lines of a visit: number, request number, state flag.
QList<QStringList> requestsOf(Driver& d, const QString& registNo, const char* kind)
{
    return d.rows(QStringLiteral("select presc_no, exam_no, coalesce(prescflag, '') from outpdoctor.dbo.presc_master where "
                                 "regist_no = '%1' and exam_no like '%2%' order by cast(presc_no as integer)")
                      .arg(registNo, QString::fromLatin1(kind)));
}

// The drug lines of a prescription as stored.
QList<QStringList> drugLines(Driver& d, const QString& prescNo)
{
    return d.rows(QStringLiteral("select item_name, amount, costs from outpdoctor.dbo.presc_detail where presc_no = '%1' "
                                 "order by order_no, order_sub_no").arg(prescNo));
}

QStringList prescriptionsOf(Driver& d, const QString& registNo)
{
    QStringList out;
    for (const QStringList& r : d.rows(QStringLiteral("select presc_no from outpdoctor.dbo.presc_master where regist_no = '%1' "
                                                      "and visit_no <> '0' order by cast(presc_no as integer)").arg(registNo)))
        out << r[0];
    return out;
}

// A request of a history list, its row clicked, then 打印 (printed to the file) and 作废.
void reprintAndVoid(Driver& d, const QString& list, const QString& print, const QString& cancel, const QString& pdfFile)
{
    d.clickCell(list, 1, 1);
    d.printTo(pdfFile);
    d.whenModal(QStringLiteral("frmPrintPre"), [&d](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(print);
    EXPECT_TRUE(d.modalsDone());
    d.answerBox(QStringLiteral("作废成功！"), QStringLiteral("确定"));
    d.click(cancel);
    EXPECT_TRUE(d.modalsDone());
}

}  // namespace

TEST_F(DoctorsDay, RequestsOnTheirHistoryTabs)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));

    // an examination: saved, then listed on its tab, reprinted and voided there
    ASSERT_TRUE(requestExamination(d, QStringLiteral("放射"), QStringLiteral("胸部"), d.home() + QStringLiteral("/exam.pdf")));
    const QList<QStringList> exams = requestsOf(d, registNo, "J");
    ASSERT_EQ(exams.size(), 1);
    EXPECT_TRUE(exams[0][1].startsWith(u"JY")) << exams[0][1].toStdString();
    auto* examList = d.find<Grid>(QStringLiteral("vsLSJC"));
    ASSERT_NE(examList, nullptr);
    ASSERT_EQ(examList->rows(), 2);
    EXPECT_EQ(examList->textMatrix(1, 0), exams[0][0]);
    EXPECT_EQ(examList->textMatrix(1, 2), QStringLiteral("未收费"));
    reprintAndVoid(d, QStringLiteral("vsLSJC"), QStringLiteral("cmdPrintJC"), QStringLiteral("cmdCancleJC"),
                   d.home() + QStringLiteral("/exam-again.pdf"));
    const QString examAgain = Driver::pdfText(d.home() + QStringLiteral("/exam-again.pdf"));
    for (const QString& part : {QStringLiteral("检查申请单"), QStringLiteral("姓名:王小明"), QStringLiteral("胸片检查")})
        EXPECT_TRUE(examAgain.contains(part)) << part.toStdString() << " in\n" << examAgain.toStdString();
    EXPECT_EQ(requestsOf(d, registNo, "J")[0][2], QStringLiteral("C"));
    EXPECT_EQ(examList->textMatrix(1, 2), QStringLiteral("已作废"));

    // a laboratory request: the departments of the specimen are listed, none shown as chosen,
    // so the save asks for one; picked, it saves
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("检验申请单")));
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("CobSpeciman"), QStringLiteral("血液")));
    auto* departments = d.find<QComboBox>(QStringLiteral("CobPerformLab"));
    ASSERT_NE(departments, nullptr);
    EXPECT_EQ(departments->count(), 1);
    EXPECT_EQ(d.shownText(QStringLiteral("CobPerformLab")), QString());
    EXPECT_EQ(d.shownText(QStringLiteral("TxtLabPerform")), QString());
    d.click(QStringLiteral("CmdSelAllCli"));
    d.answerBox(QStringLiteral("请输入执行科室！"), QStringLiteral("确定"));
    d.click(QStringLiteral("CmdSaveLab"));
    ASSERT_TRUE(d.modalsDone());
    ASSERT_TRUE(d.pickComboItem(QStringLiteral("CobPerformLab"), QStringLiteral("检验科")));
    EXPECT_EQ(d.shownText(QStringLiteral("TxtLabPerform")), QStringLiteral("检验科"));
    d.printTo(d.home() + QStringLiteral("/lab.pdf"));
    d.whenModal(QStringLiteral("frmPrintPre"), [this](QWidget* preview) { printAndClosePreview(d, preview); });
    d.click(QStringLiteral("CmdSaveLab"));
    ASSERT_TRUE(d.modalsDone());
    const QList<QStringList> labs = requestsOf(d, registNo, "H");
    ASSERT_EQ(labs.size(), 1);
    EXPECT_TRUE(labs[0][1].startsWith(u"HY")) << labs[0][1].toStdString();
    auto* labList = d.find<Grid>(QStringLiteral("vsLSJY"));
    ASSERT_NE(labList, nullptr);
    ASSERT_EQ(labList->rows(), 2);
    EXPECT_EQ(labList->textMatrix(1, 0), labs[0][0]);
    reprintAndVoid(d, QStringLiteral("vsLSJY"), QStringLiteral("cmdPrintJY"), QStringLiteral("cmdCancleJY"),
                   d.home() + QStringLiteral("/lab-again.pdf"));
    const QString labAgain = Driver::pdfText(d.home() + QStringLiteral("/lab-again.pdf"));
    for (const QString& part : {QStringLiteral("检验申请单"), QStringLiteral("【检验标本】血液"), QStringLiteral("血常规检查")})
        EXPECT_TRUE(labAgain.contains(part)) << part.toStdString() << " in\n" << labAgain.toStdString();
    EXPECT_EQ(requestsOf(d, registNo, "H")[0][2], QStringLiteral("C"));
    EXPECT_EQ(labList->textMatrix(1, 2), QStringLiteral("已作废"));
}

TEST_F(DoctorsDay, LastRecordTakenOverAndSaved)
{
    // 李小红's record of an earlier visit
    ASSERT_TRUE(d.execute(QStringLiteral(
        "insert into outpdoctor.dbo.outp_med_rec (patient_id, visit_id, regist_no, dept_code, doctor, patient_talk, exam_see, "
        "diagnosis_code, diagnosis_code2, diagnosis, dispose, xbs) values ('900002', 1, '20240101-0001', '0101', '张三', "
        "'头晕一周', '血压偏高', 'I10', 'I10.X00', '高血压', '低盐饮食', '近一周头晕')")));
    logIn();
    ASSERT_TRUE(openConsultation(d));
    ASSERT_TRUE(acceptPatient(d, QStringLiteral("李小红")));
    const QString registNo = d.shownText(QStringLiteral("lblVisitNo"));
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊病历")));
    d.click(QStringLiteral("CmdUse"));
    const std::pair<const char*, QString> copied[] = {
        {"txtPatientTalk", QStringLiteral("头晕一周")}, {"txtExamSee", QStringLiteral("血压偏高")},
        {"txtXbS", QStringLiteral("近一周头晕")}, {"txtDiagnosis", QStringLiteral("高血压")},
        {"txtDispose", QStringLiteral("低盐饮食")}};
    for (const auto& [box, text] : copied)
        EXPECT_EQ(d.shownText(QString::fromLatin1(box)), text) << box;

    // the western diagnoses are not taken over: the save asks for the first of them
    d.answerBox(QStringLiteral("请填写初步诊断！"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdAddMR"));
    ASSERT_TRUE(d.modalsDone());
    d.clickCell(QStringLiteral("vsXYZD"), 1, 1);
    d.type(kDiagnosisByCode);
    d.key(Qt::Key_Return);
    d.answerBox(QStringLiteral("添加病例门诊成功！"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdAddMR"));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_EQ(d.rows(QStringLiteral("select patient_talk, exam_see, xbs, dispose, diagnosis, diagnosis_code from "
                                    "outpdoctor.dbo.outp_med_rec where regist_no = '%1'").arg(registNo)),
              (QList<QStringList>{{QStringLiteral("头晕一周"), QStringLiteral("血压偏高"), QStringLiteral("近一周头晕"),
                                   QStringLiteral("低盐饮食"), QStringLiteral("高血压"), QStringLiteral("I10")}}));
    // the prescription's diagnosis picker offers the saved diagnosis; it is the doctor's choice
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊处方")));
    QWidget* picker = d.find(QStringLiteral("CobDiagCF"));
    ASSERT_NE(picker, nullptr);
    auto* offered = picker->findChild<QListWidget*>(QStringLiteral("LstValue"));
    ASSERT_NE(offered, nullptr);
    ASSERT_EQ(offered->count(), 1);
    EXPECT_EQ(offered->item(0)->text(), QStringLiteral("高血压"));
    auto* chosen = picker->findChild<QLineEdit*>(QStringLiteral("MyTxt"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QString());
}

TEST_F(DoctorsDay, ReuseAtTheStockPrice)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(writePrescription(d, QStringLiteral("西药"), kWesternDrugs));
    ASSERT_TRUE(reusePrescription(d));
    d.answerBox(QStringLiteral("处方保存成功"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdTrans"));
    ASSERT_TRUE(d.modalsDone());
    const QStringList prescriptions = prescriptionsOf(d, registNo);
    ASSERT_EQ(prescriptions.size(), 2);
    // the reused lines at the price of the lines they came from (阿莫西林胶囊 0.5208 a capsule)
    const QList<QStringList> written = drugLines(d, prescriptions[0]);
    EXPECT_EQ(written, (QList<QStringList>{{QStringLiteral("阿莫西林胶囊"), "24", "12.5"},
                                           {QStringLiteral("布洛芬缓释胶囊"), "20", "18"},
                                           {QStringLiteral("硝苯地平缓释片"), "30", "15"}}));
    EXPECT_EQ(drugLines(d, prescriptions[1]), written);
    EXPECT_EQ(d.query(QStringLiteral("select total_costs from outpdoctor.dbo.presc_master where presc_no = '%1'")
                          .arg(prescriptions[1])).toString(),
              QStringLiteral("45.5"));
}

TEST_F(DoctorsDay, EnterPastTheLastLine)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    const auto grid = [&] { return d.find<Grid>(QStringLiteral("vsFc")); };
    // each kind: Enter after the last line's last cell opens a new line at its name, and 保存
    // leaves that empty line out
    struct Kind {
        QString kind;
        QList<DrugLine> drugs;
    } kinds[] = {{QStringLiteral("西药"), {kWesternDrugs[0]}}, {QStringLiteral("中药"), {kHerbalDrugs[0], kHerbalDrugs[1]}}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind.toStdString());
        ASSERT_TRUE(writePrescription(d, k.kind, k.drugs, [&] {
            const int last = grid()->row();
            if (k.kind == u"中药") {
                d.key(Qt::Key_Return);  // from the total to the doctor's note, written
                d.type(QStringLiteral("先煎"));
            }
            d.key(Qt::Key_Return);
            d.shot(QStringLiteral("past the last line"));
            EXPECT_EQ(grid()->rows(), last + 2);
            EXPECT_EQ(grid()->row(), last + 1);
            EXPECT_EQ(grid()->col(), 3) << "the name of the new line";
        }));
        EXPECT_EQ(d.boxTexts().filter(QStringLiteral("单次剂量未填")), QStringList());
    }
    const QStringList prescriptions = prescriptionsOf(d, registNo);
    ASSERT_EQ(prescriptions.size(), 2);
    EXPECT_EQ(drugLines(d, prescriptions[0]).size(), 1);
    EXPECT_EQ(drugLines(d, prescriptions[1]).size(), 2);
}

TEST_F(DoctorsDay, TemplateOnAScreenOpenedAfterTheVisit)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    ASSERT_TRUE(endVisit(d));
    d.click(QStringLiteral("frmWork"), QStringLiteral("cmdClose"));
    ASSERT_TRUE(d.waitFor([&] { return !d.find(QStringLiteral("frmCF")) && !d.find(QStringLiteral("frmWork")); }));

    // 候诊病人 (本科室就诊病人): the ended visit, 接诊病人 from its menu
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("病人分类"), QStringLiteral("候诊病人")));
    ASSERT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmVisiting")) != nullptr; }));
    for (QPushButton* b : d.find(QStringLiteral("frmVisiting"))->findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("检索")))
            d.click(b);
    const int row = gridRowOf(d, QStringLiteral("vsFa"), 8, registNo);
    ASSERT_GT(row, 0);
    ASSERT_TRUE(pickFromCellMenu(d, QStringLiteral("vsFa"), row, 2, QStringLiteral("接诊病人")));
    ASSERT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmCF")) != nullptr; }));
    EXPECT_EQ(d.shownText(QStringLiteral("lblVisitNo")), registNo);

    // the drug template: imported without a question, one line per drug, and saved
    const QList<QStringList> drugs = d.rows(QStringLiteral(
        "select i.lab_item_name from outpdoctor.dbo.outp_pham_items i join outpdoctor.dbo.outp_pham_master m on "
        "m.lab_sheet_id = i.lab_sheet_id where m.sheet_name = '感冒方' order by i.lab_item_no"));
    ASSERT_FALSE(drugs.isEmpty());
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("门诊处方")));
    importDrugTemplate(d, QStringLiteral("感冒方"), int(drugs.size()));
    ASSERT_TRUE(d.modalsDone());
    d.shot(QStringLiteral("template imported"));
    auto* grid = d.find<Grid>(QStringLiteral("vsFc"));
    ASSERT_NE(grid, nullptr);
    QStringList names;
    for (int r = 1; r < grid->rows(); ++r)
        if (!grid->textMatrix(r, 13).isEmpty())
            names << grid->textMatrix(r, 3);
    QStringList expected;
    for (const QStringList& drug : drugs)
        expected << drug[0];
    EXPECT_EQ(names, expected);
}
