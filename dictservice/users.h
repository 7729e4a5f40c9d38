/*
 * Declares two automation objects, one keyed by loginId and the other by deptCode with empNo, each
 * with calls to add, update, delete and look up records. classInfo() forwards to the static
 * info(), so a caller holding just a ServiceObject reaches the description of the actual class. In
 * both Update methods the key arguments are QString and the rest are QVariant, a type that can
 * also hold no value.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

class Users : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(const QString& loginId, const QString& userName, const QString& passWord, const QString& userDept,
             const QString& cashNo, const QDateTime& createDate);
    void Update(const QString& loginId, const QVariant& deptCode, const QVariant& userName, const QVariant& passWord,
                const QVariant& cashNo);
    ObjectPtr FindByDept(const QVariant& deptCode);
    ObjectPtr FindByLoginId(const QString& loginId);
    void Delete(const QString& loginId);
    ObjectPtr Login(const QString& loginId, const QString& passWord, const QVariant& appTitle);
    // Unlike Add, Update and Delete, this change hands back a QVariant, so the caller has a result
    // to look at.
    QVariant ChangePassword(const QString& loginId, const QString& oldPassword, const QString& newPassword);
    ObjectPtr FindByCasherNO(const QString& CasherNo);
    ObjectPtr FindAllCasher();
};

class Staffs : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(const QString& deptCode, const QString& empNo, const QString& name, const QString& inputCode,
             const QString& job, const QString& title, const QString& loginId);
    void Update(const QString& deptCode, const QString& empNo, const QVariant& name, const QVariant& inputCode,
                const QVariant& job, const QVariant& title, const QVariant& loginId);
    ObjectPtr FindByInputcode(const QString& inputCode, const QVariant& deptCode);
    ObjectPtr FindByCode(const QString& deptCode, const QVariant& empNo);
    // empNo is a QVariant here and in FindByCode but a QString in Add and Update, so these two
    // calls can carry a department without an employee number.
    void Delete(const QString& deptCode, const QVariant& empNo);
    ObjectPtr FindOutpDoctorByInputcode(const QString& inputCode);
    ObjectPtr FindDoctor(const QVariant& strDeptCode, const QVariant& strInputCode);
    ObjectPtr FindNurse(const QVariant& strDeptCode, const QVariant& strInputCode);
};

}  // namespace quillet
