// Statements and failure texts of the price, receipt, operation and look-up dictionaries.
#include "dictservice/frame.h"
#include "platform/automation/classstore.h"
#include "platform/data/connection.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/errors.h"

#include <gtest/gtest.h>

using namespace platform::automation;

namespace {

// One call and the exact statement it must leave behind. The args are positional and may stop
// early, so trailing parameters count as not given; the label appears only in the failure trace.
struct Case {
    QString label;
    const char* method;
    QVariantList args;
    QString statement;
};

// Creates one object and runs the cases on it in order, reading the recorded statement straight
// after each call, because the next call overwrites it. The comparison is by exact characters, so
// doubled blanks and odd capitals in the expected texts are part of the contract. If the object
// cannot be created, the ASSERT leaves only this helper and the calling test carries on with its
// next block.
void checkStatements(const QString& progId, const std::vector<Case>& cases)
{
    ObjectPtr o = createObject(progId);
    ASSERT_TRUE(o) << progId.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE((progId + u' ' + c.label).toStdString());
        // A copy is passed so that the const case table stays as written, whatever the call does
        // with its argument list.
        QVariantList args = c.args;
        o->call(QString::fromLatin1(c.method), args);
        // Both sides are turned into UTF-8 std::string so that a mismatch prints as readable text,
        // Chinese values included.
        EXPECT_EQ(quillet::lastStatement().toStdString(), c.statement.toStdString());
    }
}

// Decodes as UTF-8, which the Chinese literals below depend on; a Latin-1 conversion would break
// them into several wrong characters.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Month, day, hour and minute have one digit here, so the expected '2026-05-07 08:09:10' also
// proves the zero padding.
const QDateTime kWhen(QDate(2026, 5, 7), QTime(8, 9, 10));
// Marks an argument as left out while later ones are still given. It differs from QString(), which
// is a given but empty text: for PriceLists.FindByCode, M drops the item_code condition, while
// QString() produces item_code = ''.
const QVariant M = missing();

// GoogleTest builds a new fixture object for each test, so SetUp prepares the data folder again
// before each one. The folder value is kept because runOn needs it to change the database
// directly.
class QuilletNZ : public ::testing::Test {
protected:
    void SetUp() override { folder = platform::testing::makeDataFolder(true); }
    QString folder;
};

}  // namespace

TEST_F(QuilletNZ, PriceListStatements)
{
    // A price counts as current when its stop date lies ahead, is null or equals one of two fixed
    // early dates. The parentheses are needed because AND binds tighter than OR: without them, a
    // row of another item_class with a null stop date would match too. The closing blank separates
    // the filter from the conditions added after it.
    const QString valid = s(" And (Stop_Date > GetDate() or Stop_Date is null or stop_date = '1899-12-30' or "
                            "stop_date='1900-01-01') ");
    const QString find = s("select * from hiscomm.dbo.price_list where item_class='A' ") + valid;
    // Shared key of StopPrice and Update. The code X'1 must appear as 'X''1', or the literal would
    // end after the X.
    const QString key = s(" where item_class = 'X' and item_code = 'X''1' and item_spec = 's'");
    // The upper-case program id shows that class lookup ignores case. In FindByCode the code
    // condition ends with its own blank and the order clause begins with one, so an empty code
    // without a spec gives item_code = '' followed by two blanks. Prices are written with six
    // decimals, so the integer 10 becomes 10.000000. The fee type mask is quoted in Add ('3') but
    // bare in Update (3).
    checkStatements(
        "QUILLET.PRICELISTS",
        {
            {s("class alone"), "FindByCode", {s("A")}, find + s(" order by item_code")},
            {s("all three"), "FindByCode", {s("A"), s("Y'1"), s("0.25g")},
             find + s("and item_code = 'Y''1' and item_spec = '0.25g' order by item_code")},
            {s("entry without code"), "FindByCode", {s("A"), M, s("x")}, find + s("and item_spec = 'x' order by item_code")},
            {s("empty code is given"), "FindByCode", {s("A"), QString()}, find + s("and item_code = ''  order by item_code")},
            {s("Add"), "Add",
             {s("X"), s("X'1"), s("a'b"), s("s"), s("盒"), 12.5, 10, 20.25, s("0201"), 3, s("A"), s("B"), s("C"), s("D"),
              s("E"), s("m"), s("op"), kWhen, QDateTime(QDate(2999, 12, 30), QTime(0, 0))},
             s("insert into hiscomm.dbo.price_list(item_class,item_code,item_name,item_spec,units,price,prefer_price,"
               "foreigner_price,performed_by,fee_type_mask,class_on_inp_rcpt,class_on_outp_rcpt,class_on_reckoning,"
               "subj_code,class_on_mr,memo,operator,enter_date,stop_date) values('X','X''1','a''b','s','盒',12.500000,"
               "10.000000,20.250000,'0201','3','A','B','C','D','E','m','op','2026-05-07 08:09:10','2999-12-30 00:00:00')")},
            {s("StopPrice date only"), "StopPrice", {s("X"), s("X'1"), s("s"), QDateTime(QDate(2026, 6, 1), QTime(0, 0))},
             s("update hiscomm.dbo.price_list set stop_date = '2026-06-01 00:00:00' ") + key},
            {s("Update"), "Update",
             {s("X"), s("X'1"), s("s"), s("n"), s("u"), 1.5, 2, 3, s("0201"), 3, s("A"), s("B"), s("C"), s("D"), s("E"),
              s("m")},
             s("update hiscomm.dbo.price_list set item_name = 'n', units ='u', price = 1.500000, prefer_price = 2.000000,"
               "foreigner_price = 3.000000,performed_by = '0201',fee_type_mask = 3,class_on_inp_rcpt = 'A',"
               "class_on_outp_rcpt = 'B',class_on_reckoning = 'C',subj_code = 'D',class_on_mr = 'E',memo = 'm' ") +
                 key},
        });
}

// Covers the name table, where one item code can carry several names; this is why Delete and
// FindByCode take the name as an optional third argument.
TEST_F(QuilletNZ, PriceNameStatements)
{
    const QString table = s("hiscomm.dbo.price_item_name_dict");
    // FindByInputcode is a prefix search: A'M becomes like 'A''M%'. Delete with two arguments
    // removes the names stored under the code, and a third narrows it to one name. FindByCode
    // treats a missing name as no condition but an empty one as item_name = ''. FindAll joins
    // classes A and B to stock with a quantity above zero and adds the other classes without a
    // stock check; DISTINCT keeps several stock rows for one code from repeating a name.
    checkStatements(
        "Quillet.PriceNames",
        {
            {s("FindByInputcode"), "FindByInputcode", {s("A"), s("A'M")},
             s("select * from ") + table + s(" where item_class = 'A' and input_code like 'A''M%' order by item_code")},
            {s("Add"), "Add", {s("A"), s("a'b"), s("Y9"), 1, s("AB")},
             s("insert into ") + table +
                 s("(item_class,item_name,item_code,std_indicator,input_code) values('A','a''b','Y9',1,'AB')")},
            {s("Delete all names"), "Delete", {s("A"), s("Y9")},
             s("delete from ") + table + s(" where item_class = 'A' and item_code = 'Y9'")},
            {s("Delete one name"), "Delete", {s("A"), s("Y9"), s("n")},
             s("delete from ") + table + s(" where item_class = 'A' and item_code = 'Y9' and item_name = 'n'")},
            {s("UpdateInputCode"), "UpdateInputCode", {s("A"), s("Y9"), s("n"), s("NN")},
             s("Update ") + table + s(" set input_code = 'NN'  where item_class = 'A' and item_code = 'Y9' and item_name = 'n'")},
            {s("FindByCode"), "FindByCode", {s("A"), s("Y1")},
             s("select * from ") + table + s(" where item_class = 'A' and item_code = 'Y1'  order by item_code")},
            {s("FindByCode empty name"), "FindByCode", {s("A"), s("Y1"), QString()},
             s("select * from ") + table + s(" where item_class = 'A' and item_code = 'Y1'  and item_name = '' order by item_code")},
            {s("FindByClass"), "FindByClass", {s("C")},
             s("select * from ") + table + s(" where item_class = 'C' order by item_code")},
            {s("FindAll"), "findAll", {},
             s("select DISTINCT a.* from hiscomm.dbo.price_item_name_dict a,phamstorenew.dbo.pham_stock_table b "
               "where item_class in ('A','B') and a.item_code=b.pham_code and b.quantity > 0 and stop_date = '2999-12-30' "
               "union all select * from hiscomm.dbo.price_item_name_dict "
               "where item_class not in ('A','B') and stop_date = '2999-12-30' order by item_code ")},
        });
}

TEST_F(QuilletNZ, ReceiptPaywayAndSubjectStatements)
{
    // The blank at the end stays in the text even when the first clause brings its own, so a
    // serial number gives two blanks after set, while a name or input code gives one.
    const QString update = s("update hiscomm.dbo.outp_rcpt_fee_dict set ");
    // Update writes only the columns that were given, and the comma belongs to the later clauses:
    // with M for the serial number, the name comes first without a comma and the input code
    // follows as ,input_Code = 'i'. A serial number passed as the text 7 is converted and written
    // bare as 7, so it need not arrive as a number.
    checkStatements(
        "Quillet.OutpClasses",
        {
            {s("Add"), "Add", {3, s("9"), s("n'x"), s("N")},
             s("insert into hiscomm.dbo.Outp_Rcpt_Fee_Dict(serial_no,fee_class_code,fee_class_name,input_code) "
               "values(3,'9','n''x','N')")},
            {s("Update input code only"), "Update", {s("9"), M, M, s("NN")}, update + s("input_Code = 'NN' where fee_class_code = '9'")},
            {s("Update serial and name"), "Update", {s("9"), 4, s("n2")},
             update + s(" serial_no = 4,fee_class_name = 'n2' where fee_class_code = '9'")},
            {s("Update serial as text"), "Update", {s("9"), s("7")}, update + s(" serial_no = 7 where fee_class_code = '9'")},
            {s("Update name and input code"), "Update", {s("9"), M, s("n"), s("i")},
             update + s("fee_class_name = 'n',input_Code = 'i' where fee_class_code = '9'")},
            {s("Find all"), "Find", {}, s("select * from hiscomm.dbo.Outp_Rcpt_Fee_Dict order by serial_no")},
            {s("Find code"), "Find", {s("1")},
             s("select * from hiscomm.dbo.Outp_Rcpt_Fee_Dict where fee_class_code = '1' order by serial_no")},
            {s("FindByInputcode"), "FindByInputcode", {s("X")},
             s("select * from hiscomm.dbo.Outp_Rcpt_Fee_Dict where input_code like 'X%'")},
            {s("Delete"), "Delete", {s("9")}, s("delete hiscomm.dbo.Outp_Rcpt_Fee_Dict where fee_class_code = '9'")},
        });
    // The Chinese name goes into the statement as it is, in an ordinary quoted literal without an
    // N prefix.
    checkStatements("Quillet.Payways",
                    {
                        {s("Add"), "Add", {3, s("3"), s("支票"), s("ZP")},
                         s("insert into hiscomm.dbo.pay_way_dict(serial_no,pay_way_code,pay_way_name,input_code) "
                           "values(3,'3','支票','ZP')")},
                        {s("FindAll"), "FindAll", {}, s("select * from hiscomm.dbo.pay_way_dict order by serial_no")},
                    });
    // A serial number of -1 checks that the sign survives and that the number stays unquoted.
    checkStatements("Quillet.Subjects",
                    {
                        {s("Add"), "Add", {-1, s("S1"), s("s"), s("S")},
                         s("insert into hiscomm.dbo.tally_subject_dict(serial_no,subj_code,subj_name,input_code) "
                           "values(-1,'S1','s','S')")},
                        {s("FindAll"), "FindAll", {}, s("select * from hiscomm.dbo.tally_subject_dict order by serial_no")},
                        {s("FindByInputcode"), "FindByInputcode", {s("S")},
                         s("select * from hiscomm.dbo.tally_subject_dict where input_code like 'S%'")},
                    });
    checkStatements("Quillet.PriceItems", {{s("FindAll"), "FindAll", {}, s("select * from hiscomm.dbo.bill_item_class_dict")}});
    // Ends in a blank, and the clauses that follow start with one, so the expected statements hold
    // two blanks after the table name.
    const QString reck = s("select * from Hiscomm.dbo.reck_item_class_dict ");
    // Whichever filter is given first takes where and the next takes and: with M for the class
    // code, the input code becomes the where condition itself.
    checkStatements("Quillet.ReckItemClassDict",
                    {
                        {s("none"), "Find", {}, reck + s(" order by serial_no")},
                        {s("input code only"), "Find", {M, s("x")}, reck + s(" where input_code='x' order by serial_no")},
                        {s("both"), "Find", {s("A"), s("x")}, reck + s(" where class_code='A' and input_code='x' order by serial_no")},
                    });
}

// Find, Add, Delete and Update on the operation table, whose search rules differ from those of the
// other dictionaries.
TEST_F(QuilletNZ, OperationStatements)
{
    const QString select = s("select * from Hiscomm.dbo.operation_dict ");
    // There are two blanks before set, and the first set clause adds a blank after it; both are
    // part of the expected text.
    const QString update = s("update Hiscomm.dbo.operation_dict  set ");
    // The code matches as a prefix ('12%') but the input code matches anywhere ('%ab%'). Unlike in
    // PriceLists, an empty text here counts as not given, so Find with two empty strings selects
    // the whole table. The input code on its own starts with Where without a leading blank, so
    // that form has one blank where the code form has two. Update puts a blank and a comma before
    // later clauses, as in operation_scale='2' ,create_date='2026-05-07 08:09:10'.
    checkStatements(
        "Quillet.Operation",
        {
            {s("Find none"), "Find", {}, select},
            {s("Find code prefix"), "Find", {s("12")}, select + s(" Where operation_code like '12%'")},
            {s("Find input code alone"), "Find", {M, s("ab")}, select + s("Where input_code like '%ab%'")},
            {s("Find both"), "Find", {s("12"), s("a'b")},
             select + s(" Where operation_code like '12%' and input_code like '%a''b%'")},
            {s("Find empty texts"), "Find", {QString(), QString()}, select},
            {s("Find empty code, input code"), "Find", {QString(), s("ab")}, select + s("Where input_code like '%ab%'")},
            {s("Add"), "Add", {s("99"), s("o'p"), s("1"), 1, 0, kWhen, s("OP")},
             s("Insert into Hiscomm.dbo.operation_dict(operation_code,operation_name,operation_scale,std_indicator,"
               "approved_indicator,create_date,input_code) values ('99','o''p','1',1,0,'2026-05-07 08:09:10','OP')")},
            {s("Update StdIndic only"), "Update", {s("99"), M, M, 1}, update + s(" std_indicator=1 where operation_code='99'")},
            {s("Update scale and date"), "Update", {s("99"), M, s("2"), M, M, kWhen},
             update + s(" operation_scale='2' ,create_date='2026-05-07 08:09:10' where operation_code='99'")},
            {s("Update all"), "Update", {s("99"), s("n"), s("2"), 1, 0, kWhen, s("N")},
             update + s(" operation_name='n' ,operation_scale='2' ,std_indicator=1 ,approved_indicator=0 "
                        ",create_date='2026-05-07 08:09:10' ,input_code='N' where operation_code='99'")},
            {s("Delete"), "Delete", {s("9'9")}, s("delete from Hiscomm.dbo.operation_dict where operation_code='9''9'")},
        });
}

// An Update that receives just its key has no column to set. Running it anyway would send an
// update with an empty set list, so the call must return without touching the database.
TEST_F(QuilletNZ, UpdatersWithNothingGivenRunNothing)
{
    // Runs a statement that neither updater could produce, so a later change of the recorded text
    // can only come from the calls under test.
    createObject(u"Quillet.PriceItems")->call(u"FindAll");
    const QString before = quillet::lastStatement();
    createObject(u"Quillet.OutpClasses")->call(u"Update", s("1"));
    createObject(u"Quillet.Operation")->call(u"Update", s("1"));
    // The record still holds the PriceItems select, which shows that neither Update got as far as
    // running a statement.
    EXPECT_EQ(quillet::lastStatement(), before);
    // A serial number or indicator that is no number is refused before anything runs.
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"Quillet.OutpClasses")->call(u"Update", s("1"), s("x")); }).number(),
              hr::TypeMismatch);
    // The fourth argument is the standard indicator, so the two M values only skip the name and
    // the scale. The text x cannot become a number, whereas the 7 given to OutpClasses in the
    // receipt test can.
    EXPECT_EQ(platform::testing::automationErrorOf([] { createObject(u"Quillet.Operation")->call(u"Update", s("1"), M, M, s("x")); }).number(),
              hr::TypeMismatch);
    // The refusal must come before the statement is recorded, not just before it is executed.
    EXPECT_EQ(quillet::lastStatement(), before);
}

namespace {
// The nineteen two-filter dictionaries: table, code column, order clause.
struct TwoFilter {
    // Appended to Quillet. to form the program id.
    const char* name;
    const char* table;
    // Column compared with the first argument of Find. The second argument is compared with
    // input_code, except for PerformDefaultSchedule.
    const char* code;
    // Brings its own leading blank and is empty where the dictionary is not sorted. The capitals
    // vary between rows because the text is compared literally.
    const char* order;
};
const TwoFilter kTwoFilter[] = {
    {"MrFeeClass", "mr_fee_class_dict", "mr_fee_class_code", " order by serial_no"},
    {"MrQuality", "mr_quality_dict", "mr_quality_code", " Order By Serial_No"},
    {"MrStatus", "mr_status_dict", "mr_status_code", ""},
    {"MrType", "mr_type_dict", "mr_type_code", ""},
    {"NursingClasses", "nursing_class_dict", "nursing_class_code", ""},
    {"OperationScale", "operation_scale_dict", "operation_scale_code", ""},
    {"OrderClass", "order_class_dict", "order_class_code", ""},
    {"OrderStatus", "order_status_dict", "order_status_code", ""},
    {"PatAdmCondition", "pat_adm_condition_dict", "pat_condition_code", ""},
    {"PatientClass", "patient_class_dict", "patient_class_code", ""},
    {"PatientSource", "patient_source_dict", "patient_source_code", ""},
    {"PatientStatus", "patient_status_dict", "patient_status_code", ""},
    {"PatientStatusChg", "patient_status_chg_dict", "patient_status_chg_code", ""},
    {"PerformDefaultSchedule", "perform_default_schedule", "freq_desc", ""},
    {"Speciman", "speciman_dict", "speciman_code", ""},
    {"TimeInterval", "time_interval_dict", "time_interval_code", ""},
    {"TreatingResult", "treating_result_dict", "treating_result_code", " Order by serial_no"},
    {"UnitType", "unit_type_dict", "unit_type_code", ""},
    {"WoundGrade", "wound_grade_dict", "wound_grade_code", ""},
};
// The five one-code dictionaries: table, code column, order clause, has FindByInputcode.
struct OneCode {
    // Also appended to Quillet. for the program id, and printed when the dispatch id check fails.
    const char* name;
    const char* table;
    const char* code;
    const char* order;
    // Selects more than one expectation: with false, FindByInputcode must be unknown to the
    // object, and a failing Find must report the statement together with the message instead of
    // the message alone.
    bool byInputCode;
};
const OneCode kOneCode[] = {
    {"Nations", "Nation_Dict", "Nation_code", "", true},
    {"Occupations", "Occupation_Dict", "Occupation_code", "", true},
    {"Relationships", "Relationship_Dict", "Relationship_code", "", true},
    {"UnitContracts", "Unit_In_Contract", "Unit_code", "", true},
    {"PerformFreq", "perform_freq_dict", "freq_desc", " order by serial_no", false},
};
}  // namespace

// Builds the expected statements from the two tables above, so a new dictionary of either shape
// needs one row there. A few statements are also written out in full, because a mistake in the
// building code below could otherwise hide in the expectations.
TEST_F(QuilletNZ, LookupStatements)
{
    for (const TwoFilter& t : kTwoFilter) {
        const QString select = s("select * from Hiscomm.dbo.") + s(t.table) + u' ';
        // PerformDefaultSchedule filters by administration where the others use input_code.
        const QString second = QLatin1StringView(t.name) == u"PerformDefaultSchedule" ? s("administration") : s("input_code");
        const QString order = s(t.order);
        // Holds the opening quote but not the closing one, so each case adds the value and its
        // end. For MrType and O'N the result is where mr_type_code='O''N'.
        const QString code = u' ' + s(t.code) + s("='");
        // An empty code is a given value here and yields a condition on '', unlike in
        // Quillet.Operation, where it is dropped.
        checkStatements(QStringLiteral("Quillet.") + s(t.name), {
                                    {s("none"), "Find", {}, select + order},
                                    {s("code"), "Find", {s("O'N")}, select + s(" where") + code + s("O''N'") + order},
                                    {s("second"), "Find", {M, s("k")}, select + s(" where ") + second + s("='k'") + order},
                                    {s("both"), "Find", {s("c"), s("k")},
                                     select + s(" where") + code + s("c' and ") + second + s("='k'") + order},
                                    {s("empty code"), "Find", {QString()}, select + s(" where") + code + u'\'' + order},
                                });
    }
    // The same forms written out, blanks and all.
    checkStatements("Quillet.MrFeeClass", {{s("both"), "Find", {s("O'N"), s("k")},
                                            s("select * from Hiscomm.dbo.mr_fee_class_dict  where mr_fee_class_code='O''N' "
                                              "and input_code='k' order by serial_no")}});
    // Without filter and order clause the statement still ends in the blank that follows the table
    // name.
    checkStatements("Quillet.MrStatus", {{s("none"), "Find", {}, s("select * from Hiscomm.dbo.mr_status_dict ")}});
    checkStatements("Quillet.PerformDefaultSchedule",
                    {{s("administration only"), "Find", {M, s("口服")},
                      s("select * from Hiscomm.dbo.perform_default_schedule  where administration='口服'")}});

    // These classes put no blank after the table name and write blanks around the equals sign, so
    // their texts cannot share the builder of the loop above.
    for (const OneCode& t : kOneCode) {
        const QString select = s("select * from hiscomm.dbo.") + s(t.table);
        std::vector<Case> cases = {
            {s("none"), "Find", {}, select + s(t.order)},
            {s("code"), "Find", {s("0'1")}, select + s(" where ") + s(t.code) + s(" = '0''1'") + s(t.order)},
        };
        // Wildcards in the caller's text are not escaped: H_% keeps its own % and gains the one
        // added for the prefix search, giving 'H_%%'.
        if (t.byInputCode)
            cases.push_back({s("input code"), "FindByInputcode", {s("H_%")}, select + s(" where input_code like 'H_%%'")});
        checkStatements(QStringLiteral("Quillet.") + s(t.name), cases);
        // FindByInputcode comes second, after Find, hence id 2. An unknown name gives -1, which is
        // how a class without the method shows up.
        EXPECT_EQ(createObject(QStringLiteral("Quillet.") + s(t.name))->dispId(u"FindByInputcode"), t.byInputCode ? 2 : -1) << t.name;
    }
    checkStatements("Quillet.Title", {{s("Find"), "Find", {}, s("select * from Hiscomm.dbo.title_dict ")}});
}

// Dispatch ids follow the order of declaration, starting at 1. Automation clients may store an id
// instead of a name, so inserting or moving a method would make them call the wrong one.
TEST_F(QuilletNZ, MethodsKeepTheirInterfaceOrder)
{
    const struct {
        const char* progId;
        std::vector<const char*> methods;
    } classes[] = {
        {"Quillet.PriceLists", {"FindByCode", "Add", "StopPrice", "Update"}},
        {"Quillet.PriceNames", {"FindByInputcode", "Add", "Delete", "UpdateInputCode", "FindByCode", "FindByClass", "FindAll"}},
        {"Quillet.OutpClasses", {"Add", "Delete", "Update", "Find", "FindByInputcode"}},
        {"Quillet.Payways", {"Add", "FindAll"}},
        {"Quillet.Subjects", {"Add", "FindAll", "FindByInputcode"}},
        {"Quillet.PriceItems", {"FindAll"}},
        {"Quillet.ReckItemClassDict", {"Find"}},
        {"Quillet.Operation", {"Find", "Add", "Delete", "Update"}},
        {"Quillet.Title", {"Find"}},
    };
    for (const auto& c : classes) {
        ObjectPtr o = createObject(s(c.progId));
        // The size is compared first, because the loop below looks only at the listed names and
        // would not notice an extra method at the end.
        ASSERT_EQ(o->classInfo().iface.members().size(), c.methods.size()) << c.progId;
        for (std::size_t i = 0; i < c.methods.size(); ++i)
            EXPECT_EQ(o->dispId(s(c.methods[i])), int(i) + 1) << c.progId << ' ' << c.methods[i];
    }
    // The object is asked for in a different case, yet its class info must show the registered
    // spelling.
    const ClassInfo& title = createObject(u"quillet.TITLE")->classInfo();
    EXPECT_EQ(title.progId, s("Quillet.Title"));
    EXPECT_EQ(title.versionedProgId(), s("Quillet.Title.1"));
    EXPECT_EQ(title.description(), s("Title Class"));
    EXPECT_EQ(title.interfaceName, s("ITitle"));
    // A class id is a published identity in COM: clients may create the class by it, so it has to
    // stay fixed.
    EXPECT_EQ(title.clsid, QUuid::fromString(QLatin1StringView("{3494FA60-7779-4F04-83A3-F6F161A8BD5E}")));
    // Parameters as spelled by the interface, misspellings included.
    const auto& add = createObject(u"Quillet.PriceLists")->classInfo().iface.members()[1];
    // Parameters count from 0, so index 7 is the eighth argument, the 20.25 of the Add case that
    // ends up in foreigner_price. Callers that pass arguments by name depend on this exact
    // spelling.
    EXPECT_EQ(add.params[7].name, s("foreigneeerPrice"));
    EXPECT_EQ(add.params[7].type, Type::Single);
    // Index 3 is Update, and its parameter 8 is the value '0201' that goes to performed_by.
    EXPECT_EQ(createObject(u"Quillet.PriceLists")->classInfo().iface.members()[3].params[8].name, s("peformedBy"));
}

namespace {
// The shapes a failure description can take: the message alone, the statement alone, the statement
// followed by a blank, Error: and the message, or the same with a tab in place of the blank.
enum class Form { Message, Statement, StatementAndMessage, Tabbed };
// One call that must fail in the database, with the shape its description must have.
struct FailCase {
    QString progId;
    const char* method;
    QVariantList args;
    Form form;
};

// Every table the classes read or write.
const char* const kTables[] = {
    "price_list", "price_item_name_dict", "Outp_Rcpt_Fee_Dict", "pay_way_dict", "tally_subject_dict",
    "bill_item_class_dict", "reck_item_class_dict", "operation_dict", "title_dict", "mr_fee_class_dict",
    "mr_quality_dict", "mr_status_dict", "mr_type_dict", "nursing_class_dict", "operation_scale_dict",
    "order_class_dict", "order_status_dict", "pat_adm_condition_dict", "patient_class_dict", "patient_source_dict",
    "patient_status_dict", "patient_status_chg_dict", "perform_default_schedule", "speciman_dict",
    "time_interval_dict", "treating_result_dict", "unit_type_dict", "wound_grade_dict", "Nation_Dict",
    "Occupation_Dict", "Relationship_Dict", "Unit_In_Contract", "perform_freq_dict",
};
}  // namespace

// Removes the tables so that the calls get through argument conversion and statement building and
// fail only when the statement runs. The recorded statement is then the failed one and can be
// compared with the description.
TEST_F(QuilletNZ, FailuresReportTheirForms)
{
    QString drop;
    for (const char* t : kTables)
        drop += s("drop table ") + s(t) + u';';
    // Sends the drops as one batch straight to the hiscomm database, without passing through the
    // dictionary classes.
    platform::testing::runOn(folder, s("hiscomm"), drop);

    // The arguments must be complete and convertible: a type mismatch would be raised before any
    // statement exists. Both updaters with Form::Statement report their statement and leave the
    // message out, while Update of Quillet.Operation reports both.
    std::vector<FailCase> cases = {
        {s("Quillet.PriceLists"), "FindByCode", {s("A"), s("Y0001"), s("x")}, Form::Message},
        {s("Quillet.PriceLists"), "Add",
         {s("X"), s("X1"), s("n"), s("s"), s("u"), 1, 1, 1, s("p"), 0, s("a"), s("b"), s("c"), s("d"), s("e"), s("m"), s("o"), kWhen, kWhen},
         Form::Message},
        {s("Quillet.PriceLists"), "StopPrice", {s("X"), s("X1"), s("s"), kWhen}, Form::Message},
        {s("Quillet.PriceLists"), "Update",
         {s("X"), s("X1"), s("s"), s("n"), s("u"), 1, 1, 1, s("p"), 0, s("a"), s("b"), s("c"), s("d"), s("e"), s("m")},
         Form::Statement},
        {s("Quillet.PriceNames"), "FindByInputcode", {s("A"), s("a")}, Form::Message},
        {s("Quillet.PriceNames"), "Add", {s("A"), s("n"), s("c"), 1, s("i")}, Form::Message},
        {s("Quillet.PriceNames"), "Delete", {s("A"), s("c")}, Form::Message},
        {s("Quillet.PriceNames"), "UpdateInputCode", {s("A"), s("c"), s("n"), s("i")}, Form::Message},
        {s("Quillet.PriceNames"), "FindByCode", {s("A"), s("c")}, Form::Message},
        {s("Quillet.PriceNames"), "FindByClass", {s("A")}, Form::Message},
        {s("Quillet.PriceNames"), "FindAll", {}, Form::Message},
        {s("Quillet.OutpClasses"), "Add", {1, s("c"), s("n"), s("i")}, Form::Message},
        {s("Quillet.OutpClasses"), "Delete", {s("c")}, Form::Message},
        {s("Quillet.OutpClasses"), "Update", {s("c"), M, s("n")}, Form::Statement},
        {s("Quillet.OutpClasses"), "Find", {}, Form::Message},
        {s("Quillet.OutpClasses"), "FindByInputcode", {s("i")}, Form::Message},
        {s("Quillet.Payways"), "Add", {1, s("c"), s("n"), s("i")}, Form::Message},
        {s("Quillet.Payways"), "FindAll", {}, Form::Message},
        {s("Quillet.Subjects"), "Add", {1, s("c"), s("n"), s("i")}, Form::Message},
        {s("Quillet.Subjects"), "FindAll", {}, Form::Message},
        {s("Quillet.Subjects"), "FindByInputcode", {s("i")}, Form::Message},
        {s("Quillet.PriceItems"), "FindAll", {}, Form::Message},
        {s("Quillet.ReckItemClassDict"), "Find", {}, Form::StatementAndMessage},
        {s("Quillet.Operation"), "Find", {s("1")}, Form::StatementAndMessage},
        {s("Quillet.Operation"), "Add", {s("1"), s("n"), s("s"), 1, 1, kWhen, s("i")}, Form::Tabbed},
        {s("Quillet.Operation"), "Delete", {s("1")}, Form::Tabbed},
        {s("Quillet.Operation"), "Update", {s("1"), s("n")}, Form::StatementAndMessage},
        {s("Quillet.Title"), "Find", {}, Form::StatementAndMessage},
    };
    for (const TwoFilter& t : kTwoFilter)
        cases.push_back({s("Quillet.") + s(t.name), "Find", {s("c"), s("i")}, Form::StatementAndMessage});
    for (const OneCode& t : kOneCode) {
        // The dictionaries with FindByInputcode report just the message, while PerformFreq, the
        // one without it, uses the longer form.
        cases.push_back({s("Quillet.") + s(t.name), "Find", {}, t.byInputCode ? Form::Message : Form::StatementAndMessage});
        if (t.byInputCode)
            cases.push_back({s("Quillet.") + s(t.name), "FindByInputcode", {s("i")}, Form::Message});
    }

    for (const FailCase& c : cases) {
        SCOPED_TRACE((c.progId + u' ' + s(c.method)).toStdString());
        ObjectPtr o = createObject(c.progId);
        QVariantList args = c.args;
        const Error e = platform::testing::automationErrorOf([&] { o->call(s(c.method), args); });
        // Read before anything else runs, since the next case replaces the recorded statement.
        const QString sql = quillet::lastStatement();
        const QString text = e.description();
        // The source carries the version suffix, for example Quillet.Title.1, and not the plain
        // program id used to create the object.
        EXPECT_EQ(e.source(), o->classInfo().versionedProgId());
        // Compared without regard to case because the registered spelling may differ from the one
        // in the case table.
        EXPECT_EQ(e.source().compare(c.progId + s(".1"), Qt::CaseInsensitive), 0);
        EXPECT_EQ(e.iid(), o->classInfo().iid);
        switch (c.form) {
        case Form::Message:
            EXPECT_FALSE(text.isEmpty());
            // Callers of these methods must not see the statement in the text, neither whole nor
            // announced by the Error: marker.
            EXPECT_FALSE(text.contains(sql)) << text.toStdString();
            EXPECT_FALSE(text.contains(s("Error:")));
            break;
        case Form::Statement: EXPECT_EQ(text, sql); break;
        case Form::StatementAndMessage:
            EXPECT_TRUE(text.startsWith(sql + s(" Error:"))) << text.toStdString();
            // The marker with its leading blank is 7 characters long, so a greater length proves
            // that a message follows it.
            EXPECT_GT(text.size(), sql.size() + 7);
            break;
        case Form::Tabbed:
            // The writers of Quillet.Operation separate with a tab, which is also one character,
            // so the same 7 applies below.
            EXPECT_TRUE(text.startsWith(sql + s("\tError:"))) << text.toStdString();
            EXPECT_GT(text.size(), sql.size() + 7);
            break;
        }
    }
}

// Triggers supply a message with a known apostrophe, so the doubling can be checked on an exact
// text instead of on whatever the database happens to say.
TEST_F(QuilletNZ, OperationWritersDoubleTheApostrophesOfTheMessage)
{
    // The row is inserted before the triggers exist, as no_add would refuse it afterwards. It has
    // to be there because a row trigger fires only when the delete finds a row. Within the SQL
    // literal O''Neil means O'Neil, so the raised message itself has a single apostrophe.
    platform::testing::runOn(folder, s("hiscomm"),
                             s("insert into operation_dict(operation_code) values('1');"
                               "create trigger no_add before insert on operation_dict begin select raise(abort, 'O''Neil said no'); end;"
                               "create trigger no_delete before delete on operation_dict begin select raise(abort, 'O''Neil said no'); end;"));
    ObjectPtr operation = createObject(u"Quillet.Operation");
    const Error add = platform::testing::automationErrorOf([&] { operation->call(u"Add", s("2"), s("n"), s("s"), short(1), short(1), kWhen, s("i")); });
    EXPECT_TRUE(add.description().startsWith(quillet::lastStatement() + s("\tError:"))) << add.description().toStdString();
    // The single apostrophe of the raised message must come back doubled, just as in a value
    // written into a statement.
    EXPECT_TRUE(add.description().endsWith(s("O''Neil said no"))) << add.description().toStdString();
    const Error del = platform::testing::automationErrorOf([&] { operation->call(u"Delete", s("1")); });
    // Both triggers raise the same text, so the message part of the Add failure is reused: it
    // begins 7 characters after the tab's position, the tab and Error: together being 7 long.
    EXPECT_EQ(del.description(), s("delete from Hiscomm.dbo.operation_dict where operation_code='1'\tError:") +
                                     add.description().mid(add.description().indexOf(u'\t') + 7));
}
