#pragma once
// Small procedures the windows share: query wrappers over one table with a condition the
// caller writes, fillers of combo boxes, lists and a grid from fixed dictionary queries, the
// patient-age texts, a rounding function, text functions and list cycling.
//
// The wrappers append the caller's condition to their statement as it stands: every value a
// caller puts into it must be an escaped literal (glbPublic::EscapeQuotes). The fillers here
// put typed text in only so.
#include "platform/data/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QComboBox;
class QObject;

namespace platform::desktop {
class Grid;
}

namespace Common {

// The rows of one table; no recordset after a failure, which is reported.
platform::data::RecordsetPtr SelectOutpPatients(const QString& condition);

// The boxes get an empty item and then the departments of clinical attribute 0 (query level
// "0": the user's own department only); item k of one box belongs to item k of the other.
void FillClinicDeptCombos(QComboBox* nameCombo, QComboBox* codeCombo);
void FillExamClassCombo(QComboBox* combo);
void FillSpecimenCombo(QComboBox* combo);
void FillTechDeptCombo(QComboBox* combo);
// The body parts of an examination class (every part for an empty class) into a
// multi-choice list control, through its Clear and AddList methods called by name.
void FillExamPartList(QObject* groupBox, const QString& examClass);
QString GetExamPerformDept(const QString& examClass);
// The order-sheet templates of a class the user may use: shared ones (isshare 2) and the
// user's own private ones (isshare 0), narrowed by input code or name when search is given.
void FillSheetTemplateGrid(const QString& examClass, platform::desktop::Grid* grid, const QString& search);
// Errors of these two go to the caller.
void FillNameCombo(QComboBox* combo, platform::data::Recordset& rs);
void SelectComboItem(QComboBox* combo, const QString& text);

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
