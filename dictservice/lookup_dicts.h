/*
 * Defines the look-up classes as data plus two templates. Each struct in the namespace lookup
 * holds one constexpr entry with the names and SQL pieces of a class, and TwoFilterLookup or
 * CodeLookup turns it into a service class with its description and finders. The aliases at the
 * end give the finished classes the same names as their entries, which is why the entries need a
 * namespace of their own. Title stands apart, as it takes no filter. A new dictionary needs an
 * entry and an alias, and its entry type must suit the template.
 */
#pragma once
#include "dictservice/frame.h"

// The read-only look-up dictionaries: each class runs one select over one table of hiscomm.
namespace quillet {

// A dictionary found by its code and its input code, both optional and compared for equality.
struct TwoFilterSpec {
    // Passed to builder() to find the class in the class table.
    const char* name;
    const char* select;       // ends in a blank
    // Starts with a blank and holds neither "where" nor "and", because this clause comes first
    // whenever it is used.
    const char* firstClause;  // the code's clause up to the opening apostrophe
    const char* order;        // "" for the table's own order
    // The defaults from here on let most entries stop after four values; an entry that changes
    // secondColumn must also spell out the two names before it.
    const char* firstParam = "itemCode";
    const char* secondParam = "inputCode";
    // The bare column name, unlike firstClause: Find builds both the leading and the joined
    // opening from it.
    const char* secondColumn = "input_code";
};

// A dictionary found by an optional code, some also by an input-code prefix.
struct CodeSpec {
    // Passed to builder(), as in TwoFilterSpec.
    const char* name;
    const char* select;  // ends without a blank
    // Brings its own " where ", unlike firstClause above, since CodeLookup joins its statement by
    // hand without Conditions.
    const char* where;   // the code's where clause up to the opening apostrophe
    // Starts with a blank or is empty; only Find appends it.
    const char* order;
    // Decides only whether the method is registered. The C++ member exists in every CodeLookup,
    // but callers of the service don't see it when this is false.
    bool byInputCode = true;  // has FindByInputcode
    // Applies to Find alone; FindByInputcode passes MessageOrUnknown whatever the entry says.
    Failure failure = Failure::MessageOrUnknown;
    const char* param = "code";
};

namespace lookup {
// clang-format off
struct MrFeeClass { static constexpr TwoFilterSpec entry{"MrFeeClass", "select * from Hiscomm.dbo.mr_fee_class_dict ", " mr_fee_class_code='", " order by serial_no"}; };
// The order text begins with a blank, so it stays apart from the clause before it.
struct MrQuality { static constexpr TwoFilterSpec entry{"MrQuality", "select * from Hiscomm.dbo.mr_quality_dict ", " mr_quality_code='", " Order By Serial_No"}; };
struct MrStatus { static constexpr TwoFilterSpec entry{"MrStatus", "select * from Hiscomm.dbo.mr_status_dict ", " mr_status_code='", ""}; };
struct MrType { static constexpr TwoFilterSpec entry{"MrType", "select * from Hiscomm.dbo.mr_type_dict ", " mr_type_code='", ""}; };
struct NursingClasses { static constexpr TwoFilterSpec entry{"NursingClasses", "select * from Hiscomm.dbo.nursing_class_dict ", " nursing_class_code='", ""}; };
struct OperationScale { static constexpr TwoFilterSpec entry{"OperationScale", "select * from Hiscomm.dbo.operation_scale_dict ", " operation_scale_code='", ""}; };
struct OrderClass { static constexpr TwoFilterSpec entry{"OrderClass", "select * from Hiscomm.dbo.order_class_dict ", " order_class_code='", ""}; };
struct OrderStatus { static constexpr TwoFilterSpec entry{"OrderStatus", "select * from Hiscomm.dbo.order_status_dict ", " order_status_code='", ""}; };
// The code column is pat_condition_code, without the adm of the table name, so columns can't be
// derived from table names.
struct PatAdmCondition { static constexpr TwoFilterSpec entry{"PatAdmCondition", "select * from Hiscomm.dbo.pat_adm_condition_dict ", " pat_condition_code='", ""}; };
struct PatientClass { static constexpr TwoFilterSpec entry{"PatientClass", "select * from Hiscomm.dbo.patient_class_dict ", " patient_class_code='", ""}; };
struct PatientSource { static constexpr TwoFilterSpec entry{"PatientSource", "select * from Hiscomm.dbo.patient_source_dict ", " patient_source_code='", ""}; };
struct PatientStatus { static constexpr TwoFilterSpec entry{"PatientStatus", "select * from Hiscomm.dbo.patient_status_dict ", " patient_status_code='", ""}; };
struct PatientStatusChg { static constexpr TwoFilterSpec entry{"PatientStatusChg", "select * from Hiscomm.dbo.patient_status_chg_dict ", " patient_status_chg_code='", ""}; };
// Replaces all three defaults: it filters on freq_desc and administration instead of a code and
// input_code, and its arguments are named to match.
struct PerformDefaultSchedule { static constexpr TwoFilterSpec entry{"PerformDefaultSchedule", "select * from Hiscomm.dbo.perform_default_schedule ", " freq_desc='", "", "FreqDesc", "Administration", "administration"}; };
struct Speciman { static constexpr TwoFilterSpec entry{"Speciman", "select * from Hiscomm.dbo.speciman_dict ", " speciman_code='", ""}; };
struct TimeInterval { static constexpr TwoFilterSpec entry{"TimeInterval", "select * from Hiscomm.dbo.time_interval_dict ", " time_interval_code='", ""}; };
struct TreatingResult { static constexpr TwoFilterSpec entry{"TreatingResult", "select * from Hiscomm.dbo.treating_result_dict ", " treating_result_code='", " Order by serial_no"}; };
struct UnitType { static constexpr TwoFilterSpec entry{"UnitType", "select * from Hiscomm.dbo.unit_type_dict ", " unit_type_code='", ""}; };
struct WoundGrade { static constexpr TwoFilterSpec entry{"WoundGrade", "select * from Hiscomm.dbo.wound_grade_dict ", " wound_grade_code='", ""}; };

struct Nations { static constexpr CodeSpec entry{"Nations", "select * from hiscomm.dbo.Nation_Dict", " where Nation_code = '", ""}; };
struct Occupations { static constexpr CodeSpec entry{"Occupations", "select * from hiscomm.dbo.Occupation_Dict", " where Occupation_code = '", ""}; };
struct Relationships { static constexpr CodeSpec entry{"Relationships", "select * from hiscomm.dbo.Relationship_Dict", " where Relationship_code = '", ""}; };
// Neither the table nor the column follows the pattern of the three entries above.
struct UnitContracts { static constexpr CodeSpec entry{"UnitContracts", "select * from hiscomm.dbo.Unit_In_Contract", " where Unit_code = '", ""}; };
// The one CodeSpec entry with an order, without FindByInputcode, and with its own failure mode and
// argument name.
struct PerformFreq { static constexpr CodeSpec entry{"PerformFreq", "select * from hiscomm.dbo.perform_freq_dict", " where freq_desc = '", " order by serial_no", false, Failure::StatementAndMessage, "FreqDesc"}; };
// clang-format on
}  // namespace lookup

// D supplies a static entry of the shape of TwoFilterSpec; the class itself holds no data.
template <class D>
class TwoFilterLookup : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info()
    {
        using platform::automation::optional;
        // Every D gets its own static description, built at the first call. Both arguments are
        // registered as optional, which is what lets Find receive them without a value.
        static const auto ci = builder<TwoFilterLookup>(D::entry.name)
                                   .method("Find", &TwoFilterLookup::Find,
                                           {optional(D::entry.firstParam), optional(D::entry.secondParam)})
                                   .build();
        return ci;
    }
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // For MrStatus, first 1 and second ab give the clauses " mr_status_code='1'" and " and
    // input_code='ab'"; with second alone the clause is " input_code='ab'". With neither, the
    // whole table is read.
    ObjectPtr Find(const QVariant& first, const QVariant& second)
    {
        const QString column = QString::fromLatin1(D::entry.secondColumn);
        Conditions c(QString::fromLatin1(D::entry.select));
        // The same opening is passed for both positions because this filter is added first and
        // never follows another. The closing apostrophe isn't passed, so it is left to add().
        c.add(first, QString::fromLatin1(D::entry.firstClause), QString::fromLatin1(D::entry.firstClause))
            .add(second, u' ' + column + QStringLiteral("='"), QStringLiteral(" and ") + column + QStringLiteral("='"));
        return find(c.text(QString::fromLatin1(D::entry.order)), Failure::StatementAndMessage);
    }
};

// The variant for a single optional code, where a plain string is enough; FindByInputcode is a
// call of its own and can't be combined with the code.
template <class D>
class CodeLookup : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info()
    {
        using platform::automation::optional;
        // Built in a lambda because the second method is registered only for some entries, which a
        // single chain of calls couldn't express.
        static const auto ci = [] {
            auto b = builder<CodeLookup>(D::entry.name);
            b.method("Find", &CodeLookup::Find, {optional(D::entry.param)});
            if (D::entry.byInputCode)
                b.method("FindByInputcode", &CodeLookup::FindByInputcode, {"inputCode"});
            return b.build();
        }();
        return ci;
    }
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // For Nations, the code 01 gives "select * from hiscomm.dbo.Nation_Dict where Nation_code =
    // '01'"; a code left out gives the bare select and so every row.
    ObjectPtr Find(const QVariant& code)
    {
        // The select ends without a blank, so whatever follows must start with one.
        QString sql = QString::fromLatin1(D::entry.select);
        if (given(code))
            sql += QString::fromLatin1(D::entry.where) + SqlText(optionalText(code)) + u'\'';
        // The order is appended whether or not a code was given, so PerformFreq is sorted by
        // serial_no in both cases.
        return find(sql + QString::fromLatin1(D::entry.order), D::entry.failure);
    }
    // Rows whose input code begins with the text (its wildcards act as wildcards).
    ObjectPtr FindByInputcode(const QString& inputCode)
    {
        // The text ab gives " where input_code like 'ab%'". The entry's order isn't added, so the
        // sequence of the rows is open.
        return find(QString::fromLatin1(D::entry.select) + QStringLiteral(" where input_code like '") +
                        SqlText(inputCode) + QStringLiteral("%'"),
                    Failure::MessageOrUnknown);
    }
};

// The titles, always read whole.
class Title : public ServiceObject {
public:
    // Defined in lookup_dicts.cpp, where the ids are looked up under "title" but the class is
    // announced as Quillet.Title.
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr Find();
};

using MrFeeClass = TwoFilterLookup<lookup::MrFeeClass>;
using MrQuality = TwoFilterLookup<lookup::MrQuality>;
using MrStatus = TwoFilterLookup<lookup::MrStatus>;
using MrType = TwoFilterLookup<lookup::MrType>;
using NursingClasses = TwoFilterLookup<lookup::NursingClasses>;
using OperationScale = TwoFilterLookup<lookup::OperationScale>;
using OrderClass = TwoFilterLookup<lookup::OrderClass>;
using OrderStatus = TwoFilterLookup<lookup::OrderStatus>;
using PatAdmCondition = TwoFilterLookup<lookup::PatAdmCondition>;
using PatientClass = TwoFilterLookup<lookup::PatientClass>;
using PatientSource = TwoFilterLookup<lookup::PatientSource>;
using PatientStatus = TwoFilterLookup<lookup::PatientStatus>;
using PatientStatusChg = TwoFilterLookup<lookup::PatientStatusChg>;
using PerformDefaultSchedule = TwoFilterLookup<lookup::PerformDefaultSchedule>;
using Speciman = TwoFilterLookup<lookup::Speciman>;
using TimeInterval = TwoFilterLookup<lookup::TimeInterval>;
using TreatingResult = TwoFilterLookup<lookup::TreatingResult>;
using UnitType = TwoFilterLookup<lookup::UnitType>;
using WoundGrade = TwoFilterLookup<lookup::WoundGrade>;
using Nations = CodeLookup<lookup::Nations>;
using Occupations = CodeLookup<lookup::Occupations>;
using Relationships = CodeLookup<lookup::Relationships>;
using UnitContracts = CodeLookup<lookup::UnitContracts>;
using PerformFreq = CodeLookup<lookup::PerformFreq>;

}  // namespace quillet
