// Stand-ins for the hospital's pharmacy, logistics, material, equipment and cost-accounting
// services, which this system does not ship: each class answers the one call the input
// library's writers make with the rows of its table in the data folder, under the field names
// the writers ask for.
#include "platform/automation/library.h"
#include "platform/data/connection.h"

#include <deque>

namespace outside {
namespace {

using namespace platform::automation;

// One C++ class stands behind all the rows of kServices: instances differ just by the class
// description and the query that bind gives them. info_ starts null and classInfo dereferences it,
// so bind has to run before an object is handed out; the factory made in build sees to that.
class DictionaryService : public Object {
public:
    const ClassInfo& classInfo() const override { return *info_; }
    // The description is kept as a bare pointer, so it must outlive the object, which holds
    // because store() keeps it in static storage. The query is copied into a QString.
    void bind(const ClassInfo* info, const char* sql)
    {
        info_ = info;
        sql_ = QString::fromUtf8(sql);
    }

    // Every row of the dictionary, as a disconnected recordset.
    ObjectPtr FindAll()
    {
        // The connection is local, so a call opens its own and runs the query afresh; no rows are
        // kept between calls.
        platform::data::Connection connection;
        connection.open(QStringLiteral("MSSQL"));
        platform::data::RecordsetPtr rows = connection.execute(sql_);
        // Detached while the connection still exists: it is destroyed on return, and the caller
        // goes on reading the rows after that.
        rows->disconnect();
        return rows;
    }

private:
    const ClassInfo* info_ = nullptr;
    QString sql_;
};

// One row describes one service. The pointers refer to string literals, which last as long as the
// process, so a factory can hold sql without copying it.
struct ServiceSpec {
    const char* progId;
    const char* clsid;
    const char* iid;
    // The name under which callers reach the service; build binds it to FindAll whatever it says.
    const char* method;
    // The aliases in the select list name the recordset's fields, so changing one changes what
    // callers must ask for.
    const char* sql;
};

// library() registers the rows in this order. A further service of the same shape needs just
// another row here, with identifiers of its own.
const ServiceSpec kServices[] = {
    {"Quorrin.Pham_name_dict", "{94DEE625-8457-4134-B8D3-FED0C2770DAE}", "{D9955B96-1ED9-4335-B0D7-A13DAF86DFBD}",
     "FindAll",
     "select input_code as INPUT_CODE, pham_code as Pham_Code, pham_name as Pham_Name, std_indicator "
     "from phamstorenew.dbo.pham_name_dict order by pham_code"},
    {"Quorrin.Pham_Supplier_Catalog", "{EDB91CC6-CBE6-49C3-B5FC-F8F83D251AED}",
     "{31692B9A-99A2-4585-88BC-92D2256F3315}", "FindAll",
     "select input_code as INPUT_CODE, supplier_id as Supplier_id, supplier as Supplier "
     "from phamstorenew.dbo.pham_supplier_catalog order by supplier_id"},
    {"Mallowen.Pham_name_dict", "{9016666D-0073-411B-A8D5-CEC38DBF32E6}", "{93AE941A-23F8-493B-869A-2EBF3BBB3BEC}",
     "FindAll",
     "select input_code as INPUT_CODE, pham_code as Pham_Code, pham_name as Pham_Name, std_indicator "
     "from hiscomm.dbo.logist_name_dict order by pham_code"},
    {"Mallowen.Pham_Supplier_Catalog", "{98CFF3BB-1DC1-4581-8194-C5610B352483}",
     "{D7C794C3-1307-4FB2-A5B3-5A3FC23B6DB2}", "FindAll",
     "select input_code as INPUT_CODE, supplier_id as Supplier_id, supplier as Supplier "
     "from hiscomm.dbo.logist_supplier_catalog order by supplier_id"},
    {"Esquith.Pham_name_dict", "{C975F19F-5EBE-433F-A390-4FCE2ED392D7}", "{02C8E2DB-35D8-41EB-A6B3-4AC7415713A1}",
     "FindAll",
     "select input_code as INPUT_CODE, pham_code as Pham_Code, pham_name as Pham_Name, std_indicator "
     "from hiscomm.dbo.material_name_dict order by pham_code"},
    {"Esquith.Pham_Supplier_Catalog", "{11ECBBF0-6CBD-4BB9-A0D1-83BC7043D9B3}",
     "{0A619140-0A0D-4543-9198-2644EFFCD657}", "FindAll",
     "select input_code as INPUT_CODE, supplier_id as Supplier_id, supplier as Supplier "
     "from hiscomm.dbo.material_supplier_catalog order by supplier_id"},
    {"Pendrick.ESupplierCalateS", "{C15A5858-6EA4-40D5-B1D7-A5C8F88FD64D}", "{A9789BE5-C35A-463D-A7BB-E098897CBF95}",
     "FindAll",
     "select input_code as INPUT_CODE, serial_no as Serial_No, supplier as Supplier "
     "from hiscomm.dbo.equip_supplier_catalog order by serial_no"},
    {"Pendrick.EquipDictS", "{AFE7DCA2-510B-408E-A3E4-40EA71F83071}", "{902BC7F9-C5F1-456B-B88C-3B2FD514B726}",
     "FindByCode",
     "select input_code as INPUT_CODE, std_code as Std_Code, equip_name as Equip_Name, unit as Unit "
     "from hiscomm.dbo.equip_dict order by std_code"},
    {"Harrowin.CostItemDict", "{93040239-D475-4B9E-B1C6-03495BDD0032}", "{B32DBD55-9DC6-4912-A407-82C9C116497B}",
     "FindAll",
     "select input_code as INPUT_CODE, item_code as ITEM_CODE, item_name as ITEM_NAME "
     "from hiscomm.dbo.cost_item_dict order by item_code"},
    {"Harrowin.CostSubjectDict", "{C66A01D7-9686-4B2A-BC34-F132E928C3ED}", "{92F9D6F4-3951-4477-A051-91E113BDF848}",
     "FindAll",
     "select input_code as INPUT_CODE, subject_code as SUBJECT_CODE, subject_name as SUBJECT_NAME "
     "from hiscomm.dbo.cost_subject_dict order by subject_code"},
    {"Harrowin.CostCalcSchmDict", "{73CD788F-929A-4E9F-9151-1501ADD9A770}", "{520330FF-B7BB-4E1A-AE30-CF44CF7ECE10}",
     "FindAll",
     "select input_code as INPUT_CODE, schm_code as SCHM_CODE, schm_name as SCHM_NAME "
     "from hiscomm.dbo.cost_calc_schm_dict order by schm_code"},
};

// A deque because adding at its end leaves the existing elements where they are. build hands out
// pointers to them, which a growing vector would leave dangling.
std::deque<ClassInfo>& store()
{
    static std::deque<ClassInfo> s;
    return s;
}

const ClassInfo* build(const ServiceSpec& entry)
{
    const QString progId = QString::fromLatin1(entry.progId);
    ClassBuilder<DictionaryService> b(progId, entry.clsid, entry.iid);
    // The exposed name comes from the table but the target is fixed: a FindByCode call on
    // Pendrick.EquipDictS runs FindAll and gets the whole table ordered by std_code.
    b.method(entry.method, &DictionaryService::FindAll);
    ClassInfo& ci = store().emplace_back(b.build());
    const ClassInfo* info = &ci;
    const char* sql = entry.sql;
    // The factory is set after the description is in the deque, since it captures that final
    // address. Both pointers are captured by value, so nothing refers to this function's locals
    // once it returns.
    ci.factory = [info, sql] {
        auto o = std::make_shared<DictionaryService>();
        o->bind(info, sql);
        return std::static_pointer_cast<Object>(o);
    };
    return info;
}

const LibraryInfo& library()
{
    // Built once, on the first call. Running the loop a second time would add a second set of
    // descriptions to store().
    static const LibraryInfo lib = [] {
        LibraryInfo l{QStringLiteral("PellaryOutside"), QStringLiteral("Outside dictionary services 1.0"),
                      QUuid::fromString(QLatin1StringView("{E121F27E-3C0F-4977-B030-8B43C1D847FF}")),
                      QStringLiteral("1.0"), {}};
        for (const ServiceSpec& s : kServices)
            l.classes.push_back(build(s));
        return l;
    }();
    return lib;
}

}  // namespace
}  // namespace outside

FENNROW_AUTOMATION_LIBRARY(outside::library)
