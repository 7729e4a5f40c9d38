/*
 * Builds a form's widgets and layouts from a table of rows, then hands them out by name. Each row
 * goes through addRow, which finds its parent among the rows already added, makes the layout or
 * widget, gives it caption and properties, and puts it in a grid cell, a line or stack, or at a
 * position in twips. Parents must therefore come before their children. A mistake in the table or
 * in a requested name throws std::logic_error.
 */
#include "platform/desktop/formbuilder.h"

#include "platform/desktop/datepicker.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/maskedit.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/desktop/twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::desktop {

namespace {

// Stretch counts as a layout kind though makeLayout returns null for it, so addRow has to deal
// with Stretch before it asks here.
bool isLayout(Kind kind)
{
    return kind == Kind::Cells || kind == Kind::Line || kind == Kind::Stack || kind == Kind::Stretch;
}

QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

QLabel* panelLabel(QWidget* parent, QFrame::Shadow shadow)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(shadow);
    return l;
}

QWidget* make(Kind kind, QWidget* parent)
{
    switch (kind) {
    case Kind::Label: return new QLabel(parent);
    case Kind::SunkenLabel: return panelLabel(parent, QFrame::Sunken);
    case Kind::RaisedLabel: return panelLabel(parent, QFrame::Raised);
    case Kind::TextBox: return new QLineEdit(parent);
    case Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        // Tab moves on to the next control instead of being typed into the text.
        m->setTabChangesFocus(true);
        return m;
    }
    case Kind::Button: return new QPushButton(parent);
    // These two are the program's own classes, whose click signals tell a user's click from a
    // change made in code.
    case Kind::CheckBox: return new CheckBox(QString(), parent);
    case Kind::Option: return new OptionButton(QString(), parent);
    case Kind::ComboBox: return new QComboBox(parent);
    case Kind::Frame: return new QGroupBox(parent);
    case Kind::Panel: return new QWidget(parent);
    case Kind::Box: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    }
    case Kind::Rule: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::HLine);
        return f;
    }
    case Kind::Grid: return new platform::desktop::Grid(parent);
    case Kind::DateMask: return new DateMaskEdit(parent);
    case Kind::DatePicker:
    case Kind::ListPicker: {
        // Made on their own, then placed: the focus order a composite control gives its
        // parts joins the form's as one piece.
        QWidget* w = kind == Kind::DatePicker ? static_cast<QWidget*>(new platform::desktop::DatePicker)
                                              : new myGroupBox;
        w->setParent(parent);
        return w;
    }
    default: return nullptr;
    }
}

QLayout* makeLayout(Kind kind)
{
    switch (kind) {
    case Kind::Cells: return new QGridLayout;
    case Kind::Line: return new QHBoxLayout;
    case Kind::Stack: return new QVBoxLayout;
    default: return nullptr;
    }
}

// For a line edit the caption is its initial text; kinds not listed here ignore it.
void setCaption(QWidget* w, const QString& caption)
{
    if (caption.isEmpty())
        return;
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(caption);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(caption);
}

// Zero, null or false in a property leaves the widget's own default, so a row can switch a setting
// on but not back.
void apply(QWidget* w, const Props& p)
{
    if (p.tip)
        w->setToolTip(text(p.tip));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (p.maxLength > 0)
            e->setMaxLength(p.maxLength);
        if (p.password) {
            e->setEchoMode(QLineEdit::Password);
            e->setAttribute(Qt::WA_InputMethodEnabled, false);
        }
        if (p.align)
            e->setAlignment(Qt::Alignment(p.align));
    }
    // The value replaces the whole alignment: one with only a horizontal flag drops the label's
    // default vertical centring.
    if (auto* l = qobject_cast<QLabel*>(w); l && p.align)
        l->setAlignment(Qt::Alignment(p.align));
    if (auto* c = qobject_cast<QComboBox*>(w); c && p.editable)
        c->setEditable(true);
    if (auto* b = qobject_cast<QPushButton*>(w); b && p.noAutoDefault)
        b->setAutoDefault(false);
    // Without auto-exclusivity, selecting this button no longer clears the others under the same
    // parent.
    if (auto* o = qobject_cast<OptionButton*>(w); o && p.manualOption)
        o->setAutoExclusive(false);
    if (p.maxWidth > 0)
        w->setMaximumWidth(p.maxWidth);
    if (p.style)
        w->setStyleSheet(text(p.style));
    // Without a family the widget's present font is altered, so bold alone keeps face and size.
    if (p.fontFamily || p.fontPoints > 0 || p.bold) {
        QFont f = p.fontFamily ? QFont(text(p.fontFamily)) : w->font();
        if (p.fontPoints > 0)
            f.setPointSizeF(p.fontPoints);
        if (p.bold)
            f.setBold(true);
        w->setFont(f);
    }
    if (p.disabled)
        w->setEnabled(false);
    // An explicit hide outlasts the showing of the form; the widget stays out of sight until code
    // shows it.
    if (p.hidden)
        w->hide();
}

[[noreturn]] void fail(const char* what, const char* name)
{
    throw std::logic_error(std::string(what) + name);
}

}  // namespace

Form::Form(QWidget* form, std::span<const FormRow> rows) : form_(form) { add(rows); }

void Form::add(std::span<const FormRow> rows)
{
    for (const FormRow& row : rows)
        addRow(row);
}

QWidget* Form::widget(const char* name) const
{
    QWidget* w = widgets_.value(QString::fromLatin1(name));
    if (!w)
        fail("no form control named ", name);
    return w;
}

// Stops at the first member whose widget does not suit its target; the members before it are
// already set by then.
void Form::bind(std::initializer_list<Member> members) const
{
    for (const Member& m : members)
        if (!m.set(m.target, widget(m.name)))
            fail("form control of another kind: ", m.name);
}

QLayout* Form::layout(const char* name) const
{
    QLayout* l = layouts_.value(QString::fromLatin1(name));
    if (!l)
        fail("no form layout named ", name);
    return l;
}

// The parent name is looked up among widgets first, then layouts; an empty one means the form
// itself.
void Form::addRow(const FormRow& row)
{
    const QString parentName = QString::fromLatin1(row.parent);
    QWidget* parentWidget = form_;
    QLayout* parentLayout = nullptr;
    if (!parentName.isEmpty()) {
        if (QWidget* w = widgets_.value(parentName))
            parentWidget = w;
        else if (QLayout* l = layouts_.value(parentName)) {
            parentLayout = l;
            // Finds the widget above any nested layouts, which works because each layout is
            // attached as soon as it is made.
            parentWidget = l->parentWidget();
        } else
            fail("form row before its parent: ", row.name);
    }
    auto* grid = qobject_cast<QGridLayout*>(parentLayout);
    auto* box = qobject_cast<QBoxLayout*>(parentLayout);
    // In a grid x is the column, y the row, and w and h are spans: x 1, y 2, w 3, h 0 gives row 2,
    // column 1, one row high and three columns wide.
    const int rowSpan = std::max(row.h, 1), colSpan = std::max(row.w, 1);

    if (row.kind == Kind::Stretch) {
        if (!box)
            fail("a stretch outside a line or stack: ", row.name);
        // In a line or stack x is the stretch factor, for widgets and nested layouts too.
        box->addStretch(row.x);
        return;
    }
    if (isLayout(row.kind)) {
        QLayout* l = makeLayout(row.kind);
        if (grid)
            grid->addLayout(l, row.y, row.x, rowSpan, colSpan);
        else if (box)
            box->addLayout(l, row.x);
        else
            parentWidget->setLayout(l);
        // The name may be empty but not null, as it is dereferenced here.
        if (*row.name)
            layouts_.insert(QString::fromLatin1(row.name), l);
        return;
    }

    QWidget* w = make(row.kind, parentWidget);
    const QString name = QString::fromLatin1(row.name);
    if (!name.isEmpty()) {
        if (widgets_.contains(name) || layouts_.contains(name))
            fail("two form rows named ", row.name);
        w->setObjectName(name);
        widgets_.insert(name, w);
    }
    // The caption goes in before the properties, so a maximum length also cuts the initial text:
    // "abcdef" with a limit of 4 becomes "abcd".
    setCaption(w, text(row.caption));
    apply(w, row.props);
    if (grid)
        grid->addWidget(w, row.y, row.x, rowSpan, colSpan);
    else if (box)
        box->addWidget(w, row.x);
    else if (row.w != 0 || row.h != 0)
        w->setGeometry(twipsToPixels(row.x, row.y, row.w, row.h, parentWidget));
}

}  // namespace platform::desktop
