// The frame of the template windows: opening through the forms registry, the load steps,
// resizing in twips and the splitter.
#include "workstation/templates/tests/templatefixture.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/twips.h"
#include "workstation/shell/forms.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>

namespace templatetest {
namespace {

using platform::desktop::pixelsToTwipsX;
using platform::desktop::twipsToPixelsX;
using Templates::frmPhamsheet;
using Templates::frmsetsheet;
using Templates::TemplateWindow;

// Widgets keep whole pixels while the window's layout rules are given in twips, so the helper
// below turns measured widths back into twips before they are compared.
class TemplateFrame : public TemplateTest {
protected:
    // Adding 0.5 before the cut to int rounds to the nearest twip. A conversion that comes out as
    // 1499.9999 then reads 1500, not 1499. This holds for the non-negative sizes measured here.
    static int twips(const QWidget* w, int px) { return int(pixelsToTwipsX(px, w) + 0.5); }
};

TEST_F(TemplateFrame, WindowsOpenOnceThroughTheirFormNames)
{
    const Forms::Kind modeless{Forms::Instance::Shared, Forms::Placement::Separate, Forms::Showing::Modeless};
    QWidget* first = Forms::open(QStringLiteral("frmPhamsheet"), modeless, nullptr);
    ASSERT_NE(dynamic_cast<frmPhamsheet*>(first), nullptr);
    EXPECT_EQ(first->windowTitle(), u"药品模板设置");
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Forms::open(QStringLiteral("frmPhamsheet"), modeless, nullptr), first);
    // A modal request for the window open modeless brings it to the front at once.
    QWidget* sheet = Forms::open(QStringLiteral("frmsetsheet"), modeless, nullptr);
    ASSERT_NE(sheet, nullptr);
    // QDialog::exec() leaves its dialog hidden when it returns, so the visibility check after this
    // call shows that no modal run took place on the modeless window.
    EXPECT_EQ(static_cast<TemplateWindow*>(sheet)->exec(), QDialog::Rejected);
    EXPECT_TRUE(sheet->isVisible());
    // Closed, it is made afresh the next time.
    QPointer<QWidget> gone = first;
    first->close();
    // close() only posts the deletion, and no event loop runs in the test to carry it out. Without
    // this call the old window would still be there when the name is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    QWidget* again = Forms::open(QStringLiteral("frmPhamsheet"), modeless, nullptr);
    // The allocator may hand out the old address again, so a comparison with first would prove
    // nothing. The default scope of the new window is checked instead.
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(static_cast<TemplateWindow*>(again)->OptPerson->value());
    again->close();
    sheet->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TemplateFrame, MenuOpensTheOrderSheetWindowModally)
{
    QString caption;
    // The lambda stands in for the user and runs while Forms::open is still inside the modal
    // window. It writes to caption by reference, so caption has to outlive that call.
    session.answerModal([&caption](QDialog* d) {
        caption = d->windowTitle();
        return int(QDialog::Rejected);
    });
    Forms::open(QStringLiteral("frmsetsheet"), {Forms::Instance::Shared, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr);
    EXPECT_EQ(caption, u"制式单据设置");
    ASSERT_EQ(session.modals().size(), 1);
    EXPECT_EQ(session.modals()[0].className, u"Templates::frmsetsheet");
    // A shared window that is still registered after the modal run is deleted here, so it can't be
    // handed to a later user of the same name.
    if (QWidget* w = Forms::sharedInstance(QStringLiteral("frmsetsheet")))
        delete w;
}

TEST_F(TemplateFrame, CloseDropsTheEntryWithoutAQuestion)
{
    // The window is made on the heap because WA_DeleteOnClose deletes it. An object on the stack
    // would be destroyed a second time at the end of the test.
    auto* w = new frmsetsheet;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard = w;
    w->show();
    w->mnuAddLab_Click();
    w->txtLab[2]->setText(QStringLiteral("未保存"));
    w->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(session.messages().isEmpty());
    // A fifth row would mean that closing had stored the unsaved entry.
    EXPECT_EQ(scalar("select count(*) from outpdoctor.dbo.outp_sheet_master").toInt(), 4);
}

TEST_F(TemplateFrame, ResizingKeepsTheWidthsInTwips)
{
    frmPhamsheet w;
    w.show();
    // The request lies below the smallest width. At 15 twips a pixel it asks for about 133 pixels
    // and the window ends at 200, which is 3000 twips.
    w.resize(twipsToPixelsX(2000, &w), w.height());
    EXPECT_EQ(w.scaleWidth(), 3000);
    // At 3000 twips the tree is 1500 wide whatever the splitter.
    EXPECT_EQ(twips(&w, w.tvTreeView->width()), 1500);
    w.resize(twipsToPixelsX(15900, &w), w.height());
    struct Case {
        // x is the splitter position asked for and tree the width that results. The tree takes at
        // least 1500 twips and leaves at least 1500: 100 is raised to 1500, 5000 is taken as it
        // is, and 15000 is cut to 15900 - 1500 = 14400.
        int x, tree;
    } cases[] = {{100, 1500}, {5000, 5000}, {15000, 14400}};
    for (const Case& c : cases) {
        w.SizeControls(c.x);
        // Within a pixel (15 twips).
        EXPECT_NEAR(twips(&w, w.tvTreeView->width()), c.tree, 15) << c.x;
        EXPECT_NEAR(twips(&w, w.imgSplitter->x()), c.tree, 15) << c.x;
        EXPECT_NEAR(twips(&w, w.picLab->x()), c.tree + 40, 15) << c.x;
        // With the tree at 5000 the items start at 5040 and are 15900 - 5180 = 10720 wide, so they
        // end at 15760 and 140 twips stay free on the right.
        EXPECT_NEAR(twips(&w, w.picLab->width()), 15900 - (c.tree + 180), 15) << c.x;
        EXPECT_EQ(w.vfgLabItems->width(), w.picLab->width());
    }
}

TEST_F(TemplateFrame, AtALargeFontTheBarAndTheButtonFramesKeepWhatTheirTextsGrew)
{
    // Fitted as it opens, then resized: the bar and the frames hold their grown buttons, the
    // tree and the items end above the frames, which stand at the window's foot.
    frmPhamsheet w;
    QFont font = w.font();
    font.setPixelSize(19);
    w.setFont(font);
    // The fitting comes before show() and the resize, so the resize has to work with the grown
    // heights and must not fall back to the designed ones.
    platform::desktop::fitTextsOf(&w);
    w.show();
    w.resize(w.width(), w.height() + 40);
    QCoreApplication::processEvents();
    const std::pair<QWidget*, QPushButton*> held[] = {
        {w.tbToolBar, w.CmdQuery}, {w.Frame2, w.CmdAddMaster}, {w.Frame2, w.CmdDeleteMaster}, {w.Frame1, w.CmdPrint}};
    for (const auto& [frame, button] : held) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GE(button->height(), platform::desktop::heightForText(button));
        // geometry() is in the parent's coordinates and contentsRect() in the frame's own, so this
        // comparison holds only while each button is a direct child of its frame.
        EXPECT_TRUE(frame->contentsRect().contains(button->geometry()));
    }
    // QRect::bottom() is the last pixel row inside the rectangle, y + height - 1. A strict "less
    // than" therefore means that the two widgets share no row.
    EXPECT_LT(w.tbToolBar->geometry().bottom(), w.tvTreeView->y());
    EXPECT_LT(w.tvTreeView->geometry().bottom(), w.Frame2->y());
    EXPECT_LT(w.picLab->geometry().bottom(), w.Frame1->y());
    EXPECT_EQ(w.Frame2->geometry().bottom(), w.height() - 1 - platform::desktop::twipsToPixelsY(10, &w));
}

TEST_F(TemplateFrame, SplitterDragStopsAtItsLimits)
{
    frmsetsheet w;
    w.show();
    w.SizeControls(4185);
    struct Case {
        // moveBy is counted in twips from the point of the press, and each drag starts with the
        // tree at 4185. So -1185 gives 3000, while the two long drags stop at 1500 and at 15870 -
        // 1500 = 14370.
        int moveBy, tree;
    } cases[] = {{-10000, 1500}, {20000, 15870 - 1500}, {-1185, 3000}};
    for (const Case& c : cases) {
        w.SizeControls(4185);
        w.imgSplitter_MouseDown(0);
        EXPECT_TRUE(w.Dragging);
        // The bar picSplitter is visible only between press and release; the tree's width is read
        // after the release.
        EXPECT_TRUE(w.picSplitter->isVisible());
        w.imgSplitter_MouseMove(c.moveBy);
        w.imgSplitter_MouseUp();
        EXPECT_FALSE(w.Dragging);
        EXPECT_FALSE(w.picSplitter->isVisible());
        EXPECT_NEAR(twips(&w, w.tvTreeView->width()), c.tree, 15) << c.moveBy;
    }
    // The mouse on the image drags it as well.
    w.SizeControls(4185);
    const QPoint at(2, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.imgSplitter->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.imgSplitter, &press);
    const QPoint to(twipsToPixelsX(1000, &w), 10);
    // In a Qt move event button() is NoButton and the held button is found in buttons(). A handler
    // that asks button() during the move would see no drag.
    QMouseEvent move(QEvent::MouseMove, to, w.imgSplitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.imgSplitter, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w.imgSplitter->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(w.imgSplitter, &release);
    // The press lies 2 pixels inside the image, which is 30 twips at 15 a pixel. The tolerance
    // around 4185 + 1000 covers that grab offset.
    EXPECT_NEAR(twips(&w, w.tvTreeView->width()), 5185, 30);
}

TEST_F(TemplateFrame, LoadStepsFailOneByOne)
{
    // No frequency, no administration and no prescription type: the window still opens,
    // formats its grid and fills its tree.
    run(QStringLiteral("hiscomm"), QStringLiteral("delete from perform_freq_dict; delete from administration_dict;"));
    run(QStringLiteral("outpdoctor"), QStringLiteral("delete from presc_type;"));
    // The caches are emptied as well as the tables, since deleting rows does not touch lists
    // already held in memory.
    glbPublic::gFrequencies = {};
    glbPublic::gAdministrations = {};
    frmPhamsheet w;
    EXPECT_EQ(w.vfgLabItems->cols(), 13);
    EXPECT_EQ(nodes(w).size(), 3);
    EXPECT_EQ(w.vfgLabItems->rows(), 3);
    // "(&A)新增" with the empty caches reports and keeps the window usable.
    w.mnuAddLab_Click();
    // This drops what was recorded so far, so the count below belongs to the click alone: one
    // message in all, though both caches are empty.
    session.clearRecords();
    w.CmdAdd_Click();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(w.vfgLabItems->rows(), 2);
    EXPECT_EQ(w.vfgLabItems->textMatrix(1, 0), u"1");
    // Without prescription types a template is saved with none.
    w.txtLab[2]->setText(QStringLiteral("无类型方"));
    w.txtLab[1]->setText(QStringLiteral("WLXF"));
    session.clearRecords();
    w.cmdSave_Click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    // One empty string means that the row was stored without a type. A template that had not been
    // saved would give an empty list.
    EXPECT_EQ(rows("select presc_type from outpdoctor.dbo.outp_pham_master where sheet_name='无类型方'"), QStringList{""});
}

}  // namespace
}  // namespace templatetest
