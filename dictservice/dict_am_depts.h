/*
 * Declares the automation interface to the department dictionary and to the department-ward pairs.
 * Both classes derive from ServiceObject and add no data members; their calls become SQL
 * statements. Depts can read and change its table, while DeptVsWard only reads.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// The department dictionary.
class Depts : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    // Leads from a ServiceObject reference to the description of the actual class, which the
    // static info() alone could not do.
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& deptCode, const QString& deptName, const QString& deptAlias,
             const QString& clinicAttr, const QString& outpOrInp, const QString& internalOrSergery,
             const QString& superCode, short grade, short bedNums, short docNums, short directorNums,
             short subDirectorNums, short chargeCaseNums, short inDoctorNums, short nurseNums,
             const QString& totalFlag, const QString& inputCode);
    // A QVariant that is left out keeps its column as it was, whereas the plain types of Add make
    // the caller supply each value.
    void Update(const QString& deptCode, const QVariant& serialNo, const QVariant& deptName, const QVariant& deptAlias,
                const QVariant& clinicAttr, const QVariant& outpOrInp, const QVariant& internalOrSergery,
                const QVariant& superCode, const QVariant& grade, const QVariant& bedNums, const QVariant& docNums,
                const QVariant& directorNums, const QVariant& subDirectorNums, const QVariant& chargeCaseNums,
                const QVariant& inDoctorNums, const QVariant& nurseNums, const QVariant& totalFlag,
                const QVariant& inputCode);
    // Takes the code of the upper department, not of the one being looked for.
    ObjectPtr FindSubDept(const QString& superCode);
    ObjectPtr FindByCode(const QString& deptCode);
    ObjectPtr FindByInputcode(const QString& inputCode);
    void Delete(const QString& deptCode);
    ObjectPtr FindAll();
    ObjectPtr FindByClinicattr(const QString& clinicAttr);
    // Finds the text at any position in the flag column, unlike FindByClinicattr, which wants the
    // whole value.
    ObjectPtr FindByTotalFlag(const QString& totalFlag);
    ObjectPtr FindDrugDept();
    ObjectPtr FindOutpDept();
    ObjectPtr FindInpDept();
    ObjectPtr FindCommunityDepts();
};

// Department-ward pairs.
class DeptVsWard : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr FindByDeptCode(const QVariant& deptCode);
    ObjectPtr FindByWardCode(const QVariant& WardCode);
};

}  // namespace quillet
