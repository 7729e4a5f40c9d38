#pragma once
#include <QDateTime>
#include <QString>

namespace glbPublic {

// "病 史 录": the outpatient medical record laid out on the upper half of a B5 sheet in the
// print preview (header line and page number, no footer), shown modally. The treatment
// opinion is printed as one run without line breaks, its first 24 characters beside the
// first diagnosis and the rest on the line below. Any failure is reported through
// ReportError and nothing is shown. The owner window has no effect.
void PrintMedicalRecord(const QString& name, const QString& sex, const QString& age, const QString& recordNo,
                        const QDateTime& visitDate, const QString& complaint, const QString& history,
                        const QString& examination, const QString& diagnosis1, const QString& diagnosis2,
                        const QString& diagnosis3, const QString& treatment, const QString& cnDiagnosis,
                        qint32 owner = 0);

}  // namespace glbPublic
