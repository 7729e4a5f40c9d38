// The layout checks themselves: a window with the faults they look for makes them report each
// fault by window, widget and kind; the same window laid out soundly passes.
#include "workstation/app/gallery/layoutcheck.h"

#include "platform/desktop/grid.h"
#include "platform/seams/frames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QIcon>
#include <QPixmap>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace gallery;

namespace {

// Every window of these tests carries an icon, as the program's do.
void useIcon()
{
    // The icon belongs to the whole application, so the first test that needs it sets it for the
    // later ones. Call this only once a QApplication exists, because a QPixmap cannot be made
    // before that. Without it a form laid out soundly would still give an icon finding and upset
    // the exact counts below.
    if (!QApplication::windowIcon().isNull())
        return;
    QPixmap p(16, 16);
    p.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(p));
}

// Leaves out the free text of a finding, so rewording a message breaks no test. Order and
// duplicates are kept, which lets the tests count how often something was reported.
QStringList summary(const QList<Finding>& findings)
{
    QStringList out;
    for (const Finding& f : findings)
        out << f.window + u'/' + f.widget + u'/' + f.kind;
    return out;
}

// A form placed by hand: a label, two buttons side by side, a tab strip and a grid.
struct Form {
    // Held by value and the parent of the widgets below, so it deletes them when the form goes out
    // of scope; the plain pointers own nothing.
    QDialog window;
    QLabel* name;
    QPushButton* ok;
    QPushButton* cancel;
    platform::desktop::Grid* grid;

    // With faulty set, exactly three things go wrong: the label is too narrow, Cancel lies over OK
    // and the grid's second column is narrower than its caption. A fourth would break the count in
    // the test that uses it.
    explicit Form(bool faulty)
    {
        useIcon();
        window.setObjectName(QStringLiteral("frmTest"));
        window.setWindowTitle(QStringLiteral("测试"));
        // Done before the window is shown, since changing the flags of a visible widget hides it.
        // A plain QDialog without this call is reported for its frame, as a later case shows.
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
        // OK covers x 10 to 89. Starting at 60, Cancel shares 30 pixel columns with it; starting
        // at 100 it leaves ten free. The finding is expected under cmdOK, the first of the pair to
        // be created.
        cancel->setGeometry(faulty ? 60 : 100, 250, 80, 28);
        grid = new platform::desktop::Grid(&window);
        grid->setObjectName(QStringLiteral("vsList"));
        grid->setGeometry(10, 50, 380, 180);
        grid->setFormatString(QStringLiteral("<序号|<药品名称|>数量"));
        grid->setColWidth(1, 1500);
        // The call names QTableView to set the width in pixels directly, past the grid's own width
        // functions. It has to come after setColWidth, which would otherwise replace the 20.
        if (faulty)  // narrowed past its caption, as dragging the column's edge does
            grid->QTableView::setColumnWidth(1, 20);
        window.show();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function with a
        // statement that a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Draws its choice shortened in the middle to the room it has, as the file dialog's folder box does.
class MiddleShortenedCombo : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Only the copy of the text in the style option is shortened, so currentText() still gives the
    // full choice. Such a box can be told from one that cuts its text only by what it paints, not
    // by comparing its text with its width.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The edit field is what remains beside the frame and the arrow. The elided text is made
        // four pixels narrower than that, and the box is painted before the label so that the text
        // lies on top.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = option.fontMetrics.elidedText(option.currentText, Qt::ElideMiddle, field.width() - 4);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

}  // namespace

TEST(LayoutChecks, ASoundFormHasNoFindings)
{
    Form form(false);
    // Only the screen is given, so the placement stays Anywhere and no grid is excused from having
    // captions.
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
    // The count shows that each fault is reported once and that the sound parts of the same form,
    // such as the Cancel button, bring no findings of their own.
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
    // Each row breaks one rule only. The second window, for instance, reaches x 1200 and y 800 on
    // a screen of 1024 by 768, yet is large enough for its title.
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
        // Takes away any minimum size, so that the height of 4 in the first case is not raised.
        window.setMinimumSize(0, 0);
        window.show();
        // Set again because showing a window may move or resize it, and the case depends on the
        // exact rectangle.
        window.setGeometry(c.geometry);
        const QList<Finding> found = checkWindow(&window, {QRect(0, 0, 1024, 768)});
        // Fatal, because front() on an empty list is undefined. Exactly one finding also means
        // that a fault of one kind does not set off another.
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
    // Given as a text with a role instead of as a standard button, so it reads Cancel whatever
    // translation is loaded. The button gets no object name, so the finding names it by class and
    // text.
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto* grid = new platform::desktop::Grid(&window);
    grid->setObjectName(QStringLiteral("vsFee"));
    grid->setGeometry(10, 10, 380, 200);
    grid->setCols(3);
    grid->setRows(2);
    // Makes the first of the two rows the caption row; no text is put into it, which is what the
    // check has to notice.
    grid->setFixedRows(1);
    window.show();
    QStringList found = summary(checkWindow(&window, {QRect(0, 0, 1024, 768)}));
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/QPushButton「Cancel」/english"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("frmTest/vsFee/captions"))) << found.join(u'\n').toStdString();
    // A grid whose caption row is empty by design is left alone.
    Expectation expect{QRect(0, 0, 1024, 768)};
    expect.gridsWithoutCaptions << QStringLiteral("vsFee");
    // The same window is checked a second time, so a check must leave it fit to be checked again.
    // The English button is still there, hence only the absence of the caption finding is tested.
    found = summary(checkWindow(&window, expect));
    EXPECT_FALSE(found.contains(QStringLiteral("frmTest/vsFee/captions")));
}

namespace {

// A dialog of the program's frame holding one widget that a case places, soundly or not.
struct OneWidget {
    QDialog window;
    OneWidget()
    {
        useIcon();
        window.setObjectName(QStringLiteral("frmTest"));
        window.setWindowFlags(platform::seams::dialogFlags(window.windowFlags()));
        window.resize(400, 300);
    }
    // Shows the window, so a case has to place its widgets before this call: a child added to a
    // window already visible stays hidden until it is shown itself.
    QStringList check()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return summary(checkWindow(&window, {QRect(0, 0, 1600, 1000)}));
    }
};

// Returns the widget with its own type, so that a case can create, name and place it in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A grid whose caption column is `width` pixels wide.
platform::desktop::Grid* captionGrid(QWidget* parent, int width)
{
    // The format string comes first because it creates the columns; the pixel width is then set
    // through QTableView, past the grid's own units.
    auto* grid = named(new platform::desktop::Grid(parent), "vsList");
    grid->setGeometry(10, 10, 380, 180);
    grid->setFormatString(QStringLiteral("<序号|<药品名称规格"));
    grid->QTableView::setColumnWidth(1, width);
    return grid;
}

}  // namespace

// Each kind of text is measured in the rectangle the style draws it in, with the widget's
// own font: placed roomy it passes; placed so that what is drawn is cut, it is found.
TEST(LayoutChecks, EveryKindOfTextIsMeasuredWhereTheStyleDrawsIt)
{
    // A case builds the same widgets for both values of faulty and changes only what makes the
    // text cut or the place wrong. Its finding is written without the window's name, which the
    // loop puts in front.
    struct Case {
        const char* what;
        std::function<void(QWidget*, bool faulty)> place;
        const char* finding;
    };
    const Case cases[] = {
        {"push button", [](QWidget* p, bool faulty) {
             named(new QPushButton(QStringLiteral("保存处方"), p), "cmdSave")->setGeometry(10, 10, faulty ? 40 : 120, 28);
         }, "cmdSave/clipped"},
        {"push button with a menu: the arrow takes room from the text", [](QWidget* p, bool faulty) {
             auto* b = named(new QPushButton(QStringLiteral("打印处方"), p), "cmdPrint");
             b->setMenu(new QMenu(b));
             // Measured with the button's own font, so the case holds whatever font is installed.
             // The extra 12 pixels would do for the bare text, but not for the frame and the menu
             // arrow as well; 60 are enough for all.
             const int text = QFontMetrics(b->font()).horizontalAdvance(b->text());
             b->setGeometry(10, 10, faulty ? text + 12 : text + 60, 28);
         }, "cmdPrint/clipped"},
        {"push button too low for its text", [](QWidget* p, bool faulty) {
             named(new QPushButton(QStringLiteral("保存"), p), "cmdSave")->setGeometry(10, 10, 120, faulty ? 8 : 28);
         }, "cmdSave/clipped"},
        {"check box", [](QWidget* p, bool faulty) {
             named(new QCheckBox(QStringLiteral("记住密码"), p), "chkRemember")->setGeometry(10, 10, faulty ? 50 : 120, 24);
         }, "chkRemember/clipped"},
        {"tool button", [](QWidget* p, bool faulty) {
             auto* t = named(new QToolButton(p), "tbQuery");
             t->setText(QStringLiteral("查询病人"));
             t->setToolButtonStyle(Qt::ToolButtonTextOnly);
             t->setGeometry(10, 10, faulty ? 30 : 120, 28);
         }, "tbQuery/clipped"},
        {"tab text elided by its strip", [](QWidget* p, bool faulty) {
             auto* bar = named(new QTabBar(p), "tabKind");
             bar->setElideMode(Qt::ElideRight);
             // With scroll buttons the strip would keep its tabs at full width and scroll them.
             // Without them three tabs have to share 90 pixels, about 30 each, and their texts are
             // elided.
             bar->setUsesScrollButtons(false);
             bar->setExpanding(false);
             for (const char* t : {"西药处方", "中药处方", "检查申请"})
                 bar->addTab(QString::fromUtf8(t));
             bar->setGeometry(10, 10, faulty ? 90 : 380, 30);
         }, "tabKind/clipped"},
        {"group title", [](QWidget* p, bool faulty) {
             named(new QGroupBox(QStringLiteral("病人基本信息"), p), "fraPatient")->setGeometry(10, 10, faulty ? 40 : 200, 100);
         }, "fraPatient/clipped"},
        {"group title drawn half under its own grid", [](QWidget* p, bool faulty) {
             auto* g = named(new QGroupBox(QStringLiteral("历史处方列表"), p), "fraHistory");
             g->setGeometry(10, 10, 380, 200);
             const int title = QFontMetrics(g->font()).height();
             // The table is a child of the group box and so is painted over it. With a title 16
             // pixels high it starts at 8 and hides the lower half, or at 20 and leaves the title
             // free. The finding belongs to the group box, whose text is lost.
             named(new QTableWidget(2, 2, g), "tblHistory")->setGeometry(4, faulty ? title / 2 : title + 4, 372, 150);
         }, "fraHistory/clipped"},
        {"header caption", [](QWidget* p, bool faulty) {
             auto* table = named(new QTableWidget(1, 2, p), "tblFee");
             table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("药品名称规格")});
             table->setGeometry(10, 10, 380, 180);
             table->setColumnWidth(1, faulty ? 40 : 160);
         }, "tblFee/clipped"},
        {"grid caption with four pixels beside its text, drawn cut by the delegate's margins", [](QWidget* p, bool faulty) {
             // If the text is 72 pixels wide, the column becomes 76 or 92. A check that compared
             // only the bare text width would let the 76 pass.
             const int advance = QFontMetrics(p->font()).horizontalAdvance(QStringLiteral("药品名称规格"));
             captionGrid(p, faulty ? advance + 4 : advance + 20);
         }, "vsList/clipped"},
        {"grid cell", [](QWidget* p, bool faulty) {
             auto* grid = captionGrid(p, 160);
             grid->setRows(2);
             grid->setTextMatrix(1, 1, faulty ? QStringLiteral("阿莫西林胶囊 0.25g×24粒 口服 每日三次") : QStringLiteral("阿莫西林胶囊"));
             grid->QTableView::setColumnWidth(1, 160);  // as a user's drag leaves it
         }, "vsList/clipped"},
        {"line edit", [](QWidget* p, bool faulty) {
             auto* e = named(new QLineEdit(QStringLiteral("阿莫西林胶囊 0.25g×24粒"), p), "txtDrug");
             // A line edit scrolls to keep its cursor in view, and setting a text leaves the
             // cursor at the end. Moved to the start, the box shows the beginning and loses the
             // tail.
             e->setCursorPosition(0);
             e->setGeometry(10, 10, faulty ? 80 : 300, 24);
         }, "txtDrug/clipped"},
        {"empty line edit too low for what is typed", [](QWidget* p, bool faulty) {
             named(new QLineEdit(p), "txtName")->setGeometry(10, 10, 200, faulty ? 9 : 24);
         }, "txtName/clipped"},
        {"combo box", [](QWidget* p, bool faulty) {
             auto* c = named(new QComboBox(p), "cboDept");
             c->addItem(QStringLiteral("心血管内科门诊"));
             c->setGeometry(10, 10, faulty ? 60 : 250, 24);
         }, "cboDept/clipped"},
        {"combo box drawing its choice shortened in the middle, as the file dialog's folder", [](QWidget* p, bool faulty) {
             // Both boxes have the same text and the same 120 pixels; only the way they paint
             // differs, so a check going by size alone would fail one half of this case.
             QComboBox* c = faulty ? new QComboBox(p) : new MiddleShortenedCombo(p);
             named(c, "lookInCombo")->addItem(QStringLiteral("/home/门诊医生/病历模板/导出/二〇二六年十二月"));
             c->setGeometry(10, 10, 120, 24);
         }, "lookInCombo/clipped"},
        {"date box", [](QWidget* p, bool faulty) {
             auto* d = named(new QDateEdit(QDate(2026, 12, 28), p), "dtStart");
             d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
             d->setGeometry(10, 10, faulty ? 50 : 160, 24);
         }, "dtStart/clipped"},
        {"rich-text label", [](QWidget* p, bool faulty) {
             auto* l = named(new QLabel(QStringLiteral("<b>过敏史：</b>青霉素"), p), "lblAllergy");
             l->setTextFormat(Qt::RichText);
             l->setGeometry(10, 10, faulty ? 40 : 240, 24);
         }, "lblAllergy/clipped"},
        {"wrapped label of many lines at a font whose line spacing is no whole pixel", [](QWidget* p, bool faulty) {
             auto* l = named(new QLabel(p), "lblReason");
             l->setWordWrap(true);
             l->setText(QStringLiteral("没有找到最新的可执行文件\n\n原因1:服务器没有打开;\n原因2:路径错误;\n请通知程序员.\n\n\n"
                                       "按确定按钮后,将继续运行本地文件.\n第九行\n第十行\n第十一行\n第十二行"));
             // Looks for the first size, in quarter points from 9, whose exact line spacing is
             // more than 0.3 pixel above the rounded one. At 15.4 against 15, the twelve lines
             // need 184.8 pixels, not 180, so a check using whole-pixel spacing would come out
             // almost five short. If no size qualifies, the label keeps its font.
             for (double points = 9; points < 20; points += 0.25) {
                 QFont font = l->font();
                 font.setPointSizeF(points);
                 const QFontMetricsF exact(font);
                 if (exact.lineSpacing() - QFontMetrics(font).lineSpacing() > 0.3) {
                     l->setFont(font);
                     break;
                 }
             }
             // Worked out after the font is chosen, since both values depend on it. The faulty
             // label is two lines lower than the text needs: 30 pixels at a spacing of 15.4.
             const int lines = int(QFontMetricsF(l->font()).lineSpacing() * 2);
             l->setGeometry(10, 10, 300, l->heightForWidth(300) - (faulty ? lines : 0));
         }, "lblReason/clipped"},
        {"a page of a tab widget other than the current one", [](QWidget* p, bool faulty) {
             auto* tabs = named(new QTabWidget(p), "tabMain");
             tabs->setGeometry(10, 10, 380, 200);
             // The first page added becomes the current one, so the label on the second is hidden
             // until the check turns that page up.
             tabs->addTab(new QWidget, QStringLiteral("西药"));
             auto* page = new QWidget;
             tabs->addTab(page, QStringLiteral("中药"));
             named(new QLabel(QStringLiteral("病人姓名拼音码"), page), "lblName")->setGeometry(10, 10, faulty ? 40 : 200, 24);
         }, "lblName/clipped"},
        {"a page of a stack other than the current one", [](QWidget* p, bool faulty) {
             auto* stack = named(new QStackedWidget(p), "stkMain");
             stack->setGeometry(10, 10, 380, 200);
             // The empty page is added first and stays current; the button's page is therefore not
             // visible when the check begins.
             stack->addWidget(new QWidget);
             auto* page = new QWidget;
             stack->addWidget(page);
             named(new QPushButton(QStringLiteral("保存处方"), page), "cmdSave")->setGeometry(10, 10, faulty ? 40 : 120, 28);
         }, "cmdSave/clipped"},
        {"outside its parent", [](QWidget* p, bool faulty) {
             // The window is 400 wide: from 330 the button ends ten pixels beyond it, from 310 ten
             // pixels inside.
             named(new QPushButton(QStringLiteral("确定"), p), "cmdOK")->setGeometry(faulty ? 330 : 310, 250, 80, 28);
         }, "cmdOK/outside"},
        {"an overlap of a pixel or two", [](QWidget* p, bool faulty) {
             named(new QPushButton(QStringLiteral("确定"), p), "cmdOK")->setGeometry(10, 250, 80, 28);
             // OK ends at pixel 89, so Cancel shares the columns 88 and 89 when it starts at 88,
             // and leaves four free when it starts at 94.
             named(new QPushButton(QStringLiteral("取消"), p), "cmdCancel")->setGeometry(faulty ? 88 : 94, 250, 80, 28);
         }, "cmdOK/overlap"},
        {"a label's text over a box, not its empty margin", [](QWidget* p, bool faulty) {
             auto* l = named(new QLabel(QStringLiteral("姓名"), p), "lblName");
             l->setGeometry(10, 10, 80, 24);
             // The label covers x 10 to 89 and the box starts at 80, so their rectangles overlap
             // by ten pixels in both variants. Only the alignment decides whether the two
             // characters lie in that strip or the strip is empty margin, which must pass.
             l->setAlignment(faulty ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
             named(new QLineEdit(p), "txtName")->setGeometry(80, 10, 120, 24);
         }, "lblName/overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block destroys the sound window before the faulty one is built, so there
            // are never two windows called frmTest at once.
            OneWidget sound;
            c.place(&sound.window, false);
            const QStringList found = sound.check();
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        }
        OneWidget faulty;
        c.place(&faulty.window, true);
        QStringList found = faulty.check();
        // One fault may be reported several times for the same widget, for instance once for each
        // elided tab, and the number is not what is tested here.
        found.removeDuplicates();
        // Compares the whole list, so a finding of another kind or on another widget fails the
        // case too.
        EXPECT_EQ(found, QStringList{QStringLiteral("frmTest/") + QLatin1String(c.finding)}) << found.join(u'\n').toStdString();
    }
}
