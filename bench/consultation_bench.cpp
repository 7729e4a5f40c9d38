// The consultation screen's first show against the bare work underneath, in one run on a
// demo data folder:
//   - frmCF made, loaded (caches, lists, grid layouts, switches, the schema check) and shown
//     until painted, against a bare QWidget holding the same widgets (the same classes,
//     places, captions, list items and grid columns) built and painted the same way after the
//     statements of the load have run bare through sqlite3 as the dialect rewrites them
//     (goal: at most 3 times, and under 300 ms);
//   - one ContralSize on the shown screen (goal: under 1 ms).
// Run in a temporary home with its own embedded data folder.
#include "bench/benchutil.h"
#include "platform/data/connection.h"
#include "platform/data/dialect/dialect.h"
#include "platform/desktop/actionbar.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/tabstrip.h"
#include "platform/testing/datafolder.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/shell/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;
namespace desk = platform::desktop;

// The steady clock is not moved by changes to the system time, so a run cannot come out negative.
// The result is in seconds; main multiplies by 1e3 to print milliseconds.
double seconds(clock_type::time_point from) { return std::chrono::duration<double>(clock_type::now() - from).count(); }

// One control of the screen as the bare window rebuilds it.
struct Control {
    // Plain is what census leaves for a widget that none of its casts recognise. The switch in
    // bareWindow turns a kind back into a Qt class, so a new kind needs a case there, or w stays
    // null.
    enum Kind { Plain, Stacked, Group, Label, Edit, Combo, Button, Radio, Check, Date, Table, Tabs, Tools };
    Kind kind = Plain;
    // Smaller than the control's own index, because census stores a parent before its children;
    // bareWindow depends on that order.
    int parent = -1;  // index of the parent control, -1 for the window
    QRect geometry;
    bool hidden = false;
    QString text;
    QStringList items;  // combo entries, tab captions, tool captions, header row
    int rows = 0;
    std::vector<int> widths;  // pixels
    std::vector<bool> hiddenCols;
};

// The screen's controls, outermost first; composite controls count as one.
std::vector<Control> census(const QWidget& cf)
{
    std::vector<Control> out;
    std::function<void(const QWidget*, int)> walk = [&](const QWidget* parent, int parentIndex) {
        // children() also lists layouts, timers and other objects that are not widgets; the cast
        // gives null for them and they are skipped.
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w)
                continue;
            Control c;
            c.parent = parentIndex;
            c.geometry = w->geometry();
            // isHidden rather than !isVisible: main takes the census before the screen is shown,
            // when isVisible is false for the whole tree, while isHidden still tells which
            // controls are set to stay hidden.
            c.hidden = w->isHidden();
            bool descend = false;
            // qobject_cast also matches derived classes, so the first branch that fits wins and
            // the order of the branches matters: moving one can change the kind a control gets.
            if (auto* g = qobject_cast<desk::Grid*>(w)) {
                c.kind = Control::Table;
                c.rows = g->rows();
                for (int col = 0; col < g->cols(); ++col) {
                    c.items << g->textMatrix(0, col);
                    c.widths.push_back(g->columnWidth(col));
                    c.hiddenCols.push_back(g->colHidden(col));
                }
            } else if (auto* t = qobject_cast<QTabBar*>(w)) {
                c.kind = Control::Tabs;
                for (int i = 0; i < t->count(); ++i)
                    c.items << t->tabText(i);
            } else if (auto* bar = qobject_cast<desk::ActionBar*>(w)) {
                c.kind = Control::Tools;
                for (const char* band : {"tbPresc", "tbjk"})
                    for (const QString& tool : bar->bandTools(QString::fromLatin1(band)))
                        c.items << bar->tool(tool)->text();
            } else if (auto* p = qobject_cast<desk::myGroupBox*>(w)) {
                c.kind = Control::Combo;
                c.text = p->Text();
            } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
                c.kind = Control::Combo;
                for (int i = 0; i < cb->count(); ++i)
                    c.items << cb->itemText(i);
            } else if (qobject_cast<QDateTimeEdit*>(w)) {
                c.kind = Control::Date;
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                c.kind = Control::Edit;
                c.text = e->text();
            } else if (auto* b = qobject_cast<QPushButton*>(w)) {
                c.kind = Control::Button;
                c.text = b->text();
            } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
                c.kind = Control::Radio;
                c.text = r->text();
            } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
                c.kind = Control::Check;
                c.text = k->text();
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                c.kind = Control::Label;
                c.text = l->text();
            } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
                c.kind = Control::Group;
                c.text = gb->title();
                // Containers are walked into; a grid, tab bar or combo box is not, because the
                // inner widgets of such a class come back by themselves when bareWindow makes its
                // counterpart.
                descend = true;
            } else if (qobject_cast<QStackedWidget*>(w)) {
                c.kind = Control::Stacked;
                descend = true;
            } else {
                // An unrecognised widget stays Plain but is walked into, so the controls it
                // carries keep their place in the tree.
                descend = true;
            }
            // Stored before the walk into the children, as its position is their parent index: a
            // group box stored third sits at index 2 and its children get parent 2.
            out.push_back(c);
            if (descend)
                walk(w, int(out.size()) - 1);
        }
    };
    walk(&cf, -1);
    return out;
}

// The screen as the program makes it: the form "frmCF", made and loaded; kept on close.
std::unique_ptr<QWidget> loadedScreen()
{
    std::unique_ptr<QWidget> cf(Forms::create(QStringLiteral("frmCF")));
    // The unique_ptr owns the widget; if closing also deleted it, it would be freed twice.
    cf->setAttribute(Qt::WA_DeleteOnClose, false);
    return cf;
}

// The statements one load runs, as the engine runs them.
QStringList loadStatements()
{
    // Starts before the screen is made, so the load falls inside the recording. The screen itself
    // is a temporary and is destroyed at the end of the next line.
    platform::data::StatementRecording rec;
    loadedScreen();
    QStringList out;
    // Rewriting is done here once, outside the timed runs, so the bare side is not charged for it.
    for (const QString& s : rec.statements())
        out << platform::data::dialect::rewrite(s);
    return out;
}

// A sqlite3 connection with every database of the folder attached and the fnsql functions.
class BareStore {
public:
    explicit BareStore(const QString& folder)
    {
        // The main database is an empty one in memory; the folder's files are attached beside it
        // under their own names, so that table names qualified by database resolve.
        sqlite3_open(":memory:", &db_);
        sqlite3_enable_load_extension(db_, 1);
        char* error = nullptr;
        if (sqlite3_load_extension(db_, FNSQL_PATH, nullptr, &error) != SQLITE_OK)
            std::fprintf(stderr, "fnsql: %s\n", error ? error : "?");
        sqlite3_free(error);
        for (const QString& name : platform::data::dialect::knownDatabases()) {
            // The name fills both places of %2: hiscomm gives the file hiscomm.db in the folder,
            // attached as hiscomm.
            const QString sql = QStringLiteral("attach database '%1/%2.db' as %2;").arg(folder, name);
            sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    // sqlite3_close refuses while statements are open; read finalizes each one it steps, so none
    // is left here.
    ~BareStore() { sqlite3_close(db_); }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    // Every row of every statement read as text.
    QStringList read(const QStringList& statements)
    {
        QStringList values;
        for (const QString& s : statements) {
            const QByteArray sql = s.toUtf8();
            const char* tail = sql.constData();
            // One string may hold several statements: prepare compiles the first and moves tail
            // behind it. For "a;b;" the loop runs a, then b, and ends on the closing zero.
            while (tail && *tail) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db_, tail, -1, &st, &tail) != SQLITE_OK) {
                    std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db_));
                    break;
                }
                // Success with a null statement means that just blanks or a comment were left.
                if (!st)
                    break;
                while (sqlite3_step(st) == SQLITE_ROW)
                    for (int i = 0; i < sqlite3_column_count(st); ++i)
                        values << benchutil::columnText(st, i);
                sqlite3_finalize(st);
            }
        }
        return values;
    }

private:
    sqlite3* db_ = nullptr;
};

// The bare window: the same controls made from plain Qt classes, in the same places.
std::unique_ptr<QWidget> bareWindow(const std::vector<Control>& controls, QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    std::vector<QWidget*> made;
    made.reserve(controls.size());
    for (const Control& c : controls) {
        // made has one entry per control handled so far, in census order, so a parent's index
        // finds its widget.
        QWidget* parent = c.parent < 0 ? window.get() : made[std::size_t(c.parent)];
        QWidget* w = nullptr;
        switch (c.kind) {
        case Control::Plain: w = new QWidget; break;
        case Control::Stacked: w = new QStackedWidget; break;
        case Control::Group: w = new QGroupBox(c.text); break;
        case Control::Label: w = new QLabel(c.text); break;
        case Control::Edit: w = new QLineEdit(c.text); break;
        case Control::Combo: {
            auto* cb = new QComboBox;
            cb->addItems(c.items);
            w = cb;
            break;
        }
        case Control::Button: w = new QPushButton(c.text); break;
        case Control::Radio: w = new QRadioButton(c.text); break;
        case Control::Check: w = new QCheckBox(c.text); break;
        case Control::Date: w = new QDateTimeEdit; break;
        case Control::Table: {
            auto* t = new QTableWidget(c.rows, int(c.items.size()));
            for (int col = 0; col < c.items.size(); ++col) {
                t->setItem(0, col, new QTableWidgetItem(c.items[col]));
                t->setColumnWidth(col, c.widths[std::size_t(col)]);
                t->setColumnHidden(col, c.hiddenCols[std::size_t(col)]);
            }
            w = t;
            break;
        }
        case Control::Tabs: {
            auto* t = new QTabBar;
            for (const QString& caption : c.items)
                t->addTab(caption);
            w = t;
            break;
        }
        case Control::Tools: {
            auto* t = new QToolBar;
            for (const QString& caption : c.items)
                t->addAction(caption);
            w = t;
            break;
        }
        }
        // A page must go in through addWidget; setParent alone would make it a child that the
        // stack does not count as a page.
        if (auto* stack = qobject_cast<QStackedWidget*>(parent))
            stack->addWidget(w);
        else
            w->setParent(parent);
        w->setGeometry(c.geometry);
        // Comes after the parenting, because being given a parent or added to a stack changes a
        // widget's visibility; the recorded state has to win.
        w->setHidden(c.hidden);
        made.push_back(w);
    }
    return window;
}

// Measures from making the form to grab(), which paints the whole widget into a pixmap even if the
// window system has not asked for a paint. The time is taken before cf is destroyed, so tearing
// down is not counted.
double showScreen()
{
    const auto start = clock_type::now();
    const auto cf = loadedScreen();
    cf->show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(cf->grab());
    return seconds(start);
}

// The counterpart of showScreen, with the same end point. The store is opened once by the caller,
// so connecting and attaching are left out of the time.
double showBare(BareStore& store, const QStringList& statements, const std::vector<Control>& controls, QSize size)
{
    const auto start = clock_type::now();
    benchmark::DoNotOptimize(store.read(statements));
    auto w = bareWindow(controls, size);
    w->show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
    return seconds(start);
}

}  // namespace

int main(int argc, char** argv)
{
    benchutil::Workstation ws(argc, argv);
    const QString folder = platform::testing::makeDataFolder(true);
    Consultation::RegisterForms();

    // Once each before measuring: the schema check's column is added, fonts and styles warm.
    const QStringList statements = loadStatements();
    std::vector<Control> controls;
    QSize size;
    {
        const auto cf = loadedScreen();
        controls = census(*cf);
        size = cf->size();
    }
    BareStore store(folder);
    showScreen();
    showBare(store, statements, controls, size);

    constexpr int Runs = 15;
    std::vector<double> screen, bare;
    // The two sides take turns, so a slow spell of the machine falls on both. The median of 15 is
    // the eighth value in order, which a few outliers hardly move.
    for (int i = 0; i < Runs; ++i) {
        screen.push_back(showScreen());
        bare.push_back(showBare(store, statements, controls, size));
    }
    const double screenMedian = benchutil::median(screen), bareMedian = benchutil::median(bare);
    std::printf("load statements: %lld, controls: %zu\n", static_cast<long long>(statements.size()), controls.size());
    benchutil::reportRatio("frmCF first show vs bare window", screenMedian, bareMedian, 3.0);
    std::printf("frmCF first show: %.1f ms (goal < 300 ms) %s\n", screenMedian * 1e3,
                benchutil::verdict(screenMedian < 0.3));

    const auto cf = loadedScreen();
    cf->show();
    QCoreApplication::processEvents();
    Consultation::Screen* port = Consultation::screenPort(cf.get());
    bool wide = false;
    const double layout = benchutil::timed(
        [&] {
            // The size flips on each call, 16000 by 10000 first and then 15000 by 9000, so no call
            // repeats the size of the one before.
            wide = !wide;
            port->ContralSize(wide ? 16000 : 15000, wide ? 10000 : 9000);
        },
        std::chrono::milliseconds(1000), 50);
    std::printf("ContralSize: %.3f ms (goal < 1 ms) %s\n", layout * 1e3, benchutil::verdict(layout < 1e-3));
    benchutil::printFirstMessage(ws.session);
    return 0;
}
