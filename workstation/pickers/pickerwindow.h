#pragma once
// The frame the modal pick lists share: a fixed window titled by the picker holding one grid
// vsPham, laid out from a column table, and the choice of the grid's current row by a
// double-click or Enter. A choice copies the row into the public members and hides the window,
// which ends the caller's modal showing; a copy that fails leaves isOk False, tells the error
// in a box titled with its source and keeps the window open.
#include "platform/data/recordset.h"
#include "workstation/pickers/pickerdialog.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <vector>

namespace platform::desktop {
class Grid;
}

namespace pickers {

// One column of a picker grid. An empty header marks a hidden column; width -1 keeps the
// grid's default width, alignment 0 the grid's default alignment.
struct Column {
    const char16_t* header = nullptr;
    int width = -1;
    Qt::Alignment alignment = {};
    const char16_t* format = nullptr;
};

class PickerWindow : public PickerDialog {
    Q_OBJECT
public:
    // The members every picker declares beside those of the look-ups' interface.
    QString batchNo;
    float packQuantity = 0;
    float Quantity = 0;
    float packUsable = 0;
    double packPurchase = 0;
    double purchase = 0;
    double packRetail = 0;
    qint16 packSpec1 = 0;
    QString packUnit1;
    qint16 packSpec2 = 0;
    QString packUnit2;
    qint16 packLevel = 0;
    QDateTime expireDate;
    QString factoryId;
    QString factory;
    QString location;

    platform::desktop::Grid* vsPham;

    // Chooses the grid's current row (the double-click and the Enter key).
    void ChooseCurrentRow();

protected:
    PickerWindow(const QString& formName, const QString& title, const std::vector<Column>& columns,
                 QWidget* parent = nullptr);

    // False refuses the row silently (isOk False, the window stays open).
    virtual bool Accepts(int row) const;
    // Copies the row into the members; raises when a value does not convert.
    virtual void CopyRow(int row) = 0;

    QString cell(int row, int col) const;
};

// A field of the current record as grid text: Null as empty, any other value as its text.
QString FieldText(const platform::data::Recordset& rs, int field);
// A date field's value as "yyyy-MM-dd HH:mm:ss" (".zzz" added for milliseconds), read without
// building its local time; false (text untouched) for another field, or a stored text that is
// not its value's own text (the caller reads the value).
bool StoredDateText(const platform::data::Recordset& rs, int field, QString& text);
// The field's position; raises the recordset's error for a column it does not have.
int FieldIndex(const platform::data::Recordset& rs, QStringView name);

// The member conversions of the pickers' choice.
float LeadingSingle(const QString& text);       // the leading number, single precision
double NumberOrOne(const QString& text);        // the number when the whole text is one, else 1
qint16 RoundedOrOne(const QString& text);       // that, rounded halves to even in 16 bits
qint16 RoundedLeading(const QString& text);     // the leading number rounded in 16 bits
QDateTime DateOrToday(const QString& text);     // today when the text is empty
double WholeNumber(const QString& text);        // trimmed, numeric text only

// The text colour of a special-drug class (0 ordinary .. 4 antibacterial injection), kept
// readable on the background and apart from the other classes.
QColor SpecialDrugColor(qint16 drugClass, const QColor& background);
// The colour value of the class as the toolkit writes it (0x00BBGGRR or a system colour).
quint32 SpecialDrugColorValue(qint16 drugClass);

}  // namespace pickers
