// Order-sheet templates into the treatment grids: each item priced again from the current
// price list into the price grid, and the template shown in the entry grid as one whole-sheet
// row or, split, as one row per item.
#include "workstation/consultation/treatment/orderstab.h"
#include "workstation/consultation/ports/prescriptionlines.h"
#include "workstation/consultation/ports/treatmentforms.h"
#include "workstation/consultation/treatment/treatmentrows.h"
#include "workstation/consultation/treatment/treatmentsql.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/recordset.h"
#include "platform/desktop/grid.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/currency_ops.h"
#include "platform/seams/seams.h"
#include "workstation/core/caches.h"
#include "workstation/shell/forms.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/data/priceitems.h"
#include "workstation/data/writer.h"

#include <QPushButton>

namespace Consultation {

namespace rt = platform::runtime;
namespace seams = platform::seams;
using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::desktop::Grid;
using namespace treatment;

namespace {

// A null, closed or exhausted recordset counts as empty alike, so this serves both as the check
// before reading and as the condition of the item loops.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

QString trimmed(const Grid* g, int row, int col) { return rt::Trim(g->textMatrix(row, col)); }

// The last row when it is a data row without an item class makes room for the import.
void dropUnfinishedLastRow(Grid* g)
{
    const int last = g->rows() - 1;
    // Row 0 is the header; last > 0 keeps it from being removed when the grid has no data rows.
    if (last > 0 && trimmed(g, last, Col::ItemClass).isEmpty())
        g->removeItem(last);
}

// The row an imported item goes into: the last row when it is a data row without a code,
// else a new last row; made the current row.
int rowForItem(Grid* g)
{
    int last = g->rows() - 1;
    // With only the header, rows() is 1 and last is 0, so the grid grows to two rows and row 1 is
    // used. If row 1 already has a code, the next item gets row 2.
    if (last < 1 || !trimmed(g, last, Col::Code).isEmpty()) {
        g->setRows(g->rows() + 1);
        last = g->rows() - 1;
    }
    // PutSheetItemPriceRow and PutSheetItemEntryRow are given no row number, so the target row has
    // to be the current one before they are called.
    g->select(last, Col::Name);
    return last;
}

// A priced template item: its price-list row's fields.
struct PricedItem {
    // priced() fills these by position. All are QString, so a field added or moved in only one of
    // the two places would still compile and put texts into the wrong columns.
    QString itemClass, code, name, itemSpec, units, price, outp, inp, subj, reck, mr;
};

PricedItem priced(const Recordset& price)
{
    auto f = [&](const char16_t* name) { return price.text(QStringView(name)); };
    return {f(u"item_class"), f(u"item_code"), f(u"item_name"), f(u"item_spec"), f(u"Units"),
            f(u"Price"),      f(u"Class_On_Outp_Rcpt"), f(u"Class_On_Inp_Rcpt"), f(u"subj_code"),
            f(u"Class_On_Reckoning"), f(u"Class_On_Mr")};
}

// The department columns of an imported row: the template's department when the cache names
// it, the user's when the template has none. False (after the message) when the template's
// department has no name.
bool writeDepartment(QWidget* parent, Grid* g, int row, const QString& performBy)
{
    const QString code = rt::Trim(performBy);
    if (code.isEmpty()) {
        g->setTextMatrix(row, Col::DeptName, glbPublic::gUserDeptName);
        g->setTextMatrix(row, Col::DeptCode, glbPublic::gUserDeptCode);
        return true;
    }
    const QString name = glbPublic::GetDeptName(performBy);
    // Neither department column is written in this case. The callers then end the import, with the
    // row's other columns already filled.
    if (name.isEmpty()) {
        seams::msgBox(parent, QStringLiteral("价表的执行科室无对应的科室名称！"), seams::vbCritical);
        return false;
    }
    g->setTextMatrix(row, Col::DeptName, name);
    g->setTextMatrix(row, Col::DeptCode, performBy);
    return true;
}

}  // namespace

void OrdersTabImpl::CmdZsd_Click() { OpenSheetTemplatePicker(); }

void OrdersTabImpl::OpenSheetTemplatePicker()
{
    frmCF& cf = cf_;
    // The picker is modal, so the buttons and totals below are updated once it has closed and its
    // choices are in the grids. Opener gives it the way back to this form.
    Forms::open(QStringLiteral("frmLabSelect"), {Forms::Instance::New, Forms::Placement::Separate, Forms::Showing::Modal},
                nullptr, [&cf](QWidget* form) {
                    if (auto* picker = dynamic_cast<frmLabSelect*>(form))
                        picker->Opener = &cf;
                });
    cf.CmdCliDel->setEnabled(true);
    cf.CmdAddClinic->setEnabled(true);
    ShowTreatmentEntryTotal();
    ShowTreatmentTotal();
}

bool OrdersTabImpl::FindSetSameZsd(const QString& Sheetid) const
{
    const Grid* g = cf_.vsFcClinicS;
    // Starts below the header and compares the stored text exactly, without the trimming used by
    // the other lookups here.
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, Col::Tymdm) == Sheetid)
            return true;
    return false;
}

// Each template item is looked up in the price list, then offered to AddToEqualRow, and gets a row
// of its own only if it was not merged. Rows written before an error or a break stay in the grid.
void OrdersTabImpl::SelectSheetList(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                    const QString& sheetName)
{
    Grid* g = cf_.vsFcClinic;
    // Declared outside the try so that the closing loop at the end still reaches them after an
    // exception.
    RecordsetPtr items, master;
    try {
        // Converted before the grid is touched: if this throws, the unfinished last row is still
        // there.
        const qint32 id = outpdata::IntegerValue(Sheetid, QStringLiteral("lab_sheet_id"));
        auto gateway = fennrow_core::NewGateway();
        dropUnfinishedLastRow(g);
        items = TreatmentSql::sheetItems(*gateway, id);
        master = TreatmentSql::sheetMaster(*gateway, id);
        // A template without a master row is still imported; its items are then written with an
        // empty split flag.
        const QString splitFlag = hasRows(master) ? rt::Trim(master->text(u"SplitFlag")) : QString();
        auto prices = platform::automation::createObject(u"Quillet.PriceLists");
        PrescriptionLines* presc = linesOf(cf_.prescriptionTab());
        if (hasRows(items))
            items->moveFirst();
        for (; hasRows(items); items->moveNext()) {
            const Recordset& item = *items;
            // An answer that is not a Recordset becomes null in the cast, and hasRows then treats
            // it as no price.
            auto price = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(
                prices->call(u"FindByCode", item.text(u"item_class"), item.text(u"lab_item_code"),
                             item.text(u"item_Spec"))));
            if (!hasRows(price))
                continue;  // no current price: left out
            const PricedItem p = priced(*price);
            const QString amount = item.text(u"item_amount");
            // Stays false when there is no PrescriptionLines to ask, so the item goes on to a row
            // of its own.
            bool merged = false;
            if (presc)
                presc->AddToEqualRow(p.itemClass, p.code, p.name, p.itemSpec, p.units, rt::Val(amount), PerFormBy, Sheetid,
                                     merged);
            // Items of class A or B never open a row here, even when AddToEqualRow did not take
            // them.
            if (merged || p.itemClass == u"A" || p.itemClass == u"B")
                continue;
            // Taken only after the skips above; asking earlier would leave an empty row behind for
            // an item that was merged or left out.
            const int r = rowForItem(g);
            // The items written by one call share lRow as their Sequence; SubSequence carries the
            // template's own item number within it.
            g->setTextMatrix(r, Col::Sequence, lRow);
            g->setTextMatrix(r, Col::SubSequence, item.text(u"lab_item_no"));
            PutSheetItemPriceRow(QString(), QString(), p.name, p.code, p.itemSpec, p.units, p.price, p.itemClass, QString(),
                                 p.outp, p.inp, p.subj, p.reck, p.mr, amount, sheetName, Sheetid, splitFlag);
            // Ends the whole import, not just this item; the recordsets are still closed below.
            if (!writeDepartment(&cf_, g, r, PerFormBy))
                break;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Runs after success, break and a reported exception alike. Either recordset may still be null
    // if the failure came early.
    for (const RecordsetPtr& rs : {items, master})
        if (rs && rs->isOpen())
            rs->close();
}

// The entry grid's counterpart of SelectSheetList, with the same pricing and row choice. It merges
// through MergeIntoEntryRow on this grid and reads no sheet master, so no split flag is involved.
void OrdersTabImpl::SelectSheetListMaster(const QString& lRow, const QString& Sheetid, const QString& PerFormBy,
                                          const QString& sheetName)
{
    Grid* g = cf_.vsFcClinicS;
    RecordsetPtr items;
    try {
        const qint32 id = outpdata::IntegerValue(Sheetid, QStringLiteral("lab_sheet_id"));
        auto gateway = fennrow_core::NewGateway();
        dropUnfinishedLastRow(g);
        items = TreatmentSql::sheetItems(*gateway, id);
        auto prices = platform::automation::createObject(u"Quillet.PriceLists");
        if (hasRows(items))
            items->moveFirst();
        for (; hasRows(items); items->moveNext()) {
            const Recordset& item = *items;
            auto price = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(
                prices->call(u"FindByCode", item.text(u"item_class"), item.text(u"lab_item_code"),
                             item.text(u"item_Spec"))));
            if (!hasRows(price))
                continue;
            const PricedItem p = priced(*price);
            const QString amount = item.text(u"item_amount");
            if (MergeIntoEntryRow(p.itemClass, p.code, p.name, p.itemSpec, p.units, rt::Val(amount), PerFormBy, Sheetid))
                continue;
            // MergeIntoEntryRow answers false for these classes without searching, so this check
            // is what keeps them out of the entry grid.
            if (p.itemClass == u"A" || p.itemClass == u"B")
                continue;
            const int r = rowForItem(g);
            g->setTextMatrix(r, Col::Sequence, lRow);
            g->setTextMatrix(r, Col::SubSequence, item.text(u"lab_item_no"));
            PutSheetItemEntryRow(QString(), QString(), p.name, p.code, p.itemSpec, p.units, p.price, p.itemClass, QString(),
                                 p.outp, p.inp, p.subj, p.reck, p.mr, amount, sheetName, Sheetid);
            // As in the price grid, a department without a name stops the import and leaves the
            // earlier rows in place.
            if (!writeDepartment(&cf_, g, r, PerFormBy))
                break;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    if (items && items->isOpen())
        items->close();
}

// Adds the amount to an existing row of the same class, code, specification and unit; the name is
// not compared. False tells the caller that nothing was added and the item still needs its own
// row.
bool OrdersTabImpl::MergeIntoEntryRow(const QString& itemClass, const QString& code, const QString&,
                                      const QString& itemSpec, const QString& unit, double amount,
                                      const QString& performedBy, const QString& templateId)
{
    if (itemClass == u"A" || itemClass == u"B")
        return false;
    try {
        Grid* g = cf_.vsFcClinicS;
        // Searches upwards from the last row. If rows 2 and 5 hold the same item but row 5 belongs
        // to another template, the answer is false and row 2 is not looked at.
        for (int r = g->rows() - 1; r >= 1; --r) {
            if (trimmed(g, r, Col::ItemClass) != itemClass || trimmed(g, r, Col::Code) != code ||
                trimmed(g, r, Col::ItemSpec) != itemSpec || trimmed(g, r, Col::Unit) != unit)
                continue;
            // The lowest equal row decides.
            if (trimmed(g, r, Col::DeptCode) != performedBy || trimmed(g, r, Col::Tymdm) != templateId)
                return false;
            // Val reads a blank quantity as 0, and both parts are added as Currency, so decimal
            // fractions add up exactly: 1.1 and 2.2 give 3.3.
            g->setTextMatrix(r, Col::Quantity,
                             rt::CStr(rt::CCur(rt::Val(g->textMatrix(r, Col::Quantity))) + rt::CCur(amount)));
            return true;
        }
    } catch (...) {
        glbPublic::ReportError(glbPublic::CaughtError());
    }
    // Reached when no row is equal and also after a reported error; either way the caller goes on
    // to write a new row.
    return false;
}

// Writes a template as one whole-sheet row. The incoming lRow only decides whether anything
// happens, since a value below 1 returns at once; after that it is replaced and hands the last row
// back to the caller.
void OrdersTabImpl::FillGridCliTZSd(qint32& lRow, const QString& DeptCode, const QString& Tym, const QString& Tymdm,
                                    const QString&)
{
    Grid* g = cf_.vsFcClinicS;
    if (lRow < 1)
        return;
    lRow = g->rows() - 1;
    // Keeps a sheet from being entered twice. lRow has already changed by then and names the last
    // row, not the one holding the sheet.
    if (FindSetSameZsd(Tymdm))
        return;
    // A last row without a code is reused. With four rows and a code in row 3, lRow becomes 4 and
    // the grid grows to five rows.
    if (!trimmed(g, lRow, Col::Code).isEmpty()) {
        ++lRow;
        g->setRows(lRow + 1);
    }
    // The quantity is fixed at 1, so this one price serves as Price, as CompositePrice and, read
    // as a number, as Amount: "12.50" gives 12.5.
    const QString price = Common::GetItemPrice(Tymdm, QStringLiteral("0"), QString());
    const QString number = QString::number(lRow);
    // Code and Tymdm get the same text, so IsSplitSheetItem is false for this row. With a numeric
    // code such as "1234", OwnerTest gives it each price row stored under that code. The empty
    // ItemClass keeps items that have a class from merging into it.
    const std::pair<int, QString> cells[] = {
        {Col::No, number},         {Col::Sequence, number},       {Col::SubSequence, QStringLiteral("1")},
        {Col::Name, Tym},          {Col::Quantity, QStringLiteral("1")}, {Col::ItemSpec, QStringLiteral("/")},
        {Col::Price, price},       {Col::Unit, QStringLiteral("项")}, {Col::DeptName, glbPublic::GetDeptName(DeptCode)},
        {Col::DeptCode, DeptCode}, {Col::ItemClass, QString()},   {Col::Code, Tymdm},
        {Col::Tym, Tym},           {Col::Tymdm, Tymdm},           {Col::CompositePrice, price},
        {Col::Amount, rt::CStr(rt::Val(price))},
    };
    // Columns missing from the list, such as Note, are not written, so a reused row keeps what it
    // had there.
    for (const auto& [col, text] : cells)
        g->setTextMatrix(lRow, col, text);
}

}  // namespace Consultation
