// ClinicIndex, ChargeClassDict and ClinicPrice: clinics, charge classes and clinic fee items.
#include "outpservice/classes.h"

namespace marvessa {

using platform::automation::optional;
using platform::service::optionalShort;

// Maintains the clinic index, the charge classes and the fee items of clinics, and joins the fee
// items with the price list to give a current price. The info() functions publish the methods, and
// each call becomes SQL text that goes to write for changes or to find for rows. Lookups with
// optional filters collect them in Conditions, while deletes spell out their key so that a missing
// one can be refused or left out on purpose. ClinicPrice::Add differs from the other inserts in
// that it first has to obtain a sub-number. All statements here use the same failure mode,
// StatementAndMessage.
const platform::automation::ClassInfo& ClinicIndex::info()
{
    // The two optional names in Delete only let a client omit the arguments; the method itself
    // still checks for them.
    static const auto ci =
        builder<ClinicIndex>("ClinicIndex")
            .method("Add", &ClinicIndex::Add, {"CLinicid", "ClinicDept", "doctor", "DoctorTitle", "ClinicType"})
            .method("Update", &ClinicIndex::Update, {"CLinicid", "ClinicDept", "doctor", "DoctorTitle", "ClinicType"})
            .method("Find", &ClinicIndex::Find, {optional("CLinicid"), optional("ClinicDept")})
            .method("Delete", &ClinicIndex::Delete, {optional("CLinicid"), optional("ClinicDept")})
            .method("FindClinicId", &ClinicIndex::FindClinicId, {"ClinicType", "ClinicDept"})
            .build();
    return ci;
}

void ClinicIndex::Add(const QString& CLinicid, const QString& ClinicDept, const QString& doctor,
                      const QString& DoctorTitle, const QString& ClinicType)
{
    // The apostrophes are placed by hand: the text before the first value opens one, each "','"
    // closes a value and opens the next, and the last piece closes the final value and the list. A
    // new column needs its separator as well as its place in the column list.
    write(QStringLiteral("Insert into outpadm.dbo.Clinic_index(CLinic_id,clinic_dept,doctor,doctor_title,clinic_type) "
                         "values('") +
              t(CLinicid) + QStringLiteral("','") + t(ClinicDept) + QStringLiteral("','") + t(doctor) +
              QStringLiteral("','") + t(DoctorTitle) + QStringLiteral("','") + t(ClinicType) + QStringLiteral("')"),
          Failure::StatementAndMessage);
}

void ClinicIndex::Update(const QString& CLinicid, const QString& ClinicDept, const QString& doctor,
                         const QString& DoctorTitle, const QString& ClinicType)
{
    // Every column but the key is set from the arguments, without a test for empty text: an empty
    // doctor is written as ''.
    write(QStringLiteral("Update outpadm.dbo.Clinic_index Set Clinic_Dept='") + t(ClinicDept) +
              QStringLiteral("',Doctor='") + t(doctor) + QStringLiteral("',Doctor_Title='") + t(DoctorTitle) +
              QStringLiteral("',Clinic_Type='") + t(ClinicType) + QStringLiteral("' Where CLinic_id='") + t(CLinicid) +
              u'\'',
          Failure::StatementAndMessage);
}

ObjectPtr ClinicIndex::Find(const QVariant& CLinicid, const QVariant& ClinicDept)
{
    // The separate prefix is empty because the opening spelling of each filter already contains
    // "Where". With only ClinicDept given the text continues with " Where  Clinic_Dept ='"; with
    // both it has "Where CLinic_id='" first and then " And  Clinic_Dept ='".
    Conditions c(QStringLiteral("Select * From outpadm.dbo.Clinic_index "), {});
    c.add(CLinicid, QStringLiteral("Where CLinic_id='"), QStringLiteral(" And CLinic_id='"))
        .add(ClinicDept, QStringLiteral(" Where  Clinic_Dept ='"), QStringLiteral(" And  Clinic_Dept ='"));
    return find(c.text(), Failure::StatementAndMessage);
}

void ClinicIndex::Delete(const QVariant& CLinicid, const QVariant& ClinicDept)
{
    // One missing value is enough to refuse. No return follows, so the delete below is held back
    // only because refuse leaves the method; it must not come back to this point.
    if (!given(CLinicid) || !given(ClinicDept))
        refuse(QStringLiteral("输入错误，请输入门诊号别或门诊科室!"));
    // Both conditions are joined by And, so only rows with this clinic id in this department are
    // deleted.
    write(QStringLiteral("Delete From outpadm.dbo.Clinic_index Where ") + QStringLiteral("CLinic_id='") +
              t(platform::service::optionalText(CLinicid)) + u'\'' + QStringLiteral(" And ") +
              QStringLiteral(" Clinic_Dept ='") + t(platform::service::optionalText(ClinicDept)) + u'\'',
          Failure::StatementAndMessage);
}

// Looks in the opposite direction to Find: from type and department to the clinics that have them.
// Both values are compared even when empty, so an empty text does not widen the search.
ObjectPtr ClinicIndex::FindClinicId(const QString& ClinicType, const QString& ClinicDept)
{
    return find(QStringLiteral("Select * From outpadm.dbo.Clinic_index where Clinic_Type = '") + t(ClinicType) +
                    QStringLiteral("' and Clinic_Dept = '") + t(ClinicDept) + u'\'',
                Failure::StatementAndMessage);
}

// ---- ChargeClassDict -------------------------------------------------------------------------

const platform::automation::ClassInfo& ChargeClassDict::info()
{
    // Add takes no ChargeItem, while Update has it in second place. A client that passes arguments
    // by position depends on these orders.
    static const auto ci =
        builder<ChargeClassDict>("ChargeClassDict")
            .method("Add", &ChargeClassDict::Add, {"ClinicType", "chargetype", "ChargeRatio", "IsUse"})
            .method("Delete", &ChargeClassDict::Delete, {"ClinicType", "chargetype"})
            .method("Update", &ChargeClassDict::Update, {"ClinicType", "ChargeItem", "chargetype", "ChargeRatio", "IsUse"})
            .method("Find", &ChargeClassDict::Find, {optional("ClinicType"), optional("ChargeItem"), optional("chargetype")})
            .build();
    return ci;
}

void ChargeClassDict::Add(const QString& ClinicType, const QString& chargetype, short ChargeRatio, short IsUse)
{
    // The ratio and the use flag are bare numbers, so the piece before them closes the last
    // apostrophe and the rest is separated by plain commas.
    write(QStringLiteral("Insert into outpadm.dbo.Charge_Class_Dict(Clinic_Type,Charge_Type,Charge_Ratio,Is_Use) values('") +
              t(ClinicType) + QStringLiteral("','") + t(chargetype) + QStringLiteral("',") + SqlShort(ChargeRatio) +
              u',' + SqlShort(IsUse) + u')',
          Failure::StatementAndMessage);
}

void ChargeClassDict::Delete(const QString& ClinicType, const QString& chargetype)
{
    write(QStringLiteral("delete from outpadm.dbo.Charge_Class_Dict where Clinic_Type ='") + t(ClinicType) +
              QStringLiteral("' and Charge_Type ='") + t(chargetype) + u'\'',
          Failure::StatementAndMessage);
}

void ChargeClassDict::Update(const QString& ClinicType, const QString& ChargeItem, const QString& chargetype,
                             short ChargeRatio, short IsUse)
{
    // The three key columns appear only after Where, so this method cannot move a row to another
    // type, item or charge type.
    write(QStringLiteral("Update outpadm.dbo.Charge_Class_Dict Set Charge_Ratio=") + SqlShort(ChargeRatio) +
              QStringLiteral(",Is_Use=") + SqlShort(IsUse) + QStringLiteral(" Where Clinic_Type='") + t(ClinicType) +
              QStringLiteral("' and Charge_Item='") + t(ChargeItem) + QStringLiteral("' and Charge_Type='") +
              t(chargetype) + u'\'',
          Failure::StatementAndMessage);
}

ObjectPtr ChargeClassDict::Find(const QVariant& ClinicType, const QVariant& ChargeItem, const QVariant& chargetype)
{
    // Works like ClinicIndex::Find, with "Where" inside the opening spelling of each filter. If
    // ClinicType is absent and the other two are given, ChargeItem opens with " Where  Charge_Item
    // ='" and chargetype follows with " And  Charge_Type ='".
    Conditions c(QStringLiteral("Select * From outpadm.dbo.Charge_Class_Dict "), {});
    c.add(ClinicType, QStringLiteral("Where Clinic_Type='"), QStringLiteral(" And Clinic_Type='"))
        .add(ChargeItem, QStringLiteral(" Where  Charge_Item ='"), QStringLiteral(" And  Charge_Item ='"))
        .add(chargetype, QStringLiteral(" Where  Charge_Type ='"), QStringLiteral(" And  Charge_Type ='"));
    return find(c.text(), Failure::StatementAndMessage);
}

// ---- ClinicPrice -----------------------------------------------------------------------------

const platform::automation::ClassInfo& ClinicPrice::info()
{
    // Update and Delete both take ChargeItem and SubNo, but Delete can do without either of them.
    static const auto ci =
        builder<ClinicPrice>("ClinicPrice")
            .method("Add", &ClinicPrice::Add, {"CLinicid", "ChargeItem", "ItemClass", "ItemCode", "ItemName", "ItemSpec"})
            .method("Update", &ClinicPrice::Update,
                    {"CLinicid", "ChargeItem", "SubNo", "ItemClass", "ItemCode", "ItemName", "ItemSpec"})
            .method("Delete", &ClinicPrice::Delete, {"CLinicid", optional("ChargeItem"), optional("SubNo")})
            .method("Find", &ClinicPrice::Find, {optional("CLinicid"), optional("ChargeItem")})
            .method("GetClinicPrice", &ClinicPrice::GetClinicPrice, {"CLinicid", "ChargeItem"})
            .build();
    return ci;
}

// Inserts a fee item under the next sub-number of its clinic. The number counts across all charge
// items of the clinic, which is why Update can find a row by clinic and sub-number alone.
void ClinicPrice::Add(const QString& CLinicid, const QString& ChargeItem, const QString& ItemClass,
                      const QString& ItemCode, const QString& ItemName, const QString& ItemSpec)
{
    const QString clinic = t(CLinicid);  // converted before any statement
    // Sub_No stands in the middle of the column list and is known only once the query has run. The
    // literals are therefore prepared in two parts, head for the columns before it and rest for
    // those after it.
    Values rest;
    rest.text(ItemClass).text(ItemCode).text(ItemName).text(ItemSpec);
    // Ends with a comma, ready for the number. For clinic A1, item B and sub-number 5 the row
    // starts as 'A1','B',5, and the four texts of rest follow.
    const QString head = u'\'' + clinic + QStringLiteral("','") + t(ChargeItem) + QStringLiteral("',");
    // Takes the highest number in use plus one, so gaps are not refilled: with 1, 2 and 4 present
    // the result is 5. A clinic without fee items gives null for Max, and isnull makes that 0, so
    // its first item gets 1.
    writeNumbered(QStringLiteral("Select isnull(Max(Sub_No),0) + 1 As SubNo from outpadm.dbo.Outp_Adm_Charge_Dict "
                                 "WHere CLinic_id='") +
                      clinic + u'\'',
                  QStringLiteral("SubNo"),
                  [&](short subNo) {
                      // Uses head and rest by reference; both live until writeNumbered has
                      // returned, so the lambda must not be kept beyond that call.
                      return QStringLiteral("Insert into outpadm.dbo.Outp_Adm_Charge_Dict(CLinic_id,Charge_Item,Sub_No,"
                                            "Item_Class,Item_Code,Item_Name,Item_Spec) values(") +
                             head + SqlShort(subNo) + u',' + rest.text() + u')';
                  },
                  Failure::StatementAndMessage);
}

void ClinicPrice::Update(const QString& CLinicid, const QString& ChargeItem, short SubNo, const QString& ItemClass,
                         const QString& ItemCode, const QString& ItemName, const QString& ItemSpec)
{
    // Charge_Item is among the assigned columns, so an item can be renamed while its sub-number
    // stays the same.
    write(QStringLiteral("Update outpadm.dbo.Outp_Adm_Charge_Dict Set Item_Class='") + t(ItemClass) +
              QStringLiteral("', Charge_Item='") + t(ChargeItem) + QStringLiteral("', Item_Code='") + t(ItemCode) +
              QStringLiteral("', Item_Name='") + t(ItemName) + QStringLiteral("', Item_Spec='") + t(ItemSpec) +
              QStringLiteral("'  Where CLinic_id='") + t(CLinicid) + QStringLiteral("' And Sub_No=") + SqlShort(SubNo),
          Failure::StatementAndMessage);
}

void ClinicPrice::Delete(const QString& CLinicid, const QVariant& ChargeItem, const QVariant& SubNo)
{
    // The clinic condition is part of the base text, so a delete stays within one clinic however
    // few arguments are given. The optional conditions can then start with " and" without checking
    // whether they come first.
    QString sql = QStringLiteral("Delete From outpadm.dbo.Outp_Adm_Charge_Dict Where CLinic_id='") + t(CLinicid) + u'\'';
    if (given(ChargeItem))
        sql += QStringLiteral(" and Charge_Item='") + t(platform::service::optionalText(ChargeItem)) + u'\'';
    // The sub-number is converted only when present, and it is compared as a bare number.
    if (given(SubNo))
        sql += QStringLiteral(" and Sub_No =") + SqlShort(optionalShort(SubNo));
    write(sql, Failure::StatementAndMessage);
}

ObjectPtr ClinicPrice::Find(const QVariant& CLinicid, const QVariant& ChargeItem)
{
    // Here the prefix " Where " is passed separately, so the opening spellings carry only the
    // condition. Its leading blank is needed because the base text ends right after the table
    // name.
    Conditions c(QStringLiteral("Select * From outpadm.dbo.Outp_Adm_Charge_Dict"), QStringLiteral(" Where "));
    c.add(CLinicid, QStringLiteral("CLinic_id='"), QStringLiteral(" And CLinic_id='"))
        .add(ChargeItem, QStringLiteral("Charge_Item='"), QStringLiteral(" And Charge_Item='"));
    return find(c.text(), Failure::StatementAndMessage);
}

ObjectPtr ClinicPrice::GetClinicPrice(const QString& CLinicid, const QString& ChargeItem)
{
    // An inner join on class, code and specification: a fee item shows up once for each matching
    // price entry and not at all without one. A null in any of the three columns also drops the
    // row, since SQL equality does not match nulls. The class, code and specification returned are
    // those of the price list, not the copies kept with the fee item.
    return find(QStringLiteral("select item.CLinic_id, Item.Charge_Item,Price.Item_Class,Price.item_Code,Price.Item_Spec "
                               ",price.price") +
                    QStringLiteral(" from outpadm.dbo.Outp_Adm_Charge_Dict Item, ") +
                    QStringLiteral(" hiscomm.dbo.Price_List Price") +
                    QStringLiteral(" where item.Item_Class = price.Item_Class and") +
                    QStringLiteral(" item.Item_Code = price.Item_code and") +
                    QStringLiteral(" item.Item_Spec = Price.Item_Spec and") + QStringLiteral(" item.CLinic_id = '") +
                    t(CLinicid) + QStringLiteral("' and item.Charge_Item = '") + t(ChargeItem) + u'\'',
                Failure::StatementAndMessage);
}

}  // namespace marvessa
