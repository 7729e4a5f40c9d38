#pragma once
// Look-ups by input code that the windows call from their boxes' validation: departments
// from the database, Chinese-medicine diagnoses from their cache, and areas, contract units
// and ICD-10 diagnoses from the local input-code files of the dictionary input library. Each
// has three outcomes: no entry, one (taken at once) or several (chosen in a pick list).
// Every look-up traps its errors, reports them and answers False; the pinyin functions trap
// nothing.
#include <QString>
#include <QVariant>

namespace Common {

// The department of the last PickDeptByInputCode.
extern QString gPickedDeptCode;
extern QString gPickedDeptName;

struct PickedCodeName {
    QString Code;
    QString Name;
};

// True when a department whose input code contains the trimmed text was taken.
bool PickDeptByInputCode(const QString& typed);

// True when a diagnosis of gCnDiagnoses whose input code contains the text (upper case, line
// breaks removed) was taken; code and mainCode get its code, name its name.
bool PickCnDiagnosis(const QString& typed, QString& code, QString& mainCode, QString& name);

// The cancel value of the caller's validation: True when the text was not empty and no
// entry was taken (the caller keeps the focus and empties the box); False with result filled
// when one was taken, for an empty text (result untouched) and after a reported error.
bool PickArea(const QString& typed, PickedCodeName& result);
bool PickContractUnit(const QString& typed, PickedCodeName& result);

// The pinyin syllables and the input code of a text, through the library.
QString GetPinyin(const QString& text);

}  // namespace Common

namespace glbPublic {

// True when a diagnosis was taken from the local ICD-10 file; the three values become
// empty texts otherwise.
bool PickDiagnosisICD10(const QString& typed, QVariant& code1, QVariant& code2, QVariant& name);

QString GetPinyinInitials(const QString& text);

}  // namespace glbPublic
