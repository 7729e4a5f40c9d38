#pragma once
#include "platform/automation/object.h"

#include <QString>
#include <QStringView>

namespace pellary {

// The input code of a text: the upper-case first letter of each Chinese character's
// syllable; ASCII letters, digits, the blank, "." and "%" copied; anything else dropped.
QString MakeInitials(QStringView text);

// The syllables of a text in capitals, each followed by a blank, ASCII kept as above; the
// result without blanks at its ends.
QString MakeSyllables(QStringView text);

// Pellary.GetPhonetic: pinyin initials (GetHead) and syllables (GetPYM) of ZiChuan.
class GetPhonetic : public platform::automation::Object {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // A non-empty argument replaces ZiChuan; the stored text is converted. An empty
    // ZiChuan empties pym and gives the empty text. Neither raises: GetHead shows an
    // internal failure in a message box and returns the empty text, GetPYM returns it.
    QString GetHead(const QString& text);
    QString GetPYM(const QString& text);

    QString pym;
    QString ZiChuan;

private:
    bool takeText(const QString& text);
};

}  // namespace pellary
