#pragma once
// The fillers of combo boxes and a grid from fixed dictionary queries. Typed text goes into
// their statements only as an escaped literal.
#include "platform/data/recordset.h"

#include <QString>

class QComboBox;

namespace platform::desktop {
class Grid;
}

namespace Common {

// The boxes get an empty item and then the departments of clinical attribute 0 (query level
// "0": the user's own department only); item k of one box belongs to item k of the other.
void FillClinicDeptCombos(QComboBox* nameCombo, QComboBox* codeCombo);
void FillExamClassCombo(QComboBox* combo);
void FillSpecimenCombo(QComboBox* combo);
void FillTechDeptCombo(QComboBox* combo);
// The order-sheet templates of a class the user may use: shared ones (isshare 2) and the
// user's own private ones (isshare 0), narrowed by input code or name when search is given.
void FillSheetTemplateGrid(const QString& examClass, platform::desktop::Grid* grid, const QString& search);
// Errors of these two go to the caller.
void FillNameCombo(QComboBox* combo, platform::data::Recordset& rs);
void SelectComboItem(QComboBox* combo, const QString& text);
// Fills gPrescTypes (caches.h) and adds each type to the box (not cleared first), then puts
// "普通处方" in its text and selects its first item. Failures are reported.
void FillPrescTypeCombo(QComboBox* combo);

}  // namespace Common
