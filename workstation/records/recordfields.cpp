/*
 * Helpers that move values between recordset rows, template properties and Qt widgets. A diagnosis
 * keeps its name and both codes on the line edit itself, so setting and reading them have to agree
 * on where each one sits. Only the length validator holds state: it follows its box's textChanged
 * signal to know the text before an edit.
 */
#include "workstation/records/recordfields.h"

#include "platform/data/recordset.h"
#include "platform/desktop/colors.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "workstation/consultation/ports/screen.h"
#include "workstation/shell/lookups.h"

#include <QComboBox>
#include <QLineEdit>

namespace Records {

QStringList maritalStatuses()
{
    return {QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离婚"), QStringLiteral("丧偶"),
            QStringLiteral("其他")};
}

void setComboText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else {
        // The order matters: on an editable combo, setting the index to -1 empties the edit text,
        // so doing it second would wipe the text just set.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

void setDiagnosis(QLineEdit* box, const QString& name, const QString& code1, const QString& code2)
{
    box->setText(name);
    Consultation::setTag(box, code1);
    box->setToolTip(code2);
}

QString code1Of(const QWidget* box) { return Consultation::Tag(box); }
QString code2Of(const QWidget* box) { return box->toolTip(); }

QColor shareColor(int property)
{
    using platform::desktop::oleColor;
    switch (property) {
    case 0: return oleColor(255);
    case 1: return oleColor(65280);
    case 2: return oleColor(16711680);
    case 3: return oleColor(12632064);
    default: return {};
    }
}

QString shareLetter(int property)
{
    static const QString letters[] = {QStringLiteral("禁"), QStringLiteral("院"), QStringLiteral("科"),
                                      QStringLiteral("私")};
    // The range test comes before the array access, so 4 or -1 gives an empty string instead of
    // reading outside the four letters.
    return property >= 0 && property <= 3 ? letters[property] : QString();
}

QString inputCodeOf(const QString& name)
{
    try {
        return glbPublic::GetPinyinInitials(name);
    } catch (...) {
        // the phonetic service failed: the template keeps no input code
        return {};
    }
}

TypedLengthLimit::TypedLengthLimit(QLineEdit* box, int limit) : QValidator(box), limit_(limit)
{
    // The signal comes after validation, so while validate runs before_ still holds the old text.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

QValidator::State TypedLengthLimit::validate(QString& input, int&) const
{
    // With a limit of 10 and 14 characters set from code, 13 is Acceptable because it is shorter
    // than before, while 15 is Invalid.
    return input.size() > limit_ && input.size() > before_.size() ? Invalid : Acceptable;
}

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    using namespace platform::desktop;
    w->setGeometry(twipsToPixels(left, top, width, height, w));
}

QString fieldText(const platform::data::Recordset& rs, const QString& name, bool trimmed)
{
    const QString text = rs.text(name);
    return trimmed ? platform::runtime::Trim(text) : text;
}

}  // namespace Records
