/*
 * Turns calls on the department dictionary and the department-ward table into SQL text for the
 * hiscomm database. Each info() publishes the callable methods with their argument names; a method
 * then puts its arguments into a single statement and hands it to find for a query or to write for
 * a change. No method here uses a result left by another, so they can be called in any order. Text
 * values go through q and stand between quotes that the statement itself supplies, while numbers
 * go in bare. Optional arguments arrive as QVariant and add a clause only when they are given.
 */
#include "dictservice/dict_am_depts.h"

#include "dictservice/dict_am_util.h"

namespace quillet {

using dictam::q;
using dictam::shortArg;
using platform::automation::optional;

namespace {
// Shared start of the filtered finders. It ends without a space, so each clause appended to it has
// to begin with one.
const QString kDeptSelect = QStringLiteral("select * from hiscomm.dbo.dept_dict");
}

// ---- Depts -------------------------------------------------------------------------------------

const platform::automation::ClassInfo& Depts::info()
{
    // Built on the first call and kept afterwards, so later callers get a reference to the same
    // object. The names stand in the order of the C++ parameters, which is why Add starts with
    // serialNo but Update with deptCode. In Update deptCode alone is required; the other seventeen
    // are wrapped in optional and may be left out.
    static const auto ci =
        builder<Depts>("Depts")
            .method("Add", &Depts::Add,
                    {"serialNo", "deptCode", "deptName", "deptAlias", "clinicAttr", "outpOrInp", "internalOrSergery",
                     "superCode", "grade", "bedNums", "docNums", "directorNums", "subDirectorNums", "chargeCaseNums",
                     "inDoctorNums", "nurseNums", "totalFlag", "inputCode"})
            .method("Update", &Depts::Update,
                    {"deptCode", optional("serialNo"), optional("deptName"), optional("deptAlias"),
                     optional("clinicAttr"), optional("outpOrInp"), optional("internalOrSergery"),
                     optional("superCode"), optional("grade"), optional("bedNums"), optional("docNums"),
                     optional("directorNums"), optional("subDirectorNums"), optional("chargeCaseNums"),
                     optional("inDoctorNums"), optional("nurseNums"), optional("totalFlag"), optional("inputCode")})
            .method("FindSubDept", &Depts::FindSubDept, {"superCode"})
            .method("FindByCode", &Depts::FindByCode, {"deptCode"})
            .method("FindByInputcode", &Depts::FindByInputcode, {"inputCode"})
            .method("Delete", &Depts::Delete, {"deptCode"})
            .method("FindAll", &Depts::FindAll)
            .method("FindByClinicattr", &Depts::FindByClinicattr, {"clinicAttr"})
            .method("FindByTotalFlag", &Depts::FindByTotalFlag, {"totalFlag"})
            .method("FindDrugDept", &Depts::FindDrugDept)
            .method("FindOutpDept", &Depts::FindOutpDept)
            .method("FindInpDept", &Depts::FindInpDept)
            .method("FindCommunityDepts", &Depts::FindCommunityDepts)
            .build();
    return ci;
}

// Every one of the eighteen columns is written from an argument, so a caller cannot leave one to a
// default of the database.
void Depts::Add(short serialNo, const QString& deptCode, const QString& deptName, const QString& deptAlias,
                const QString& clinicAttr, const QString& outpOrInp, const QString& internalOrSergery,
                const QString& superCode, short grade, short bedNums, short docNums, short directorNums,
                short subDirectorNums, short chargeCaseNums, short inDoctorNums, short nurseNums,
                const QString& totalFlag, const QString& inputCode)
{
    const QString c = QStringLiteral(",");
    // Columns and values are matched by position alone, so a column added or moved in the first
    // list needs the same change in the second. The separators change where text and numbers meet:
    // superCode 01, grade 2 and bedNums 30 come out as '01',2,30.
    write(QStringLiteral("insert into hiscomm.dbo.dept_dict(") + QStringLiteral("serial_no,dept_code,dept_name,dept_alias,") +
              QStringLiteral("clinic_attr,outp_or_inp,internal_or_sergery,") +
              QStringLiteral("super_code,grade,bed_nums,doc_nums,") +
              QStringLiteral("director_nums,sub_director_nums,charge_case_nums,") +
              QStringLiteral("in_doctor_nums,nurse_nums,total_flag,input_code) values(") + SqlShort(serialNo) +
              QStringLiteral(",'") + q(deptCode) + QStringLiteral("','") + q(deptName) + QStringLiteral("','") +
              q(deptAlias) + QStringLiteral("','") + q(clinicAttr) + QStringLiteral("','") + q(outpOrInp) +
              QStringLiteral("','") + q(internalOrSergery) + QStringLiteral("','") + q(superCode) +
              QStringLiteral("',") + SqlShort(grade) + c + SqlShort(bedNums) + c + SqlShort(docNums) + c +
              SqlShort(directorNums) + c + SqlShort(subDirectorNums) + c + SqlShort(chargeCaseNums) + c +
              SqlShort(inDoctorNums) + c + SqlShort(nurseNums) + QStringLiteral(",'") + q(totalFlag) +
              QStringLiteral("','") + q(inputCode) + QStringLiteral("')"),
          Failure::Message);
}

// Changes only the columns whose arguments were given. The code is the search key and has no set
// clause, so a department cannot be given a new code through this method.
void Depts::Update(const QString& deptCode, const QVariant& serialNo, const QVariant& deptName,
                   const QVariant& deptAlias, const QVariant& clinicAttr, const QVariant& outpOrInp,
                   const QVariant& internalOrSergery, const QVariant& superCode, const QVariant& grade,
                   const QVariant& bedNums, const QVariant& docNums, const QVariant& directorNums,
                   const QVariant& subDirectorNums, const QVariant& chargeCaseNums, const QVariant& inDoctorNums,
                   const QVariant& nurseNums, const QVariant& totalFlag, const QVariant& inputCode)
{
    // Closing text for the numeric columns. A text column leaves this argument out and gets the
    // quote that matches the one opening its clause; a number has no opening quote, so nothing may
    // follow it.
    const QString none;
    SetClauses set;
    // The first text of a pair is used while no column has been added yet, the second after that,
    // so commas appear only between assignments. With serialNo 5 and deptName X the result is
    // serial_no = 5,dept_name = 'X'; with deptName alone it is dept_name = 'X'. A new column needs
    // both forms.
    set.add(shortArg(serialNo), QStringLiteral("serial_no = "), QStringLiteral(",serial_no = "), none)
        .add(deptName, QStringLiteral("dept_name = '"), QStringLiteral(",dept_name = '"))
        .add(deptAlias, QStringLiteral("dept_Alias = '"), QStringLiteral(",dept_Alias = '"))
        .add(clinicAttr, QStringLiteral("clinic_attr = '"), QStringLiteral(",clinic_attr = '"))
        .add(outpOrInp, QStringLiteral("outp_or_inp = '"), QStringLiteral(",outp_or_inp = '"))
        .add(internalOrSergery, QStringLiteral("internal_or_sergery = '"), QStringLiteral(",internal_or_sergery = '"))
        .add(superCode, QStringLiteral("super_code = '"), QStringLiteral(",super_code = '"))
        .add(shortArg(grade), QStringLiteral("grade = "), QStringLiteral(",grade = "), none)
        .add(shortArg(bedNums), QStringLiteral("bed_nums = "), QStringLiteral(",bed_nums = "), none)
        .add(shortArg(docNums), QStringLiteral("doc_nums = "), QStringLiteral(",doc_nums = "), none)
        .add(shortArg(directorNums), QStringLiteral("director_nums = "), QStringLiteral(",director_nums = "), none)
        .add(shortArg(subDirectorNums), QStringLiteral("sub_director_nums = "),
             QStringLiteral(",sub_director_nums = "), none)
        .add(shortArg(chargeCaseNums), QStringLiteral("charge_case_nums = "), QStringLiteral(",charge_case_nums = "),
             none)
        .add(shortArg(inDoctorNums), QStringLiteral("In_doctor_Nums = "), QStringLiteral(",In_doctor_Nums = "), none)
        .add(shortArg(nurseNums), QStringLiteral("nurse_nums = "), QStringLiteral(",nurse_nums = "), none)
        .add(totalFlag, QStringLiteral("total_flag = '"), QStringLiteral(",total_flag = '"))
        .add(inputCode, QStringLiteral("input_code = '"), QStringLiteral(",input_code = '"));
    // With no column given, nothing would stand between set and where, which is not valid SQL.
    // Such a call ends here without writing.
    if (set.empty())
        return;
    write(QStringLiteral("update hiscomm.dbo.dept_dict set ") + set.text() + QStringLiteral(" where dept_code = '") +
              q(deptCode) + u'\'',
          Failure::StatementAndMessage);
}

// Compares super_code for equality, so only departments directly below the given one are found. A
// caller that needs deeper levels has to repeat the call with each dept_code it gets back.
ObjectPtr Depts::FindSubDept(const QString& superCode)
{
    return find(kDeptSelect + QStringLiteral(" where super_code ='") + q(superCode) + u'\'', Failure::Message);
}

ObjectPtr Depts::FindByCode(const QString& deptCode)
{
    return find(kDeptSelect + QStringLiteral(" where dept_code ='") + q(deptCode) + u'\'', Failure::Message);
}

// The percent sign follows the value only, which makes this a prefix match: ne finds net and neu
// but not one.
ObjectPtr Depts::FindByInputcode(const QString& inputCode)
{
    return find(kDeptSelect + QStringLiteral(" where input_code like '") + q(inputCode) +
                    QStringLiteral("%' order by dept_name"),
                Failure::Message);
}

// Removes the dictionary row only. The statement does not touch departments that name this code in
// super_code, nor its pairs in dept_vs_ward.
void Depts::Delete(const QString& deptCode)
{
    write(QStringLiteral("delete hiscomm.dbo.dept_dict where dept_code = '") + q(deptCode) + u'\'', Failure::Message);
}

// Sorting is by grade alone, so departments of equal grade come in no guaranteed order.
ObjectPtr Depts::FindAll()
{
    return find(QStringLiteral("select * from hiscomm.dbo.dept_dict order by grade "), Failure::Message);
}

ObjectPtr Depts::FindByClinicattr(const QString& clinicAttr)
{
    return find(kDeptSelect + QStringLiteral(" where clinic_attr = '") + q(clinicAttr) +
                    QStringLiteral("' order by Serial_no"),
                Failure::Message);
}

// Percent signs on both sides find the flag anywhere inside total_flag: 1 matches a column holding
// 1 and also one holding 213.
ObjectPtr Depts::FindByTotalFlag(const QString& totalFlag)
{
    return find(kDeptSelect + QStringLiteral(" where total_flag like '%") + q(totalFlag) +
                    QStringLiteral("%' order by serial_no"),
                Failure::Message);
}

// The accepted clinic_attr values are fixed in the statement and compared as text. Another kind of
// drug department would have to be added to this list to be found.
ObjectPtr Depts::FindDrugDept()
{
    return find(kDeptSelect + QStringLiteral(" where clinic_attr in ('4','5','6')"), Failure::Message);
}

// The value 2 stands in this list and in that of FindInpDept, so a department marked 2 is returned
// by both, one marked 0 only here and one marked 1 only there.
ObjectPtr Depts::FindOutpDept()
{
    return find(kDeptSelect + QStringLiteral(" where outp_or_inp in ('0','2')"), Failure::Message);
}

ObjectPtr Depts::FindInpDept()
{
    return find(kDeptSelect + QStringLiteral(" where outp_or_inp in ('1','2')"), Failure::Message);
}

// Tests the same column as FindDrugDept but for 8, so no department is in both results.
ObjectPtr Depts::FindCommunityDepts()
{
    return find(kDeptSelect + QStringLiteral(" where clinic_attr in ('8')"), Failure::Message);
}

// ---- DeptVsWard --------------------------------------------------------------------------------

const platform::automation::ClassInfo& DeptVsWard::info()
{
    // Both codes are optional, so a call without one is accepted and selects the whole table.
    static const auto ci = builder<DeptVsWard>("DeptVsWard")
                               .method("FindByDeptCode", &DeptVsWard::FindByDeptCode, {optional("deptCode")})
                               .method("FindByWardCode", &DeptVsWard::FindByWardCode, {optional("WardCode")})
                               .build();
    return ci;
}

// The clause has no where of its own, so Conditions built from the select alone has to supply it.
// Both texts are equal because there is just one condition, which can never follow another.
ObjectPtr DeptVsWard::FindByDeptCode(const QVariant& deptCode)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.dept_vs_ward "));
    c.add(deptCode, QStringLiteral(" Dept_Code='"), QStringLiteral(" Dept_Code='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// The counterpart of FindByDeptCode on ward_code. Neither takes both codes, so a caller checking
// for one exact pair has to look through the rows it gets.
ObjectPtr DeptVsWard::FindByWardCode(const QVariant& WardCode)
{
    Conditions c(QStringLiteral("select * from Hiscomm.dbo.dept_vs_ward "));
    c.add(WardCode, QStringLiteral(" ward_code='"), QStringLiteral(" ward_code='"));
    return find(c.text(), Failure::StatementAndMessage);
}

}  // namespace quillet
