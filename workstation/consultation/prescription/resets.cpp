// Emptying the drug grid or a row of it, the pharmacy box of emergency workstations, the
// diagnosis picker's placing, reloading a saved prescription, and the void and refresh
// buttons of the two history tabs.
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/mygroupbox.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/prescription/prescriptionsql.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/helpers.h"
#include "workstation/data/drugsafety.h"
#include "workstation/shell/fillers.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

namespace Consultation {

namespace {

namespace rt = platform::runtime;
namespace C = DrugCol;

// Any state other than opt1 on counts as 中药, so a caller gets a category even when neither option
// is set. AddDrugRow differs: it leaves the cell alone in that case.
QString currentCategory(const frmCF& cf) { return cf.opt1->value() ? QStringLiteral("西药") : QStringLiteral("中药"); }

// The fixed rows are kept as they are, so only data rows go. With no fixed rows the count still
// stays at 1.
void toCaptionRows(platform::desktop::Grid* g) { g->setRows(std::max(1, g->fixedRows())); }

}  // namespace

// The form is the context object of each connection, so Qt drops them when the form is destroyed
// and no handler runs for a dead screen.
void PrescriptionTabImpl::connectOrderLines()
{
    frmCF& cf = cf_;
    QObject::connect(cf.CmdDtpw, &QPushButton::clicked, &cf, [this] { CmdDtpw_Click(); });
    // The signal comes on opening and on closing, and the one handler asks the picker for its
    // present state.
    QObject::connect(cf.CobDiagCF, &platform::desktop::myGroupBox::listOpenChanged, &cf,
                     [this] { ArrangeDiagnosisPicker(); });
    QObject::connect(cf.CmdPhamCancel, &QPushButton::clicked, &cf, [this] { CmdPhamCancel_Click(); });
    QObject::connect(cf.CmdPhamClear, &QPushButton::clicked, &cf, [this] { CmdPhamClear_Click(); });
    QObject::connect(cf.CmdCliCancel, &QPushButton::clicked, &cf, [this] { CmdCliCancel_Click(); });
    QObject::connect(cf.CmdCliClear, &QPushButton::clicked, &cf, [this] { CmdCliClear_Click(); });
    // The kit gets its initialise command once, when the screen is made.
    if (glbPublic::gDtJk == u"1") {
        // The presence test comes before the initialise call, the same order callKit keeps. Its
        // result is not looked at here, because callKit tests the kit's flag again before a
        // command.
        glbPublic::IsDrugSafetyKitPresent();
        glbPublic::InitDrugSafetyKit();
    }
}

// Clears by column range, so the order of the DrugCol values decides what is emptied: a column
// added between Name and DoseCount is cleared too, one outside the range keeps its text. The
// cursor then goes to the name column for the next entry, while the current row is left as it was.
void PrescriptionTabImpl::ClearDrugRow(int row)
{
    for (int c = C::Name; c <= C::DoseCount; ++c)
        cf_.vsFc->setTextMatrix(row, c, QString());
    cf_.vsFc->setCol(C::Name);
}

// Going to two rows keeps the caption and row 1 with its old text, which is why row 1 is then
// cleared cell by cell.
void PrescriptionTabImpl::ClearDrugGrid()
{
    cf_.vsFc->setRows(2);
    ClearDrugRow(1);
    cf_.lblTotal->setText(QString());
}

void PrescriptionTabImpl::ResetDrugGrid()
{
    // Dropping to the caption first throws row 1 away with its contents; setting two rows directly
    // would keep the old text in it.
    cf_.vsFc->setRows(1);
    cf_.vsFc->setRows(2);
    cf_.vsFc->setTextMatrix(1, C::Category, currentCategory(cf_));
}

// Takes the drug out of a row but leaves its place in the prescription: numbering, group, days,
// frequency, usage and category are not in the list and keep their values.
void PrescriptionTabImpl::ClearDrugRowData(int row)
{
    for (int c : {C::Name, C::PackSpec, C::PackPrice, C::Dose, C::Quantity, C::Code, C::Batch, C::Pharmacy, C::Retail,
                  C::PackAmount, C::PackUnit, C::OutpClass, C::InpClass, C::SubjClass, C::ReckClass, C::Usable})
        cf_.vsFc->setTextMatrix(row, c, QString());
}

void PrescriptionTabImpl::FillPharmacyList()
{
    frmCF& cf = cf_;
    // Only the exact text "1" shows the pharmacy box; otherwise the label and the box are hidden
    // and the list is not filled.
    if (glbPublic::gEmergencyMode != u"1") {
        cf.Label17->hide();
        cf.CobYJ->hide();
        return;
    }
    cf.Label17->show();
    cf.CobYJ->show();
    Common::FillTechDeptCombo(cf.CobYJ);
    // A QComboBox selects its first entry when an empty one is filled, so the selection is dropped
    // before the western pharmacy is looked up by name.
    cf.CobYJ->setCurrentIndex(-1);
    Common::SelectComboItem(cf.CobYJ, glbPublic::gWestPharmacyName);
}

// The prescription-type box stays behind the picker; while the picker's list is open the
// box is hidden, and it comes back when the list closes.
void PrescriptionTabImpl::ArrangeDiagnosisPicker()
{
    frmCF& cf = cf_;
    FitPickerList(cf.CobDiagCF);
    cf.CobPrescType->setVisible(!cf.CobDiagCF->isListOpen());
    cf.CobPrescType->lower();
}

// Replaces the grid with the stored lines of one prescription. When no line is found the grid goes
// back to one empty row, with total "0" and txtJS "1".
void PrescriptionTabImpl::LoadSavedPrescription(const QString& prescNo)
{
    frmCF& cf = cf_;
    platform::desktop::Grid* g = cf.vsFc;
    try {
        auto cn = fennrow_core::RequireConnection();
        auto rs = PrescriptionSql::prescriptionLines(*cn, prescNo);
        if (!rs->isOpen() || rs->eof()) {
            ResetDrugGrid();
            cf.lblTotal->setText(QStringLiteral("0"));
            cf.txtJS->setText(QStringLiteral("1"));
            return;
        }
        // From here AddDrugRow, DeleteDrugRow and InsertDrugRow return at once. It is set before
        // the lines are read, so a reading that breaks off halfway also leaves those three locked.
        cf.state().mPrescSent = true;
        auto text = [&](const char* field) { return fennrow_core::TrimmedText(*rs, QString::fromLatin1(field)); };
        double total = 0;
        g->setRows(1);
        for (int row = 1; !rs->eof(); rs->moveNext(), ++row) {
            g->setRows(row + 1);
            // Upper case makes "b" and "B" both count as 中药; every other class, an empty one
            // included, becomes 西药.
            const QString itemClass = text("item_class").toUpper();
            g->setTextMatrix(row, C::Category, itemClass == u"B" ? QStringLiteral("中药") : QStringLiteral("西药"));
            g->setTextMatrix(row, C::Name, text("item_name"));
            g->setTextMatrix(row, C::PackSpec, text("package"));
            g->setTextMatrix(row, C::No, text("presc_sno"));
            g->setTextMatrix(row, C::GroupNo, text("order_no"));
            g->setTextMatrix(row, C::SubNo, text("order_sub_no"));
            g->setTextMatrix(row, C::Days, text("daynum"));
            g->setTextMatrix(row, C::DoctorNote, text("FREQ_DETAIL"));
            g->setTextMatrix(row, C::Retail, text("price"));
            g->setTextMatrix(row, C::PackAmount, text("package_spec"));
            g->setTextMatrix(row, C::PackUnit, text("package_unit"));
            g->setTextMatrix(row, C::Dose, text("Dosage"));
            g->setTextMatrix(row, C::Frequency, text("Frequency"));
            g->setTextMatrix(row, C::Usage, text("Usage"));
            // The stored amount counts smallest units; the grid's total counts packages.
            const double amount = rt::Val(text("amount"));
            const double perPackage = rt::Val(text("package_spec"));
            // For example, amount 24 with package_spec 12 gives 2 packages. A package size that is
            // empty or zero would mean dividing by zero, so the amount is then shown unchanged.
            g->setTextMatrix(row, C::Quantity, rt::CStr(perPackage > 0 ? amount / perPackage : amount));
            g->setTextMatrix(row, C::Amount, text("charges"));
            total += rt::Val(text("charges"));
        }
        // Written only after the last line, so a failed read leaves the former total text. A sum
        // of 12.5 shows as 12.50.
        cf.lblTotal->setText(rt::Format(total, QStringLiteral("###0.00")));
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

void PrescriptionTabImpl::CmdPhamCancel_Click()
{
    // The void comes before the reload, so the list is read after the change. The flag true goes
    // with the vsFgPrMaster lists, false with the vsFcPrMaster lists.
    VoidPrescription(cf_.lblPreseNo->text(), true);
    LoadHistoryPrescriptions(true);
}

void PrescriptionTabImpl::CmdPhamClear_Click()
{
    toCaptionRows(cf_.vsFgPrMaster);
    toCaptionRows(cf_.vsFgPhamhis);
    // Both history tabs share this label, and the cancel buttons take the number to void from it,
    // so it must not keep a number whose rows were just removed.
    cf_.lblPreseNo->clear();
    LoadHistoryPrescriptions(true);
}

void PrescriptionTabImpl::CmdCliCancel_Click()
{
    VoidPrescription(cf_.lblPreseNo->text(), false);
    LoadHistoryPrescriptions(false);
}

void PrescriptionTabImpl::CmdCliClear_Click()
{
    toCaptionRows(cf_.vsFcPrMaster);
    toCaptionRows(cf_.vsFcHisClinic);
    cf_.lblPreseNo->clear();
    LoadHistoryPrescriptions(false);
}

// Each handler reloads its list after emptying it, so this refreshes both tabs and does not leave
// them blank.
void PrescriptionTabImpl::ClearHISData()
{
    CmdPhamClear_Click();
    CmdCliClear_Click();
}

}  // namespace Consultation
