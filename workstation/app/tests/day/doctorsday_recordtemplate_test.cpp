// The record kept as a template from the consultation screen, and the prescription query from
// the main window: each road from a fresh home and demo folder, by keys and clicks only.
#include "workstation/app/tests/day/dayfixture.h"

#include <QWidget>

using namespace day;

TEST_F(DoctorsDay, RecordSavedAsTemplate)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));

    // 存为模板: the name typed, Enter, its code typed, Enter (the input code as the name gave
    // it), then 保存
    bool dialogShown = false;
    QString initials;
    d.whenModal(QStringLiteral("frmSaveAsModel"), [&](QWidget*) {
        dialogShown = true;
        d.click(QStringLiteral("txtMdName"));
        d.type(QStringLiteral("咳嗽病历"));
        d.key(Qt::Key_Return);
        d.type(QStringLiteral("KSBL"));
        d.key(Qt::Key_Return);
        initials = d.shownText(QStringLiteral("txtInputCode"));
        d.shot(QStringLiteral("save as template"));
        d.click(QStringLiteral("cmdSave"));
    });
    d.click(QStringLiteral("cmdMRModel"));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_TRUE(dialogShown);

    // one template, named and coded as typed, the input code the name's initials, the record's
    // sections and the grid's diagnoses in it
    const QList<QStringList> stored = d.rows(QStringLiteral(
        "select model_name, model_code, input_code, property, creater, patiend_talk, xbs, exam_see, diagnosis, "
        "diagnosis_code, diagnos1, diag_code1, diagnos2 from outpdoctor.dbo.outp_mr_model where creater = '张三' "
        "and model_name like '咳嗽%'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(initials.size(), 4) << initials.toStdString();  // one initial per character of the name
    EXPECT_EQ(stored[0], (QStringList{QStringLiteral("咳嗽病历"), QStringLiteral("KSBL"), initials,
                                      QStringLiteral("3"), QStringLiteral("张三"), kComplaint, kPresentIllness,
                                      kExamination, kFirstDiagnosis, QStringLiteral("I10"),
                                      QStringLiteral("急性支气管炎"), QStringLiteral("J20.9"), kDiagnosisByName}));
    // saved without a message, as the dialog does on success
    EXPECT_FALSE(d.boxTexts().contains(QStringLiteral("请输入模板名称!")));
}

TEST_F(DoctorsDay, PrescriptionQueryOpens)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("查询统计"), QStringLiteral("处方查询")));
    EXPECT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmCFList")) != nullptr; }));
    d.shot(QStringLiteral("prescription query"));
}
