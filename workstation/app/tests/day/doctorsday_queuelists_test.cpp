// Roads of the doctor's day through the queue's menus and the treatment grid: a right-click on
// a line of the department list opens that line's patient, and an item picked anew on one of
// two rows holding the same item leaves the other row's line and charge in the save.
#include "workstation/app/tests/day/dayfixture.h"

#include "platform/desktop/grid.h"
#include "workstation/consultation/ports/screen.h"

#include <QApplication>
#include <QLabel>

using namespace day;
using platform::desktop::Grid;

namespace {

int lineOf(Driver& d, const char* gridName, int col, const QString& text)
{
    if (auto* g = d.find<Grid>(QString::fromLatin1(gridName)))
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->textMatrix(r, col) == text)
                return r;
    return -1;
}

// The names the open consultation screens show.
QStringList screenPatients()
{
    QStringList out;
    for (QWidget* w : QApplication::allWidgets())
        if (Consultation::screenPort(w))
            if (auto* name = w->findChild<QLabel*>(QStringLiteral("lblName")))
                out << name->text();
    return out;
}

}  // namespace

TEST_F(DoctorsDay, TheDepartmentListOpensThePatientRightClicked)
{
    logIn();
    d.beginStep(QStringLiteral("department list"));
    ASSERT_TRUE(d.triggerMenu(QStringLiteral("病人分类"), QStringLiteral("候诊病人")));
    ASSERT_TRUE(d.waitFor([&] { return d.find(QStringLiteral("frmVisiting"), QStringLiteral("CmdQuery")) != nullptr; }));
    d.click(QStringLiteral("frmVisiting"), QStringLiteral("CmdQuery"));
    const int current = lineOf(d, "vsFa", 2, QStringLiteral("王小明"));
    const int clicked = lineOf(d, "vsFa", 2, QStringLiteral("马超"));
    ASSERT_GT(current, 0);
    ASSERT_GT(clicked, 0);
    ASSERT_TRUE(d.clickCell(QStringLiteral("vsFa"), current, 2));
    ASSERT_EQ(d.find<Grid>(QStringLiteral("vsFa"))->row(), current);
    d.shot(QStringLiteral("department list"));

    // 马超's line right-clicked while 王小明's is current: 马超 is asked about and opens.
    d.answerBox(QStringLiteral("是否接诊当前病人【马超】"), QStringLiteral("否"));
    ASSERT_TRUE(rightClickCellEntry(d, QStringLiteral("vsFa"), clicked, 2, QStringLiteral("接诊病人")));
    ASSERT_TRUE(d.modalsDone());
    ASSERT_TRUE(d.waitFor([] { return !screenPatients().isEmpty(); }));
    EXPECT_EQ(screenPatients(), QStringList{QStringLiteral("马超")});
    d.shot(QStringLiteral("opened"));
}

TEST_F(DoctorsDay, PickingATreatmentRowAnewKeepsTheOtherRowOfTheSameItem)
{
    QString registNo;
    ASSERT_NO_FATAL_FAILURE(openVisitWithRecord(&registNo));
    d.beginStep(QStringLiteral("treatment"));
    ASSERT_TRUE(d.clickTab(QStringLiteral("TabStrWork"), QStringLiteral("诊疗项目")));
    ASSERT_TRUE(pickTreatmentItem(d, 1, QStringLiteral("ZJ")));
    d.click(QStringLiteral("CmdAddClinic"));
    ASSERT_TRUE(pickTreatmentItem(d, 2, QStringLiteral("ZJ")));
    ASSERT_TRUE(pickTreatmentItem(d, 2, QStringLiteral("JMSY")));
    d.shot(QStringLiteral("picked anew"));
    d.answerBox(QStringLiteral("处置保存成功"), QStringLiteral("确定"));
    d.click(QStringLiteral("cmdSaveCli"));
    ASSERT_TRUE(d.modalsDone());

    const QString visit = QStringLiteral("(select presc_no from outpdoctor.dbo.presc_master where regist_no='%1')").arg(registNo);
    EXPECT_EQ(d.rows(QStringLiteral("select item_name, amount, costs, charges from outpdoctor.dbo.presc_detail "
                                    "where presc_no in %1 order by presc_sno").arg(visit)),
              (QList<QStringList>{{"针灸", "1", "30", "30"}, {"静脉输液", "1", "8", "8"}}));
    EXPECT_EQ(d.query(QStringLiteral("select sum(total_charges) from outpdoctor.dbo.presc_master where regist_no='%1'")
                          .arg(registNo))
                  .toDouble(),
              38.0);
}
