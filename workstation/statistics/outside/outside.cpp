// Stand-in for the hospital's outpatient billing service, which this system does not ship:
// each class answers Find(receipt number) with the rows of its outpbill table, under the
// column names the receipt detail reads.
#include "platform/automation/library.h"
#include "platform/data/connection.h"
#include "platform/data/literals.h"

#include <deque>

namespace wendrake {
namespace {

using namespace platform::automation;

class BillingTable : public Object {
public:
    const ClassInfo& classInfo() const override { return *info_; }
    void bind(const ClassInfo* info, const char* sql)
    {
        info_ = info;
        sql_ = QString::fromUtf8(sql);
    }

    // The rows of the receipt, as a disconnected recordset; none for an unknown number.
    ObjectPtr Find(const QString& rcptNo)
    {
        platform::data::Connection connection;
        connection.open(QStringLiteral("MSSQL"));
        platform::data::RecordsetPtr rows = connection.execute(sql_.arg(platform::data::doubledQuotes(rcptNo)));
        rows->disconnect();
        return rows;
    }

private:
    const ClassInfo* info_ = nullptr;
    QString sql_;
};

struct TableSpec {
    const char* progId;
    const char* clsid;
    const char* iid;
    const char* sql;  // %1: the receipt number as the inside of a string literal
};

const TableSpec kTables[] = {
    {"Wendrake.OutpRcptMaster", "{5B0C2E0A-6F7D-4C52-9F1B-2A8E3D4C5B61}", "{7E1D3F2B-8A9C-4D5E-A6F7-3B4C5D6E7F80}",
     "select patient_id, Name, charge_type, Total_Costs, total_charges, Rcpt_No, visit_date "
     "from outpbill.dbo.outp_rcpt_master where rcpt_no = '%1'"},
    {"Wendrake.OutpPaymentsMoney", "{1C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F}", "{2D3E4F5A-6B7C-4D8E-9FA0-1B2C3D4E5F60}",
     "select money_type, payment_amount, refunded_amount "
     "from outpbill.dbo.outp_payments_money where rcpt_no = '%1' order by payment_no"},
    {"Wendrake.OutpChargeDetail", "{3E4F5A6B-7C8D-4E9F-A0B1-2C3D4E5F6A71}", "{4F5A6B7C-8D9E-4FA0-B1C2-3D4E5F6A7B82}",
     "select order_doctor, order_dept, item_class, item_name, Batch_No, package, Package_Unit, Price, "
     "Package_Spec, Amount, performed_by, costs, Repetition, Charges, item_code, item_Spec "
     "from outpbill.dbo.outp_charge_detail where rcpt_no = '%1' order by rcpt_sno"},
};

std::deque<ClassInfo>& store()
{
    static std::deque<ClassInfo> s;
    return s;
}

const ClassInfo* build(const TableSpec& entry)
{
    ClassBuilder<BillingTable> b(QString::fromLatin1(entry.progId), entry.clsid, entry.iid);
    b.method("Find", &BillingTable::Find);
    ClassInfo& ci = store().emplace_back(b.build());
    const ClassInfo* info = &ci;
    const char* sql = entry.sql;
    ci.factory = [info, sql] {
        auto o = std::make_shared<BillingTable>();
        o->bind(info, sql);
        return std::static_pointer_cast<Object>(o);
    };
    return info;
}

const LibraryInfo& library()
{
    static const LibraryInfo lib = [] {
        LibraryInfo l{QStringLiteral("WendrakeOutside"), QStringLiteral("Outside billing service 1.0"),
                      QUuid::fromString(QLatin1StringView("{6A7B8C9D-0E1F-4A2B-8C3D-4E5F6A7B8C93}")),
                      QStringLiteral("1.0"), {}};
        for (const TableSpec& t : kTables)
            l.classes.push_back(build(t));
        return l;
    }();
    return lib;
}

}  // namespace
}  // namespace wendrake

FENNROW_AUTOMATION_LIBRARY(wendrake::library)
