// Saving the record as a template: the 24 texts into their columns, the checks and the input code.
#include "workstation/records/tests/recordsfixture.h"

#include "workstation/records/frmsaveasmodel.h"

#include <QLineEdit>
#include <QPushButton>

namespace recordstest {
namespace {

using Records::frmSaveAsModelDialog;

// Each test opens its own dialog on a template table that starts empty, so the rows it reads back
// are the ones its own saves made.
class SaveAsTemplate : public RecordsTest {
protected:
    // The texts are numbered so that one landing in the wrong column shows in the stored row, and
    // padded with spaces to show the trimming. The first also holds an apostrophe, which has to
    // survive the insert.
    std::unique_ptr<frmSaveAsModelDialog> dialog()
    {
        auto d = std::make_unique<frmSaveAsModelDialog>();
        QStringList texts;
        for (int i = 1; i <= 24; ++i)
            texts << QStringLiteral(" t%1 ").arg(i);
        texts[0] = QStringLiteral(" 咳嗽'三天 ");
        d->GetMrContext(texts);
        d->show();
        d->activateWindow();
        // Focus changes take effect only in an active window; the checks of the focused box and of
        // the input code depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
};

TEST_F(SaveAsTemplate, StoresEveryTextTrimmedInItsColumn)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), u"存为模板");
    EXPECT_TRUE(d->opt3->isChecked());
    d->txtMdName->setText(QStringLiteral(" 咳嗽模板 "));
    d->txtMdNo->setText(QStringLiteral(" K1 "));
    d->opt2->setChecked(true);
    d->cmdSave->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Text 1 lands in patiend_talk and t2 to t24 follow in the order of the listed columns. The
    // column other gets no text and reads as empty between t12 and t13; the 2 under property comes
    // from opt2.
    EXPECT_EQ(rows(QStringLiteral(
                  "select model_code, model_name, dept_code, creater, login_id, property, patiend_talk, exam_see, "
                  "exam_result, diagnosis_code, diagnosis_code2, diagnosis, diag_code1, diag_code2, diagnos1, "
                  "diag_codet1, diag_codet2, diagnos2, other, dispose, jws, hys, yjs, gms, jzs, hunys, xbs, jiany, "
                  "cn_diag, cn_diagCode, memo from outpdoctor.outp_mr_model")),
              QStringList{"K1|咳嗽模板|0101|张三|zhangs|2|咳嗽'三天|t2|t3|t4|t5|t6|t7|t8|t9|t10|t11|t12||t13|t14|t15|"
                          "t16|t17|t18|t19|t20|t21|t22|t23|t24"});
    EXPECT_TRUE(messages().isEmpty());
}

// The name is tested before it is trimmed: an empty box is refused, while two spaces pass and are
// stored as an empty name. Property 3 is the preselected opt3.
TEST_F(SaveAsTemplate, EmptyNameIsRefusedBlankNamePasses)
{
    auto d = dialog();
    d->cmdSave->click();
    EXPECT_EQ(messages(), QStringList{"请输入模板名称!"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d->txtMdName);
    d->txtMdName->setText(QStringLiteral("  "));
    d->cmdSave->click();
    EXPECT_EQ(rows(QStringLiteral("select model_name, property from outpdoctor.outp_mr_model")), QStringList{"|3"});
}

TEST_F(SaveAsTemplate, AFailedInsertKeepsTheDialogOpen)
{
    // The trigger makes the database itself reject the insert, so the failure comes after the
    // dialog's own checks have passed.
    run(QStringLiteral("create trigger no_insert before insert on outp_mr_model begin select raise(abort, 'x'); end;"));
    auto d = dialog();
    d->txtMdName->setText(QStringLiteral("模板"));
    d->cmdSave->click();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txtMdName->text(), u"模板");
}

// The code is derived when the name box is left with a changed text. The second visit leaves 感冒 as
// it was, so MINE stays; the third changes the name to 发热 and FR replaces MINE.
TEST_F(SaveAsTemplate, InputCodeFromAChangedName)
{
    auto d = dialog();
    d->txtMdName->setFocus();
    d->txtMdName->setText(QStringLiteral("感冒"));
    d->txtMdNo->setFocus();
    EXPECT_EQ(d->txtInputCode->text(), u"GM");
    d->txtInputCode->setText(QStringLiteral("MINE"));
    d->txtMdName->setFocus();
    d->txtMdNo->setFocus();
    EXPECT_EQ(d->txtInputCode->text(), u"MINE");
    d->txtMdName->setFocus();
    d->txtMdName->setText(QStringLiteral("发热"));
    d->txtMdNo->setFocus();
    EXPECT_EQ(d->txtInputCode->text(), u"FR");
}

}  // namespace
}  // namespace recordstest
