// Forms from tables of rows: controls of each kind placed in twips under their parents,
// cells, lines and stacks placed by layouts, the rows' order as focus and stacking order, the
// properties a row sets, and mistakes in a table failing at once.
#include "platform/desktop/formbuilder.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

using namespace platform::desktop;

namespace {

// A row's rectangle: its edges in twips, each rounded to pixels.
QRect twips(const QWidget* parent, int x, int y, int w, int h)
{
    // Each edge is converted on its own, so two controls that share an edge in twips share it in
    // pixels as well. QRect built from two points takes the last pixel inside, hence the - 1: at
    // 96 dpi, x 120 and w 6000 give a left edge of 8 and a far edge of 408, so the last column is
    // 407 and the width 400.
    return QRect(QPoint(twipsToPixelsX(x, parent), twipsToPixelsY(y, parent)),
                 QPoint(twipsToPixelsX(x + w, parent) - 1, twipsToPixelsY(y + h, parent) - 1));
}

}  // namespace

// One table holds a row for each kind of control, and a second one says what each named row should
// become. Class, parent, place and caption are then checked in one loop, and the frame styles
// singly after it.
TEST(FormBuilder, ControlsOfEachKindArePlacedInTwipsUnderTheirParents)
{
    // A row reads name, kind, caption, x, y, w, h, parent. A row that leaves the parent out
    // belongs to the form itself, and a parent has to stand above its children. Coordinates count
    // from the parent's corner, not the form's.
    const FormRow rows[] = {
        {"fraMain", Kind::Frame, "病历内容:", 60, 60, 8200, 5200},
        {"picTools", Kind::Panel, "", 120, 300, 6000, 900, "fraMain"},
        {"", Kind::Label, "姓名:", 0, 45, 630, 315, "picTools"},
        {"lblName", Kind::SunkenLabel, "", 630, 45, 1300, 315, "picTools"},
        {"lblTitle", Kind::RaisedLabel, " 单据名称:", 1990, 45, 900, 315, "picTools"},
        {"txtName", Kind::TextBox, "", 2950, 45, 1200, 315, "picTools"},
        {"cmdSave", Kind::Button, "保存(&S)", 4210, 30, 855, 345, "picTools"},
        {"ChkDj", Kind::CheckBox, "代煎", 0, 450, 700, 315, "picTools"},
        {"opt1", Kind::Option, "西药", 760, 450, 700, 315, "picTools"},
        {"CobHy", Kind::ComboBox, "", 1520, 450, 1100, 315, "picTools"},
        {"DtFbrq", Kind::DatePicker, "", 2680, 450, 1500, 315, "picTools"},
        {"MaskBirthday", Kind::DateMask, "", 4240, 450, 1200, 315, "picTools"},
        {"txtMemo", Kind::Memo, "", 120, 1300, 6800, 930, "fraMain"},
        {"vsFc", Kind::Grid, "", 120, 2300, 6800, 2000, "fraMain"},
        {"CobDiag", Kind::ListPicker, "", 120, 4400, 4000, 315, "fraMain"},
        {"Frame2", Kind::Box, "", 60, 5300, 4000, 600},
        {"rule", Kind::Rule, "", 60, 6000, 8000, 30},
    };
    QWidget form;
    // The controls become children of the QWidget, which must therefore be declared first and
    // outlive any use of them.
    const Form f(&form, rows);

    // An empty parent stands for the form, and an empty caption also covers the kinds whose
    // caption the loop does not read.
    struct Expect {
        const char* name;
        const char* className;
        const char* parent;
        const char* caption;
    };
    // The class name comes from Qt's meta-object, so it must match exactly, namespace included; a
    // base class would not pass. The unnamed label is missing here because it cannot be looked up
    // by name.
    const Expect expected[] = {
        {"fraMain", "QGroupBox", "", "病历内容:"},       {"picTools", "QWidget", "fraMain", ""},
        {"lblName", "QLabel", "picTools", ""},           {"lblTitle", "QLabel", "picTools", " 单据名称:"},
        {"txtName", "QLineEdit", "picTools", ""},        {"cmdSave", "QPushButton", "picTools", "保存(&S)"},
        {"ChkDj", "platform::desktop::CheckBox", "picTools", "代煎"},
        {"opt1", "platform::desktop::OptionButton", "picTools", "西药"},
        {"CobHy", "QComboBox", "picTools", ""},          {"DtFbrq", "platform::desktop::DatePicker", "picTools", ""},
        {"MaskBirthday", "platform::desktop::DateMaskEdit", "picTools", ""},
        {"txtMemo", "QPlainTextEdit", "fraMain", ""},    {"vsFc", "platform::desktop::Grid", "fraMain", ""},
        {"CobDiag", "platform::desktop::myGroupBox", "fraMain", ""},
        {"Frame2", "QFrame", "", ""},                    {"rule", "QFrame", "", ""},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        QWidget* w = f.widget(e.name);
        EXPECT_EQ(w->objectName(), QLatin1String(e.name));
        EXPECT_STREQ(w->metaObject()->className(), e.className);
        EXPECT_EQ(w->parentWidget(), *e.parent ? f.widget(e.parent) : &form);
        // The position is taken from the row itself, so the numbers stand in one table only. The
        // search cannot come back empty: a name without a row has already thrown in widget()
        // above.
        const auto row = std::find_if(std::begin(rows), std::end(rows),
                                      [&](const FormRow& r) { return qstrcmp(r.name, e.name) == 0; });
        // The parent is passed on because the geometry is relative to it and the conversion is
        // made for that widget.
        EXPECT_EQ(w->geometry(), twips(w->parentWidget(), row->x, row->y, row->w, row->h));
        QString caption;
        // Captions live under a different accessor in each class. The QAbstractButton branch
        // serves push buttons, check boxes and options alike; a control that fits no branch leaves
        // the caption empty.
        if (auto* l = qobject_cast<QLabel*>(w))
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        // The text has to arrive unchanged, with the leading blank of lblTitle and the & that
        // marks the shortcut of cmdSave.
        EXPECT_EQ(caption, QString::fromUtf8(e.caption));
    }
    // The frames of the label kinds, the box and the rule.
    EXPECT_EQ(f.get<QLabel>("lblName")->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(f.get<QLabel>("lblName")->frameShape(), QFrame::Panel);
    EXPECT_EQ(f.get<QLabel>("lblTitle")->frameShadow(), QFrame::Raised);
    EXPECT_EQ(f.get<QFrame>("Frame2")->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(f.get<QFrame>("rule")->frameShape(), QFrame::HLine);
    // QPlainTextEdit keeps the Tab key for itself by default, which would trap keyboard users in
    // the memo.
    EXPECT_TRUE(f.get<QPlainTextEdit>("txtMemo")->tabChangesFocus());
    // The unnamed caption is there with an empty name.
    const QList<QLabel*> captions = f.widget("picTools")->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // Children are listed in the order they were made, so the first label is the first label row.
    // The check comes first because front() may not be called on an empty list.
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_TRUE(captions.front()->objectName().isEmpty());
    EXPECT_EQ(captions.front()->text(), QStringLiteral("姓名:"));
}

TEST(FormBuilder, ARowWithoutSizeIsLeftForCodeToPlace)
{
    QWidget form;
    auto* before = new QLabel(&form);  // where Qt puts a child nobody places
    // The second row gives a position but no size, and that is not enough to place it: 300, 200 is
    // ignored and the control stays where Qt put it.
    const FormRow rows[] = {{"lblQuery", Kind::Label, "输入码:"}, {"txtQuery", Kind::TextBox, "", 300, 200}};
    const Form f(&form, rows);
    EXPECT_EQ(f.widget("lblQuery")->geometry(), before->geometry());
    EXPECT_EQ(f.widget("txtQuery")->geometry(), before->geometry());
    // Qt sets this attribute once a widget is given an explicit size, so its absence shows that no
    // size was applied at all, not merely one that happens to equal the default.
    EXPECT_FALSE(f.widget("lblQuery")->testAttribute(Qt::WA_Resized));
}

TEST(FormBuilder, CellsLinesAndStacksPlaceTheirRowsByLayout)
{
    // Under a layout the four numbers are no longer twips. In a line x is the stretch factor; in
    // cells x and y are column and row, w and h the spans. A layout row without a parent becomes
    // the form's own layout, and one under a frame becomes that frame's.
    const FormRow rows[] = {
        {"top", Kind::Stack},
        {"fraFind", Kind::Frame, "", 0, 0, 0, 0, "top"},
        {"find", Kind::Line, "", 0, 0, 0, 0, "fraFind"},
        {"OptMod_0", Kind::Option, "就诊卡", 0, 0, 0, 0, "find"},
        {"txtHCardNo", Kind::TextBox, "", 2, 0, 0, 0, "find"},
        {"", Kind::Stretch, "", 1, 0, 0, 0, "find"},
        {"cmdDK", Kind::Button, "读卡", 0, 0, 0, 0, "find"},
        {"fraPatient", Kind::Frame, "", 0, 0, 0, 0, "top"},
        {"cells", Kind::Cells, "", 0, 0, 0, 0, "fraPatient"},
        {"", Kind::Label, "姓名：", 0, 0, 0, 0, "cells"},
        {"txtName", Kind::TextBox, "", 1, 0, 0, 0, "cells"},
        {"txtUnitName", Kind::TextBox, "", 1, 1, 3, 0, "cells"},
        {"birth", Kind::Line, "", 3, 0, 0, 0, "cells"},
        {"MaskBirthday", Kind::DateMask, "", 0, 0, 0, 0, "birth"},
        {"txtAge", Kind::TextBox, "", 0, 0, 0, 0, "birth", {.maxWidth = 70}},
        {"rule", Kind::Rule, "", 0, 2, 4, 2, "cells"},
    };
    QWidget form;
    const Form f(&form, rows);

    auto* top = qobject_cast<QVBoxLayout*>(form.layout());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(f.layout("top"), top);
    EXPECT_EQ(top->indexOf(f.widget("fraFind")), 0);
    EXPECT_EQ(top->indexOf(f.widget("fraPatient")), 1);

    // A line: in the rows' order, x the stretch.
    auto* find = qobject_cast<QHBoxLayout*>(f.widget("fraFind")->layout());
    ASSERT_NE(find, nullptr);
    // The stretch counts as an item too, so three controls and one spacer make four. The count is
    // settled before the items are fetched by index.
    ASSERT_EQ(find->count(), 4);
    EXPECT_EQ(find->itemAt(0)->widget(), f.widget("OptMod_0"));
    EXPECT_EQ(find->itemAt(1)->widget(), f.widget("txtHCardNo"));
    EXPECT_EQ(find->stretch(1), 2);
    EXPECT_NE(find->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(find->stretch(2), 1);
    EXPECT_EQ(find->itemAt(3)->widget(), f.widget("cmdDK"));
    // The row names the line "find" as its parent, but a layout is no widget: the control's parent
    // widget is the frame that holds the layout.
    EXPECT_EQ(f.widget("cmdDK")->parentWidget(), f.widget("fraFind"));

    // Cells: x column, y row, w and h the spans (0 as 1); a line inside a cell.
    auto* cells = qobject_cast<QGridLayout*>(f.widget("fraPatient")->layout());
    ASSERT_NE(cells, nullptr);
    struct Cell {
        const char* name;
        int row, column, rowSpan, columnSpan;
    };
    // The order here is that of getItemPosition, row before column, while a table row gives the
    // column first. txtUnitName with 1, 1, 3, 0 thus becomes row 1, column 1, one row high and
    // three columns wide.
    for (const Cell& c : {Cell{"txtName", 0, 1, 1, 1}, Cell{"txtUnitName", 1, 1, 1, 3}, Cell{"rule", 2, 0, 2, 4}}) {
        SCOPED_TRACE(c.name);
        const int i = cells->indexOf(f.widget(c.name));
        // indexOf gives -1 for a widget the grid does not hold directly, and there would be no
        // position to read.
        ASSERT_GE(i, 0);
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        cells->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(std::tuple(row, column, rowSpan, columnSpan), std::tuple(c.row, c.column, c.rowSpan, c.columnSpan));
    }
    // The caption has no name, so it is reached through its cell.
    auto* caption = qobject_cast<QLabel*>(cells->itemAtPosition(0, 0)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("姓名："));
    auto* birth = qobject_cast<QHBoxLayout*>(cells->itemAtPosition(0, 3)->layout());
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth, f.layout("birth"));
    EXPECT_EQ(birth->itemAt(0)->widget(), f.widget("MaskBirthday"));
    EXPECT_EQ(birth->itemAt(1)->widget(), f.widget("txtAge"));
    // Two layouts lie between this box and its frame, the line "birth" and the cells around it,
    // and still the frame is its parent widget.
    EXPECT_EQ(f.widget("txtAge")->parentWidget(), f.widget("fraPatient"));
    EXPECT_EQ(f.widget("txtAge")->maximumWidth(), 70);
}

TEST(FormBuilder, TheRowsOrderIsTheFocusOrderAndTheStackingOrder)
{
    // txtB and lblA share one rectangle on purpose, for the stacking check at the end.
    const FormRow rows[] = {
        {"txtB", Kind::TextBox, "", 0, 0, 1000, 315},  {"lblA", Kind::Label, "A", 0, 0, 1000, 315},
        {"txtA", Kind::TextBox, "", 0, 400, 1000, 315}, {"cmdOk", Kind::Button, "确定", 0, 800, 800, 345},
        {"txtC", Kind::TextBox, "", 0, 1200, 1000, 315},
    };
    QWidget form;
    const Form f(&form, rows);
    QStringList chain;
    // The focus chain is a ring through the form, so the walk ends when it comes back there. It
    // passes labels too, whether or not they accept the focus.
    for (QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain())
        chain << w->objectName();
    EXPECT_EQ(chain, (QStringList{"txtB", "lblA", "txtA", "cmdOk", "txtC"}));
    // A composite control joins as one piece, in the order it gives its own parts.
    const FormRow more[] = {{"CobDiag", Kind::ListPicker, "", 0, 1600, 4000, 315},
                            {"txtD", Kind::TextBox, "", 0, 2000, 1000, 315}};
    // The Form object is a temporary and is gone after this statement; its controls stay, owned by
    // the widget, and join the chain behind those of the first table.
    Form(&form, more);
    chain.clear();
    // Names that begin with qt_ belong to helper widgets Qt makes inside its own controls and are
    // left out.
    for (QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain())
        if (!w->objectName().startsWith(u"qt_"))
            chain << w->objectName();
    const QStringList picker = chain.mid(chain.indexOf(u"CobDiag"));
    // Four is the least there can be: the picker, its first two parts and txtD.
    ASSERT_GE(picker.size(), 4);
    EXPECT_EQ(picker.mid(0, 3), (QStringList{"CobDiag", "MyTxt", "cmdSelect"}));
    EXPECT_EQ(picker.back(), QStringLiteral("txtD"));
    // A missing TxtValue would give -1 and fail here as well, so this also proves that the part
    // exists.
    EXPECT_LT(picker.indexOf(u"cmdSelect"), picker.indexOf(u"TxtValue"));
    // Later rows lie over earlier ones where they overlap: the children's order is the stacking order.
    EXPECT_LT(form.children().indexOf(f.widget("txtB")), form.children().indexOf(f.widget("lblA")));
}

TEST(FormBuilder, TheFewPropertiesARowSets)
{
    // Properties are named in braces after the parent, which has to be written as "" when there is
    // none. C++ wants such names in the order the members are declared, so a new property's place
    // in the struct matters. In a text box the caption column is the initial text.
    const FormRow rows[] = {
        {"txtPassword", Kind::TextBox, "", 0, 0, 1000, 315, "", {.maxLength = 8, .password = true}},
        {"txtUseMoney", Kind::TextBox, "12.5", 0, 400, 1000, 315, "", {.align = int(Qt::AlignRight), .disabled = true}},
        {"cmdDelete", Kind::Button, "删除", 0, 800, 800, 345, "",
         {.tip = "删除选中行数据", .hidden = true, .noAutoDefault = true}},
        {"CobPrescType", Kind::ComboBox, "", 0, 1200, 1800, 330, "", {.editable = true}},
        {"OptDept", Kind::Option, "科室共享", 0, 1600, 1200, 300, "", {.manualOption = true}},
        {"lblNeed", Kind::Label, "姓名", 0, 2000, 600, 300, "",
         {.align = int(Qt::AlignRight | Qt::AlignVCenter), .style = "color: red;", .bold = true}},
        {"txtRecord", Kind::Memo, "", 0, 2400, 3000, 900, "", {.fontFamily = "宋体", .fontPoints = 12}},
    };
    QWidget form;
    const Form f(&form, rows);

    auto* password = f.get<QLineEdit>("txtPassword");
    EXPECT_EQ(password->maxLength(), 8);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Without an input method the keys go straight into the box, not through a composing window
    // that would show them.
    EXPECT_FALSE(password->testAttribute(Qt::WA_InputMethodEnabled));
    auto* money = f.get<QLineEdit>("txtUseMoney");
    EXPECT_EQ(money->text(), QStringLiteral("12.5"));
    // The row asks for a horizontal alignment only, so the vertical part is masked out of the
    // comparison.
    EXPECT_EQ(money->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(money->isEnabled());
    EXPECT_EQ(money->maxLength(), 32767);  // untouched
    auto* del = f.get<QPushButton>("cmdDelete");
    EXPECT_EQ(del->toolTip(), QStringLiteral("删除选中行数据"));
    // isVisible() would prove nothing, since the form is never shown; isHidden() tells a control
    // hidden by itself from one whose parent is not shown.
    EXPECT_TRUE(del->isHidden());
    EXPECT_FALSE(del->autoDefault());
    EXPECT_TRUE(f.get<QComboBox>("CobPrescType")->isEditable());
    // Radio buttons under one parent normally uncheck each other; with this off, checking one
    // leaves its siblings alone.
    EXPECT_FALSE(f.get<OptionButton>("OptDept")->autoExclusive());
    auto* need = f.get<QLabel>("lblNeed");
    EXPECT_EQ(need->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(need->styleSheet(), QStringLiteral("color: red;"));
    EXPECT_TRUE(need->font().bold());
    const QFont record = f.widget("txtRecord")->font();
    EXPECT_EQ(record.family(), QStringLiteral("宋体"));
    EXPECT_EQ(record.pointSizeF(), 12);
    // A row without properties keeps Qt's defaults.
    EXPECT_TRUE(f.get<OptionButton>("OptDept")->isEnabled());
    EXPECT_TRUE(f.widget("CobPrescType")->toolTip().isEmpty());
}

TEST(FormBuilder, MistakesInATableFailAtOnce)
{
    // One control and one layout are enough to ask for each as if it were the other.
    const FormRow good[] = {{"txtName", Kind::TextBox, "", 0, 0, 1000, 315}, {"box", Kind::Line}};
    struct Case {
        const char* what;
        // The mistake sits in a function so that it is thrown inside EXPECT_THROW below, not while
        // this list is being built.
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a name no row has", [&] { QWidget w; Form(&w, good).widget("txtNone"); }},
        {"a control of another kind", [&] { QWidget w; Form(&w, good).get<QPushButton>("txtName"); }},
        {"a member of another kind",
         [&] {
             // The type to check against is that of the pointer handed to bind: the row exists,
             // but its text box is no QLabel.
             QWidget w;
             QLabel* label = nullptr;
             Form(&w, good).bind({{label, "txtName"}});
         }},
        {"a layout asked for as a control", [&] { QWidget w; Form(&w, good).widget("box"); }},
        {"a control asked for as a layout", [&] { QWidget w; Form(&w, good).layout("txtName"); }},
        {"two rows of one name",
         [] {
             QWidget w;
             const FormRow rows[] = {{"txtName", Kind::TextBox}, {"txtName", Kind::Label}};
             Form(&w, rows);
         }},
        {"a parent after its child",
         [] {
             // Rows are taken from top to bottom, so a parent further down does not exist yet when
             // its child needs it.
             QWidget w;
             const FormRow rows[] = {{"txtName", Kind::TextBox, "", 0, 0, 0, 0, "fraPatient"},
                                     {"fraPatient", Kind::Frame}};
             Form(&w, rows);
         }},
        {"a stretch outside a line",
         [] {
             QWidget w;
             const FormRow rows[] = {{"cells", Kind::Cells}, {"", Kind::Stretch, "", 1, 0, 0, 0, "cells"}};
             Form(&w, rows);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Classes derived from std::logic_error pass too; another type, or no exception, fails the
        // case that the trace names.
        EXPECT_THROW(c.run(), std::logic_error);
    }
    // The good table itself is sound, and later rows join the form made.
    QWidget w;
    Form f(&w, good);
    const FormRow more[] = {{"cmdOk", Kind::Button, "确定", 0, 400, 800, 345}};
    // The new row has no parent, so it lands on the same widget the form was made for.
    f.add(more);
    EXPECT_EQ(f.widget("cmdOk")->parentWidget(), &w);
    QLineEdit* txtName = nullptr;
    QPushButton* cmdOk = nullptr;
    // bind writes through references to the pointers, which start null, so the checks below see
    // only what it stored. Rows from the first table and from add() are found alike.
    f.bind({{txtName, "txtName"}, {cmdOk, "cmdOk"}});
    EXPECT_EQ(txtName->objectName(), QStringLiteral("txtName"));
    EXPECT_EQ(cmdOk, f.widget("cmdOk"));
}
