/*
 * A drop-down box for choosing several items: a text line with a button, and below them a list of
 * markable items and a bottom row of fields and buttons. It opens and closes by changing its own
 * height, and whether it is open is read back from that height; sizeChanged lays out the parts and
 * reports a change. Clicks on items write a preview into the text line, commit turns the marks
 * into the final text and code, and then closes the box. Beside this it holds many named
 * properties that it merely stores, converts to their type and saves to or loads from a map.
 */
#include "platform/desktop/mygroupbox.h"

#include "platform/desktop/focus.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/seams/seams.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>

namespace platform::desktop {

namespace {

using runtime::ConversionError;

// The type of a stored property. It selects both the starting value in defaultOf and the
// conversion in coerce, so a new kind needs a case in each.
enum class Kind { Int16, Int32, Single, Flag, Text, Object };

struct KeptProperty {
    const char* name;
    Kind kind;
};

// The only-kept properties with their types.
constexpr KeptProperty keptProperties[] = {
    {"Alignment", Kind::Int16}, {"Appearance", Kind::Int16}, {"BackStyle", Kind::Int16},
    {"BorderStyle", Kind::Int16}, {"ClipBehavior", Kind::Int16}, {"DrawMode", Kind::Int16},
    {"DrawStyle", Kind::Int16}, {"DrawWidth", Kind::Int16}, {"FillStyle", Kind::Int16},
    {"HitBehavior", Kind::Int16}, {"IMEMode", Kind::Int16}, {"LinkMode", Kind::Int16},
    {"LinkTimeout", Kind::Int16}, {"ListCount", Kind::Int16}, {"MousePointer", Kind::Int16},
    {"NewIndex", Kind::Int16}, {"OLEDragMode", Kind::Int16}, {"OLEDropMode", Kind::Int16},
    {"PaletteMode", Kind::Int16}, {"ScaleMode", Kind::Int16}, {"ScrollBars", Kind::Int16},
    {"Style", Kind::Int16}, {"TopIndex", Kind::Int16},
    {"BackColor", Kind::Int32}, {"ContainerHwnd", Kind::Int32}, {"FillColor", Kind::Int32},
    {"ForeColor", Kind::Int32}, {"hDC", Kind::Int32}, {"hWnd", Kind::Int32},
    {"ItemData", Kind::Int32}, {"MaskColor", Kind::Int32}, {"MaxLength", Kind::Int32},
    {"SelLength", Kind::Int32}, {"SelStart", Kind::Int32}, {"WhatsThisHelpID", Kind::Int32},
    {"CurrentX", Kind::Single}, {"CurrentY", Kind::Single}, {"FontSize", Kind::Single},
    {"ScaleWidth", Kind::Single}, {"ScaleHeight", Kind::Single}, {"ScaleLeft", Kind::Single},
    {"ScaleTop", Kind::Single},
    {"AutoRedraw", Kind::Flag}, {"AutoSize", Kind::Flag}, {"Cancel", Kind::Flag},
    {"CausesValidation", Kind::Flag}, {"ClipControls", Kind::Flag}, {"Default", Kind::Flag},
    {"FontBold", Kind::Flag}, {"FontItalic", Kind::Flag}, {"FontStrikethru", Kind::Flag},
    {"FontTransparent", Kind::Flag}, {"FontUnderline", Kind::Flag}, {"HasDC", Kind::Flag},
    {"HideSelection", Kind::Flag}, {"IntegralHeight", Kind::Flag}, {"Locked", Kind::Flag},
    {"MultiLine", Kind::Flag}, {"RightToLeft", Kind::Flag}, {"Sorted", Kind::Flag},
    {"UseMaskColor", Kind::Flag}, {"UseMnemonic", Kind::Flag}, {"WordWrap", Kind::Flag},
    {"Caption", Kind::Text}, {"DataMember", Kind::Text}, {"FontName", Kind::Text},
    {"LinkItem", Kind::Text}, {"LinkTopic", Kind::Text}, {"PasswordChar", Kind::Text},
    {"SelText", Kind::Text}, {"ToolTipText", Kind::Text},
    {"ActiveControl", Kind::Object}, {"Controls", Kind::Object}, {"DataFormat", Kind::Object},
    {"DataMembers", Kind::Object}, {"DataSource", Kind::Object}, {"DisabledPicture", Kind::Object},
    {"DownPicture", Kind::Object}, {"HyperLink", Kind::Object}, {"Image", Kind::Object},
    {"MaskPicture", Kind::Object}, {"MouseIcon", Kind::Object}, {"Palette", Kind::Object},
    {"Picture", Kind::Object},
};

// Ignores case and returns the table's own entry, so callers can use p->name as the one spelling
// of a key. Null when the name is not in the table.
const KeptProperty* findKept(const QString& name)
{
    for (const auto& p : keptProperties)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The exact type matters: writeProperties compares it with the stored value, and coerce stores
// qint16, qint32 and float for the first three kinds. An object starts as an invalid QVariant.
QVariant defaultOf(Kind kind)
{
    switch (kind) {
    case Kind::Int16: return QVariant::fromValue<qint16>(0);
    case Kind::Int32: return QVariant::fromValue<qint32>(0);
    case Kind::Single: return QVariant::fromValue<float>(0.0f);
    case Kind::Flag: return false;
    case Kind::Text: return QString();
    case Kind::Object: return QVariant();
    }
    return {};
}

// Accepts a boolean, the words True and False in any case and with blanks around them, or a
// number, where nonzero is true: "2" gives true, "0" false. An empty variant is false, while a
// null one of a type other than boolean or text throws.
bool toFlag(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = runtime::Trim(v.toString());
        if (t.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        return runtime::CDbl(t) != 0.0;  // throws TypeMismatch for other text
    }
    // Tested before isNull(), which is also true for an invalid variant; the other way round an
    // empty value would throw instead of giving false.
    if (!v.isValid())
        return false;
    if (v.isNull())
        throw ConversionError(ConversionError::InvalidUseOfNull);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ConversionError(ConversionError::TypeMismatch);
    return d != 0.0;
}

// Brings a value to the type of its kind, and throws ConversionError when it cannot be read as a
// number where one is needed. Objects pass through unchanged.
QVariant coerce(Kind kind, const QVariant& v)
{
    switch (kind) {
    case Kind::Int16: return QVariant::fromValue(runtime::CInt(v));
    case Kind::Int32: return QVariant::fromValue(runtime::CLng(v));
    case Kind::Single: {
        if (v.typeId() == QMetaType::QString)
            return QVariant::fromValue(runtime::toSingle(runtime::CDbl(v.toString())));
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok && v.isValid())
            throw ConversionError(ConversionError::TypeMismatch);
        return QVariant::fromValue(runtime::toSingle(d));
    }
    case Kind::Flag: return toFlag(v);
    case Kind::Text: return runtime::CStr(v);
    case Kind::Object: return v;
    }
    return v;
}

// Persisted names, in the order they are written and read.
const char* const persistedOrder[] = {
    "BackColor", "ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle", "WordWrap",
    "WhatsThisHelpID", "Value", "UseMnemonic", "UseMaskColor", "TopIndex", "ToolTipText",
    "Text", "Style", "Sorted", "SelText", "SelStart", "SelLength", "ScrollBars", "ScaleWidth",
    "ScaleTop", "ScaleMode", "ScaleLeft", "ScaleHeight", "RightToLeft", "Picture",
    "PasswordChar", "PaletteMode", "Palette", "OLEDropMode", "OLEDragMode", "NewIndex",
    "MultiLine", "MousePointer", "MouseIcon", "MaxLength", "MaskPicture", "MaskColor", "Locked",
    "ListIndex", "ListCount", "LinkTopic", "LinkTimeout", "LinkMode", "LinkItem", "ItemData",
    "IntegralHeight", "IMEMode", "Image", "HyperLink", "hWnd", "HitBehavior", "HideSelection",
    "hDC", "HasDC", "FontUnderline", "FontTransparent", "FontStrikethru", "FontSize", "FontName",
    "FontItalic", "FontBold", "FillStyle", "FillColor", "DrawWidth", "DrawStyle", "DrawMode",
    "DownPicture", "DisabledPicture", "Default", "DataSource", "DataMembers", "DataMember",
    "DataFormat", "CurrentY", "CurrentX", "Controls", "ContainerHwnd", "ClipControls",
    "ClipBehavior", "CausesValidation", "Caption", "Cancel", "AutoSize", "AutoRedraw",
    "Appearance", "Alignment", "ActiveControl", "valueIndex", "List", "Bm",
};

QFont songti()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    return f;
}

}  // namespace

// Builds the child widgets, places them at their designed positions in twips, sets the starting
// size and connects the signals. The children are owned through their Qt parents. The fields and
// buttons of the bottom row are children of Frame1, so their positions count from its corner and
// they show and hide with it.
myGroupBox::myGroupBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myGroupBox"));
    font_ = parent ? parent->font() : QWidget::font();

    MyTxt = new QLineEdit(this);
    MyTxt->setObjectName(QStringLiteral("MyTxt"));
    MyTxt->setFont(songti());
    cmdSelect = new QPushButton(QStringLiteral("..."), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    LstValue = new QListWidget(this);
    LstValue->setObjectName(QStringLiteral("LstValue"));
    LstValue->setFont(songti());
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);  // the open bottom row covers the host's controls
    Label1 = new QLabel(QStringLiteral("选择"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtValue = new QLineEdit(Frame1);
    TxtValue->setObjectName(QStringLiteral("TxtValue"));
    Label2 = new QLabel(QStringLiteral("其他"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtMemo = new QLineEdit(Frame1);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    cmdOK = new QPushButton(QStringLiteral("确定"), Frame1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("取消"), Frame1);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    // The text box and its button fill the closed control's one line, side by side.
    place(MyTxt, 0, 0, 6675, 315);
    place(cmdSelect, 6675, 0, 405, 315);
    place(LstValue, 90, 390, 7065, 3180);
    place(Frame1, 60, 3600, 7125, 435);
    place(Label1, 60, 90, 585, 435);
    place(TxtValue, 660, 30, 945, 345);
    place(Label2, 1860, 90, 585, 435);
    place(txtMemo, 2430, 30, 2085, 345);
    place(cmdOK, 4740, 30, 975, 375);
    place(CmdCancel, 5850, 30, 975, 375);

    // The order runs through the bottom row first, then the list, the text line and its button.
    setTabOrder(TxtValue, txtMemo);
    setTabOrder(txtMemo, cmdOK);
    setTabOrder(cmdOK, CmdCancel);
    setTabOrder(CmdCancel, LstValue);
    setTabOrder(LstValue, MyTxt);
    setTabOrder(MyTxt, cmdSelect);

    // Creation: the designed size of the list, the list hidden, list and bottom row as wide
    // as text box and button together, the bottom row along the bottom edge.
    resize(twipsToPixelsX(7065, this), twipsToPixelsY(3180, this));
    LstValue->hide();
    // Taken from the pixel sizes after placing, so list and row match the two widgets exactly,
    // without a second rounding from twips.
    const int rowWidth = cmdSelect->width() + MyTxt->width();
    LstValue->resize(rowWidth, LstValue->height());
    Frame1->resize(rowWidth, Frame1->height());
    Frame1->move(Frame1->x(), height() - Frame1->height());
    // The starting state, so that the first sizeChanged emits listOpenChanged only if the state
    // really differs.
    wasOpen_ = isListOpen();

    connect(cmdSelect, &QPushButton::clicked, this, &myGroupBox::toggleList);
    // A click on an item toggles its mark, on the item's text as on its box. The box toggles
    // it by itself on the release, before the click is reported; a click that left the mark
    // as it was at the press was on the text.
    LstValue->viewport()->installEventFilter(this);
    connect(LstValue, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Unmarked at the press and still unmarked now: the click was on the text, so it is marked
        // here. Had the box been hit, Qt would already have marked it and the states would differ;
        // toggling again would undo that.
        if (item->checkState() == markAtPress_)
            item->setCheckState(markAtPress_ == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        markAtPress_ = item->checkState();
        // Runs after the toggle so that the preview includes the item just clicked.
        previewFromMarks();
    });
    connect(TxtValue, &QLineEdit::textChanged, this, &myGroupBox::markByNumber);
    connect(cmdOK, &QPushButton::clicked, this, &myGroupBox::commit);
    connect(CmdCancel, &QPushButton::clicked, this, &myGroupBox::cancel);

    // Refuses to let the focus leave TxtValue while it holds text that is not a number; an empty
    // field may be left.
    auto* leave = new ValidateOnLeave(TxtValue);
    connect(leave, &ValidateOnLeave::validate, this, [this](bool& cancel) {
        const QString t = runtime::Trim(TxtValue->text());
        cancel = !t.isEmpty() && !runtime::IsNumeric(t);
    });
}

myGroupBox::~myGroupBox() = default;

// Positions are given in twips, 1/1440 inch: at 96 dpi 15 twips are one pixel, so the text line's
// 315 become 21.
void myGroupBox::place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left, top, width, height, this));
}

QString myGroupBox::Text() const { return MyTxt->text(); }

// Changes the text line alone; committedText_, which writeProperties saves, is set by commit and
// readProperties.
void myGroupBox::setText(const QString& text)
{
    MyTxt->setText(text);
    emit propertyChanged(QStringLiteral("Text"));
}

void myGroupBox::setBm(const QString& bm)
{
    bm_ = bm;
    emit propertyChanged(QStringLiteral("Bm"));
}

// The second argument is ignored. The item joins the list through its constructor, and the list
// owns it. Setting a check state is what makes the box appear; the flag alone would not show one.
void myGroupBox::AddList(const QString& item, const QVariant&)
{
    auto* entry = new QListWidgetItem(item, LstValue);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
}

void myGroupBox::Clear() { LstValue->clear(); }

// When on, commit accepts a marked last item without a text in txtMemo.
void myGroupBox::setNoMustWriteOther(bool on)
{
    noMustWriteOther_ = on;
    emit propertyChanged(QStringLiteral("NoMustWriteOther"));
}

// Disables the text line and the button rather than the whole widget, so isEnabled() of the base
// class does not follow this value.
void myGroupBox::setEnabled(bool on)
{
    enabled_ = on;
    MyTxt->setEnabled(on);
    cmdSelect->setEnabled(on);
    emit propertyChanged(QStringLiteral("Enabled"));
}

// The family is taken from the text line at each call, since the constructor gives that line its
// own font while font_ starts as the parent's. Size and style stay those of font_.
QFont myGroupBox::Font()
{
    font_.setFamily(MyTxt->font().family());
    return font_;
}

void myGroupBox::setFont(const QFont& font)
{
    font_ = font;
    MyTxt->setFont(font);
    LstValue->setFont(font);
    emit propertyChanged(QStringLiteral("Font"));
}

// A number without a row, such as -1, leaves the list without a current item, but listIndex_ still
// keeps it. The current row is separate from the marks.
void myGroupBox::setListIndex(qint16 index)
{
    listIndex_ = index;
    LstValue->setCurrentRow(index);
    emit propertyChanged(QStringLiteral("ListIndex"));
}

// Height and width are given in twips, not pixels: 21 pixels at 96 dpi are 315.
qint16 myGroupBox::Height() const { return runtime::CInt(pixelsToTwipsY(height(), this)); }

void myGroupBox::setHeight(qint16 twips)
{
    setHeightTwips(twips);
    emit propertyChanged(QStringLiteral("Height"));
}

qint16 myGroupBox::Width() const { return runtime::CInt(pixelsToTwipsX(width(), this)); }

// Calls sizeChanged itself because a hidden widget gets no resize event yet. For a shown one it
// may run twice, which does no more than repeat the layout.
void myGroupBox::setWidth(qint16 twips)
{
    resize(twipsToPixelsX(twips, this), height());
    sizeChanged();
    emit propertyChanged(QStringLiteral("Width"));
}

QString myGroupBox::value() const { return runtime::CStr(value_); }

// Takes the text through toFlag, so a text that is neither True, False nor a number throws before
// value_ is changed or the signal sent.
void myGroupBox::setValue(const QString& text)
{
    value_ = toFlag(text);
    emit propertyChanged(QStringLiteral("Value"));
}

void myGroupBox::setValueIndex(const QVariant& v)
{
    valueIndex_ = v;
    emit propertyChanged(QStringLiteral("valueIndex"));
}

void myGroupBox::setList(const QString& text)
{
    list_ = text;
    emit propertyChanged(QStringLiteral("List"));
}

// Gives the starting value of the property's type when nothing was set, and an invalid QVariant
// for a name not in the table.
QVariant myGroupBox::kept(const QString& name) const
{
    const KeptProperty* p = findKept(name);
    if (!p)
        return {};
    return kept_.value(QString::fromLatin1(p->name), defaultOf(p->kind));
}

// Names not in the table are ignored without a signal.
void myGroupBox::setKept(const QString& name, const QVariant& value)
{
    const KeptProperty* p = findKept(name);
    if (!p)
        return;
    // Stored under the table's spelling, so "backcolor" and "BackColor" share one entry. If coerce
    // throws, the old value stays and no signal is sent.
    kept_.insert(QString::fromLatin1(p->name), coerce(p->kind, value));
    emit propertyChanged(QString::fromLatin1(p->name));
}

// Saves just the values that differ from their defaults. The defaults must agree with those in
// readProperties, because a name left out here is read back as the default there.
void myGroupBox::writeProperties(QVariantMap& bag) const
{
    const QVariant zero16 = QVariant::fromValue<qint16>(0);
    for (const char* raw : persistedOrder) {
        const QString name = QString::fromLatin1(raw);
        QVariant v;
        QVariant def;
        // The default is false, so it is the enabled state that gets written; a map without the
        // entry reads back as disabled.
        if (name == u"Enabled") { v = enabled_; def = false; }
        else if (name == u"Font") { v = font_; def = parentWidget() ? parentWidget()->font() : QWidget::font(); }
        else if (name == u"Value") { v = value_; def = false; }
        else if (name == u"Text") { v = committedText_; def = QString(); }
        else if (name == u"ListIndex") { v = QVariant::fromValue(listIndex_); def = zero16; }
        else if (name == u"valueIndex") { v = valueIndex_; def = zero16; }
        else if (name == u"List") { v = list_; def = QString(); }
        else if (name == u"Bm") { v = bm_; def = QStringLiteral("0"); }
        else if (const KeptProperty* p = findKept(name)) { v = kept(name); def = defaultOf(p->kind); }
        // QVariant comparison, so v and def should hold the same type; hence zero16 rather than a
        // plain int.
        if (v != def)
            bag.insert(name, v);
    }
}

// Sets the stored fields directly: no propertyChanged is sent, the child widgets are not updated
// and values are taken as they are, without coerce. A missing name resets its field to the
// default, so nothing of an earlier state survives.
void myGroupBox::readProperties(const QVariantMap& bag)
{
    const QVariant zero16 = QVariant::fromValue<qint16>(0);
    for (const char* raw : persistedOrder) {
        // Also the key into kept_ below, while kept() looks up the table's spelling; a name must
        // therefore be written the same in persistedOrder and keptProperties.
        const QString name = QString::fromLatin1(raw);
        const bool has = bag.contains(name);
        const QVariant v = bag.value(name);
        if (name == u"Enabled") enabled_ = has && v.toBool();
        else if (name == u"Font") font_ = has ? v.value<QFont>() : (parentWidget() ? parentWidget()->font() : QWidget::font());
        else if (name == u"Value") value_ = has && v.toBool();
        else if (name == u"Text") committedText_ = has ? v.toString() : QString();
        else if (name == u"ListIndex") listIndex_ = has ? qint16(v.toInt()) : qint16(0);
        else if (name == u"valueIndex") valueIndex_ = has ? v : zero16;
        else if (name == u"List") list_ = has ? v.toString() : QString();
        else if (name == u"Bm") bm_ = has ? v.toString() : QStringLiteral("0");
        else if (const KeptProperty* p = findKept(name)) kept_.insert(name, has ? v : defaultOf(p->kind));
    }
}

// The one test for the open state. The half twip of slack lets a converted height a fraction below
// OpenHeight count as open.
bool myGroupBox::isListOpen() const { return pixelsToTwipsY(height(), this) >= OpenHeight - 0.5; }

int myGroupBox::itemCount() const { return LstValue->count(); }

// item() returns null for an index outside the list, so such an index counts as unmarked;
// setMarked ignores it in the same way.
bool myGroupBox::isMarked(int index) const
{
    const QListWidgetItem* item = LstValue->item(index);
    return item && item->checkState() == Qt::Checked;
}

void myGroupBox::setMarked(int index, bool marked)
{
    if (QListWidgetItem* item = LstValue->item(index))
        item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

// Resizes and lays out at once without propertyChanged; setHeight adds the signal, while opening
// and closing the list do without it.
void myGroupBox::setHeightTwips(int twips)
{
    resize(width(), twipsToPixelsY(twips, this));
    sizeChanged();
}

void myGroupBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeChanged();
}

// A hidden control gets its resize event only when shown; the inner layout and the open
// state follow each change of size at once.
void myGroupBox::sizeChanged()
{
    // The list's new width comes first because the next two lines derive from it: at 480 pixels
    // with a button of 27, the text line gets 453 and the button starts at 453.
    LstValue->resize(width(), LstValue->height());
    MyTxt->resize(LstValue->width() - cmdSelect->width(), MyTxt->height());
    cmdSelect->move(LstValue->width() - cmdSelect->width(), cmdSelect->y());
    const bool open = isListOpen();
    // The bottom row belongs to the open list; closed, nothing of it shows.
    Frame1->setVisible(open);
    // Sent on a real change only, since one resize can bring this method to run twice. wasOpen_ is
    // updated before the signal, so a handler that resizes the control again does not repeat it.
    if (open != wasOpen_) {
        wasOpen_ = open;
        emit listOpenChanged(open);
    }
}

// Records the mark of the item under the mouse before the list handles the press. The second press
// of a double click arrives as its own event type and is recorded too, or the second click would
// be compared with an old state. The event itself is passed on.
bool myGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LstValue->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QListWidgetItem* item = LstValue->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A press beside the items records Unchecked.
        markAtPress_ = item ? item->checkState() : Qt::Unchecked;
    }
    return QWidget::eventFilter(watched, event);
}

void myGroupBox::mousePressEvent(QMouseEvent* event)
{
    // A click on the control's own surface closes the list.
    if (childAt(event->position().toPoint()) == nullptr) {
        resize(width(), MyTxt->height());
        sizeChanged();
    }
    QWidget::mousePressEvent(event);
}

// Opening grows the control to OpenHeight; closing shrinks it to the text line. The list is not
// hidden again on closing: it starts at 390 twips, below the text line's 315, and is simply cut
// off.
void myGroupBox::toggleList()
{
    if (isListOpen()) {
        resize(width(), MyTxt->height());
        sizeChanged();
        return;
    }
    // Comes first, because the bottom row's position below needs the new height. listOpenChanged
    // is sent from within this call, so handlers run before the list is first shown.
    setHeightTwips(OpenHeight);
    Frame1->update();
    Frame1->raise();
    Frame1->show();
    LstValue->show();
    Frame1->move(Frame1->x(), height() - Frame1->height());
}

// The last item is the one that takes a text of its own from txtMemo. A list of fewer than two
// items has none, and -1 never equals a loop index in commit.
int myGroupBox::otherIndex() const
{
    return LstValue->count() >= 2 ? LstValue->count() - 1 : -1;
}

// Shows the marks in the text line while choosing, without touching committedText_ or bm_. Marked
// items A and B give "A;B;".
void myGroupBox::previewFromMarks()
{
    QString text;
    for (int i = 0; i < LstValue->count(); ++i) {
        if (!isMarked(i))
            continue;
        const QString itemText = LstValue->item(i)->text();
        // Recognised here by its caption, at a position after the first, and replaced by the memo
        // in brackets; commit goes by position and keeps the caption.
        if (i > 0 && (itemText == u"其他" || itemText == u"其它"))
            text += u'(' + txtMemo->text() + u')';
        else
            text += itemText + u';';
    }
    MyTxt->setText(text);
}

// Marks the item whose number, counted from 1, was typed. It only adds marks; a mark is taken off
// by clicking the item.
void myGroupBox::markByNumber(const QString& text)
{
    if (!runtime::IsNumeric(text))
        return;
    try {
        // With five items the numbers 1 to 4 mark rows 0 to 3, while 5 is not below the count and
        // marks nothing. 0 gives index -1 and is dropped below.
        const double n = runtime::CDbl(text);
        if (!(n < LstValue->count()))
            return;
        const int index = runtime::CInt(n - 1);
        if (index >= 0)
            setMarked(index, true);
    } catch (const ConversionError&) {
        // a number that gives no item marks nothing
    }
}

// Builds text and code from the marks, stores both and closes the list. With three items A, B and
// C, marks on A and C and the memo "x", the text is "A;C;(x);" and the code "1/3/99".
void myGroupBox::commit()
{
    const QString memo = runtime::Trim(txtMemo->text());
    const int other = otherIndex();
    QString display;
    QString code;
    for (int i = 0; i < LstValue->count(); ++i) {
        if (!isMarked(i))
            continue;
        // Codes count from 1, as the numbers typed into TxtValue do.
        const QString k = QString::number(i + 1);
        display += LstValue->item(i)->text() + u';';
        code += k + u'/';
        if (i == other) {
            // Returns before anything is stored, so the earlier text and code stay and the list
            // remains open with the focus on the missing entry.
            if (memo.isEmpty() && !noMustWriteOther_) {
                seams::msgBox(this, QStringLiteral("其他项必须填写！"), seams::vbOKOnly);
                txtMemo->setFocus();
                return;
            }
            if (!memo.isEmpty()) {
                display += u'(' + memo + QStringLiteral(");");
                code += QStringLiteral("99");
            }
        }
    }
    // Replaces the preview, which may word the last item differently, with the committed text.
    MyTxt->setText(display);
    committedText_ = display;
    bm_ = code;
    // Ten twips more than the text line, still far below OpenHeight, so the list counts as closed.
    setHeightTwips(qRound(pixelsToTwipsY(MyTxt->height(), this)) + 10);
}

// Closes the list as commit does, but leaves committedText_ and bm_ as they were.
void myGroupBox::cancel()
{
    setHeightTwips(qRound(pixelsToTwipsY(MyTxt->height(), this)) + 10);
}

}  // namespace platform::desktop
