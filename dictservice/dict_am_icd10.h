/*
 * Declares the automation interface to the diagnosis table, with lookups by code or input code and
 * changes addressed by the pair of codes.
 */
#pragma once
#include "dictservice/frame.h"

namespace quillet {

// The ICD-10 diagnosis dictionary; a row is identified by its two codes.
class DiagnosisICD10 : public ServiceObject {
public:
    static const platform::automation::ClassInfo& info();
    const platform::automation::ClassInfo& classInfo() const override { return info(); }

    void Add(short serialNo, const QString& DiagCode1, const QString& DiagCode2, const QString& DiagName,
             const QString& OrdNo, const QString& inputCode);
    // At least one code has to be given; a call with neither is refused.
    void Delete(const QVariant& DiagCode1, const QVariant& DiagCode2);
    // The Old codes pick the row and the New ones replace them; a New code left out stays
    // unchanged.
    void Update(const QString& OldDiagCode1, const QString& OldDiagCode2, const QVariant& serialNo,
                const QVariant& NewDiagCode1, const QVariant& NewDiagCode2, const QVariant& DiagName,
                const QVariant& OrdNo, const QVariant& inputCode);
    ObjectPtr Find(const QVariant& DiagCode1, const QVariant& DiagCode2);
    ObjectPtr FindByInput(const QString& inputCode);
};

}  // namespace quillet
