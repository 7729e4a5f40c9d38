/*
 * Builds the SQL that adds, changes, deletes and looks up rows of diagnosis_dict1. A row is
 * addressed by two codes: Update demands both old ones, while Delete and Find accept either or
 * both. The where clauses are written out in full here, so Conditions is created with an empty
 * lead text. Searches match parts of a value, whereas changes and deletions compare whole codes.
 */
#include "dictservice/dict_am_icd10.h"

#include "dictservice/dict_am_util.h"

namespace quillet {

using dictam::q;
using dictam::refusedDelete;
using dictam::shortArg;
using platform::automation::missing;
using platform::automation::optional;

const platform::automation::ClassInfo& DiagnosisICD10::info()
{
    // The old codes of Update are required and everything after them is optional, including the
    // new codes. The names must stay in the parameter order of the methods.
    static const auto ci =
        builder<DiagnosisICD10>("DiagnosisICD10")
            .method("Add", &DiagnosisICD10::Add,
                    {"serialNo", "DiagCode1", "DiagCode2", "DiagName", "OrdNo", "inputCode"})
            .method("Delete", &DiagnosisICD10::Delete, {optional("DiagCode1"), optional("DiagCode2")})
            .method("Update", &DiagnosisICD10::Update,
                    {"OldDiagCode1", "OldDiagCode2", optional("serialNo"), optional("NewDiagCode1"),
                     optional("NewDiagCode2"), optional("DiagName"), optional("OrdNo"), optional("inputCode")})
            .method("Find", &DiagnosisICD10::Find, {optional("DiagCode1"), optional("DiagCode2")})
            .method("FindByInput", &DiagnosisICD10::FindByInput, {"inputCode"})
            .build();
    return ci;
}

void DiagnosisICD10::Add(short serialNo, const QString& DiagCode1, const QString& DiagCode2, const QString& DiagName,
                         const QString& OrdNo, const QString& inputCode)
{
    // The two lists are matched by position. Only serial_no is a number and stands without quotes.
    write(QStringLiteral("insert into hiscomm.dbo.diagnosis_dict1(") +
              QStringLiteral("serial_no,diag_code1,diag_code2,diag_name,ord_no,input_code) values(") +
              SqlShort(serialNo) + QStringLiteral(",'") + q(DiagCode1) + QStringLiteral("','") + q(DiagCode2) +
              QStringLiteral("','") + q(DiagName) + QStringLiteral("','") + q(OrdNo) + QStringLiteral("','") +
              q(inputCode) + QStringLiteral("')"),
          Failure::Message);
}

// A single code is enough, and it then deletes each row that carries it, whatever the other code
// is.
void DiagnosisICD10::Delete(const QVariant& DiagCode1, const QVariant& DiagCode2)
{
    // Without either code the statement would empty the table.
    if (!given(DiagCode1) && !given(DiagCode2))
        refuse(refusedDelete("diagnosis_dict1", "DiagCode1 or DiagCode2"));
    // The empty second argument keeps Conditions from adding a where, since the clauses below
    // bring their own. With codes A and B the text ends in Where Diag_code1='A' And
    // Diag_code2='B'; with B alone it ends in Where Diag_code2='B'. This point must not be reached
    // with both codes absent, so the method relies on refuse not returning.
    Conditions c(QStringLiteral("delete hiscomm.dbo.diagnosis_dict1 "), QString());
    c.add(DiagCode1, QStringLiteral(" Where Diag_code1='"), QStringLiteral(" Where Diag_code1='"))
        .add(DiagCode2, QStringLiteral(" Where Diag_code2='"), QStringLiteral(" And Diag_code2='"));
    write(c.text(), Failure::Message);
}

void DiagnosisICD10::Update(const QString& OldDiagCode1, const QString& OldDiagCode2, const QVariant& serialNo,
                            const QVariant& NewDiagCode1, const QVariant& NewDiagCode2, const QVariant& DiagName,
                            const QVariant& OrdNo, const QVariant& inputCode)
{
    SetClauses set;
    // The serial number has no comma in either form, which works because it is added first and
    // nothing can precede it. Keep it at the head, or give its second text a comma when moving it.
    set.add(shortArg(serialNo), QStringLiteral("serial_no = "), QStringLiteral("serial_no = "), QString())
        .add(NewDiagCode1, QStringLiteral("Diag_code1 = '"), QStringLiteral(",Diag_code1 = '"))
        .add(NewDiagCode2, QStringLiteral("Diag_code2 = '"), QStringLiteral(",Diag_code2 = '"))
        .add(DiagName, QStringLiteral("Diag_Name = '"), QStringLiteral(",Diag_Name = '"))
        .add(OrdNo, QStringLiteral("ord_no = '"), QStringLiteral(",ord_no = '"))
        .add(inputCode, QStringLiteral("input_code = '"), QStringLiteral(",input_code = '"));
    if (set.empty())
        return;
    // The where clause uses the old codes even when the set clause assigns new ones, so one
    // statement can rename the row and change its other columns.
    write(QStringLiteral("update hiscomm.dbo.diagnosis_dict1 set ") + set.text() +
              QStringLiteral(" where Diag_code1 = '") + q(OldDiagCode1) + QStringLiteral("' and diag_code2 = '") +
              q(OldDiagCode2) + u'\'',
          Failure::StatementAndMessage);
}

ObjectPtr DiagnosisICD10::Find(const QVariant& DiagCode1, const QVariant& DiagCode2)
{
    // An empty code counts as left out here.
    const auto counted = [](const QVariant& v) { return given(v) && !q(v).isEmpty() ? v : missing(); };
    Conditions c(QStringLiteral("select * from hiscomm.dbo.diagnosis_dict1"), QString());
    // Both codes are prefixes: I1 finds I10 and I11. When both are present a row must match both,
    // and when neither counts the whole table is selected.
    c.add(counted(DiagCode1), QStringLiteral(" Where Diag_Code1 like '"), QStringLiteral(" Where Diag_Code1 like '"),
          QStringLiteral("%'"))
        .add(counted(DiagCode2), QStringLiteral(" Where Diag_Code2 like '"), QStringLiteral(" And Diag_Code2 like '"),
             QStringLiteral("%'"));
    return find(c.text(), Failure::Message);
}

// The percent sign before the value lets the text stand anywhere in Input_Code, so b finds abc.
// Find, by contrast, matches from the start of a code.
ObjectPtr DiagnosisICD10::FindByInput(const QString& inputCode)
{
    return find(QStringLiteral("select * from hiscomm.dbo.Diagnosis_dict1") + QStringLiteral(" Where Input_Code LIKE '%") +
                    q(inputCode) + QStringLiteral("%'"),
                Failure::Message);
}

}  // namespace quillet
