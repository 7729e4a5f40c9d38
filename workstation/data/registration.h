#pragma once
// ClsClinic: registered visits of outpatients (outpadm clinic_master and Clinic_Detail).
//
// InsertClinicMasterIC registers one visit in one transaction: the registration number from
// OutpAdm.dbo.Get_Sequence 'RegistNO', the patient's next visit number (largest visit_no of
// this patient id and name, plus one), the clinic_master row, one Clinic_Detail row per fee
// row and, unless the clinic type is exactly "免费号", the card payment of the fees
// (ClsCardManage, joined to this transaction, refused when the card's usable balance is
// below the total). Any failure leaves nothing written: no registration without a number or
// a server date, no payment without its registration.
//
// GetClincNo finds the doctor's clinic in the login department and keeps it in gClinicId and
// gClinicType: the doctor's own expert clinic ("专家号", the doctor's name exactly) before the
// department's ordinary clinic ("普通号"); a later row of a kind replaces an earlier one.
#include "platform/runtime/currency.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <vector>

// The fee rows the registration form hands to InsertClinicMasterIC: per row fields 0 to 6
// (charge item, item class, item code, item name, item strength, price as a currency
// amount or numeric text, 0), rows indexed from the lower bound (0 unless given).
class RegistrationFeeArray {
public:
    static constexpr int FieldCount = 7;
    enum Field { Charge_Item = 0, Item_Class, Item_Code, Item_Name, Item_Spec, Price, Unused };

    explicit RegistrationFeeArray(int lowerBound = 0) : lower_(lowerBound) {}

    int lowerBound() const { return lower_; }
    int upperBound() const { return lower_ + int(rows_.size()) - 1; }
    // A row's fields (fewer than FieldCount make the registration fail).
    const QVariantList& row(int index) const { return rows_.at(std::size_t(index - lower_)); }
    void appendRow(const QVariantList& fields) { rows_.push_back(fields); }

private:
    int lower_;
    std::vector<QVariantList> rows_;
};
Q_DECLARE_METATYPE(RegistrationFeeArray)

class ClsClinic {
public:
    // The registration number, or empty text (after the error was reported). The unit of the
    // patient rows with card strhcardno becomes strUnit_In_Contract. No fees, no payment.
    QString InsertClinicMaster(const QString& strpatient_id, const QString& strname, const QString& strsex,
                               const QString& strage, const QString& strcharge_type,
                               const QString& strUnit_In_Contract, const QString& strHCard_no,
                               const QString& strhcardno, const QString& strClinicType);
    // Detail holds a RegistrationFeeArray; otherwise the critical "传入了非法的数组!" titled
    // "挂号" and nothing read. The registration number, or empty text.
    QString InsertClinicMasterIC(const QString& strpatient_id, const QString& strname, const QString& strsex,
                                 const QString& strage, const QString& strcharge_type,
                                 const QString& strUnit_In_Contract, const QString& strHCard_no,
                                 const QString& strhcardno, const QString& strClinicType, const QVariant& Detail);
    // The clinic chosen (also in gClinicId, gClinicType), or empty text; after an error both
    // globals keep their values.
    QString GetClincNo();
};
