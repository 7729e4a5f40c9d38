// The waiting-patient tree: scopes, entries, clicks, earlier visits, locate and layout.
#include "workstation/data/clsmedrec.h"
#include "workstation/queue/frmhistory.h"
#include "workstation/queue/frmvisited.h"
#include "workstation/queue/frmwork.h"
#include "workstation/queue/tests/queuefixture.h"

#include "platform/desktop/actionbar.h"
#include "platform/desktop/tabstrip.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace queuetest;

namespace {

// The tree is filled when the window opens, so a test adds its visits first and calls open()
// afterwards. Later changes to the data show only after a reload.
class WorkTree : public QueueTest {
protected:
    // Gives null when the window is missing or of another type, so callers wrap it in ASSERT_TRUE.
    // Calling it again points work at the window that is current then.
    frmWork* open()
    {
        main->actBar_ToolClick(QStringLiteral("tbDoctor"));
        work = qobject_cast<frmWork*>(Forms::sharedInstance(QStringLiteral("frmWork")));
        return work;
    }
    // One text per visit in screen order, as key, caption and picture name joined by bars, so a
    // single comparison checks order and content together.
    QStringList topLevel() const
    {
        QStringList out;
        for (int i = 0; i < work->tvTreeList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = work->tvTreeList->topLevelItem(i);
            out << frmWork::KeyOf(n) + u'|' + n->text(0) + u'|' + frmWork::ImageOf(n);
        }
        return out;
    }
    // Null until open() is called. It is not cleared when the window is destroyed, so it must not
    // be used after a close until open() has set it again.
    frmWork* work = nullptr;
};

TEST_F(WorkTree, QueriesOfTheThreeScopesAreExact)
{
    // The quote must come out doubled in both halves of the own-scope statement.
    glbPublic::gUserName = QStringLiteral("王'医生");
    const QDate d(2026, 3, 4);
    // Scope 1 is the department: statuses 0 and 2 only, and no clinic type that begins with 专家.
    // The date comparison is strict, so a value equal to the bound is left out.
    EXPECT_EQ(frmWork::WaitingTreeQuery(1, d),
              QStringLiteral(" select * from outpadm.dbo.clinic_master where (regist_status=0 or regist_status=2)  and "
                             "visit_dept = '0101'  and clinic_type not like '专家%' and visit_date >'2026-03-04' order by "
                             "regist_no desc"));
    // Scope 2 keeps the status and date rules but drops the department and expert conditions.
    EXPECT_EQ(frmWork::WaitingTreeQuery(2, d),
              QStringLiteral(" select * from outpadm.dbo.clinic_master where (regist_status=0 or regist_status=2)  and "
                             "visit_date >'2026-03-04' order by regist_no desc"));
    // Scope 0 joins two sources: visits held under the doctor's name in doctormanagepat, with no
    // department or status condition, and the doctor's own visits in the department with a status
    // other than 1 and 3. A union all keeps a visit found by both, so the outer distinct is what
    // lists it once. The line breaks are part of the compared text.
    EXPECT_EQ(frmWork::WaitingTreeQuery(0, d),
              QStringLiteral("select distinct * from ( select a.* from outpadm.dbo.clinic_master a, "
                             "outpdoctor.dbo.doctormanagepat b where (a.regist_no=b.regist_no and b.order_doctor= "
                             "'王''医生') and a.visit_date >'2026-03-04'\r\n union all \r\nselect a.* from "
                             "outpadm.dbo.clinic_master a  where  a.doctor='王''医生' and a.visit_dept = '0101' and "
                             "(regist_status<>1 and regist_status<>3) and a.visit_date >'2026-03-04') c order by "
                             "regist_no desc"));
}

TEST_F(WorkTree, DepartmentScopeAtLoadWithEntriesPicturesAndCount)
{
    // Visit numbers here are the day without dashes plus four digits: 2026-03-04 gives 20260304
    // and then 202603040001.
    const QString t = today().remove(u'-');
    visit(t + QStringLiteral("0001"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    // The sex is empty here, and such a visit still gets the MAN picture.
    visit(t + QStringLiteral("0002"), QStringLiteral("P2"), QStringLiteral("李二"), QString(), today());
    // From here on each visit fails one rule of the department scope: expert type, status 4,
    // another department, and a day long past.
    visit(t + QStringLiteral("0003"), QStringLiteral("P3"), QStringLiteral("专家病人"), QStringLiteral("男"), today(),
          QStringLiteral("0101"), 0, QStringLiteral("专家号"));
    visit(t + QStringLiteral("0004"), QStringLiteral("P4"), QStringLiteral("已接诊"), QStringLiteral("男"), today(),
          QStringLiteral("0101"), 4);
    visit(t + QStringLiteral("0005"), QStringLiteral("P5"), QStringLiteral("外科病人"), QStringLiteral("男"), today(),
          QStringLiteral("0102"), 2);
    visit(QStringLiteral("202001010001"), QStringLiteral("P6"), QStringLiteral("旧病人"), QStringLiteral("男"),
          QStringLiteral("2020-01-01"));
    ASSERT_TRUE(open());
    // The department scope is the one chosen at load, not the first in the box.
    EXPECT_EQ(work->cboClass->currentIndex(), 1);
    EXPECT_EQ(work->cboClass->itemText(0), u"本医生待诊病人");
    EXPECT_EQ(work->cboClass->itemText(2), u"全院待诊病人");
    const QString n1 = t + QStringLiteral("0001"), n2 = t + QStringLiteral("0002");
    // Numbers run downwards, so 0002 stands above 0001. The key is the letter A followed by the
    // visit number.
    EXPECT_EQ(topLevel(), (QStringList{u'A' + n2 + QStringLiteral("|李二(") + n2 + QStringLiteral(")|MAN"),
                                      u'A' + n1 + QStringLiteral("|张一(") + n1 + QStringLiteral(")|WOMAN")}));
    // Index 1 is therefore 张一, visit 0001.
    QTreeWidgetItem* first = work->tvTreeList->topLevelItem(1);
    EXPECT_EQ(frmWork::TagOf(first), u"病人");
    ASSERT_EQ(first->childCount(), 3);
    const char* texts[] = {"病历", "处方", "历史"};
    // The letter tells the kind of entry and the visit number follows, so the three entries under
    // one visit have different keys. Their tag holds the patient number, while the visit entry's
    // tag is the fixed word 病人.
    const char* keys[] = {"B", "C", "L"};
    const char* images[] = {"BL", "CF", "LS"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first->child(i)->text(0), QString::fromUtf8(texts[i]));
        EXPECT_EQ(frmWork::KeyOf(first->child(i)), QLatin1String(keys[i]) + t + QStringLiteral("0001"));
        EXPECT_EQ(frmWork::ImageOf(first->child(i)), QLatin1String(images[i]));
        EXPECT_EQ(frmWork::TagOf(first->child(i)), u"P1");
    }
    EXPECT_EQ(work->lblTotal->text(), u"共2人");

    work->cboClass->setCurrentIndex(2);
    work->cboClass_Click();
    // Visits 0001, 0002, 0003 and 0005 remain. Visit 0004 is out by its status and the one of 2020
    // by its date.
    EXPECT_EQ(work->tvTreeList->topLevelItemCount(), 4) << "every department, experts included";
    EXPECT_EQ(work->lblTotal->text(), u"共4人");
}

TEST_F(WorkTree, AnEmptyScopeShowsNoCount)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(work->tvTreeList->topLevelItemCount(), 0);
    // With no visits the label stays blank instead of showing a count of zero, and no message
    // appears.
    EXPECT_TRUE(work->lblTotal->text().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WorkTree, OwnScopeTakesHeldVisitsOfOtherDepartmentsAndLeavesOutStatusOneAndThree)
{
    // In another department and with status 5, this visit can come in only through the
    // DoctorManagePat row added below.
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("外科甲"), QStringLiteral("男"), today(),
          QStringLiteral("0102"), 5);
    visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("本人乙"), QStringLiteral("男"), today(),
          QStringLiteral("0101"), 4, QStringLiteral("普通号"), QStringLiteral("王医生"));
    // The doctor's own visit, but status 1 keeps it out.
    visit(QStringLiteral("R3"), QStringLiteral("P3"), QStringLiteral("退号丙"), QStringLiteral("男"), today(),
          QStringLiteral("0101"), 1, QStringLiteral("普通号"), QStringLiteral("王医生"));
    // This one matches both halves of the statement: own doctor and a DoctorManagePat row. It must
    // appear once.
    visit(QStringLiteral("R4"), QStringLiteral("P4"), QStringLiteral("两者丁"), QStringLiteral("男"), today(),
          QStringLiteral("0101"), 4, QStringLiteral("普通号"), QStringLiteral("王医生"));
    sql(QStringLiteral("insert into outpdoctor.dbo.DoctorManagePat (Regist_NO, Order_Doctor) values ('R1','王医生');"
                       "insert into outpdoctor.dbo.DoctorManagePat (Regist_NO, Order_Doctor) values ('R4','王医生')"));
    ASSERT_TRUE(open());
    work->cboClass->setCurrentIndex(0);
    // The handler is called directly after the index is set, and it reloads the tree for the
    // chosen scope.
    work->cboClass_Click();
    QStringList keys;
    for (int i = 0; i < work->tvTreeList->topLevelItemCount(); ++i)
        keys << frmWork::KeyOf(work->tvTreeList->topLevelItem(i));
    // R4 is listed once and R3 not at all, so the count below is 3.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("AR4"), QStringLiteral("AR2"), QStringLiteral("AR1")}));
    EXPECT_EQ(work->lblTotal->text(), u"共3人");
}

TEST_F(WorkTree, ClicksOpenTheVisitOrTheHistoryAndCloseTheOtherWindows)
{
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    // Too old for the waiting tree, but of the same patient, so it can be reached only through the
    // history entry.
    visit(QStringLiteral("R0"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), daysAgo(30));
    ASSERT_TRUE(open());
    // A QPointer turns null when its widget is destroyed, which is how the test tells a closed
    // window from a hidden one.
    QPointer<QWidget> cf = Forms::sharedInstance(QStringLiteral("frmCF"));
    ASSERT_TRUE(Consultation::screenPort(cf));

    // the record entry: the visit on the first tab
    auto* tabs = child<platform::desktop::TabStrip>(cf, "TabStrWork");
    ASSERT_TRUE(tabs);
    // Another tab is chosen first, so that ending on the record tab can only come from the click.
    tabs->setCurrentIndex(Consultation::Screen::TabPresc);
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("BR1")));
    EXPECT_EQ(child<QLabel>(cf, "lblVisitNo")->text(), u"R1");
    EXPECT_EQ(tabs->currentIndex(), int(Consultation::Screen::TabRecord));

    // the history entry closes the screen and lists the earlier visits once
    QTreeWidgetItem* history = work->FindNode(QStringLiteral("LR1"));
    work->tvTreeList_NodeClick(history);
    EXPECT_TRUE(cf.isNull()) << "the consultation screen is closed";
    // R0 and R1 share patient P1, so the visit the entry belongs to is listed as well.
    ASSERT_EQ(history->childCount(), 2) << "the current visit among the earlier ones";
    QStringList earlier;
    // An earlier visit has the letter M before its number, and its caption is the date with the
    // number in brackets.
    for (int i = 0; i < history->childCount(); ++i)
        earlier << frmWork::KeyOf(history->child(i)) + u'|' + history->child(i)->text(0) + u'|' +
                       frmWork::TagOf(history->child(i)) + u'|' + frmWork::ImageOf(history->child(i));
    earlier.sort();
    EXPECT_EQ(earlier, (QStringList{QStringLiteral("MR0|%1(R0)|历史明细|LSMX").arg(daysAgo(30)),
                                    QStringLiteral("MR1|%1(R1)|历史明细|LSMX").arg(today())}));
    EXPECT_TRUE(history->isExpanded());
    // A third visit of P1 is added after the first fetch. The second click opens the entry again
    // but must not read the data anew, so the count stays at 2.
    visit(QStringLiteral("R9"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), daysAgo(1));
    history->setExpanded(false);
    work->tvTreeList_NodeClick(history);
    EXPECT_EQ(history->childCount(), 2) << "fetched once per entry";
    EXPECT_TRUE(history->isExpanded());

    // an earlier visit opens the history window
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("MR0")));
    QPointer<frmHistory> shown = qobject_cast<frmHistory*>(Forms::sharedInstance(QStringLiteral("frmHistory")));
    ASSERT_TRUE(shown);
    // The number comes from the clicked key: MR0 without its letter.
    EXPECT_EQ(shown->registNo(), u"R0");
    EXPECT_EQ(shown->lblAge->text(), u"35岁");

    // the visit entry closes the history window and opens the screen
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("AR1")));
    EXPECT_TRUE(shown.isNull());
    // The old pointer went null with the closed screen, so the new one has to be fetched by name.
    cf = Forms::sharedInstance(QStringLiteral("frmCF"));
    ASSERT_TRUE(Consultation::screenPort(cf));
    EXPECT_EQ(child<QLabel>(cf, "lblVisitNo")->text(), u"R1");
    EXPECT_TRUE(messages().filter(QStringLiteral("重复")).isEmpty());
}

TEST_F(WorkTree, TwoEntriesOfOnePatientEachListTheEarlierVisitsWithoutADuplicateKey)
{
    glbPublic::gUserDeptCode = QStringLiteral("0101");
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    // The same patient as R1, so both history entries list the same two visits, R1 and R2.
    visit(QStringLiteral("R2"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    ASSERT_TRUE(open());
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("LR1")));
    // The second fetch brings in visits the tree already shows under LR1. Both entries must get
    // their full list, and no message may complain of a repeated key.
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("LR2")));
    EXPECT_EQ(work->FindNode(QStringLiteral("LR1"))->childCount(), 2);
    EXPECT_EQ(work->FindNode(QStringLiteral("LR2"))->childCount(), 2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(WorkTree, LocateSelectsTodaysVisitOnly)
{
    const QString t = today().remove(u'-');
    visit(t + QStringLiteral("0007"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    // It ends in the same four digits as today's visit but is dated yesterday, so typing 0007 must
    // not lead to it.
    visit(QStringLiteral("202001010007"), QStringLiteral("P2"), QStringLiteral("旧病人"), QStringLiteral("男"), daysAgo(1));
    ASSERT_TRUE(open());
    // The cases are a match, an empty box, a match given up with Cancel, and a number that does
    // not exist. Only the first may select an entry.
    const struct {
        const char* typed;
        bool ok;
        bool found;
    } cases[] = {{"0007", true, true}, {"", true, false}, {"0007", false, false}, {"9999", true, false}};
    for (const auto& c : cases) {
        work->tvTreeList->clearSelection();
        // The current entry is cleared as well as the selection, otherwise the hit of the first
        // case would still be there in the next ones.
        work->tvTreeList->setCurrentItem(nullptr);
        // Set before the tool is used, since the dialog is answered while that call is still
        // running.
        session.answerModal([&](QDialog* d) {
            auto* dlg = qobject_cast<frmLocateVisit*>(d);
            EXPECT_EQ(dlg->windowTitle(), u"定位");
            dlg->txtRegist->setText(QString::fromLatin1(c.typed));
            if (c.ok)
                dlg->cmdOK_Click();
            else
                dlg->CmdCancel_Click();
            return 0;
        });
        work->actbar_ToolClick(QStringLiteral("tbLocate"));
        // Four typed digits are enough: 0007 leads to the key made of A, today's date and 0007.
        const QString expected = c.found ? QStringLiteral("A") + t + QStringLiteral("0007") : QString();
        QTreeWidgetItem* current = work->tvTreeList->currentItem();
        EXPECT_EQ(current ? frmWork::KeyOf(current) : QString(), expected) << c.typed;
    }
    // An empty box, Cancel and an unknown number all end quietly.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(WorkTree, LayoutCloseAndTheRightButtonMenu)
{
    ASSERT_TRUE(open());
    // the buttons are found by their names, as the driver of the day finds them
    EXPECT_EQ(work->findChild<QPushButton*>(QStringLiteral("cmdRef")), work->cmdRef);
    EXPECT_EQ(work->findChild<QPushButton*>(QStringLiteral("cmdClose")), work->cmdClose);
    frmLocateVisit locate;
    EXPECT_EQ(locate.findChild<QPushButton*>(QStringLiteral("cmdOK")), locate.cmdOK);
    EXPECT_EQ(locate.findChild<QPushButton*>(QStringLiteral("CmdCancel")), locate.CmdCancel);
    work->ContralSize(6000);
    // ContralSize takes twips, 1440 to the inch, so 6000 is 400 pixels at 96 dots an inch. The
    // height is set on the window around the form, not on the form.
    EXPECT_EQ(work->parentWidget()->height(), platform::desktop::twipsToPixelsY(6000, work));
    // The count label begins exactly where the tree ends, with neither gap nor overlap.
    EXPECT_EQ(work->lblTotal->y(), work->tvTreeList->y() + work->tvTreeList->height());
    session.answerPopup(QStringLiteral("刷新"));
    QTest::mouseClick(work->tvTreeList->viewport(), Qt::RightButton);
    ASSERT_EQ(session.popups().size(), 1);

    QPointer<QWidget> cf = Forms::sharedInstance(QStringLiteral("frmCF"));
    // The band is hidden first, so that seeing it at the end proves that closing brings it back.
    main->actBar->setBandVisible(QStringLiteral("tbShortcuts"), false);
    work->cmdClose_Click();
    // Objects given to deleteLater live on until their event is delivered. No event loop runs
    // here, so the events are sent by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cf.isNull());
    EXPECT_EQ(Forms::sharedInstance(QStringLiteral("frmWork")), nullptr);
    // isVisibleTo asks whether the band would show along with the main window, so the answer does
    // not depend on that window being on screen.
    EXPECT_TRUE(main->actBar->bandWidget(QStringLiteral("tbShortcuts"))->isVisibleTo(main.get()));
}

TEST_F(WorkTree, EntriesShowTheirPicturesAndAnswerWhatIsSetOnThemLater)
{
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("男"), today());
    visit(QStringLiteral("R0"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), daysAgo(30));
    ASSERT_TRUE(open());
    // The history is opened so that the LSMX picture is in the tree too.
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("LR1")));
    // every picture drawn once: entries of one picture show the same icon, the six differ
    QHash<QString, qint64> drawn;
    int entries = 0;
    // The iterator also visits entries that are folded in, so nothing has to be expanded first.
    for (QTreeWidgetItemIterator it(work->tvTreeList); *it; ++it, ++entries) {
        const QIcon icon = (*it)->icon(0);
        ASSERT_FALSE(icon.isNull()) << frmWork::KeyOf(*it).toStdString();
        // The first entry of a picture falls back to its own key and passes; each later one is
        // compared with the key stored for that picture.
        EXPECT_EQ(drawn.value(frmWork::ImageOf(*it), icon.cacheKey()), icon.cacheKey());
        drawn.insert(frmWork::ImageOf(*it), icon.cacheKey());
    }
    // Two visits with three entries each make 8, and the two earlier visits under LR1 make 10.
    EXPECT_EQ(entries, 10);
    QStringList names = drawn.keys();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("BL"), QStringLiteral("CF"), QStringLiteral("LS"),
                                  QStringLiteral("LSMX"), QStringLiteral("MAN"), QStringLiteral("WOMAN")}));
    QSet<qint64> keys;
    for (const qint64 k : std::as_const(drawn))
        keys.insert(k);
    // Six different keys for six names: no two pictures share an icon.
    EXPECT_EQ(keys.size(), 6);

    // what is set on an entry afterwards is what it answers, and the view is told
    QTreeWidgetItem* record = work->FindNode(QStringLiteral("BR2"));
    ASSERT_TRUE(record);
    int changes = 0;
    QObject::connect(work->tvTreeList->model(), &QAbstractItemModel::dataChanged, work, [&] { ++changes; });
    record->setData(0, frmWork::KeyRole, QStringLiteral("X1"));
    record->setData(0, frmWork::TagRole, QStringLiteral("P9"));
    record->setData(0, frmWork::ImageRole, QStringLiteral("CF"));
    record->setIcon(0, QIcon());
    record->setText(0, QStringLiteral("别的"));
    // Three setData calls, one setIcon and one setText: each must tell the view exactly once.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(frmWork::KeyOf(record), u"X1");
    EXPECT_EQ(frmWork::TagOf(record), u"P9");
    EXPECT_EQ(frmWork::ImageOf(record), u"CF");
    EXPECT_TRUE(record->icon(0).isNull());
    EXPECT_EQ(record->text(0), u"别的");
    // FindNode must go by the key as it is now, so the new key finds the entry and the old one
    // finds nothing.
    EXPECT_EQ(work->FindNode(QStringLiteral("X1")), record);
    EXPECT_EQ(work->FindNode(QStringLiteral("BR2")), nullptr);
}

TEST_F(WorkTree, AVisitWithoutANameSexOrPatientStopsTheLoadAfterTheEntriesBeforeIt)
{
    // The tree loads from the highest number down: R3 is in before the bad R2 is met, and R1 is
    // never reached. Empty text is not null, so the last case loads all three.
    const struct {
        const char* set;
        QStringList keys;
        bool refused;
    } cases[] = {{"name = null", {QStringLiteral("AR3")}, true},
                 {"sex = null", {QStringLiteral("AR3")}, true},
                 {"patient_id = null", {QStringLiteral("AR3")}, true},
                 {"name = '', sex = ''", {QStringLiteral("AR3"), QStringLiteral("AR2"), QStringLiteral("AR1")}, false}};
    for (const auto& c : cases) {
        sql(QStringLiteral("delete from outpadm.dbo.clinic_master"));
        for (const char* no : {"R1", "R2", "R3"})
            visit(QString::fromLatin1(no), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
        sql(QStringLiteral("update outpadm.dbo.clinic_master set %1 where regist_no = 'R2'").arg(QLatin1String(c.set)));
        // Messages of earlier rounds are dropped, so each round is judged by its own.
        session.clearRecords();
        // Opening the window loads the tree in the first round; later rounds reload the same
        // window, which also shows that a stopped load does not spoil the next one.
        if (!work)
            ASSERT_TRUE(open());
        else
            work->LoadWaitingTree();
        QStringList keys;
        for (int i = 0; i < work->tvTreeList->topLevelItemCount(); ++i)
            keys << frmWork::KeyOf(work->tvTreeList->topLevelItem(i));
        EXPECT_EQ(keys, c.keys) << c.set;
        EXPECT_EQ(messages(), c.refused ? QStringList{QStringLiteral("无效使用 Null")} : QStringList()) << c.set;
        // The count is written only for a complete load. After a stop the label is blank although
        // one entry is shown.
        EXPECT_EQ(work->lblTotal->text(), c.refused ? QString() : QStringLiteral("共3人")) << c.set;
    }
}

}  // namespace

TEST_F(WorkTree, AnAcceptedVisitStaysTheDoctorsOwnAfterARestartAndIsSeenOnceItsRecordIsSaved)
{
    // registered as the desk registers: the day without a time, no doctor
    visit(QStringLiteral("R1"), QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("女"), today());
    // This visit is never accepted and must stay in the department scope throughout.
    visit(QStringLiteral("R2"), QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral("男"), today());
    ASSERT_TRUE(open());
    EXPECT_EQ(work->cboClass->currentIndex(), 1);
    session.answerMessage(6);  // 是: accept the patient
    work->tvTreeList_NodeClick(work->FindNode(QStringLiteral("AR1")));
    // The question must name the patient and be asked exactly once.
    ASSERT_EQ(messages().filter(QStringLiteral("是否接诊当前病人【张一】")).size(), 1) << messages().join(u'|').toStdString();
    {
        // A connection of its own reads the stored status, so the check does not rest on what the
        // window remembers. The block closes it before the test goes on.
        platform::data::Connection c;
        c.openFolder(platform::data::defaultDataFolder());
        EXPECT_EQ(c.execute(u"select regist_status from outpadm..clinic_master where regist_no = 'R1'")->value(0).toInt(), 4);
    }

    const auto scopeKeys = [&](int scope) {
        work->cboClass->setCurrentIndex(scope);
        work->cboClass_Click();
        QStringList keys;
        for (int i = 0; i < work->tvTreeList->topLevelItemCount(); ++i)
            keys << frmWork::KeyOf(work->tvTreeList->topLevelItem(i));
        return keys;
    };
    // Reads the visited list through its own tool and query button. Column 15 holds the visit
    // number. Without the window the result is an empty list.
    const auto seen = [&] {
        main->actBar_ToolClick(QStringLiteral("cbVistPatient"));
        auto* list = qobject_cast<frmVisited*>(Forms::sharedInstance(QStringLiteral("frmVisited")));
        QStringList out;
        if (!list)
            return out;
        list->CmdQuery->click();
        for (int r = 1; r < list->vsFa->rows(); ++r)
            out << list->vsFa->textMatrix(r, 15);
        return out;
    };
    // Destroying every loaded form leaves only the stored data to build the new tree from. work is
    // stale between the loop and open(), and the ASSERT leaves only this lambda, not the test.
    const auto restart = [&] {
        for (QWidget* w : Forms::loadedForms(main->mdiArea))
            delete w;
        ASSERT_TRUE(open());
    };

    restart();
    // Status 4 is neither 0 nor 2, so the accepted R1 has left this scope.
    EXPECT_EQ(scopeKeys(1), QStringList{QStringLiteral("AR2")});  // the department's waiting visits only
    EXPECT_EQ(scopeKeys(0), QStringList{QStringLiteral("AR1")});  // accepted: the doctor's own
    EXPECT_TRUE(seen().isEmpty());                                  // no record yet

    // Saving a record for R1 is the only change between the two looks at the visited list.
    clsMedrec().AddMr(QStringLiteral("P1"), QStringLiteral("R1"), QStringLiteral("0101"), glbPublic::gUserName,
                      QStringLiteral("咳嗽"), {}, {}, QStringLiteral("J06.9"), QStringLiteral("J06.900"),
                      QStringLiteral("急性上呼吸道感染"), {}, {}, {}, {}, {}, {}, {}, {}, {}, today(), {}, {}, {}, {},
                      {}, {}, {}, {}, {}, {}, {}, QStringLiteral("0"));
    restart();
    // Saving the record does not take the visit away from its doctor; it is now in both lists.
    EXPECT_EQ(scopeKeys(0), QStringList{QStringLiteral("AR1")});
    EXPECT_EQ(seen(), QStringList{QStringLiteral("R1")});
    EXPECT_TRUE(messages().filter(QStringLiteral("错误")).isEmpty()) << messages().join(u'|').toStdString();
}
