#pragma once
// The seen-visits procedure as a procedure of the embedded road (on ODBC the hospital's own
// runs), registered once by RegisterQueueProcedures:
//
//   outpdoctor.up_QryDoctorJzJl('start','end','dept','doctor',admitted,'patient')
//       one row per medical record of outp_med_rec whose visit (clinic_master by regist_no)
//       has its visit date between start and end, of the department (dept_code) and doctor
//       when given, of the patient name (the visit's name) when given, and with ZYFlag 1
//       when admitted is 1 (0 adds no condition). Columns visited_Date (the visit's date),
//       patient_name, visit_date (the record's onset date fbrq), Diagnosis, Dispose,
//       Regist_NO, patient_id, mr_id, Doctor, zyflag, fzbz, xy; ordered by the visit date
//       and the registration number.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Queue {

struct BoundQuery {
    QString sql;
    QVariantList values;
};
// The engine's statement for the six arguments as texts, in the call's order.
BoundQuery SeenVisitsQuery(const QStringList& args);

void RegisterQueueProcedures();

}  // namespace Queue
