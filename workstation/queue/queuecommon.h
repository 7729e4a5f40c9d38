#pragma once
// What the queue's windows share: field texts, the prescription status, the package
// arithmetic of a stored drug line, dates as the lists show them, the visit rows without
// the one-card row limit, the tag of a window and the opening of other windows by name.
#include "platform/data/recordset.h"

#include <QString>

#include <functional>

class QWidget;

namespace Consultation {
class Screen;
}

namespace platform::desktop {
class ActionBar;
class Grid;
}

namespace Queue {

// The source every error of the queue's windows carries.
QString ErrorSource(const QString& form);

// The text of a field, a Null as empty text; trimmed when asked.
QString FieldText(const platform::data::Recordset& rs, const QString& field, bool trimmed = false);

// "已收费" for "T", "已作废" for "C", "待审核" for "I", "未收费" for anything else; the flag is
// read trimmed and upper-cased.
QString PrescStatusText(const QString& prescFlag);

// Packages of a stored line: Amount ÷ Package_Spec (their leading numbers), as the number's
// shortest text; `whenZero` when Package_Spec is 0.
QString PackageCount(const QString& amount, const QString& packageSpec, const QString& whenZero);
// The package price Price × Package_Spec.
QString PackagePrice(const QString& price, const QString& packageSpec);

// A stored date or date-time text in the given Qt date format; the text as it stands when it
// is not a date.
QString DateText(const QString& stored, const QString& qtFormat);

// The visit rows of clinic_master for a condition on alias a: in one-card mode joined to the
// patient index like glbPublic::SelectClinicMasters, but with every row. Raises its failure.
platform::data::RecordsetPtr SelectAllClinicMasters(const QString& condition);

// The 19-column drug-line grid of the history window and the prescription display: two
// rows, the placeholder row "1" and "西药".
void SetupDrugLinesGrid(platform::desktop::Grid& grid);
// The grid cut to its header and filled with the detail rows; class "A" shows 间隔 and 用法,
// "B" hides them. 总量 of a line whose Package_Spec is 0 is empty or its Amount.
enum class ZeroPackage { Empty, Amount };
void FillDrugLines(platform::desktop::Grid& grid, platform::data::Recordset& details, ZeroPackage zero);

// A list's right-click: with a line below the header, the line under the pointer (x, y in the
// grid's viewport) becomes the current line, so that the band's tools act on the line the
// doctor clicked, and the band opens at the pointer.
void PopupOnLine(platform::desktop::Grid& grid, platform::desktop::ActionBar& bar, const QString& band, int x, int y);

// The window's role as the main window reads it.
void SetTag(QWidget* w, const QString& tag);

// The main window's work area size in twips (0, 0 without a main window).
int WorkAreaWidth();
int WorkAreaHeight();

// Opens a registered window by name: modal and new, `fill` runs on it before it shows.
void OpenModal(const QString& name, const std::function<void(QWidget*)>& fill);

// frmMain.CloseWindow and frmMain.ShowList (nothing without a main window).
void CloseWindow(const QString& tag);
void ShowList();
// The main window's band tbShortcuts hidden.
void HideShortcuts();

// The one consultation screen of the main window (made on first use) or null.
Consultation::Screen* SharedConsultation();

}  // namespace Queue
