// The layout checks themselves: a window with the faults they look for makes them report each
// fault by window, widget and kind; the same window laid out soundly passes.
#include "workstation/app/gallery/layoutcheck.h"

#include "platform/desktop/grid.h"
#include "platform/seams/frames.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace gallery;

namespace {

// Every window of these tests carries an icon, as the program's do.
void useIcon()
{
    if (!QApplication::windowIcon().isNull())
        return;
    QPixmap p(16, 16);
    p.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(p));
}

QStringList summary(const QList<Finding>& findings)
{
    QStringList out;
    for (const Finding& f : findings)
        out << f.window + u'/' + f.widget + u'/' + f.kind;
    return out;
}

// A form placed by hand: a label, two buttons side by side, a tab strip and a grid.
struct Form {
    QDialog window;
    QLabel* name;
    QPushButton* ok;
    QPushButton* cancel;
    platform::desktop::Grid* grid;

    explicit Form(bool faulty)
    {
        useIcon();
        window.setObjectName(QStringLiteral("frmTest"));
        window.setWindowTitle(QStringLiteral("测试"));
        window.setWindowFlags(platform::seams::dialogFlags(window.windowFlags()));
        window.resize(400, 300);
        name = new QLabel(QStringLiteral("病人姓名拼音码"), &window);
        name->setObjectName(QStringLiteral("lblName"));
        name->setGeometry(10, 10, faulty ? 40 : 160, 24);
        ok = new QPushButton(QStringLiteral("确定"), &window);
        ok->setObjectName(QStringLiteral("cmdOK"));
        ok->setGeometry(10, 250, 80, 28);
        cancel = new QPushButton(QStringLiteral("取消"), &window);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setGeometry(faulty ? 60 : 100, 250, 80, 28);
        grid = new platform::desktop::Grid(&window);
        grid->setObjectName(QStringLiteral("vsList"));
        grid->setGeometry(10, 50, 380, 180);
        grid->setFormatString(QStringLiteral("<序号|<药品名称|>数量"));
        grid->setColWidth(1, 1500);
        if (faulty)  // narrowed past its caption, as dragging the column's edge does
            grid->QTableView::setColumnWidth(1, 20);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

}  // namespace

TEST(LayoutChecks, ASoundFormHasNoFindings)
{
    Form form(false);
    const QList<Finding> found = checkWindow(&form.window, {QRect(0, 0, 1600, 1000)});
    EXPECT_TRUE(found.isEmpty()) << summary(found).join(u'\n').toStdString();
}

TEST(LayoutChecks, AClippedLabelAnOverlappingButtonAndACutCaptionAreFound)
{
    Form form(true);
    const QStringList found = summary(checkWindow(&form.window, {QRect(0, 0, 1600, 1000)}));
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/lblName/clipped"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/cmdOK/overlap"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/vsList/clipped"))) << found.join(u'\n').toStdString();
    EXPECT_EQ(found.size(), 3) << found.join(u'\n').toStdString();
}

TEST(LayoutChecks, WindowsThatAreTooSmallOffTheScreenOrFramedWronglyAreFound)
{
    struct Case {
        const char* what;
        QRect geometry;
        bool dialogFrame;
        const char* kind;
    };
    const Case cases[] = {
        {"collapsed to its title bar", QRect(10, 10, 300, 4), true, "size"},
        {"off the screen", QRect(900, 600, 300, 200), true, "size"},
        {"title cut", QRect(10, 10, 90, 200), true, "clipped"},
        {"frame with minimise and maximise", QRect(10, 10, 300, 200), false, "frame"},
    };
    useIcon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog window;
        window.setObjectName(QStringLiteral("frmTest"));
        window.setWindowTitle(QStringLiteral("门诊医生站"));
        if (c.dialogFrame)
            window.setWindowFlags(platform::seams::dialogFlags(window.windowFlags()));
        window.setGeometry(c.geometry);
        window.setMinimumSize(0, 0);
        window.show();
        window.setGeometry(c.geometry);
        const QList<Finding> found = checkWindow(&window, {QRect(0, 0, 1024, 768)});
        ASSERT_EQ(found.size(), 1) << summary(found).join(u'\n').toStdString();
        EXPECT_EQ(found.front().kind, QLatin1String(c.kind));
    }
}

TEST(LayoutChecks, EnglishStandardButtonsAndAGridWithoutCaptionsAreFound)
{
    useIcon();
    QDialog window;
    window.setObjectName(QStringLiteral("frmTest"));
    window.setWindowFlags(platform::seams::dialogFlags(window.windowFlags()));
    window.resize(400, 300);
    auto* buttons = new QDialogButtonBox(&window);
    buttons->setGeometry(10, 250, 380, 40);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto* grid = new platform::desktop::Grid(&window);
    grid->setObjectName(QStringLiteral("vsFee"));
    grid->setGeometry(10, 10, 380, 200);
    grid->setCols(3);
    grid->setRows(2);
    grid->setFixedRows(1);
    window.show();
    QStringList found = summary(checkWindow(&window, {QRect(0, 0, 1024, 768)}));
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/QPushButton「Cancel」/english"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/vsFee/captions"))) << found.join(u'\n').toStdString();
    // A grid whose caption row is empty by design is left alone.
    Expectation expect{QRect(0, 0, 1024, 768)};
    expect.gridsWithoutCaptions << QStringLiteral("vsFee");
    found = summary(checkWindow(&window, expect));
    EXPECT_FALSE(found.contains(QStringLiteral("frmTest/vsFee/captions")));
}
