#pragma once
// A form laid out from a table of rows instead of a page of coordinate code. Each row makes
// one control (or one layout) under a parent made by an earlier row, or under the form:
//
//   {name, kind, caption, x, y, w, h, parent, {properties}}
//
// How x, y, w and h place the control depends on the parent:
//   - a parent without a layout: position and size in twips, through the twips helpers at the
//     parent's resolution. A row whose w and h are both 0 is left unplaced, for code that
//     places it later (a form that sizes its controls to the window).
//   - a Cells layout: x column, y row, w column span, h row span (0 counts as 1).
//   - a Line or Stack layout: the row is added after the ones before it; x is its stretch.
// Layout rows (Cells, Line, Stack, Stretch) make no widget: a layout row whose parent is a
// widget becomes that widget's layout, one whose parent is a layout is added to it.
//
// Controls are made in the order of the rows, so the rows' order is the controls' focus
// order and stacking order, as when written by hand. Composite controls (the date picker,
// the list picker) are made on their own and then placed, so the focus order they give their
// parts joins the form's whole. The name becomes the objectName (an empty name leaves it
// empty: captions nobody refers to); the caption is UTF-8.
//
// Form gives typed access to what it made: get<QLineEdit>("txtJS") is the control of that
// name, bind sets the form's members to theirs. A name that is missing or of another kind is
// a programming error, thrown at once (std::logic_error), so a member never points at
// nothing; so are two rows of one name and a row before its parent.
#include <QHash>
#include <QObject>
#include <QString>

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>

class QLayout;
class QWidget;

namespace platform::desktop {

enum class Kind {
    Label,        // QLabel
    SunkenLabel,  // QLabel in a sunken panel: a value shown to read
    RaisedLabel,  // QLabel in a raised panel: a title bar
    TextBox,      // QLineEdit
    Memo,         // QPlainTextEdit, Tab leaving it
    Button,       // QPushButton
    CheckBox,     // platform::desktop::CheckBox
    Option,       // platform::desktop::OptionButton
    ComboBox,     // QComboBox
    Frame,        // QGroupBox with the caption as its title
    Panel,        // QWidget
    Box,          // QFrame in a styled panel
    Rule,         // QFrame as a horizontal line
    Grid,         // platform::desktop::Grid
    DatePicker,   // platform::desktop::DatePicker
    DateMask,     // platform::desktop::DateMaskEdit
    ListPicker,   // platform::desktop::myGroupBox
    Cells,        // layout: QGridLayout
    Line,         // layout: QHBoxLayout
    Stack,        // layout: QVBoxLayout
    Stretch,      // layout: a stretch in a Line or Stack
};

// The few properties forms set beside the place. Zero values leave Qt's default.
struct Props {
    const char* tip = nullptr;       // tool tip, UTF-8
    int maxLength = 0;               // text boxes
    int align = 0;                   // Qt::Alignment of a label's or text box's text
    bool hidden = false;
    bool disabled = false;
    bool editable = false;           // combo boxes
    bool password = false;           // text boxes: echo as password, no input method
    bool noAutoDefault = false;      // buttons: Enter does not press them
    bool manualOption = false;       // option buttons: not exclusive among their siblings
    int maxWidth = 0;                // pixels
    const char* style = nullptr;     // style sheet
    const char* fontFamily = nullptr;
    double fontPoints = 0;
    bool bold = false;
};

struct FormRow {
    const char* name;
    Kind kind;
    const char* caption = "";
    int x = 0, y = 0, w = 0, h = 0;
    const char* parent = "";  // the name of an earlier row; empty: the form itself
    Props props = {};
};

// One member of a form and the name of its control, for Form::bind.
struct Member {
    template <typename W>
    Member(W*& member, const char* name)
        : name(name), target(&member), set([](void* target, QWidget* w) {
              W* typed = qobject_cast<W*>(w);
              *static_cast<W**>(target) = typed;
              return typed != nullptr;
          })
    {
    }
    const char* name;
    void* target;
    bool (*set)(void* target, QWidget* control);
};

class Form {
public:
    // Makes the rows' controls on the form.
    Form(QWidget* form, std::span<const FormRow> rows);

    template <typename W>
    W* get(const char* name) const
    {
        W* w = qobject_cast<W*>(widget(name));
        if (!w)
            throw std::logic_error(std::string("form control of another kind: ") + name);
        return w;
    }
    // Sets each member to its control: bind({{txtJS, "txtJS"}, {cmdCF, "cmdCF"}}).
    void bind(std::initializer_list<Member> members) const;
    QWidget* widget(const char* name) const;
    QLayout* layout(const char* name) const;

    // Adds rows to the form already made (controls a form makes only in some cases).
    void add(std::span<const FormRow> rows);

private:
    void addRow(const FormRow& row);

    QWidget* form_;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QLayout*> layouts_;
};

}  // namespace platform::desktop
