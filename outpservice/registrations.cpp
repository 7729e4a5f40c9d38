// ClinicMaster and ClinicDetail: registrations and their fee rows.
#include "outpservice/classes.h"

namespace marvessa {

using platform::automation::optional;
using platform::service::optionalDate;
using platform::service::optionalLong;

// The table is built on the first call and the same reference is returned afterwards. Each name
// list must follow the parameter order of its C++ method, so a parameter added there needs its
// name at the same position here.
const platform::automation::ClassInfo& ClinicMaster::info()
{
    static const auto ci =
        builder<ClinicMaster>("ClinicMaster")
            .method("Add", &ClinicMaster::Add,
                    {"RegistNO", "visitdate", "VisitNo", "CLinicid", "TimeDesc", "DayOfWeek", "PatientId", "name", "sex",
                     "age", "Identity", "chargetype", "insurancetype", "insuranceno", "UnitInContract", "Firstvisit",
                     "visitdept", "doctor", "registstatus", "registdate", "Operator", "returneddate",
                     "returnedoperator", "ACCTNO", "ClinicType", "Sympton", "MRPROVIDEDFLAG"})
            .method("Delete", &ClinicMaster::Delete, {"RegistNO"})
            .method("Find", &ClinicMaster::Find, {"RegistNO"})
            .method("FindRet", &ClinicMaster::FindRet,
                    {optional("RegistNO"), optional("visitdate"), optional("VisitNo"), optional("CLinicid"),
                     optional("visitdept")})
            .dispId(6)
            .method("UpdateStatus", &ClinicMaster::UpdateStatus, {"RegistNO"})
            .method("FindVisitHistory", &ClinicMaster::FindVisitHistory, {"PatId"})
            .method("UpdateStatus2", &ClinicMaster::UpdateStatus2, {"RegistNO"})
            .build();
    return ci;
}

// Values and columns are matched by position alone: 27 values go into v and 27 names stand in the
// statement, so a change to one list needs the same change in the other. registstatus comes from
// the caller; a row added with 1 or 2 is hidden from FindRet from the start.
QVariant ClinicMaster::Add(const QString& RegistNO, const QDateTime& visitdate, short VisitNo, const QString& CLinicid,
                           const QString& TimeDesc, short DayOfWeek, const QString& PatientId, const QString& name,
                           const QString& sex, short age, const QString& Identity, const QString& chargetype,
                           const QString& insurancetype, const QString& insuranceno, const QString& UnitInContract,
                           short Firstvisit, const QString& visitdept, const QString& doctor, short registstatus,
                           const QDateTime& registdate, const QString& Operator, const QDateTime& returneddate,
                           const QString& returnedoperator, const QString& ACCTNO, const QString& ClinicType,
                           const QString& Sympton, short MRPROVIDEDFLAG)
{
    Values v;
    v.text(RegistNO).date(visitdate).number(VisitNo).text(CLinicid).text(TimeDesc).number(DayOfWeek).text(PatientId);
    v.text(name).text(sex).number(age).text(Identity).text(chargetype);
    v.text(insurancetype).text(insuranceno).text(UnitInContract).number(Firstvisit).text(visitdept);
    v.text(doctor).number(registstatus).date(registdate);
    v.text(Operator).date(returneddate).text(returnedoperator).text(ACCTNO);
    v.text(ClinicType).text(Sympton).number(MRPROVIDEDFLAG);
    write(QStringLiteral("Insert into outpadm.dbo.Clinic_Master(") +
              QStringLiteral(" Regist_NO,visit_date, Visit_No, clinic_id, Time_Desc, Day_Of_Week,patient_id, ") +
              QStringLiteral(" name, sex, age, Identity_descript, charge_type, ") +
              QStringLiteral(" insurance_type, insurance_no, Unit_In_Contract, First_visit, visit_dept, ") +
              QStringLiteral(" doctor, regist_status, regist_date, ") +
              QStringLiteral(" Operator, returned_date, returned_operator, ACCT_NO, ") +
              QStringLiteral(" Clinic_Type, Sympton, MR_PROVIDED_FLAG) values(") + v.text() + u')',
          Failure::StatementAndMessage);
    // An empty QVariant, so success carries no value; a failure reaches the caller as an
    // exception.
    return {};
}

// The statement names Clinic_Master alone. Fee rows with the same Regist_NO are deleted through
// ClinicDetail::Delete, one Sub_No at a time.
void ClinicMaster::Delete(const QString& RegistNO)
{
    write(QStringLiteral("delete from outpadm.dbo.Clinic_Master where Regist_NO ='") + t(RegistNO) + u'\'',
          Failure::StatementAndMessage);
}

// Ignores regist_status, so it still returns a registration that FindRet leaves out. An unknown
// number gives an empty result, not an error.
ObjectPtr ClinicMaster::Find(const QString& RegistNO)
{
    return find(QStringLiteral("Select * From outpadm.dbo.Clinic_Master where Regist_NO ='") + t(RegistNO) + u'\'',
                Failure::StatementAndMessage);
}

// Starts from the fixed status filter and adds one equality test per argument given. With just
// VisitNo 1, the clause "and Visit_No =1" follows "not in(1,2)"; with nothing given, the status
// filter stands alone. A row with a null status drops out too, because "not in" is not true for
// null.
ObjectPtr ClinicMaster::FindRet(const QVariant& RegistNO, const QVariant& visitdate, const QVariant& VisitNo,
                                const QVariant& CLinicid, const QVariant& visitdept)
{
    const QString andText = QStringLiteral(" and  Regist_NO='");
    const QString andDate = QStringLiteral(" and  visit_date='");
    const QString andNo = QStringLiteral(" and Visit_No =");
    const QString andClinic = QStringLiteral(" and clinic_id ='");
    const QString andDept = QStringLiteral(" and visit_dept ='");
    // The fixed condition counts as written, so every given one takes its " and " form.
    Conditions c(QStringLiteral("Select * From outpadm.dbo.Clinic_Master where regist_status not in(1,2)   "), {});
    c.addText({}, {});
    c.add(RegistNO, andText, andText);
    // The value is converted while the arguments are built, so a bad one, such as a date in the
    // year 10000, raises its error before find() sends a statement. The match is on the whole
    // timestamp, not on the day.
    if (given(visitdate))
        c.addLiteral(visitdate, andDate, andDate, d(optionalDate(visitdate)), QStringLiteral("'"));
    // Read as a Long although Add takes a short, so 70000 converts here while 1e10 overflows.
    if (given(VisitNo))
        c.addLiteral(VisitNo, andNo, andNo, SqlLong(optionalLong(VisitNo)));
    c.add(CLinicid, andClinic, andClinic).add(visitdept, andDept, andDept);
    return find(c.text(), Failure::StatementAndMessage);
}

// Sets status 1 whatever the status was. FindRet then stops returning the row, and
// FindVisitHistory, which wants 2, does not show it either.
void ClinicMaster::UpdateStatus(const QString& RegistNO)
{
    write(QStringLiteral("update outpadm.dbo.Clinic_Master set regist_status = 1 where Regist_NO ='") + t(RegistNO) +
              u'\'',
          Failure::StatementAndMessage);
}

// Shows a registration once its status is 2, normally after UpdateStatus2. The explicit order puts
// the oldest visit first; without it the server may return the rows in any order.
ObjectPtr ClinicMaster::FindVisitHistory(const QString& PatId)
{
    return find(QStringLiteral("Select * From outpadm.dbo.Clinic_Master where Patient_id ='") + t(PatId) +
                    QStringLiteral("' and regist_status = 2 Order By visit_date"),
                Failure::StatementAndMessage);
}

// Takes the row out of FindRet and into FindVisitHistory. A number without a row changes nothing
// and still succeeds.
void ClinicMaster::UpdateStatus2(const QString& RegistNO)
{
    write(QStringLiteral("update outpadm.dbo.Clinic_Master set regist_status = 2 where Regist_NO ='") + t(RegistNO) +
              u'\'',
          Failure::StatementAndMessage);
}

// ---- ClinicDetail ----------------------------------------------------------------------------

const platform::automation::ClassInfo& ClinicDetail::info()
{
    static const auto ci = builder<ClinicDetail>("ClinicDetail")
                               .method("Add", &ClinicDetail::Add,
                                       {"RegistNO", "visitdate", "VisitNo", "CLinicid", "ChargeItem", "ItemClass",
                                        "ItemCode", "ItemName", "ItemSpec", "price", "Costs", "SubNo"})
                               .method("Delete", &ClinicDetail::Delete, {"RegistNO", "SubNo"})
                               .method("Find", &ClinicDetail::Find, {"RegistNO"})
                               .build();
    return ci;
}

// Twelve values for twelve columns, again matched by position. SubNo comes from the caller, who
// has to number the rows of a registration; sending the same row twice ends in a key violation.
QVariant ClinicDetail::Add(const QString& RegistNO, const QDateTime& visitdate, short VisitNo, const QString& CLinicid,
                           const QString& ChargeItem, const QString& ItemClass, const QString& ItemCode,
                           const QString& ItemName, const QString& ItemSpec, Currency price, Currency Costs, short SubNo)
{
    Values v;
    v.text(RegistNO).date(visitdate).number(VisitNo).text(CLinicid).text(ChargeItem).text(ItemClass).text(ItemCode);
    v.text(ItemName).text(ItemSpec).money(price).money(Costs).number(SubNo);
    write(QStringLiteral("Insert into outpadm.dbo.Clinic_Detail(Regist_NO,Visit_Date,Visit_No,clinic_id,Charge_Item,"
                         "Item_Class,Item_Code,Item_Name,Item_Spec,price,Costs, Sub_No) values(") +
              v.text() + u')',
          Failure::StatementAndMessage);
    return {};
}

// Removes one fee row and leaves the numbers of the others alone: with rows 1 and 2, deleting 1
// leaves a row still numbered 2.
void ClinicDetail::Delete(const QString& RegistNO, short SubNo)
{
    write(QStringLiteral("Delete From outpadm.dbo.Clinic_Detail Where Regist_NO='") + t(RegistNO) +
              QStringLiteral("' and Sub_No = ") + SqlShort(SubNo),
          Failure::StatementAndMessage);
}

// There is no Order By, so a caller that needs the rows by Sub_No has to sort them.
ObjectPtr ClinicDetail::Find(const QString& RegistNO)
{
    return find(QStringLiteral("Select * From outpadm.dbo.Clinic_Detail where Regist_NO ='") + t(RegistNO) + u'\'',
                Failure::StatementAndMessage);
}

}  // namespace marvessa
