#pragma once
// What the record windows share: the record-section boxes, the share property of a template,
// the input code from a name and placement in twips.
#include <QColor>
#include <QString>
#include <QValidator>

class QComboBox;
class QLineEdit;
class QWidget;

namespace platform::data {
class Recordset;
}

namespace Records {

// The marital-status entries of the record windows.
QStringList maritalStatuses();

// An editable combo showing text: the matching entry, or the text as typed.
void setComboText(QComboBox* combo, const QString& text);

// A diagnosis box: the name as its text, the first code as its tag, the second as its tool tip.
void setDiagnosis(QLineEdit* box, const QString& name, const QString& code1, const QString& code2);
QString code1Of(const QWidget* box);
QString code2Of(const QWidget* box);

// Share property of a template (0 disabled, 1 hospital, 2 department, 3 own): the colour of its
// list row and its letter; an invalid colour and an empty letter outside 0 to 3.
QColor shareColor(int property);
QString shareLetter(int property);

// The upper-case pinyin initials of a name; empty when the pinyin library cannot answer.
QString inputCodeOf(const QString& name);

// Limits what the user types into a box to `limit` characters; a longer text set from code
// stays whole and can still be shortened.
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(QLineEdit* box, int limit);
    State validate(QString& input, int& pos) const override;

private:
    QString before_;  // the text before the change being validated
    int limit_;
};

// Places a child at a position and size given in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height);

// Text of a recordset field of the current row: Null as empty text, optionally trimmed.
QString fieldText(const platform::data::Recordset& rs, const QString& name, bool trimmed = false);

}  // namespace Records
