/*
 * Turns pharmacy stock rows into the drug fields of an order line and answers the small look-ups
 * around them. A fill queries the stock, settles on one row, either by its own test or through a
 * picker form, copies that row into the line and, except for templates, ends with the price step
 * that sets the charging classes. The helpers taking a gateway or price list let one service
 * object serve several queries. The recordset stays open until the chosen row has been read,
 * because the pickers and the later matching work on the same rows. Failures inside a fill end in
 * its catch block, which closes the rows and then reports.
 */
#include "workstation/data/druglookup.h"

#include "platform/automation/classstore.h"
#include "platform/automation/object.h"
#include "platform/data/literals.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/seams/messages.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/core/globals.h"
#include "workstation/data/pickers.h"
#include "workstation/data/stockprocedures.h"
#include "workstation/data/writer.h"

#include <cmath>

using platform::data::Recordset;
using platform::data::RecordsetPtr;
using platform::data::textLiteral;
namespace rt = platform::runtime;

namespace outpdata {

// The stock fill derives the line's YbFound from this, while the picker roads take the number the
// form hands back. The comparison is exact, so a text with a trailing blank gives 0.
qint16 SpecialDrugClass(const QString& toxiProperty)
{
    if (toxiProperty == u"抗菌药品")
        return 4;
    if (toxiProperty == u"精神药")
        return 3;
    if (toxiProperty == u"毒性药")
        return 1;
    if (toxiProperty == u"麻醉药")
        return 2;
    return 0;
}

namespace {

QString esc(const QString& text) { return glbPublic::EscapeQuotes(text); }

// Sends the call through the gateway's ExecuteProcedure, whereas plain statements go through
// ExecuteSQLText.
RecordsetPtr executeProcedure(platform::automation::Object& gateway, const QString& call)
{
    auto rs = std::dynamic_pointer_cast<Recordset>(
        platform::automation::toObject(gateway.call(u"ExecuteProcedure", call)));
    // A result that is not a recordset becomes a closed one, so callers can test it with hasRows
    // and never meet a null pointer here.
    return rs ? rs : Recordset::closed();
}

// The order matters: eof is asked only of a recordset that exists and is open.
bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

// A text column: Null reads as empty.
QString textOf(const Recordset& rs, QStringView field)
{
    const QVariant v = rs.value(field);
    return v.isNull() ? QString() : rt::CStr(v);
}

// A number column; Null is an error. The value goes through its text (a double keeps the
// digits it shows); a whole number reads the same either way and is taken as it is.
double numberOf(const Recordset& rs, QStringView field)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        throw rt::ConversionError(rt::ConversionError::InvalidUseOfNull);
    // Whole numbers below 1e15 lie well inside the 2^53 a double holds exactly, so the shortcut
    // cannot change their value.
    constexpr double exact = 1e15;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 whole = v.toLongLong();
        // The range is tested as an integer, before the conversion; a larger value goes through
        // its text below.
        if (whole > -qint64(exact) && whole < qint64(exact))
            return double(whole);
        break;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Only a double without a fraction qualifies: 12.0 is returned directly, 12.5 goes through
        // its text. Infinity and NaN fail this test too.
        if (std::trunc(d) == d && std::abs(d) < exact)
            return d == 0 ? 0.0 : d;
        break;
    }
    default: break;
    }
    // Reached by fractions, very large numbers and every other column type; text that is no number
    // fails in the conversion.
    return rt::CDbl(rt::CStr(v));
}

// Whether a price shows as .00 in two places: only one under a cent can.
bool showsNoCents(double price)
{
    // Anything of a cent or more shows at least .01, so the formatting is spared. Below that the
    // shown text decides: 0.004 shows as .00 and gives true, 0.008 shows as .01 and gives false.
    if (std::abs(price) >= 0.01)
        return false;
    return rt::Val(rt::Format(price, QStringLiteral("###.00"))) == 0;
}

// Inherits the Null error of numberOf, so a stock row lacking one of these numbers ends the fill.
qint32 wholeOf(const Recordset& rs, QStringView field) { return rt::CLng(numberOf(rs, field)); }

// The price step through the given Quillet.PriceLists: the price list's classes of the item,
// or the unpriced message.
void priceStep(platform::automation::Object& prices, const QString& itemClass, const QString& code,
               const QString& drugSpec, OrderItemLine& line)
{
    // All three keys are trimmed here, so callers may pass column or form text with padding.
    auto rs = std::dynamic_pointer_cast<Recordset>(platform::automation::toObject(
        prices.call(u"FindByCode", rt::Trim(itemClass), rt::Trim(code), rt::Trim(drugSpec))));
    if (!hasRows(rs)) {
        // The classes are wiped so that a reused line does not keep those of its former item. The
        // drug fields stay, and since nothing is returned the callers still answer 0 after the
        // message.
        line.FeeType = 0;
        for (QString* f : {&line.PerformedBy, &line.OutpClass, &line.InpClass, &line.SubjClass, &line.ReckClass,
                           &line.MrClass})
            f->clear();
        platform::seams::messageBox(nullptr, platform::seams::Icon::Critical, QString::fromUtf16(Fennrow::ProgramTitle),
                                    QStringLiteral("药品名(") + line.PhamName + QStringLiteral(")编码为（") +
                                        line.PhamCode + QStringLiteral(")规格为（") + line.PhamSpec +
                                        QStringLiteral(")的药在药品信息中存在，而在价表中没有！"));
        return;
    }
    rs->moveFirst();
    // A Null mask raises here, before the classes are touched; the error goes to the fill's catch
    // block, with the drug fields already in the line.
    line.FeeType = rt::CInt(numberOf(*rs, u"fee_type_mask"));
    line.OutpClass = textOf(*rs, u"Class_On_Outp_Rcpt");
    line.InpClass = textOf(*rs, u"Class_On_Inp_Rcpt");
    line.SubjClass = textOf(*rs, u"subj_code");
    line.ReckClass = textOf(*rs, u"Class_On_Reckoning");
    line.MrClass = textOf(*rs, u"Class_On_Mr");
    rs->close();
}

// Makes a price list object for this one call; a failure to make it is raised to the caller.
void priceStep(const QString& itemClass, const QString& code, const QString& drugSpec, OrderItemLine& line)
{
    priceStep(*platform::automation::createObject(u"Quillet.PriceLists"), itemClass, code, drugSpec, line);
}

// The drug's insurance class through the given gateway; its failures are reported here and
// answer false.
bool medicareClassVia(platform::automation::Object& gateway, const QString& drugCode, const QString& drugSpec,
                      DrugMedicareInfo& info)
{
    // Catching here rather than in the caller lets a stock fill go on to its remaining fields and
    // the price step when only the insurance query fails.
    try {
        const QString sql =
            QStringLiteral("select iNoPresc_Drug, MediCare_Class from phamStoreNew.dbo.Pham_Basic_info where "
                           "Pham_Code='") +
            esc(rt::Trim(drugCode)) + QStringLiteral("' and Pham_Spec='") + esc(rt::Trim(drugSpec)) + u'\'';
        auto rs = fennrow_core::ExecuteSQLText(gateway, rt::Trim(sql));
        // Leaves before info is written, so a drug without a row changes nothing in it.
        if (!hasRows(rs))
            return false;
        info.MedicareClass = rt::Trim(textOf(*rs, u"MediCare_Class"));
        info.Found = 1;
        rs->close();
        return true;
    } catch (...) {
        ReportFailure();
        return false;
    }
}

// The members both drug pickers give back (the template road takes fewer).
void copyPickedDrug(const PickerForm& p, OrderItemLine& line)
{
    line.PhamCode = p.PhamCode;
    line.PhamName = p.PhamName;
    line.PhamSpec = p.PhamSpec;
    line.PhamUnit = p.PhamUnit;
    line.Retail = p.retail;
    // The picker's amount is converted to the whole number the line holds.
    line.Usable = rt::CLng(double(p.usable));
    line.PackSpec = p.packSpec;
    line.PackAmount = p.packAmount;
    line.PackUnit = p.PackUnit;
    line.DosAmount = p.dosAmount;
    line.DosUnit = p.dosUnit;
    line.Yb = p.Yb;
}

// Adds what belongs to one chosen batch. The template road calls copyPickedDrug alone, leaving
// these three fields of the line as they were.
void copyPickedBatch(const PickerForm& p, OrderItemLine& line)
{
    copyPickedDrug(p, line);
    line.BatchTime = p.batchTime;
    line.PhamForm = p.PhamForm;
    line.Material = p.Material;
}

// A text column found once by name and read by position; Null reads as empty. A name the rows
// lack raises the recordset's own error when it is read, as textOf does.
struct TextField {
    // Looks the column position up once, so the row loop need not search by name for every row.
    TextField(const Recordset& rs, QStringView name) : name(name), index(rs.fieldIndex(name)) {}
    QString of(const Recordset& rs) const
    {
        const QVariant v = index < 0 ? rs.value(name) : rs.value(index);
        return v.isNull() ? QString() : rt::CStr(v);
    }
    // A view, not a copy: the name must outlive this object, which holds for the literals passed
    // here.
    QStringView name;
    int index;
};

// frmPhamStock gives the class in strDMBZ; the text is the chosen batch's toxi_property.
void markFromDrugPicker(const PickerForm& p, const RecordsetPtr& rows, OrderItemLine& line)
{
    // The number comes as text, so "3" becomes class 3.
    line.YbFound = rt::CInt(rt::Val(p.strDMBZ));
    // Emptied first, so a choice matching no row does not leave the previous drug's text behind.
    line.ToxiProperty.clear();
    const TextField code(*rows, u"pham_code"), packSize(*rows, u"Pham_Spec"), batch(*rows, u"batch_time");
    // Starts again from the first row, wherever the picker left the cursor, so the rows must still
    // be open.
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        // Code, strength and batch time together pick the row, as one drug can appear in several
        // batches. Only the row's code is trimmed; the other two must match exactly.
        if (rt::Trim(code.of(*rows)) == p.PhamCode && packSize.of(*rows) == p.PhamSpec &&
            batch.of(*rows) == p.batchTime) {
            line.ToxiProperty = textOf(*rows, u"toxi_property");
            break;
        }
    }
}

}  // namespace
}  // namespace outpdata

using namespace outpdata;

namespace Common {

namespace {

// FillDrugLineFromStock through the given gateway and, when given, price list (else one made
// for the price step).
qint16 fillFromStock(platform::automation::Object& gateway, platform::automation::Object* prices,
                     const QString& pharmacy, const QString& itemClass, const QString& drugName,
                     const QString& drugCode, const QString& drugSpec, const QString& quantity,
                     const QPoint& position, OrderItemLine& line, const QString& packageSpec)
{
    // Declared outside the try block so the catch block can close the rows.
    RecordsetPtr rows;
    // Chooses between the caller's price list and one made on the spot; the latter is created only
    // once a drug has been taken.
    const auto pricesStep = [&](const QString& code, const QString& strength) {
        if (prices)
            priceStep(*prices, itemClass, code, strength, line);
        else
            priceStep(itemClass, code, strength, line);
    };
    try {
        RegisterStockProcedures();
        rows = executeProcedure(gateway, QStringLiteral("outpdoctor.dbo.Up_QueryStockBycode('") +
                                              esc(rt::Trim(pharmacy)) + QStringLiteral("','") +
                                              esc(rt::Trim(drugCode)) + QStringLiteral("')"));
        if (!hasRows(rows))
            return -1;
        const QString wantedPack = rt::Trim(packageSpec);
        // Counted in packages, not single units: a quantity of "2" needs packUsable of 2 or more,
        // and a quantity of 0 is met even by a batch with none left.
        const double wanted = rt::Val(quantity);
        bool found = false;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            // The strength is compared without trimming, unlike the package strength below, so
            // padding on either side rules the row out.
            if (rows->isNull(u"Pham_Spec") || rows->text(u"Pham_Spec") != drugSpec)
                continue;
            if (!wantedPack.isEmpty() && rt::Trim(textOf(*rows, u"Package_Spec")) != wantedPack)
                continue;
            // A Null packUsable raises and ends the whole fill, but only for a row that passed the
            // two tests above.
            if (numberOf(*rows, u"packUsable") < wanted)
                continue;
            found = true;
            // Leaves the cursor on the matching row; the copy below reads its fields from there.
            break;
        }
        if (found) {
            const Recordset& r = *rows;
            line.PhamCode = drugCode;
            line.PhamName = drugName;
            line.PhamSpec = drugSpec;
            line.PhamUnit = textOf(r, u"Pham_Unit");
            line.BatchTime = textOf(r, u"batch_time");
            // The stock's price with its places, as the drug pickers give it (0.5208 a capsule makes
            // 12.50 a box of 24); one that shows as .00 counts as 0.01.
            const double price = numberOf(r, u"Retail_Price");
            line.Retail = showsNoCents(price) ? 0.01 : price;
            line.Usable = wholeOf(r, u"usable");
            line.PackSpec = textOf(r, u"Package_Spec");
            line.PackAmount = wholeOf(r, u"Package_Amount");
            line.PackUnit = textOf(r, u"Package_Unit");
            line.DosAmount = numberOf(r, u"dose_per_unit");
            line.DosUnit = textOf(r, u"dose_unit");
            const QString batchSpec = textOf(r, u"Pham_Spec");
            DrugMedicareInfo info;
            // Yb changes only when the insurance row is found; otherwise the line keeps the value
            // it came with.
            if (medicareClassVia(gateway, drugCode, batchSpec, info))
                line.Yb = info.MedicareClass;
            line.ToxiProperty = textOf(r, u"toxi_property");
            line.YbFound = SpecialDrugClass(line.ToxiProperty);
            line.PhamForm = textOf(r, u"pham_form");
            line.Material = textOf(r, u"MATERIAL_PROPERTY");
            line.FactoryId = textOf(r, u"firm_id");
            // Done last among the fields, with the strength taken from the batch row; an unpriced
            // drug still counts as filled.
            pricesStep(drugCode, batchSpec);
            rows->close();
            return 0;
        }
        // No batch passed, so the same rows, including those just rejected, go to the doctor, and
        // the requested quantity is not tested again here.
        auto picker = NewPicker(QStringLiteral("frmPhamStockZSD"));
        picker->PhamName = drugName;
        picker->PhamCode = drugCode;
        // Nothing has been written to the line yet, so closing the form without a choice leaves it
        // unchanged.
        if (!ShowPicker(*picker, rows, position.x(), position.y()))
            return -1;
        copyPickedBatch(*picker, line);
        // This form gives the class number in DrugPhamIS and the toxicology text in strDMBZ, while
        // frmPhamStock gives the number in strDMBZ. The two must not be handled alike.
        line.YbFound = rt::CInt(rt::Val(picker->DrugPhamIS));
        line.ToxiProperty = picker->strDMBZ;
        // Prices the drug the picker returned, not the code the caller asked for.
        pricesStep(picker->PhamCode, picker->PhamSpec);
        rows->close();
        return 0;
    } catch (...) {
        if (rows)
            rows->close();
        ReportFailure();
        return -1;
    }
}

}  // namespace

qint16 FillDrugLineFromStock(const QString& pharmacy, const QString& itemClass, const QString& drugName,
                             const QString& drugCode, const QString& drugSpec, const QString& quantity,
                             const QPoint& position, OrderItemLine& line, const QString& packageSpec)
{
    // Made in a try block of its own because fillFromStock takes a reference and its catch block
    // cannot cover this step.
    platform::automation::ObjectPtr gateway;
    try {
        gateway = fennrow_core::NewGateway();
    } catch (...) {
        ReportFailure();
        return -1;
    }
    return fillFromStock(*gateway, nullptr, pharmacy, itemClass, drugName, drugCode, drugSpec, quantity, position,
                         line, packageSpec);
}

// Creates neither service itself, so both objects must outlive the call; making them and handling
// that failure is the caller's part.
qint16 FillDrugLineFromStock(platform::automation::Object& gateway, platform::automation::Object& prices,
                             const QString& pharmacy, const QString& itemClass, const QString& drugName,
                             const QString& drugCode, const QString& drugSpec, const QString& quantity,
                             const QPoint& position, OrderItemLine& line, const QString& packageSpec)
{
    return fillFromStock(gateway, &prices, pharmacy, itemClass, drugName, drugCode, drugSpec, quantity, position,
                         line, packageSpec);
}

// The comparison is case-sensitive: "A" gives a code, "a" gives empty text.
QString GetPharmacyCode(const QString& itemClass)
{
    if (itemClass == u"A")
        return glbPublic::gWestPharmacyCode;
    if (itemClass == u"B")
        return glbPublic::gChinesePharmacyCode;
    return {};
}

}  // namespace Common

namespace glbPublic {

namespace {

// Shared by the pinyin and template roads. viaText decides both how the call is sent and what is
// copied: as statement text it takes the drug alone, as a procedure it also takes the batch, the
// toxicology text and the price classes.
qint16 fillFromDrugPicker(const QString& call, bool viaText, const QString& itemClass,
                          const QPoint& position, OrderItemLine& line)
{
    RecordsetPtr rows;
    try {
        RegisterStockProcedures();
        auto gateway = fennrow_core::NewGateway();
        rows = viaText ? fennrow_core::ExecuteSQLText(*gateway, call) : executeProcedure(*gateway, call);
        if (!hasRows(rows))
            return -1;
        auto picker = NewPicker(QStringLiteral("frmPhamStock"));
        if (!ShowPicker(*picker, rows, position.x(), position.y()))
            return -1;
        if (viaText) {
            copyPickedDrug(*picker, line);
            line.Reserved2 = picker->packSpec;
        } else {
            copyPickedBatch(*picker, line);
            // Must come before the rows are closed, since it searches them for the chosen batch.
            markFromDrugPicker(*picker, rows, line);
            priceStep(itemClass, picker->PhamCode, picker->PhamSpec, line);
        }
        rows->close();
        return 0;
    } catch (...) {
        if (rows)
            rows->close();
        ReportFailure();
        return -1;
    }
}

}  // namespace

// The arguments stand in parentheses, the form used with ExecuteProcedure. The item class serves
// twice, as an argument of the query and as a key of the price step.
qint16 FillDrugLineByPinyin(const QString& pharmacy, const QString& itemClass, const QString& inputCode,
                            const QPoint& position, OrderItemLine& line)
{
    return fillFromDrugPicker(QStringLiteral("outpdoctor.dbo.getphambypym (") + textLiteral(pharmacy) +
                                  u',' + textLiteral(itemClass) + u',' + textLiteral(inputCode) + u')',
                              false, itemClass, position, line);
}

// Sent as statement text, hence no parentheses, and with a fourth argument '2' that the pinyin
// road does not pass. The typed code is trimmed here, unlike there.
qint16 FillDrugLineForTemplate(const QString& pharmacy, const QString& itemClass, const QString& inputCode,
                               const QPoint& position, OrderItemLine& line)
{
    return fillFromDrugPicker(QStringLiteral(" outpdoctor.dbo.GetPhambypym ") + textLiteral(pharmacy) + u',' +
                                  textLiteral(itemClass) + QStringLiteral(", ") +
                                  textLiteral(platform::runtime::Trim(inputCode)) + QStringLiteral(",'2' "),
                              true, itemClass, position, line);
}

bool GetDrugMedicareClass(const QString& drugCode, const QString& drugSpec, DrugMedicareInfo& info)
{
    try {
        // The temporary gateway lives until the call returns. Query failures are already reported
        // inside, so the catch block below sees only a failure to make the gateway and nothing is
        // reported twice.
        return medicareClassVia(*fennrow_core::NewGateway(), drugCode, drugSpec, info);
    } catch (...) {
        ReportFailure();
        return false;
    }
}

namespace {
// Lets errors pass to its two callers, which report them. The id is escaped but not trimmed, so it
// is searched for as given.
QString supplierNameVia(platform::automation::Object& gateway, const QString& supplierId)
{
    auto rs = fennrow_core::ExecuteSQLText(
        gateway, QStringLiteral(" select supplier,supplier_id from phamstorenew.dbo.pham_supplier_catalog   ") +
                     QStringLiteral(" where supplier_id='") + EscapeQuotes(supplierId) + u'\'');
    if (!hasRows(rs))
        return {};
    const QString name = rt::Trim(textOf(*rs, u"Supplier"));
    rs->close();
    return name;
}
}  // namespace

QString GetSupplierName(const QString& supplierId)
{
    try {
        return supplierNameVia(*fennrow_core::NewGateway(), supplierId);
    } catch (...) {
        ReportFailure();
        // Empty text also stands for an unknown supplier; only a failure is reported as well.
        return {};
    }
}

SupplierNames::SupplierNames() = default;
SupplierNames::~SupplierNames() = default;

QString SupplierNames::name(const QString& supplierId)
{
    try {
        // If making the gateway fails, the member stays empty and the next name tries again; a
        // failed query keeps the gateway for later names.
        if (!gateway_)
            gateway_ = fennrow_core::NewGateway();
        return supplierNameVia(*gateway_, supplierId);
    } catch (...) {
        ReportFailure();
        return {};
    }
}

}  // namespace glbPublic
