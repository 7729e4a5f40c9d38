/*
 * Declares the read-only dictionary classes: one template for those with two optional filters, and
 * two plain classes that take no arguments. The aliases give each template instance its class
 * name, and their numbers must match the row order in dict_am_plain.cpp, since the number alone
 * decides which table is read. The template's info() and Find are defined in that source file and
 * instantiated there for 0 to 27, so another number compiles here but doesn't link.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// The read-only dictionaries with one finder of two optional filters (a code and an input
// code); each instance is bound to one row of the table in dict_am_plain.cpp.
template <int N>
class PlainFinder : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // An argument left out drops its filter; how the second one is compared, by equality, prefix
    // or substring, depends on the row.
    ObjectPtr Find(const QVariant& code, const QVariant& inputCode);
};

using Administration = PlainFinder<0>;
using AdmissionCause = PlainFinder<1>;
using Anaesthesia = PlainFinder<2>;
using AnciExamItem = PlainFinder<3>;
using AnciTreatItem = PlainFinder<4>;
using BedApprovedType = PlainFinder<5>;
using BedClass = PlainFinder<6>;
using BedStatus = PlainFinder<7>;
using BedType = PlainFinder<8>;
using BillUnits = PlainFinder<9>;
using BloodType = PlainFinder<10>;
using CheckLabel = PlainFinder<11>;
using ClinicItemClass = PlainFinder<12>;
using ClinicType = PlainFinder<13>;
using DepOiAttr = PlainFinder<14>;
using DeptIsAttr = PlainFinder<15>;
using Deptlinic_attr_dict = PlainFinder<16>;
using DiagCompGroup = PlainFinder<17>;
using DiagCorr = PlainFinder<18>;
using Diagnosis = PlainFinder<19>;
using DiagnosisType = PlainFinder<20>;
using DischargeDisposition = PlainFinder<21>;
using DoctorTitle = PlainFinder<22>;
using HealDict = PlainFinder<23>;
using JobClass = PlainFinder<24>;
using LabOrderVsReport = PlainFinder<25>;
using LabReportItem = PlainFinder<26>;
using LocalIdClass = PlainFinder<27>;

class CommDictName : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    // Takes no filter, so the whole table comes back.
    ObjectPtr FindAll();
};

class HospitalConfige : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    ObjectPtr GetHospatelInformation();
};

}  // namespace quillet
