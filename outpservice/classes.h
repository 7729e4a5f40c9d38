/*
 * Declares the classes that Automation clients call, all derived from ServiceObject, whose helpers
 * run the statements. The classes have no data members of their own, so everything a method needs
 * comes in with the call, and rows come back as an ObjectPtr. Arguments with plain types must be
 * passed, while QVariant ones can be absent. The argument names registered in a class's info()
 * follow the order of the parameters, so a changed signature needs the same change there.
 */
#pragma once
#include "outpservice/frame.h"

// The ten classes of the service over outpadm. Every method runs its statement through the
// frame (ServiceObject); optional arguments arrive as variants, Missing meaning absent.
namespace marvessa {

// Gives a class its static description and the virtual access to it, so that both return the same
// object. The macro ends under public:, which makes the methods declared after it public as well;
// without it they would be private by the default of class. It is undefined at the end of this
// header.
#define MARVESSA_CLASS(Name)                                                                          \
public:                                                                                               \
    static const platform::automation::ClassInfo& info();                                             \
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

// Registrations (Clinic_Master).
class ClinicMaster : public ServiceObject {
    MARVESSA_CLASS(ClinicMaster)
    QVariant Add(const QString& RegistNO, const QDateTime& visitdate, short VisitNo, const QString& CLinicid,
                 const QString& TimeDesc, short DayOfWeek, const QString& PatientId, const QString& name,
                 const QString& sex, short age, const QString& Identity, const QString& chargetype,
                 const QString& insurancetype, const QString& insuranceno, const QString& UnitInContract,
                 short Firstvisit, const QString& visitdept, const QString& doctor, short registstatus,
                 const QDateTime& registdate, const QString& Operator, const QDateTime& returneddate,
                 const QString& returnedoperator, const QString& ACCTNO, const QString& ClinicType,
                 const QString& Sympton, short MRPROVIDEDFLAG);
    void Delete(const QString& RegistNO);
    ObjectPtr Find(const QString& RegistNO);
    ObjectPtr FindRet(const QVariant& RegistNO, const QVariant& visitdate, const QVariant& VisitNo,
                      const QVariant& CLinicid, const QVariant& visitdept);
    void UpdateStatus(const QString& RegistNO);
    ObjectPtr FindVisitHistory(const QString& PatId);
    void UpdateStatus2(const QString& RegistNO);
};

// Fee rows of a registration (Clinic_Detail).
class ClinicDetail : public ServiceObject {
    MARVESSA_CLASS(ClinicDetail)
    QVariant Add(const QString& RegistNO, const QDateTime& visitdate, short VisitNo, const QString& CLinicid,
                 const QString& ChargeItem, const QString& ItemClass, const QString& ItemCode, const QString& ItemName,
                 const QString& ItemSpec, Currency price, Currency Costs, short SubNo);
    void Delete(const QString& RegistNO, short SubNo);
    ObjectPtr Find(const QString& RegistNO);
};

// The clinic index (Clinic_index).
class ClinicIndex : public ServiceObject {
    MARVESSA_CLASS(ClinicIndex)
    void Add(const QString& CLinicid, const QString& ClinicDept, const QString& doctor, const QString& DoctorTitle,
             const QString& ClinicType);
    // CLinicid selects the row and cannot be changed here; the other four values all replace what
    // is stored, so pass the old value for a column that should stay.
    void Update(const QString& CLinicid, const QString& ClinicDept, const QString& doctor, const QString& DoctorTitle,
                const QString& ClinicType);
    // Either filter may be absent, and with neither no condition is added.
    ObjectPtr Find(const QVariant& CLinicid, const QVariant& ClinicDept);
    // Takes variants like Find, but refuses the call unless both are given.
    void Delete(const QVariant& CLinicid, const QVariant& ClinicDept);
    ObjectPtr FindClinicId(const QString& ClinicType, const QString& ClinicDept);
};

// Charge classes of registration (Charge_Class_Dict).
class ChargeClassDict : public ServiceObject {
    MARVESSA_CLASS(ChargeClassDict)
    void Add(const QString& ClinicType, const QString& chargetype, short ChargeRatio, short IsUse);
    // Takes no charge item, so it removes the rows of this clinic type and charge type whatever
    // their Charge_Item is.
    void Delete(const QString& ClinicType, const QString& chargetype);
    // The three texts together select the row; only the ratio and the use flag are written.
    void Update(const QString& ClinicType, const QString& ChargeItem, const QString& chargetype, short ChargeRatio,
                short IsUse);
    ObjectPtr Find(const QVariant& ClinicType, const QVariant& ChargeItem, const QVariant& chargetype);
};

// Fee items of a clinic (Outp_Adm_Charge_Dict), priced from hiscomm's price list.
class ClinicPrice : public ServiceObject {
    MARVESSA_CLASS(ClinicPrice)
    void Add(const QString& CLinicid, const QString& ChargeItem, const QString& ItemClass, const QString& ItemCode,
             const QString& ItemName, const QString& ItemSpec);
    // The row is found by CLinicid and SubNo. ChargeItem is a new value to store here, not a
    // filter as it is in Delete and Find.
    void Update(const QString& CLinicid, const QString& ChargeItem, short SubNo, const QString& ItemClass,
                const QString& ItemCode, const QString& ItemName, const QString& ItemSpec);
    // Each optional argument narrows the delete; with neither, all fee items of the clinic go.
    void Delete(const QString& CLinicid, const QVariant& ChargeItem, const QVariant& SubNo);
    ObjectPtr Find(const QVariant& CLinicid, const QVariant& ChargeItem);
    // Reads the price from the price list, so an item without a matching entry there gives no row.
    ObjectPtr GetClinicPrice(const QString& CLinicid, const QString& ChargeItem);
};

// Daily registers of the clinics (Clinic_of_regist); always in a transaction.
class ClinicOfRegist : public ServiceObject {
    MARVESSA_CLASS(ClinicOfRegist)
    ObjectPtr Find(const QVariant& ClinicDate, const QVariant& CLinicid, const QVariant& TimeDesc,
                   const QVariant& DayOfWeek);
    // Date, clinic and time must be given although they arrive as variants; only the day of the
    // week can be left out.
    void Delete(const QVariant& ClinicDate, const QVariant& CLinicid, const QVariant& TimeDesc,
                const QVariant& DayOfWeek);
    // Both end dates belong to the range. Without CLinicid the registers of all clinics in the
    // range are deleted.
    void DeleteByDate(const QDateTime& BeginDate, const QDateTime& EndDate, const QVariant& CLinicid);
    // The first four arguments select the register, the variants name the columns to change.
    // CurrentNo stands before RegistNum here but last in Add, and the types do not catch a mix-up.
    void Update(const QDateTime& ClinicDate, const QString& CLinicid, const QString& TimeDesc, short DayOfWeek,
                const QVariant& RegistLimit, const QVariant& AppointLimit, const QVariant& CurrentNo,
                const QVariant& RegistNum, const QVariant& AppointNum, const QVariant& RegistPrice);
    void Add(const QDateTime& ClinicDate, const QString& CLinicid, const QString& TimeDesc, short DayOfWeek,
             short RegistLimit, short AppointLimit, short RegistNum, short AppointNum, short CurrentNo);
};

// The weekly schedule of the clinics (CLINIC_SCHEDULE).
class ClinicSchedule : public ServiceObject {
    MARVESSA_CLASS(ClinicSchedule)
    void Add(const QString& CLinicid, short DayOfWeek, const QString& TimeDesc, short RegistLimits, short AppointLimits);
    // Both limits are overwritten on each call; the clinic, day and time select the row.
    void Update(const QString& CLinicid, short DayOfWeek, const QString& TimeDesc, short RegistLimits,
                short AppointLimits);
    ObjectPtr Find(const QVariant& CLinicid, const QVariant& DayOfWeek, const QVariant& TimeDesc);
    // The clinic is required; leaving out day or time widens the delete to all days or all times
    // of that clinic.
    void Delete(const QVariant& CLinicid, const QVariant& DayOfWeek, const QVariant& TimeDesc);
};

// Clinic types (Clinic_Type_Dict).
class ClinicType : public ServiceObject {
    MARVESSA_CLASS(ClinicType)
    void Add(const QString& ClinicType);
    ObjectPtr Find();
};

// Master records of cashiers' account checks (Outp_Check_Master).
class OutpCheckMaster : public ServiceObject {
    MARVESSA_CLASS(OutpCheckMaster)
    void Add(const QString& Operator, const QDateTime& AcctDate, const QString& ACCTNO, int TotalNums, int TotalInNums,
             Currency TOTALCOSTS, Currency TOTALINCOME, Currency REFUNDCOSTS);
};

// Prepayment fields of the patient accounts (outp_patient_master).
class OutpPatientMaster : public ServiceObject {
    MARVESSA_CLASS(OutpPatientMaster)
    QVariant Add(const QString& PatientId, short DiagnostTime, const QString& HealthRecordId,
                 const QString& ChargeUpSign, Currency PrepayMents, Currency PrepayMentsUse);
    // Answers "OK!" after the write, or "FALSE" when no field to change was given. PatientId only
    // selects the account.
    QVariant Update(const QString& PatientId, const QVariant& PrepayMents, const QVariant& PrepayMentsUse,
                    const QVariant& HealthRecordId, const QVariant& ChargeUpSign);
    // PatientId must be passed but may be empty, which lifts the filter.
    ObjectPtr Find(const QString& PatientId);
};

#undef MARVESSA_CLASS

}  // namespace marvessa
