/*
 * Keeps one document field in step with a Word MERGEFIELD code and lets the user choose a field
 * name from a list. A MergeField needs TextControl and FieldID set first, since reading or writing
 * the document goes through doc(), which raises if they name no field. GetParameters parses the
 * stored code into the members, and the setters write the code back through SetParameters. The
 * chooser leaves its result in the global gChosenFieldName.
 */
#include "workstation/records/mergefield.h"

#include "platform/automation/error.h"
#include "platform/richtext/fields.h"
#include "platform/desktop/twips.h"
#include "workstation/records/recordfields.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace Mod_Field {

QStringList gMergeFieldNames;
QString gChosenFieldName;
QStringList gMergeFieldValues;

void BuildFieldList()
{
    // The order matters: a name's index is also the index of its value in gMergeFieldValues, so 姓名
    // is 0 and 科室 is 14.
    gMergeFieldNames = QStringLiteral("姓名,性别,年龄,族别,生日,经治医生,住址,卡号,病人主诉,既往史,过敏史,婚姻状况,"
                                      "家族史,身份证号码,科室")
                           .split(u',');
}

}  // namespace Mod_Field

namespace Records {

namespace rich = platform::richtext;

namespace {
// The position in this list is the format_ number; the empty entry at 0 stands for no format.
const QStringList& formatWords()
{
    static const QStringList words = {QString(), QStringLiteral("Upper"), QStringLiteral("Lower"),
                                      QStringLiteral("FirstCap"), QStringLiteral("Caps")};
    return words;
}
}  // namespace

QTextDocument& MergeField::doc() const
{
    if (!TextControl || !rich::fieldSpan(*TextControl, FieldID))
        throw platform::automation::Error(380, QStringLiteral("无效的域标识: ") + QString::number(FieldID),
                                          QStringLiteral("MergeField"));
    return *TextControl;
}

// Joins the parts with TABs and leaves out unset switches: name 姓名, before "(" and format 1 give
// MERGEFIELD, 姓名, \b ( and \* Upper. A format outside 1 to 4 writes no switch.
QString MergeField::code() const
{
    QString c = QStringLiteral("MERGEFIELD\t") + name_;
    if (mapped_)
        c += QStringLiteral("\t\\m");
    if (!after_.isEmpty())
        c += QStringLiteral("\t\\f ") + after_;
    if (!before_.isEmpty())
        c += QStringLiteral("\t\\b ") + before_;
    if (format_ >= 1 && format_ <= 4)
        c += QStringLiteral("\t\\* ") + formatWords()[format_];
    if (preserve_)
        c += QStringLiteral("\t\\* MERGEFORMAT");
    return c;
}

void MergeField::SetParameters()
{
    QTextDocument& d = doc();
    rich::setFieldType(d, FieldID, rich::WordFieldType);
    rich::setFieldCode(d, FieldID, code());
}

// A field of another type, or whose code does not start with MERGEFIELD, leaves the name and
// affixes as they were; only the format is reset.
void MergeField::GetParameters()
{
    QTextDocument& d = doc();
    format_ = 0;
    const auto f = rich::field(d, FieldID);
    if (!f || f->type != rich::WordFieldType)
        return;
    const QStringList parts = f->code.split(u'\t');
    if (parts.value(0) != u"MERGEFIELD")
        return;
    name_ = parts.value(1);
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QString& p = parts[i];
        // Skips the backslash, the switch letter and the space, so "\b Dr" yields "Dr".
        const QString rest = p.mid(3);
        if (p.contains(u"\\m", Qt::CaseInsensitive))
            mapped_ = true;
        if (p.contains(u"\\v", Qt::CaseInsensitive))
            preserve_ = true;
        if (p.contains(u"\\b", Qt::CaseInsensitive))
            before_ = QString(rest).remove(u'"');
        if (p.contains(u"\\f", Qt::CaseInsensitive))
            after_ = QString(rest).remove(u'"');
        if (p.contains(u"\\*")) {
            const qsizetype k = formatWords().indexOf(rest);
            // Index 0 is the empty word and does not count as a format.
            if (k >= 1)
                format_ = qint32(k);
            else if (rest == u"MERGEFORMAT")
                preserve_ = true;
        }
    }
}

// Returns the field's text without its affixes: "(abc)" gives "abc" for "(" and ")". Case is
// ignored because setText formats the affixes along with the value, so "Dr" may stand in the
// document as "DR".
QString MergeField::Text()
{
    const auto f = rich::field(doc(), FieldID);
    QString t = f ? f->text : QString();
    if (!before_.isEmpty() && t.startsWith(before_, Qt::CaseInsensitive))
        t.remove(0, before_.size());
    if (!after_.isEmpty() && t.endsWith(after_, Qt::CaseInsensitive))
        t.chop(after_.size());
    text_ = t;
    return t;
}

QString MergeField::formatted(const QString& text) const
{
    switch (format_) {
    case 1: return text.toUpper();
    case 2: return text.toLower();
    case 3: return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
    // Lowers everything, then raises a letter at the start or right after white space: "john
    // SMITH" becomes "John Smith", while "(abc" stays as it is because "(" ends the start
    // position.
    case 4: {
        QString out = text.toLower();
        bool start = true;
        for (QChar& ch : out) {
            if (start && ch.isLetter())
                ch = ch.toUpper();
            start = ch.isSpace();
        }
        return out;
    }
    default: return text;
    }
}

// Adds an affix only where the value lacks it, so "(abc" does not get a second "(". An empty value
// still yields the affixes alone, such as "()".
void MergeField::setText(const QString& value)
{
    QString t = value;
    if (!before_.isEmpty() && !t.startsWith(before_, Qt::CaseInsensitive))
        t = before_ + t;
    if (!after_.isEmpty() && !t.endsWith(after_, Qt::CaseInsensitive))
        t += after_;
    t = formatted(t);
    text_ = t;
    rich::setFieldText(doc(), FieldID, t);
    SetParameters();
}

void MergeField::setMergeFieldName(const QString& v) { name_ = v; SetParameters(); }
void MergeField::setTextBefore(const QString& v) { before_ = v; SetParameters(); }
void MergeField::setTextAfter(const QString& v) { after_ = v; SetParameters(); }
void MergeField::setMapped(bool v) { mapped_ = v; SetParameters(); }
void MergeField::setPreserveFormatting(bool v) { preserve_ = v; SetParameters(); }
void MergeField::setTextFormat(qint32 v) { format_ = v; SetParameters(); }

// Clears the members only; the document, FieldID and TextControl stay untouched.
void MergeField::UnLoad()
{
    mapped_ = preserve_ = false;
    name_.clear();
    before_.clear();
    after_.clear();
    text_.clear();
    format_ = 0;
}

Dialog::Dialog(int docKind, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("对话框标题"));
    auto* label = new QLabel(QStringLiteral("域名"), this);
    label->setObjectName(QStringLiteral("Label1"));
    placeTwips(label, 240, 300, 600, 300);
    CobField = new QComboBox(this);
    CobField->setObjectName(QStringLiteral("CobField"));
    placeTwips(CobField, 900, 240, 2400, 330);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    placeTwips(OKButton, 3600, 120, 1100, 375);
    placeTwips(CancelButton, 3600, 600, 1100, 375);
    setFixedSize(platform::desktop::twipsToPixelsX(4900, this), platform::desktop::twipsToPixelsY(1200, this));
    if (docKind == 1 || docKind == 2) {
        Mod_Field::BuildFieldList();
        CobField->addItems(Mod_Field::gMergeFieldNames);
    } else {
        CobField->addItems({QStringLiteral("姓名"), QStringLiteral("编号"), QStringLiteral("体检日期")});
    }
    connect(OKButton, &QPushButton::clicked, this, [this] {
        // The name is stored before accept() so that it is ready when the dialog closes;
        // cancelling leaves the earlier name and OK as false.
        Mod_Field::gChosenFieldName = CobField->currentText();
        OK = true;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace Records
