#pragma once
// Merge fields of the document forms: the field names a template may ask for, the Word
// MERGEFIELD code of one field with its switches and the field's value, and the field chooser.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTextDocument;

namespace Mod_Field {

extern QStringList gMergeFieldNames;
extern QString gChosenFieldName;
// The patient values of the names, by index, filled by the document window.
extern QStringList gMergeFieldValues;

// gMergeFieldNames: the fifteen patient values of the observation and dialysis records.
void BuildFieldList();

}  // namespace Mod_Field

namespace Records {

// One field of a document, read and written as a Word MERGEFIELD code (TAB-joined parts).
// A field id that names no field raises to the caller.
class MergeField {
public:
    qint16 FieldID = 0;
    QTextDocument* TextControl = nullptr;

    QString Text();
    void setText(const QString& value);
    QString MergeFieldName() const { return name_; }
    void setMergeFieldName(const QString& v);
    QString TextBefore() const { return before_; }
    void setTextBefore(const QString& v);
    QString TextAfter() const { return after_; }
    void setTextAfter(const QString& v);
    bool Mapped() const { return mapped_; }
    void setMapped(bool v);
    bool PreserveFormatting() const { return preserve_; }
    void setPreserveFormatting(bool v);
    qint32 TextFormat() const { return format_; }
    void setTextFormat(qint32 v);

    void SetParameters();
    void GetParameters();
    void UnLoad();

    // The code the properties give.
    QString code() const;

private:
    QTextDocument& doc() const;
    QString formatted(const QString& text) const;

    QString name_, before_, after_, text_;
    bool mapped_ = false, preserve_ = false;
    qint32 format_ = 0;
};

// The field chooser: the names of the window's document kind.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(int docKind, QWidget* parent = nullptr);

    QComboBox* CobField;
    QPushButton *OKButton, *CancelButton;
    bool OK = false;
};

}  // namespace Records
