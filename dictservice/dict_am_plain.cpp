/*
 * Builds and runs the select statements of the read-only dictionaries. One table row holds
 * everything that sets a PlainFinder class apart, and the template number N is the index of that
 * row. Find turns the row's columns into clause pieces with condition(), lets Conditions join
 * those whose argument was given, and passes the finished statement to find(). Two further classes
 * take no arguments and run a fixed select. Each class description is built on the first call of
 * its info() and kept until the program ends.
 */
#include "dictservice/dict_am_plain.h"

#include "dictservice/dict_am_util.h"

#include <array>
#include <string_view>
#include <utility>

namespace quillet {

namespace {
// How a column is compared with the argument: for the value ab, Equal gives ='ab', Contains gives
// like '%ab%' and Prefix gives like 'ab%'.
enum class Match { Equal, Contains, Prefix };

// One class in data form. The column names and statement texts go into the SQL as they stand, so
// they must be valid SQL here; only the arguments of Find pass through Conditions as values.
struct PlainFinderRow {
    // Names the class to the class table through builder(), and is what the static_assert below
    // compares.
    const char* name;
    // The argument names under which Find is registered, spelled exactly as callers see them; they
    // needn't resemble the columns.
    const char* param1;
    const char* param2;
    // Select without a where; no text in this table supplies that word, so it is left to
    // Conditions.
    const char* base;
    const char* column1;
    Match match1;
    const char* column2;
    Match match2;
    // Either empty or starting with a blank, since it has to stand apart from the closing
    // apostrophe of the last clause.
    const char* order;
};

// The position of a row is its identity: PlainFinder<9> is BillUnits because that row has index 9.
// A new row therefore belongs at the end, together with a larger array size, an alias in the
// header and an instantiation below. With too few rows the array would still compile and fill up
// with null pointers. Rows that leave the common pattern are Administration (ordered), Anaesthesia
// (input code matched anywhere), Diagnosis (matched from the start) and LabOrderVsReport (second
// filter on report_item_code).
constexpr std::array<PlainFinderRow, 28> kPlain = {{
    {"Administration", "AdministrationCode", "inputCode", "select * from Hiscomm.dbo.administration_dict ",
     "administration_code", Match::Equal, "input_code", Match::Equal, " order by serial_no"},
    {"AdmissionCause", "AdmissionCauseCode", "inputCode", "select * from Hiscomm.dbo.admission_cause_dict ",
     "admission_cause_code", Match::Equal, "input_code", Match::Equal, ""},
    {"Anaesthesia", "AnaesthesiaCode", "inputCode", "select * from Hiscomm.dbo.anaesthesia_dict ", "anaesthesia_code",
     Match::Equal, "input_code", Match::Contains, ""},
    {"AnciExamItem", "DiagExamCode", "inputCode", "select * from Hiscomm.dbo.anci_exam_item_dict ", "diag_exam_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"AnciTreatItem", "DiagTreatCode", "inputCode", "select * from Hiscomm.dbo.anci_treat_item_dict ",
     "diag_treat_code", Match::Equal, "input_code", Match::Equal, ""},
    {"BedApprovedType", "BedApprovedType", "inputCode", "select * from Hiscomm.dbo.bed_approved_type_dict ",
     "bed_approved_type_code", Match::Equal, "input_code", Match::Equal, ""},
    {"BedClass", "BedClassCode", "inputCode", "select * from Hiscomm.dbo.bed_class_dict ", "bed_class_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"BedStatus", "BedStatusCode", "inputCode", "select * from Hiscomm.dbo.bed_status_dict ", "bed_status_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"BedType", "BedTypeCode", "inputCode", "select * from Hiscomm.dbo.bed_type_dict ", "bed_type_code", Match::Equal,
     "input_code", Match::Equal, ""},
    {"BillUnits", "BillUnitsode", "inputCode", "select * from Hiscomm.dbo.bill_units_dict ", "bill_units_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"BloodType", "BloodType", "inputCode", "select * from Hiscomm.dbo.blood_type_dict ", "blood_type_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"CheckLabel", "CheckLabelCode", "inputCode", "select * from Hiscomm.dbo.check_label_dict ", "check_label_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"ClinicItemClass", "ClassCode", "inputCode", "select * from Hiscomm.dbo.clinic_item_class_dict ", "class_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"ClinicType", "itemCode", "inputCode", "select * from Hiscomm.dbo.clinic_type_dict ", "clinic_type_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"DepOiAttr", "itemCode", "inputCode", "select * from Hiscomm.dbo.dept_oi_attr_dict ", "oi_attr_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"DeptIsAttr", "itemCode", "inputCode", "select * from Hiscomm.dbo.dept_is_attr_dict ", "is_attr_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"Deptlinic_attr_dict", "itemCode", "inputCode", "select * from Hiscomm.dbo.dept_clinic_attr_dict ",
     "clinic_attr_code", Match::Equal, "input_code", Match::Equal, ""},
    {"DiagCompGroup", "itemCode", "inputCode", "select * from Hiscomm.dbo.diag_comp_group_dict ",
     "diag_comp_group_code", Match::Equal, "input_code", Match::Equal, ""},
    {"DiagCorr", "itemCode", "inputCode", "select * from Hiscomm.dbo.diag_corr_dict ", "diag_corr_code", Match::Equal,
     "input_code", Match::Equal, ""},
    {"Diagnosis", "itemCode", "inputCode", "select * from Hiscomm.dbo.diagnosis_dict ", "diagnosis_code",
     Match::Equal, "input_code", Match::Prefix, ""},
    {"DiagnosisType", "itemCode", "inputCode", "select * from Hiscomm.dbo.diagnosis_type_dict ",
     "diagnosis_type_code", Match::Equal, "input_code", Match::Equal, ""},
    {"DischargeDisposition", "itemCode", "inputCode", "select * from Hiscomm.dbo.discharge_disposition_dict ",
     "discharge_disposition_code", Match::Equal, "input_code", Match::Equal, ""},
    {"DoctorTitle", "itemCode", "inputCode", "select * from Hiscomm.dbo.doctor_title_dict ", "title_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"HealDict", "itemCode", "inputCode", "select * from Hiscomm.dbo.heal_dict ", "heal_code", Match::Equal,
     "input_code", Match::Equal, ""},
    {"JobClass", "itemCode", "inputCode", "select * from Hiscomm.dbo.job_class_dict ", "job_class_code", Match::Equal,
     "input_code", Match::Equal, ""},
    {"LabOrderVsReport", "OrderItemCode", "ReportItemCode", "select * from Hiscomm.dbo.lab_order_vs_report ",
     "order_item_code", Match::Equal, "report_item_code", Match::Equal, ""},
    {"LabReportItem", "itemCode", "inputCode", "select * from Hiscomm.dbo.lab_report_item_dict ", "item_code",
     Match::Equal, "input_code", Match::Equal, ""},
    {"LocalIdClass", "itemCode", "inputCode", "select * from Hiscomm.dbo.local_id_class_dict ", "local_id_class_code",
     Match::Equal, "input_code", Match::Equal, ""},
}};

// The aliases of the header and the rows of the table name the same classes.
constexpr bool named(int n, std::string_view name) { return std::string_view(kPlain[n].name) == name; }
// Stops the build when a row is inserted or removed ahead of a checked one: a new row at index 5
// would move BillUnits from 9 to 10. Only these six positions are compared, so a swap of rows 1
// and 2 would pass; keep the aliases in step by hand.
static_assert(named(0, "Administration") && named(9, "BillUnits") && named(16, "Deptlinic_attr_dict") &&
              named(19, "Diagnosis") && named(25, "LabOrderVsReport") && named(27, "LocalIdClass"));

// The condition's opening (" " or " and ", then the column and its match) and its close.
std::pair<QString, QString> condition(const char* column, Match match, bool joined)
{
    // A joined clause brings its own " and ", so input_code with Prefix and joined set gives " and
    // input_code like '" and "%'", between which the value goes.
    QString open = (joined ? QStringLiteral(" and ") : QStringLiteral(" ")) + QLatin1StringView(column);
    switch (match) {
    case Match::Equal: return {open + QStringLiteral("='"), QStringLiteral("'")};
    case Match::Contains: return {open + QStringLiteral(" like '%"), QStringLiteral("%'")};
    case Match::Prefix: return {open + QStringLiteral(" like '"), QStringLiteral("%'")};
    }
    // Reached only for a value outside the three enumerators. Having no default label lets the
    // compiler warn when a new enumerator isn't handled above.
    return {open, QString()};
}
}  // namespace

template <int N>
const platform::automation::ClassInfo& PlainFinder<N>::info()
{
    using platform::automation::optional;
    // Each N has a static of its own, built once even when several threads make the first call, so
    // the returned reference stays valid.
    static const auto ci = builder<PlainFinder<N>>(kPlain[N].name)
                               .method("Find", &PlainFinder<N>::Find,
                                       {optional(kPlain[N].param1), optional(kPlain[N].param2)})
                               .build();
    return ci;
}

// Both arguments are optional filters: with both given a row must satisfy both, and with neither
// the whole table is read. For Diagnosis, the code A1 and input code ab give the clauses
// diagnosis_code='A1' and input_code like 'ab%'.
template <int N>
ObjectPtr PlainFinder<N>::Find(const QVariant& code, const QVariant& inputCode)
{
    const PlainFinderRow& s = kPlain[N];
    const auto first = condition(s.column1, s.match1, false);
    const auto second = condition(s.column2, s.match2, false);
    // The second filter needs both openings, because it comes first when the code is left out and
    // must start with " and " when it isn't.
    const auto secondJoined = condition(s.column2, s.match2, true);
    Conditions c(QString::fromLatin1(s.base));
    // The code has to be added first: its opening is the same text in both places and holds no "
    // and ", so it couldn't follow another clause.
    c.add(code, first.first, first.first, first.second);
    c.add(inputCode, second.first, secondJoined.first, second.second);
    // The order text goes in last, behind whichever clauses were added.
    return find(c.text(QString::fromLatin1(s.order)), Failure::StatementAndMessage);
}

// The member bodies stand in this source file, so other files can link only to the instances named
// here. A new table row needs its line in this list, or its users fail at link time.
template class PlainFinder<0>;
template class PlainFinder<1>;
template class PlainFinder<2>;
template class PlainFinder<3>;
template class PlainFinder<4>;
template class PlainFinder<5>;
template class PlainFinder<6>;
template class PlainFinder<7>;
template class PlainFinder<8>;
template class PlainFinder<9>;
template class PlainFinder<10>;
template class PlainFinder<11>;
template class PlainFinder<12>;
template class PlainFinder<13>;
template class PlainFinder<14>;
template class PlainFinder<15>;
template class PlainFinder<16>;
template class PlainFinder<17>;
template class PlainFinder<18>;
template class PlainFinder<19>;
template class PlainFinder<20>;
template class PlainFinder<21>;
template class PlainFinder<22>;
template class PlainFinder<23>;
template class PlainFinder<24>;
template class PlainFinder<25>;
template class PlainFinder<26>;
template class PlainFinder<27>;

// ---- the two finders without arguments --------------------------------------------------------

const platform::automation::ClassInfo& CommDictName::info()
{
    static const auto ci = builder<CommDictName>("CommDictName").method("FindAll", &CommDictName::FindAll).build();
    return ci;
}

// Reads the whole table without an order by, so callers can't rely on the sequence of the rows.
// Failures are handled as Message here, not as StatementAndMessage like in PlainFinder.
ObjectPtr CommDictName::FindAll()
{
    return find(QStringLiteral("select * from hiscomm.dbo.Commondict"), Failure::Message);
}

const platform::automation::ClassInfo& HospitalConfige::info()
{
    static const auto ci = builder<HospitalConfige>("HospitalConfige")
                               .method("GetHospatelInformation", &HospitalConfige::GetHospatelInformation)
                               .build();
    return ci;
}

// Returns a recordset, not a single value, and the select sets no limit on the number of rows.
ObjectPtr HospitalConfige::GetHospatelInformation()
{
    return find(QStringLiteral("select * from hiscomm.dbo.hospital_config"), Failure::Message);
}

}  // namespace quillet
