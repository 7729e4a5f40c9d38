#pragma once
// The dictionary caches: small dictionaries kept in process-wide memory so that the windows
// turn codes into names and fill their drop-down lists without a query per row. Each cache is
// filled by one loader; a loader whose source gives no row leaves the cache as it was, and a
// cache that was never filled has no elements at all.
//
// Shapes as the windows read them: the department and diagnosis arrays are indexed 1..n, the
// tables [field 1..k][column 0..n-1]. Text elements hold the database's values untrimmed, a
// Null as the empty text; the Variant tables keep Null.
#include "platform/automation/error.h"

#include <QString>
#include <QVariant>
#include <array>
#include <vector>


namespace fennrow_core {

// Error 9 of the classic runtime, raised by an index outside an array or table.
[[noreturn]] void subscriptOutOfRange();

// An array indexed 1..n; never filled: no elements (every index is out of range).
template <class T>
class OneBasedArray {
public:
    bool isEmpty() const { return items_.empty(); }
    int lbound() const { return 1; }
    int ubound() const { return int(items_.size()); }
    T& operator[](int i)
    {
        if (i < 1 || i > ubound())
            subscriptOutOfRange();
        return items_[std::size_t(i - 1)];
    }
    const T& operator[](int i) const { return const_cast<OneBasedArray&>(*this)[i]; }
    // Re-creates the array with n empty elements (the old content is discarded).
    void redim(int n) { items_.assign(std::size_t(n), T{}); }
    // n elements, those that stay keeping their values: for a filler that writes every member
    // of every element over (their texts' room is used again) and empties what it did not reach.
    void refit(int n) { items_.resize(std::size_t(n)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T> items_;
};

// A table indexed [field 1..Fields][column 0..n-1]; never filled: no elements.
template <class T, int Fields>
class FieldTable {
public:
    bool isEmpty() const { return columns_.empty(); }
    int columns() const { return int(columns_.size()); }
    int ubound2() const { return columns() - 1; }  // the last column
    T& at(int field, int column)
    {
        if (field < 1 || field > Fields || column < 0 || column >= columns())
            subscriptOutOfRange();
        return columns_[std::size_t(column)][std::size_t(field - 1)];
    }
    const T& at(int field, int column) const { return const_cast<FieldTable&>(*this).at(field, column); }
    // Columns 0..last, keeping the values of the columns that stay.
    void preserveColumns(int last) { columns_.resize(std::size_t(last + 1)); }

private:
    std::vector<std::array<T, Fields>> columns_;
};

}  // namespace fennrow_core

namespace glbPublic {

struct DeptEntry {
    QString Code;
    QString Name;
};

// Name first, code second (the opposite of DeptEntry).
struct ClinicalDeptEntry {
    QString Name;
    QString Code;
};

// Every department (Quillet.Depts FindAll), in the service's order.
extern fennrow_core::OneBasedArray<DeptEntry> gDeptList;
// The departments of clinical attribute 0 or 1.
extern fennrow_core::OneBasedArray<ClinicalDeptEntry> gClinicalDepts;
// [1] freq_desc, [2] freq_counter, [3] freq_interval, [4] freq_interval_units.
extern fennrow_core::FieldTable<QVariant, 4> gFrequencies;
// [1] administration_name, [2] administration_code, [3] charge_item_class, [4] charge_item_code.
extern fennrow_core::FieldTable<QVariant, 4> gAdministrations;

// The loaders trap every failure, report it once and keep what they stored before it.
void LoadDeptCache();
void LoadClinicalDepts();
void LoadFreqAndAdministration();

// The clinical departments and the diagnoses left to their first use: ClinicalDepts() and
// Common::CnDiagnoses() run their loader then, once (a loader run since makes it needless).
void LoadOnFirstUse();
// gClinicalDepts, loaded first when it was left to its first use.
const fennrow_core::OneBasedArray<ClinicalDeptEntry>& ClinicalDepts();

// The name of the first department whose code is exactly the text (case and blanks count);
// empty when none, the cache unfilled or on any error. GetDeptCode the other way round.
QString GetDeptName(const QString& deptCode);
QString GetDeptCode(const QString& deptName);

}  // namespace glbPublic

namespace Common {

struct CnDiagnosisEntry {
    QString Name;
    QString InputCode;
    QString Code;
};

extern fennrow_core::OneBasedArray<CnDiagnosisEntry> gCnDiagnoses;
// [1] prescType, [2] id, in ordno order.
extern fennrow_core::FieldTable<QString, 2> gPrescTypes;

void LoadCnDiagnoses();
// gCnDiagnoses, loaded first when it was left to its first use (glbPublic::LoadOnFirstUse).
const fennrow_core::OneBasedArray<CnDiagnosisEntry>& CnDiagnoses();

// The id of the first type of exactly that name, empty when none; GetPrescTypeName the
// other way round. An unfilled table raises error 9 to the caller.
QString GetPrescTypeId(const QString& typeName);
QString GetPrescTypeName(const QString& typeId);

}  // namespace Common
