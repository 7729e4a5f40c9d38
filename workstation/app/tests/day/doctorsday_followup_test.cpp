// The follow-up road from the consultation screen: the due patient's form opens in front of the
// screen and takes the keyboard; a visit with a high blood pressure is typed and saved by keys
// and clicks, and what the form lists is what the database holds, row by row.
#include "workstation/app/tests/day/dayfixture.h"

#include "platform/desktop/grid.h"
#include "workstation/shell/frmmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

using namespace day;
using platform::desktop::Grid;

namespace {

const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

}  // namespace

TEST_F(DoctorsDay, FollowUpFormInFrontAndAHighPressureSaved)
{
    ASSERT_TRUE(d.execute(QStringLiteral("update hiscomm.dbo.global_parame_setup set parame_value = '1' where parame_name = "
                                         "'门诊医生站使用全科'")));
    logIn();
    const QList<QStringList> due = d.rows(QStringLiteral(
        "select c.name, c.hcard_no, m.ZrDoctor, m.jkdano from outpadm.dbo.clinic_master c join member.dbo.member_master m on "
        "m.cardNo = c.hcard_no where c.visit_date >= '%1' and c.regist_status = 0 and c.name = '张建国'").arg(kToday));
    ASSERT_EQ(due.size(), 1);
    const QString name = due[0][0], card = due[0][1];
    const QString recordNumber =
        d.query(QStringLiteral("select GRBJH from outpdoctor.dbo.JB_GXY_SFJL where HCard_no = '%1'").arg(card)).toString();
    ASSERT_FALSE(recordNumber.isEmpty()) << "the demo's due visit has a personal record number";

    ASSERT_TRUE(openConsultation(d));
    d.answerBox(QStringLiteral("此人需要做高血压随访，是否做高血压随访记录，点【是】做随访记录录入。\r\n   责任医生【%1】").arg(due[0][2]),
                QStringLiteral("是"));
    ASSERT_TRUE(acceptPatient(d, name));

    // Once the boxes are gone: the form is the main window's active window, in front of the
    // consultation screen, and has the keyboard.
    QMdiArea* frame = frmMain::instance()->mdiArea;
    // The main window takes the keyboard back as the window manager gives it when a box closes.
    if (!QApplication::activeWindow())
        frmMain::instance()->activateWindow();
    ASSERT_TRUE(d.waitFor([] { return frmMain::instance()->isActiveWindow() && QApplication::focusWidget(); }, 5000));
    QMdiSubWindow* active = frame->activeSubWindow();
    ASSERT_TRUE(active && active->widget());
    QWidget* form = active->widget();
    ASSERT_EQ(form->objectName(), QStringLiteral("FrmGxySf"));
    const QList<QMdiSubWindow*> stacked = frame->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(stacked.last(), active);
    EXPECT_TRUE(form->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard is in " << QApplication::focusWidget()->objectName().toStdString();
    d.shot(QStringLiteral("follow-up form in front"));
    const auto in = [form](const char* control) { return form->findChild<QWidget*>(QString::fromLatin1(control)); };
    EXPECT_EQ(qobject_cast<QLineEdit*>(in("TxtCardNo"))->text(), card);

    // 新增: the outcome by its list, a symptom by a click on its text, 170/100 typed; each
    // pressure warns once as its box is left, by Tab or by the click on 保存.
    d.click(in("CmdAdd"));
    auto* outcome = qobject_cast<QComboBox*>(in("CobZg"));
    ASSERT_TRUE(outcome && outcome->count() > 0);
    d.click(outcome, QPoint(outcome->width() - 6, outcome->height() / 2));
    ASSERT_TRUE(d.waitFor([outcome] { return outcome->view()->isVisible(); }, 3000));
    d.key(Qt::Key_Home);
    d.key(Qt::Key_Return);
    const QString outcomeText = outcome->currentText();
    QWidget* picker = in("myGroupBox1");
    d.click(picker->findChild<QWidget*>(QStringLiteral("cmdSelect")));
    auto* list = picker->findChild<QListWidget*>(QStringLiteral("LstValue"));
    ASSERT_TRUE(list && list->count() > 1);
    const QRect item = list->visualItemRect(list->item(1));
    d.click(list->viewport(), QPoint(item.left() + item.width() / 2, item.center().y()));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked) << "a click on the text marks the item";
    d.click(picker->findChild<QWidget*>(QStringLiteral("cmdOK")));
    const QString symptom = list->item(1)->text() + u';';
    EXPECT_EQ(picker->findChild<QLineEdit*>(QStringLiteral("MyTxt"))->text(), symptom);

    d.click(in("TxtGxy"));
    d.type(QStringLiteral("170"));
    d.answerBox(QStringLiteral("收缩压过高！"), QStringLiteral("确定"));
    d.key(Qt::Key_Tab);
    ASSERT_TRUE(d.modalsDone());
    EXPECT_EQ(frmMain::instance()->focusWidget(), in("TxtDxy")) << "Tab moves on after the warning";
    d.type(QStringLiteral("100"));
    d.shot(QStringLiteral("high pressure typed"));
    // Straight from the box to 保存: the click saves, the warning follows it.
    d.answerBox(QStringLiteral("舒张压过高！"), QStringLiteral("确定"));
    d.click(in("cmdSave"));
    ASSERT_TRUE(d.modalsDone());
    EXPECT_EQ(d.boxTexts().mid(d.boxTexts().size() - 2), (QStringList{QStringLiteral("收缩压过高！"), QStringLiteral("舒张压过高！")}))
        << "no more warnings after the two";

    // The new visit, as stored.
    const QList<QStringList> saved = d.rows(QStringLiteral(
        "select ZG, SSY, SZY, MQZZMC, MQZZDM, GRBJH, YSQMMC, JLZT from outpdoctor.dbo.JB_GXY_SFJL where HCard_no = '%1' and "
        "SFRQ >= '%2'").arg(card, kToday));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], (QStringList{outcomeText, QStringLiteral("170"), QStringLiteral("100"), symptom, QStringLiteral("2/"),
                                     recordNumber, d.userName(doctor()), QStringLiteral("0")}));

    // The list, row by row, is the patient's stored visits.
    auto* visits = qobject_cast<Grid*>(in("vsFgDetail"));
    ASSERT_NE(visits, nullptr);
    QList<QStringList> listed;
    for (int r = 1; r < visits->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < visits->cols(); ++c)
            cells << visits->textMatrix(r, c);
        listed << cells;
    }
    QList<QStringList> stored = d.rows(QStringLiteral(
        "select LSH, SFRQ, YYRQ, SSY, SZY, coalesce(SFYJ, ''), YSQMMC from outpdoctor.dbo.JB_GXY_SFJL where HCard_no = '%1' and "
        "jlzt = 0").arg(card));
    // The dates as the list shows them.
    for (QStringList& row : stored)
        for (const int c : {1, 2})
            row[c] = QDateTime::fromString(row[c], Qt::ISODateWithMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto byKey = [](const QStringList& a, const QStringList& b) { return a.value(0) < b.value(0); };
    std::sort(listed.begin(), listed.end(), byKey);
    std::sort(stored.begin(), stored.end(), byKey);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed, stored);
}
