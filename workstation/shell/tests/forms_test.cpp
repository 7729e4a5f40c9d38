// How the registry opens a form as its user first sees it: as big as its contents and centred
// in the client area, maximised when it asks, on the screen when it is a window of its own,
// its texts placed by hand grown to fit, and dialogs framed without minimise and maximise.
#include "workstation/shell/forms.h"

#include "platform/desktop/fittext.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/twips.h"
#include "platform/seams/testsession.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace platform::desktop;

class Opening : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.resize(900, 700);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void TearDown() override
    {
        Forms::registerForm(QStringLiteral("frmTest"), {});
        setScreenMetrics(std::nullopt);
    }
    QWidget* open(const std::function<QWidget*()>& make, Forms::Kind kind = {})
    {
        Forms::registerForm(QStringLiteral("frmTest"), make);
        return Forms::open(QStringLiteral("frmTest"), kind, &area);
    }
    QMdiArea area;
    platform::seams::TestSession session;
};

// A form that places its widgets in pixels and sets no size of its own.
QWidget* placedForm()
{
    auto* form = new QWidget;
    auto* name = new QLabel(QStringLiteral("病人姓名拼音码"), form);
    name->setObjectName(QStringLiteral("lblName"));
    name->setGeometry(10, 10, 30, 20);
    auto* right = new QLabel(QStringLiteral("性别"), form);
    right->setObjectName(QStringLiteral("lblSex"));
    right->setGeometry(44, 10, 40, 20);
    auto* far = new QLabel(QStringLiteral("备注"), form);
    far->setGeometry(300, 380, 60, 20);
    return form;
}

}  // namespace

TEST_F(Opening, AChildFormOpensAsBigAsItsContentsCentredInTheClientArea)
{
    QPointer<QWidget> form = open(placedForm);
    ASSERT_TRUE(form);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_GE(form->width(), 360);
    EXPECT_GE(form->height(), 400);
    const QPoint off = sub->geometry().center() - area.viewport()->rect().center();
    EXPECT_LE(std::abs(off.x()), 1);
    EXPECT_LE(std::abs(off.y()), 1);
    // Its label grew to its text and the one beside it moved along, keeping its gap.
    auto* name = form->findChild<QLabel*>(QStringLiteral("lblName"));
    auto* sex = form->findChild<QLabel*>(QStringLiteral("lblSex"));
    EXPECT_EQ(name->width(), widthForText(name));
    EXPECT_EQ(sex->x() - (name->x() + name->width()), 4);
}

TEST_F(Opening, AFormThatAsksForItOpensMaximised)
{
    QPointer<QWidget> form = open([] {
        QWidget* f = placedForm();
        f->setWindowState(Qt::WindowMaximized);
        return f;
    });
    ASSERT_TRUE(form);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
}

TEST_F(Opening, AWindowOfItsOwnLiesOnTheScreen)
{
    setScreenMetrics(ScreenMetrics{pixelsToTwipsX(800), pixelsToTwipsY(600), 0});
    QPointer<QWidget> form = open(
        [] {
            auto* f = new QWidget;
            f->setGeometry(300, 200, 1000, 700);
            return f;
        },
        {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modeless});
    ASSERT_TRUE(form);
    EXPECT_LE(form->frameGeometry().width(), 800);
    EXPECT_LE(form->frameGeometry().height(), 600);
    EXPECT_TRUE(QRect(0, 0, 800, 600).contains(form->frameGeometry()));
    delete form.data();
}

TEST_F(Opening, AWindowWhoseContentsCannotBeLaidOutSmallerThanTheScreenScrollsThem)
{
    // A line of boxes at least 1300 pixels wide: on a 1024-pixel screen the window is no
    // wider than the screen and its line scrolls; on a 1600-pixel one it opens whole; a
    // maximised window scrolls as well.
    struct Case {
        int screenWidth;
        bool maximised, scrolls;
    };
    const Case cases[] = {{1024, false, true}, {1600, false, false}, {1024, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        setScreenMetrics(ScreenMetrics{pixelsToTwipsX(c.screenWidth), pixelsToTwipsY(768), 0});
        QPointer<QWidget> form = open(
            [&c] {
                auto* f = new QWidget;
                f->setObjectName(QStringLiteral("frmWide"));
                auto* line = new QHBoxLayout(f);
                for (int i = 0; i < 4; ++i) {
                    auto* box = new QLineEdit(f);
                    box->setObjectName(QStringLiteral("box%1").arg(i));
                    box->setMinimumWidth(320);
                    line->addWidget(box);
                }
                if (c.maximised)
                    f->setWindowState(Qt::WindowMaximized);
                return f;
            },
            {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modeless});
        ASSERT_TRUE(form);
        QApplication::processEvents();
        auto* scroll = form->findChild<QScrollArea*>();
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        EXPECT_LE(form->frameGeometry().width(), c.screenWidth);
        if (scroll) {
            EXPECT_GE(scroll->widget()->width(), 4 * 320);
            EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
        }
        for (int i = 0; i < 4; ++i)  // every box still the window's, in the page
            EXPECT_TRUE(form->findChild<QLineEdit*>(QStringLiteral("box%1").arg(i)));
        delete form.data();
    }
}

TEST_F(Opening, DialogsHaveNoMinimiseOrMaximiseButtons)
{
    Qt::WindowFlags seen;
    session.answerModal([&](QDialog* d) {
        seen = d->windowFlags();
        return int(QDialog::Rejected);
    });
    open([] { return new QDialog; }, {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal});
    EXPECT_TRUE(seen & Qt::CustomizeWindowHint);
    EXPECT_TRUE(seen & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(seen & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}
