/*
 * Runs the input-code lookups against small dictionaries and checks what each leaves in its
 * outputs. Departments are looked up directly and Chinese diagnoses from a cache that has to be
 * loaded first, while areas, contract units and ICD-10 diagnoses need an input file exported
 * beforehand. When several entries match, the lookup opens a modal dialog, so a test registers its
 * answer with the session before it makes the call. The results have two senses: for departments
 * and diagnoses true means picked, for areas and contract units true means that the focus must
 * stay.
 */
#include "workstation/shell/lookups.h"

#include "platform/desktop/grid.h"
#include "platform/files/fileops.h"
#include "workstation/shell/frmcode.h"
#include "workstation/core/tests/dicttest.h"

#include <QTest>

using namespace Common;
using coretest::DictTest;

namespace {

// Writes a dictionary's input-code file into the program folder with the library's writer.
void exportInputFile(const char* progId)
{
    // The area, contract-unit and ICD-10 lookups report an error until this has run, so a test has
    // to export before it expects matches, and insert its extra rows before it exports.
    platform::automation::createObject(QString::fromLatin1(progId))->call(u"ExportPym", Fennrow::programFolder());
}

// Moves down from the row already selected and then presses the key. The dialogs open on row 1, so
// downs = 1 chooses the second match. The dialog's result is returned so that the callback can
// hand it on as the modal's answer.
int pressOn(QDialog* d, Qt::Key key, int downs = 0)
{
    auto* grid = d->findChild<platform::desktop::Grid*>(QStringLiteral("lvListView"));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, key);
    return d->result();
}

}  // namespace

TEST_F(DictTest, DepartmentsByInputCode)
{
    // A known value beforehand shows that a lookup without a match leaves the global alone instead
    // of clearing it.
    gPickedDeptCode = QStringLiteral("keep");
    EXPECT_FALSE(PickDeptByInputCode(QStringLiteral("QQQ")));
    EXPECT_EQ(gPickedDeptCode, u"keep");
    EXPECT_FALSE(PickDeptByInputCode(QStringLiteral("x' or '1'='1")));  // quoted: matches nothing
    EXPECT_TRUE(session.messages().isEmpty());

    // The blanks and the lower case show that the code is trimmed and compared without regard to
    // case.
    EXPECT_TRUE(PickDeptByInputCode(QStringLiteral(" nk ")));  // one: no dialog
    EXPECT_EQ(gPickedDeptCode, u"0101");
    EXPECT_EQ(gPickedDeptName, u"内科");
    EXPECT_TRUE(session.modals().isEmpty());

    // JZK, JYK and FSK end in K with Y or Z before it; "YK" matches 中医科 and 检验科.
    int rows = 0;
    // The answer is registered before the lookup, which returns only after its dialog has closed.
    session.answerModal([&](QDialog* d) {
        auto* f = qobject_cast<frmCode*>(d);
        rows = f->rowCount();
        // Row 0 holds the headings, so row 1 is the first match, 中医科; one step down gives 检验科,
        // code 0301.
        EXPECT_EQ(f->selectedRow(), 1);
        EXPECT_EQ(d->windowTitle(), u"查询编码");
        return pressOn(d, Qt::Key_Return, 1);
    });
    EXPECT_TRUE(PickDeptByInputCode(QStringLiteral("YK")));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(gPickedDeptCode, u"0301");
    EXPECT_EQ(gPickedDeptName, u"检验科");

    // Cancelling clears both globals, which still held 0301 and 检验科, whereas finding no match
    // leaves them as they were.
    session.answerModal([&](QDialog* d) { return pressOn(d, Qt::Key_Escape); });
    EXPECT_FALSE(PickDeptByInputCode(QStringLiteral("K")));
    EXPECT_EQ(gPickedDeptCode, QString());
    EXPECT_EQ(gPickedDeptName, QString());
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DictTest, ChineseDiagnosesFromTheCache)
{
    // The padded name and code have to come out trimmed. C3 has no input code and must stay out of
    // the lists.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into Cn_Diagnose (Code, Name, py_code) values "
                                                  "('C1', ' 感冒甲 ', 'gmb '), ('C2', '小感冒', 'XGM'), ('C3', '无码', '');"));
    // Has to follow the insert, because the picks search the cache and not the table.
    LoadCnDiagnoses();
    QString code, main, name;
    EXPECT_FALSE(PickCnDiagnosis(QStringLiteral("QQQ"), code, main, name));
    EXPECT_EQ(code + main + name, QString());
    // A line end after the code, as a text box may deliver it, is dropped before the comparison.
    EXPECT_TRUE(PickCnDiagnosis(QStringLiteral("ks\r\n"), code, main, name));
    EXPECT_EQ(code, u"BNP110");
    EXPECT_EQ(main, u"BNP110");
    EXPECT_EQ(name, u"咳嗽");
    EXPECT_TRUE(session.modals().isEmpty());

    // GM matches GM, gmb and XGM, in cache order.
    QStringList shown;
    session.answerModal([&](QDialog* d) {
        auto* f = qobject_cast<frmCode*>(d);
        EXPECT_EQ(d->windowTitle(), u"请选择中医诊断");
        EXPECT_EQ(f->lvListView->textMatrix(0, 0), u" 输入码 ");
        EXPECT_EQ(f->lvListView->textMatrix(0, 3), u"代码");
        for (int r = 1; r <= f->rowCount(); ++r)
            shown << f->lvListView->textMatrix(r, 0);
        EXPECT_EQ(f->selectedRow(), 1);
        return pressOn(d, Qt::Key_Return, 1);
    });
    EXPECT_TRUE(PickCnDiagnosis(QStringLiteral("gm"), code, main, name));
    EXPECT_EQ(shown, QStringList({QStringLiteral("GM"), QStringLiteral("gmb"), QStringLiteral("XGM")}));
    EXPECT_EQ(code, u"C1");
    EXPECT_EQ(main, u"C1");
    EXPECT_EQ(name, u"感冒甲");

    // An empty code matches all entries that have one: C1 and C2 from above and four that were
    // already there, but not C3.
    session.answerModal([&](QDialog* d) {
        EXPECT_EQ(qobject_cast<frmCode*>(d)->rowCount(), 6);  // every entry with an input code
        return pressOn(d, Qt::Key_Escape);
    });
    // The outputs are written even though the user cancelled: code moves from C1 to C2. A caller
    // must go by the return value and not by the outputs.
    EXPECT_FALSE(PickCnDiagnosis(QString(), code, main, name));
    EXPECT_EQ(code, u"C2");  // the last match stays
    EXPECT_TRUE(session.messages().isEmpty());
}

// The result is the Cancel value of a validation. No match and a cancelled dialog give true and
// hold the user in the box; an empty code, a pick and a missing file give false.
TEST_F(DictTest, AreasAndContractUnitsAnswerTheValidationsCancel)
{
    // A third area whose code contains S, so that "S" finds several. It must be in the table
    // before the export below.
    run(QStringLiteral("hiscomm"), QStringLiteral("insert into Area_Dict (serial_no, Area_code, Area_name, input_code) values "
                                                  "(3, '120000', '天津市', 'TJS');"));
    PickedCodeName picked{QStringLiteral("c"), QStringLiteral("n")};
    // A missing file: error 53 reported once, and the user may leave the box.
    EXPECT_FALSE(PickArea(QStringLiteral("BJS"), picked));
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages()[0].text, u"地区输入法文件没有找到,请重新进入系统!!");
    EXPECT_EQ(picked.Code, u"c");

    exportInputFile("Pellary.LocalAreaInput");
    exportInputFile("Pellary.LocalUnitcontractInput");
    // Drops the missing-file message, so that the check at the end covers only the lookups after
    // the export.
    session.clearRecords();
    EXPECT_FALSE(PickArea(QString(), picked));  // empty: untouched
    EXPECT_EQ(picked.Name, u"n");
    EXPECT_TRUE(PickArea(QStringLiteral("QQQ"), picked));  // none: keep the focus
    EXPECT_FALSE(PickArea(QStringLiteral("bjs"), picked));  // one
    EXPECT_EQ(picked.Code, u"110000");
    EXPECT_EQ(picked.Name, u"北京市");
    session.answerModal([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), u"请选择地区");
        return pressOn(d, Qt::Key_Return, 1);
    });
    EXPECT_FALSE(PickArea(QStringLiteral("S"), picked));  // several, the second chosen
    EXPECT_EQ(picked.Name, u"上海市");
    session.answerModal([&](QDialog* d) { return pressOn(d, Qt::Key_Escape); });
    EXPECT_TRUE(PickArea(QStringLiteral("S"), picked));  // cancelled
    EXPECT_FALSE(PickContractUnit(QStringLiteral("sfgs"), picked));
    EXPECT_EQ(picked.Code, u"001");
    EXPECT_EQ(picked.Name, u"示范公司");
    // The quotes are taken as plain text: nothing matches and no error is reported.
    EXPECT_TRUE(PickContractUnit(QStringLiteral("x' or '1'='1"), picked));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(DictTest, IcdTenDiagnosesAndPinyin)
{
    QVariant c1 = 1, c2 = 2, name = 3;
    EXPECT_FALSE(glbPublic::PickDiagnosisICD10(QStringLiteral("GXY"), c1, c2, name));
    EXPECT_EQ(session.messages().size(), 1);  // no file yet
    exportInputFile("Pellary.LocalDiagnosisICD10");
    session.clearRecords();
    EXPECT_TRUE(glbPublic::PickDiagnosisICD10(QStringLiteral("gxy\r\n"), c1, c2, name));
    EXPECT_EQ(c1.toString(), u"I10");
    EXPECT_EQ(c2.toString(), u"I10.X00");
    EXPECT_EQ(name.toString(), u"高血压");
    // Here a lookup without a match empties all three outputs, unlike the department lookup, which
    // keeps the old values.
    EXPECT_FALSE(glbPublic::PickDiagnosisICD10(QStringLiteral("QQQQ"), c1, c2, name));
    EXPECT_EQ(c1.toString() + c2.toString() + name.toString(), QString());
    session.answerModal([&](QDialog* d) { return pressOn(d, Qt::Key_Escape); });
    EXPECT_FALSE(glbPublic::PickDiagnosisICD10(QStringLiteral("JX"), c1, c2, name));
    EXPECT_EQ(session.modals().size(), 1);
    EXPECT_TRUE(session.messages().isEmpty());

    // Each syllable is followed by a blank and other characters are copied, so the blank in the
    // input makes two before A1.
    EXPECT_EQ(GetPinyin(QStringLiteral("感冒 A1")), u"GAN MAO  A1");
    EXPECT_EQ(glbPublic::GetPinyinInitials(QStringLiteral("高血压")), u"GXY");
}
