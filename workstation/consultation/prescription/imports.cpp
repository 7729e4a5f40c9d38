// Imports into the drug grid: drug templates and lines of past prescriptions, each item
// resolved against the pharmacy stock into a row, or added to an equal priced row.
#include "workstation/consultation/ports/imports.h"
#include "workstation/consultation/prescription/prescriptiontab.h"
#include "workstation/consultation/prescription/prescriptionsql.h"

#include "platform/automation/classstore.h"
#include "platform/automation/error.h"
#include "platform/automation/object.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/desktop/focus.h"
#include "platform/desktop/grid.h"
#include "platform/desktop/twips.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/runtime/format.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/data/druglookup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <stdexcept>

namespace Consultation {

namespace rt = platform::runtime;
using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::desktop::Grid;

namespace {

// The source name carried by the division error that SelectPhamListFromHis raises.
const QString kSource = QStringLiteral("frmCF");

// Tests the cursor position, not a row count: a recordset already read to its end also counts as
// empty. A null or closed one does too, so callers need no check of their own.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

QString field(const Recordset& rs, QStringView name) { return rs.text(name); }

// The pharmacy and the look-up multiplier of an imported item.
struct StockSource {
    QString pharmacy;
    // How many times the item's amount is looked up in stock: 1 for class "A", the number of doses
    // for class "B". Ten units of a herb at 7 doses need 70.
    qint32 multiplier = 0;
};

// The western pharmacy: on an emergency workstation the one shown in CobYJ.
QString westPharmacy(const frmCF& cf)
{
    if (glbPublic::gEmergencyMode == u"1")
        return glbPublic::GetDeptCode(cf.CobYJ->currentText());
    return glbPublic::gWestPharmacyCode;
}

// True for the drug classes "A" and "B", whose pharmacy and multiplier are set; a
// non-numeric herbal dose count raises.
bool chooseStockSource(const frmCF& cf, const QString& itemClass, StockSource& source)
{
    if (itemClass == u"A") {
        source = {westPharmacy(cf), 1};
        return true;
    }
    if (itemClass == u"B") {
        source = {glbPublic::gChinesePharmacyCode, rt::CLng(cf.txtJS->text())};
        return true;
    }
    // The source is left untouched here, so whatever the caller had in it before stays in force.
    return false;
}

// The screen position of the drug grid's client area, in twips.
QPoint gridPosition(const Grid& grid)
{
    // Taken from the viewport, not the grid widget, so that the frame does not shift the point. At
    // 96 dpi one pixel is 15 twips, so x = 200 becomes 3000.
    const QPoint p = grid.viewport()->mapToGlobal(QPoint(0, 0));
    return {int(platform::desktop::pixelsToTwipsX(p.x(), &grid)), int(platform::desktop::pixelsToTwipsY(p.y(), &grid))};
}

// An unfinished last row (no code) makes room for the import; the caption row stays.
void dropEmptyLastRow(Grid& grid)
{
    // Only the very last row is looked at; a row without a code further up stays. A code of
    // nothing but blanks counts as empty.
    const int last = grid.rows() - 1;
    if (last > 0 && rt::Trim(grid.textMatrix(last, DrugCol::Code)).isEmpty())
        grid.removeItem(last);
}

// A new last row, made the current row; returns its index.
int appendRow(Grid& grid)
{
    grid.setRows(grid.rows() + 1);
    const int r = grid.rows() - 1;
    grid.setRow(r);
    return r;
}

// A whole number as Format(value, "###") gives it ("" for 0).
QString wholeText(double whole)
{
    // Below 1e15 a double holds every whole number exactly and the value fits a qint64, so 12
    // gives "12". The cast cuts off a fraction, so callers round first. Zero and very large values
    // go through Format.
    if (std::abs(whole) >= 1 && std::abs(whole) < 1e15)
        return QString::number(qint64(whole));
    return rt::Format(whole, QStringLiteral("###"));
}

// The template id as the whole number it must be.
qint64 templateId(const QString& sheetId)
{
    // Blanks around the id are accepted; empty text, "12.0", "7a" or a number too large for 64
    // bits is refused as a type mismatch, which SelectPhamList catches and reports.
    const QString text = rt::Trim(sheetId);
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok)
        throw rt::ConversionError(rt::ConversionError::TypeMismatch);
    return id;
}

}  // namespace

// ---- drug templates ----

void PrescriptionTabImpl::CmdPrModel_Click()
{
    EnableRowButtons(true);
    OpenTemplatePicker();
}

bool PrescriptionTabImpl::OpenTemplatePicker()
{
    // The picker imports into this screen, whichever other consultation screen is open.
    frmCF& cf = cf_;
    // Each opening makes a new picker, and the callback gives it this screen as its opener. A form
    // of another type is left as it is.
    Forms::open(QStringLiteral("frmPhamSelect"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr, [&cf](QWidget* form) {
                    if (auto* picker = dynamic_cast<frmPhamSelect*>(form))
                        picker->Opener = &cf;
                });
    // SelectPhamList does not refresh the total itself, so it is done once here after the picker
    // has been opened, not after each imported item.
    UpdatePrescriptionTotal();
    // The picker's last chosen template has no follow-up here.
    return false;
}

// Tells whether a template is already in the drug grid. It relies on FillImportedDrugRow storing
// the source id in the CommonCode column; the comparison is exact, without trimming. The caption
// row is skipped.
bool PrescriptionTabImpl::FindSetSamePhamZsd(const QString& Sheetid) const
{
    const Grid& g = *cf_.vsFc;
    // A grid without the CommonCode column has nothing to compare, and reading that cell would be
    // outside the grid.
    if (g.cols() <= DrugCol::CommonCode)
        return false;
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, DrugCol::CommonCode) == Sheetid)
            return true;
    return false;
}

// Imports a whole template. Each item is first priced by class, code and specification, then
// either added to an equal row or given a new last row, which is filled from stock. An error ends
// the loop and is reported; rows imported before it stay in the grid. The first parameter is not
// used.
void PrescriptionTabImpl::SelectPhamList(const QString&, const QString& Sheetid, const QString& PerFormBy,
                                         const QString& sheetName)
{
    Grid& g = *cf_.vsFc;
    auto& st = cf_.state();
    try {
        // The id is checked and the gateway obtained before the grid is touched, so a failure in
        // either leaves the grid as it was.
        const qint64 id = templateId(Sheetid);
        auto gateway = fennrow_core::NewGateway();
        dropEmptyLastRow(g);
        const QPoint position = gridPosition(g);
        const RecordsetPtr items = PrescriptionSql::sheetTemplateItems(*gateway, id);
        if (!hasRows(items))
            return;
        auto prices = platform::automation::createObject(u"Quillet.PriceLists");
        StockSource source;
        for (items->moveFirst(); !items->eof(); items->moveNext()) {
            const Recordset& item = *items;
            // The cast gives null when the call returns something other than a recordset; hasRows
            // treats that like an unpriced item.
            auto price = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(
                prices->call(u"FindByCode", field(item, u"item_class"), field(item, u"lab_item_code"),
                             field(item, u"item_Spec"))));
            if (!hasRows(price))
                continue;  // not priced: skipped
            price->moveFirst();
            // From here on class, code, name and specification come from the price list, not from
            // the template. The amount, dosage, usage and frequency still come from the template.
            const QString itemClass = field(*price, u"item_class");
            const QString code = field(*price, u"item_code");
            const QString name = field(*price, u"item_name");
            const QString itemSpec = field(*price, u"item_spec");
            const QString amountText = field(item, u"item_amount");
            bool merged = false;
            AddToEqualRow(itemClass, code, name, itemSpec, field(*price, u"Units"), rt::CCur(amountText).toDouble(), PerFormBy,
                          Sheetid, merged);
            // The amount now sits in an existing row, so this item needs neither a new row nor a
            // stock look-up.
            if (merged)
                continue;
            const int r = appendRow(g);
            const bool drug = chooseStockSource(cf_, itemClass, source);  // other classes keep the last source
            // A herb with amount 10 at 7 doses is looked up as "70"; a western drug with amount 2
            // as "2". Only the look-up uses this product: the row itself receives the template
            // amount.
            const QString lookedUp = rt::CStr(double(source.multiplier) * rt::Val(amountText));
            // Zero means the stock line was found and st.mDrugLine holds it. Any other result
            // leaves a row that shows the item's name marked "(无库存)", no stock, and the import
            // goes on with the next item.
            if (Common::FillDrugLineFromStock(*gateway, *prices, source.pharmacy, itemClass, name, code, itemSpec, lookedUp,
                                              position, st.mDrugLine, rt::Trim(field(item, u"packSpec"))) != 0) {
                ClearDrugRowData(r);
                g.setTextMatrix(r, DrugCol::Name, name + QStringLiteral("(无库存)"));
                g.setTextMatrix(r, DrugCol::Group, QStringLiteral("●"));
                continue;
            }
            const QString amount = rt::Trim(amountText);
            FillImportedDrugRow(itemClass, Sheetid, sheetName, rt::Trim(field(item, u"Dosage")), amount,
                                rt::Trim(field(item, u"Usage")), rt::Trim(field(item, u"Frequency")), st.mDrugLine);
            // The rounding below is for classes "A" and "B" only; other items keep the amount as
            // filled in.
            if (!drug)
                continue;
            // A whole-numbered package takes the template amount rounded half up.
            const int filled = g.rows() - 1;
            // Val reads the leading number of the package text, so a package without one gives 0
            // and the quantity stays as it is. Otherwise a quantity and template amount of 1.5
            // become 2, and 2.4 becomes 2.
            if (rt::Int(rt::Val(g.textMatrix(filled, DrugCol::PackSpec))) != 0) {
                const double whole = std::floor(rt::Val(amountText) + 0.5);
                if (rt::Int(rt::Val(g.textMatrix(filled, DrugCol::Quantity))) > 0) {
                    g.setTextMatrix(filled, DrugCol::Group, QStringLiteral("●"));
                    g.setTextMatrix(filled, DrugCol::Quantity, wholeText(whole));
                } else {
                    // The test uses the whole part of the quantity, before any rounding, so 0.7
                    // ends as "0" and not as 1.
                    g.setTextMatrix(filled, DrugCol::Quantity, QStringLiteral("0"));
                }
            }
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- past prescriptions ----

void PrescriptionTabImpl::CmdUseHIs_Click()
{
    frmCF& cf = cf_;
    const bool western = cf.opt1->value();
    const QString itemClass = western ? QStringLiteral("A") : QStringLiteral("B");
    const QString pharmacy = western ? glbPublic::gWestPharmacyCode : glbPublic::gChinesePharmacyCode;
    // The pharmacy code is read for this check alone. The history picker opens afterwards whether
    // or not a code was entered, and the import reads the current codes again.
    if (rt::Trim(pharmacy).isEmpty())
        Forms::open(QStringLiteral("frmSet"), {Forms::Instance::Shared, Forms::Placement::Separate, Forms::Showing::Modal},
                    nullptr);
    const QString patientId = cf.lblPatientId->text();
    Forms::open(QStringLiteral("frmHisPham"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr, [&](QWidget* w) {
                    if (auto* picker = dynamic_cast<frmHisPham*>(w)) {
                        picker->PatID = patientId;
                        picker->ItemClass = itemClass;
                        picker->Target = &cf;
                    }
                });
}

// Imports one line of a past prescription, chosen by prescription number and line. It follows the
// same path as a template item, merge or new row with stock look-up, but the class, code and
// amount come from the stored line and there is no price list step.
void PrescriptionTabImpl::SelectPhamListFromHis(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                                const QString& sheetName)
{
    Grid& g = *cf_.vsFc;
    auto& st = cf_.state();
    try {
        // Obtained before the grid is changed, so a missing connection does not cost the last row.
        auto conn = fennrow_core::RequireConnection();
        dropEmptyLastRow(g);
        const QPoint position = gridPosition(g);
        const RecordsetPtr rs = PrescriptionSql::prescriptionLine(*conn, rt::Trim(Sheetid), lRow);
        if (hasRows(rs)) {
            rs->moveFirst();
            const Recordset& line = *rs;
            const qint32 amount = rt::CLng(line.value(u"Amount"));
            const qint32 perPackage = rt::CLng(line.value(u"Package_Spec"));
            // Raised by hand because dividing doubles by zero gives infinity instead of an error,
            // and that would travel on into the amount. Nothing has been appended at this point.
            if (perPackage == 0)
                throw platform::automation::Error(11, QStringLiteral("Division by zero"), kSource);
            // The stored amount is in single units and the grid counts packages: 30 units at 10
            // per package give 3, and 25 give 2.5. No rounding follows here, unlike in the
            // template import.
            const double packages = double(amount) / double(perPackage);
            const QString itemClass = field(line, u"item_class");
            const QString code = field(line, u"item_code");
            const QString name = field(line, u"item_name");
            const QString itemSpec = field(line, u"item_Spec");
            bool merged = false;
            AddToEqualRow(itemClass, code, name, itemSpec, field(line, u"Units"), packages, PerFormBy, Sheetid, merged);
            if (!merged) {
                const int r = appendRow(g);
                StockSource source;
                chooseStockSource(cf_, itemClass, source);
                // For a herb the packages are multiplied by the doses now entered on the screen,
                // so 3 packages at 7 doses look up "21".
                const QString lookedUp = rt::CStr(packages * double(source.multiplier));
                if (Common::FillDrugLineFromStock(source.pharmacy, itemClass, name, code, itemSpec, lookedUp, position,
                                                  st.mDrugLine, rt::Trim(field(line, u"package"))) != 0) {
                    ClearDrugRowData(r);
                    g.setTextMatrix(r, DrugCol::Name, name + QStringLiteral("(无库存)"));
                    g.setTextMatrix(r, DrugCol::Group, QStringLiteral("●"));
                    g.setTextMatrix(r, DrugCol::Code, itemClass);
                } else {
                    FillImportedDrugRow(itemClass, Sheetid, sheetName, rt::Trim(field(line, u"Dosage")),
                                        rt::CStr(packages), rt::Trim(field(line, u"Usage")),
                                        rt::Trim(field(line, u"Frequency")), st.mDrugLine);
                    // Read again after the fill, which always writes to the last row.
                    const int filled = g.rows() - 1;
                    if (itemClass == u"A" || itemClass == u"B")
                        g.setTextMatrix(filled, DrugCol::Group, QStringLiteral("●"));
                    // In a group of western drugs only the line with sub-number 1 keeps the mark;
                    // a line with sub-number 2 has its mark taken away again. Herbs keep theirs
                    // whatever the sub-number.
                    if (itemClass == u"A" && rt::Val(field(line, u"order_sub_no")) != 1)
                        g.setTextMatrix(filled, DrugCol::Group, QString());
                }
            }
        }
        if (rs)
            rs->close();
        conn.reset();
        // Reached also when no line was found or the amount was merged, but not after an error,
        // which goes straight to the handler.
        UpdatePrescriptionTotal();
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

// ---- the row fill and the equal row ----

void PrescriptionTabImpl::FillImportedDrugRow(const QString& itemClass, const QString& sourceId, const QString& sourceName,
                                              const QString& dosage, const QString& amount, const QString& usage,
                                              const QString& frequency, const OrderItemLine& line)
{
    Grid& g = *cf_.vsFc;
    // The row is not passed in: the target is the last one, so appendRow must have run before and
    // nothing may be added in between. A grid with only its caption row is left alone.
    const int r = g.rows() - 1;
    if (r < 1)
        return;
    auto set = [&](int col, const QString& text) { g.setTextMatrix(r, col, text); };
    set(DrugCol::Name, line.PhamName);
    set(DrugCol::PackSpec, line.PackSpec);
    set(DrugCol::PackUnit, line.PackUnit);
    set(DrugCol::PackPrice, rt::CStr(double(line.PackAmount) * line.Retail));
    set(DrugCol::Code, line.PhamCode);
    set(DrugCol::Batch, line.BatchTime);
    set(DrugCol::DrugSpec, line.PhamSpec);
    set(DrugCol::Unit, line.PhamUnit);
    set(DrugCol::Retail, rt::CStr(line.Retail));
    set(DrugCol::PackAmount, QString::number(line.PackAmount));
    set(DrugCol::Usable, QString::number(line.Usable));
    set(DrugCol::CommonName, sourceName);
    set(DrugCol::CommonCode, sourceId);
    set(DrugCol::Dose, dosage);
    set(DrugCol::Quantity, amount);
    set(DrugCol::Usage, usage);
    set(DrugCol::Frequency, frequency);
    set(DrugCol::Group, QStringLiteral("●"));
    set(DrugCol::MinDose, rt::CStr(line.DosAmount));
    set(DrugCol::DoseUnit, line.DosUnit);
    set(DrugCol::OutpClass, line.OutpClass);
    set(DrugCol::InpClass, line.InpClass);
    set(DrugCol::SubjClass, line.SubjClass);
    set(DrugCol::ReckClass, line.ReckClass);
    set(DrugCol::MrClass, line.MrClass);
    set(DrugCol::ToxiCode, QString::number(line.YbFound));
    set(DrugCol::Material, line.Material);
    set(DrugCol::OwnDrug, QStringLiteral("非自备"));

    // Selecting the other kind may ask and empty the grid: the row must still be this one.
    auto selectKind = [&](platform::desktop::OptionButton* option) {
        if (option->value())
            return;
        // Setting the option can run the screen's own reaction to a change of kind. The check
        // after it works because the code cell was filled above: if the row is gone or holds
        // another code, the exception leaves this method and ends the import in the caller's
        // handler.
        option->setValue(true);
        if (r >= g.rows() || g.textMatrix(r, DrugCol::Code) != line.PhamCode)
            throw std::out_of_range("grid cell out of range");
    };
    // Case is ignored here, whereas chooseStockSource and AddToEqualRow expect the capital letter.
    // Any other class keeps the cells filled above and gets no category or pharmacy.
    const QString kind = itemClass.toUpper();
    if (kind == u"A") {
        selectKind(cf_.opt1);
        set(DrugCol::Category, QStringLiteral("西药"));
        // Runs after the cells above are filled. For the usage "静滴" (intravenous drip) the
        // quantity is computed as well, but Quantity is then written once more, so the imported
        // amount is the one that stands.
        ComputeRowDays(r);
        if (usage == u"静滴")
            ComputeRowQuantity(r);
        set(DrugCol::Quantity, amount);
        set(DrugCol::Pharmacy, westPharmacy(cf_));
    } else if (kind == u"B") {
        selectKind(cf_.opt2);
        set(DrugCol::Category, QStringLiteral("中药"));
        set(DrugCol::Pharmacy, glbPublic::gChinesePharmacyCode);
        set(DrugCol::Group, QStringLiteral("●"));
        ComputeRowDays(r);
    }
    EnableRowButtons(true);
}

// Adds the amount to an equal row of the treatment price grid, not of the drug grid, and reports
// through merged whether it did. A row is equal when class, code, specification and unit agree; it
// is used only if performing department and template agree too. The cells are trimmed but the
// arguments are not, so they must come without padding.
void PrescriptionTabImpl::AddToEqualRow(const QString& itemClass, const QString& itemCode, const QString&,
                                        const QString& itemSpec, const QString& units, double amount,
                                        const QString& performedBy, const QString& templateId, bool& merged)
{
    merged = false;
    // Drugs always take a row of their own.
    if (itemClass == u"A" || itemClass == u"B")
        return;
    try {
        Grid& g = *cf_.vsFcClinic;
        // Currency is a fixed-point type with four decimals, so repeated additions do not drift:
        // 0.1 plus 0.2 is exactly 0.3.
        const rt::Currency added = rt::CCur(amount);
        // Searched from the bottom up, leaving out the caption row.
        for (int r = g.rows() - 1; r >= 1; --r) {
            auto cell = [&](int col) { return rt::Trim(g.textMatrix(r, col)); };
            if (cell(12) != itemClass || cell(18) != itemCode || cell(5) != itemSpec || cell(7) != units)
                continue;
            // The lowest equal row decides.
            if (cell(9) == performedBy && cell(20) == templateId) {
                g.setTextMatrix(r, 4, rt::CStr(rt::CCur(rt::Val(g.textMatrix(r, 4))) + added));
                merged = true;
            }
            // Leaves after the first equal row even if its department or template differs. Then
            // merged is still false, rows above are not tried, and the caller appends a new row.
            return;
        }
    } catch (...) {
        // The error is reported and not passed on, so the caller carries on and gives the item a
        // row of its own.
        merged = false;
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace Consultation
