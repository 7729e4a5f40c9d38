// The bare Qt program startup_bench compares the workstation with: a QMainWindow with a QMdiArea
// showing what the workstation's main window shows on the demo, built with plain Qt: the same
// menus and items (hidden where the demo hides them), the standard tool bar, the shortcut bar of
// four groups beside the child windows, the six status panes with their texts, all in the
// program's default face; ending with 0 once it is shown.
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Builds one maximized window from stock Qt widgets and exits without entering an event loop, so
// the life of the process is the start-up time that startup_bench measures. main() sets the locale
// and the font first, because the Frame constructor formats a date with the default locale and its
// widgets take up the application font. The constructor fills the menus from lists of Item and
// stacks the bars and the MDI area in one central widget. event() records the show event in a
// flag, which main() turns into the exit code.
struct Item {
    QString text;
    bool visible = true;
};

class Frame : public QMainWindow {
public:
    Frame()
    {
        setWindowTitle(QStringLiteral("门诊医生站") + QString(10, u' ') + QStringLiteral("本版最后修改时间：") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // No slot is connected to these actions; they are there for the cost of building the
        // menus. A hidden item is still created and then made invisible, so its cost stays in the
        // figure.
        auto menu = [this](const QString& title, std::initializer_list<Item> items) {
            QMenu* m = menuBar()->addMenu(title);
            for (const Item& i : items) {
                // A bare {} in the lists below gives an Item with empty text, which becomes a
                // separator here.
                if (i.text.isEmpty())
                    m->addSeparator();
                else
                    m->addAction(i.text)->setVisible(i.visible);
            }
        };
        menu(QStringLiteral("系统(&S)"),
             {{QStringLiteral("处方模板")}, {QStringLiteral("处置模板设置")}, {QStringLiteral("修改密码(&P)")}, {},
              {QStringLiteral("检验申请单打印设置")}, {QStringLiteral("检查申请单打印设置")}, {QStringLiteral("挂号"), false},
              {QStringLiteral("参数设置")}, {}, {QStringLiteral("退出(&X)")}});
        menu(QStringLiteral("查询(&Q)"), {{QStringLiteral("科室医生工作量查询")}, {QStringLiteral("收据查询")},
                                         {QStringLiteral("医技图片查看"), false}, {QStringLiteral("危急值查询")}});
        menu(QStringLiteral("窗口(&W)"), {{QStringLiteral("&C.窗口级联")}, {QStringLiteral("&H.水平平铺")},
                                         {QStringLiteral("&V.垂直平铺")}, {QStringLiteral("&A.排列图标")}});
        menu(QStringLiteral("帮助(&H)"),
             {{QStringLiteral("目录(&C)")}, {}, {QStringLiteral("关于(&A)")}, {QStringLiteral("系统升级")},
              {QStringLiteral("糖尿病随访"), false}, {QStringLiteral("高血压随访"), false},
              {QStringLiteral("高血压打印"), false}, {QStringLiteral("糖尿病打印"), false},
              {QStringLiteral("随访查询"), false}, {QStringLiteral("体检表"), false}, {QStringLiteral("体检表查询")}});

        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto* standard = new QToolBar(QStringLiteral("标准"), central);
        for (const char16_t* text : {u"注销(&D)", u"修改(&C)", u"退出(&X)"})
            standard->addAction(QString::fromUtf16(text));
        standard->addSeparator();
        for (const char16_t* text : {u"帮助", u"这是什么?", u"", u""})
            standard->addAction(QString::fromUtf16(text));
        layout->addWidget(standard);

        auto* middle = new QHBoxLayout;
        middle->setContentsMargins(0, 0, 0, 0);
        middle->setSpacing(0);
        auto* shortcuts = new QToolBox(central);
        const std::pair<QString, std::initializer_list<Item>> groups[] = {
            {QStringLiteral("病人分类"), {{QStringLiteral("候诊病人")}, {QStringLiteral("已诊病人")}}},
            {QStringLiteral("日常工作"),
             {{QStringLiteral("医生系统")}, {QStringLiteral("挂号"), false}, {QStringLiteral("体检表"), false}}},
            {QStringLiteral("查询统计"), {{QStringLiteral("处方查询")}, {QStringLiteral("工作量统计")}, {QStringLiteral("收入统计")}}},
            {QStringLiteral("模板维护"), {{QStringLiteral("病历模板")}, {QStringLiteral("处方模板")}, {QStringLiteral("处置模板")}}},
        };
        for (const auto& [caption, tools] : groups) {
            auto* bar = new QToolBar(caption, shortcuts);
            bar->setOrientation(Qt::Vertical);
            bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            for (const Item& t : tools)
                bar->addAction(t.text)->setVisible(t.visible);
            // Each bar becomes one page of the tool box under its caption, and the tool box opens
            // one page at a time.
            shortcuts->addItem(bar, caption);
        }
        // A twip is 1/1440 inch, so 96 dpi gives 2400 * 96 / 1440 = 160 pixels. Dividing first
        // would truncate 2400 / 1440 to 1 and give 96.
        shortcuts->setFixedWidth(2400 * logicalDpiX() / 1440);  // 2400 twips
        middle->addWidget(shortcuts);
        middle->addWidget(new QMdiArea(central), 1);
        layout->addLayout(middle, 1);

        auto* status = new QWidget(central);
        auto* row = new QHBoxLayout(status);
        row->setContentsMargins(2, 1, 2, 1);
        // QLocale() is the default locale, so the short date follows the Chinese setting only
        // because main() calls setDefault() before it builds the Frame.
        const QString panes[] = {QStringLiteral("就绪"), QStringLiteral("内科(张三)"), QStringLiteral("INS"),
                                 QStringLiteral("CAPS"), QStringLiteral("NUM"),
                                 QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)};
        for (const QString& text : panes) {
            auto* pane = new QLabel(text, status);
            pane->setFrameShape(QFrame::StyledPanel);
            row->addWidget(pane, 1);
        }
        layout->addWidget(status);
        setCentralWidget(central);
    }

protected:
    // Qt delivers the show event while showMaximized() is still running, so the flag is set by the
    // time main() reads it. The event still has to go on to QMainWindow for its normal handling.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            shown = true;
        return QMainWindow::event(e);
    }

public:
    bool shown = false;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSizeF(9.0);
    QApplication::setFont(font);
    Frame frame;
    frame.showMaximized();
    // startup_bench takes any exit code but 0 as a failed run, so a window that got no show event
    // does not enter its medians.
    return frame.shown ? 0 : 1;
}
