#pragma once
// Small procedures the windows share: query wrappers over one table with a condition the
// caller writes, the filler of a list control and the perform department from fixed dictionary
// queries (the boxes' and grids' fillers are the shell's: fillers.h), the patient-age texts, a
// rounding function, text functions and list cycling.
//
// The wrappers append the caller's condition to their statement as it stands: every value a
// caller puts into it must be an escaped literal (glbPublic::EscapeQuotes). The fillers here
// put typed text in only so.
#include "platform/data/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QObject;

namespace Common {

// The rows of one table; no recordset after a failure, which is reported.
platform::data::RecordsetPtr SelectOutpPatients(const QString& condition);

// The body parts of an examination class (every part for an empty class) into a
// multi-choice list control, through its Clear and AddList methods called by name.
void FillExamPartList(QObject* groupBox, const QString& examClass);
QString GetExamPerformDept(const QString& examClass);
// "23岁2月19天" from the birth date to today; "0" after a reported error. An age below 0 or
// above 120 years is questioned in a box first.
QString GetAgeText(const QDateTime& birthDate);
QString GetAgeText(const QDateTime& birthDate, const QDate& today);
// The year boundaries from the birth date to today as "##岁" (0 gives "岁").
QString GetAgeYears(const QDateTime& birthDate);
QString GetAgeYears(const QDateTime& birthDate, const QDate& today);

// The number rounded to two decimals, halves to even on its binary value; a text with ","
// is read with thousands separators, one without by its leading number. A text that does
// not convert is reported and gives Empty.
QVariant RoundTo2(const QString& number);

// Text functions: they trap nothing.
QString TrimValue(const QVariant& value);  // Null gives ""
QString RemoveLineBreaks(const QString& text);
QString ReplaceCheckSquares(const QString& text, const QString& mark);
QString GetYearText(const QString& dateText);
bool HasNonAlphanumeric(const QString& text);

// The server's date (no time) the given number of years back, calendar-wise.
QDateTime GetServerDateYearsBack(qint16 years);

}  // namespace Common

namespace glbPublic {

platform::data::RecordsetPtr SelectPatientMasters(const QString& condition);
platform::data::RecordsetPtr SelectPrescMasters(const QString& condition);
// Raises its failure to the caller.
platform::data::RecordsetPtr SelectOutpMedRecs(const QString& condition);
platform::data::RecordsetPtr SelectPrescDetails(const QString& condition);
// Under the all-in-one card mode joined to the patient master (aliases a and b).
platform::data::RecordsetPtr SelectClinicMasters(const QString& condition);
platform::data::RecordsetPtr SelectMrModels(const QString& condition);
platform::data::RecordsetPtr SelectBillItemClasses(const QString& condition);

// The neighbour of current in the "|"-separated list in the direction of step, wrapping
// around at both ends; "" when current is not in the list.
QString CycleListItem(const QString& list, const QString& current, qint16 step);

}  // namespace glbPublic
