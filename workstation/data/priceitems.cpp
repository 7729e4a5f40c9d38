/*
 * Looks up items and prices in the hiscomm price tables. SearchPriceItems builds a query from its
 * filters, lets the user choose in a modal picker and copies the choice into the caller's record;
 * GetItemPrice totals a sheet template or reads the price of one item. Both run their SQL through
 * a gateway made for the call, and both catch exceptions, report them and answer with a failure
 * value.
 */
#include "workstation/data/priceitems.h"

#include "platform/automation/error.h"
#include "platform/data/recordset.h"
#include "platform/runtime/conversions.h"
#include "workstation/core/gateway.h"
#include "workstation/core/glbpublic.h"
#include "workstation/data/pickers.h"
#include "workstation/data/writer.h"

using platform::data::RecordsetPtr;
namespace rt = platform::runtime;
using namespace outpdata;

namespace {

// A price row valid by the price list's rule: a stop date ahead, none or a zero date.
const QString kValidPrice = QStringLiteral(
    "(b.Stop_Date > GetDate() or b.Stop_Date is null or b.stop_date = '1899-12-30' or b.stop_date='1900-01-01')");

bool hasRows(const RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

}  // namespace

namespace glbPublic {

qint16 SearchPriceItems(const QString& performedBy, const QString& itemClass, const QString& inputCode,
                        const QPoint& position, OrderItemLine& line)
{
    RecordsetPtr rows;
    try {
        QString sql = QStringLiteral(
            "select a.item_class,a.class_on_outp_rcpt,a.class_on_inp_rcpt,a.class_on_reckoning,a.item_code,"
            "a.item_name,a.item_spec,'' as batch_no,1 as package_spec,a.units as package_unit,a.fee_type_mask,"
            "a.class_on_mr,a.MediCare_Class,1 as repetition,a.performed_by,a.price,a.units,a.subj_code"
            " from hiscomm..price_list a ,hiscomm..price_item_name_dict b");
        sql += QStringLiteral("   where  a.item_class<>'a' and a.item_class<>'b' and a.item_class=b.item_class and "
                              "a.price>0");
        // kValidPrice cannot serve here: it names alias b, which is the name dictionary in this
        // statement. Only a stop date ahead passes, as a Null one compares to unknown and drops
        // the row.
        sql += QStringLiteral(" and a.item_code=b.item_code and a.stop_date > getdate() and b.input_code like '%") +
               inputCode + QStringLiteral("%' ");
        if (!rt::Trim(performedBy).isEmpty())
            sql += QStringLiteral("and a.performed_by='") + EscapeQuotes(performedBy) + u'\'';
        if (!rt::Trim(itemClass).isEmpty())
            sql += QStringLiteral("and a.item_class='") + EscapeQuotes(itemClass) + u'\'';
        auto gateway = fennrow_core::NewGateway();
        rows = fennrow_core::ExecuteSQLText(*gateway, sql);
        if (!hasRows(rows))
            return -1;
        auto picker = NewPicker(QStringLiteral("FrmZlxm"));
        // A picker closed without a choice leaves line as it was.
        if (!ShowPicker(*picker, rows, position.x(), position.y()))
            return -1;
        const PickerForm& p = *picker;
        // Converted ahead of the copying, so that a FeeType which does not convert leaves line
        // untouched.
        const qint16 feeType = rt::CInt(p.FeeType);
        line.PhamCode = p.PhamCode;
        line.PhamName = p.PhamName;
        line.PhamSpec = p.PhamSpec;
        line.PhamUnit = p.PhamUnit;
        line.Retail = p.retail;
        line.Usable = rt::CLng(double(p.usable));
        line.PackSpec = p.packSpec;
        line.PackAmount = p.packAmount;
        line.PackUnit = p.PackUnit;
        line.ItemClass = p.ItemClass;
        line.DosAmount = p.dosAmount;
        line.Yb = p.Yb;
        line.PerformedBy = p.PerformedBy;
        line.FeeType = feeType;
        line.OutpClass = p.OutpClass;
        line.InpClass = p.InpClass;
        line.SubjClass = p.SubjClass;
        line.ReckClass = p.ReckClass;
        line.MrClass = p.mrClass;
        rows->close();
        return 0;
    } catch (...) {
        // rows is still null when making the gateway or running the statement failed.
        if (rows)
            rows->close();
        ReportFailure();
        return -1;
    }
}

}  // namespace glbPublic

namespace Common {

QString GetItemPrice(const QString& code, const QString& kind, const QString& drugSpec)
{
    try {
        QString sql;
        if (kind == u"0") {
            const qint32 sheet = IntegerValue(code, QStringLiteral("lab_sheet_id"));
            // Each template item adds its amount times its price: 2 at 1.50 and 1 at 4.00 give
            // 7.00. price_list must keep the alias b, which kValidPrice refers to.
            sql = QStringLiteral("select sum(a.item_amount*b.price) as Price from outpdoctor.dbo.outp_sheet_items "
                                 "a,hiscomm.dbo.price_list b ") +
                  QStringLiteral(" Where a.lab_item_code = b.item_code And a.item_class = b.item_class And "
                                 "a.item_spec = b.item_spec And a.lab_sheet_id = ") +
                  QString::number(sheet) + QStringLiteral(" And ") + kValidPrice;
        } else {
            // Valid rows sort as 0 ahead of the others as 1 and only the first row is read, so an
            // outdated price is still answered when the item has no valid one.
            sql = QStringLiteral("select price from hiscomm.dbo.price_list b where item_code='") +
                  glbPublic::EscapeQuotes(code) + QStringLiteral("' and item_spec= '") + glbPublic::EscapeQuotes(drugSpec) +
                  QStringLiteral("' order by case when ") + kValidPrice + QStringLiteral(" then 0 else 1 end");
        }
        auto gateway = fennrow_core::NewGateway();
        auto rs = fennrow_core::ExecuteSQLText(*gateway, sql);
        if (!hasRows(rs))
            return {};
        // A sum without "group by" yields one row even when nothing matches, so hasRows does not
        // stop a template without prices.
        const QString price = rt::CStr(rs->value(u"Price"));  // a Null sum raises
        rs->close();
        return price;
    } catch (...) {
        ReportFailure();
        return {};
    }
}

}  // namespace Common
