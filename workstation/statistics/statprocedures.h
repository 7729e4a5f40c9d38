#pragma once
// The two statistics procedures as procedures of the embedded road (on ODBC the hospital's
// own run), registered once by RegisterStatisticsProcedures:
//
//   outpdoctor.up_OutpDeDoOrderTotalnew 'start','end','dept'[,'doctor']
//       the charge lines of receipts whose state_flag is not 1, with visit_date in the
//       period, of the ordering department and doctor when given: per department name,
//       ordering doctor and reckoning class the sums of costs × repetition (Costs) and
//       charges × repetition (Charges); columns deptname, doctor, Class, Costs, Charges;
//       ordered by department code, doctor and class. The same sums as the fee detail's
//       query, so a doctor's detail adds up to the doctor's row.
//   outpdoctor.up_QueryCharge('start','end','dept','doctor','name','pinyin','rcpt_no')
//       the period's receipts with a charge line of the department (and doctor), the
//       receipt's name, pinyin and number when given: Rcpt_No, Name, Inentity, charge_type,
//       visit_date, Total_Costs, total_charges, order_doctor (of the receipt's first such
//       line), State_flag (as text), ordered by visit_date and Rcpt_No.
//
// An empty argument adds no condition.
//
// And one statement form (see platform/data/procedures.h): the income statement of every
// department (the income window's text without a scope condition), read by ranges as below.
//
// Reading by department ranges: a statement whose groups lead with the department (the
// totals of every department, no department or doctor given) reads a period of many rows in
// ranges of departments side by side, each on a connection of its own with the range's
// condition added: no row of a group leaves its range (the bounds compare as
// the groups do), and a range is read only where its plan reads a group's rows in the order
// the whole statement's does (the same index, the groups not sorted), so that every group has
// the same sums and shows the same values; the ranges' rows follow one another in the
// statement's order, all read as of one moment (the ranges' connections take their reads of the
// files before any range is read). Otherwise, and for a short period, a single department or
// a writer waiting to commit at that moment, the statement runs alone.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace statistics {

// The engine's statement of each procedure for its arguments (texts in the call's order):
// the plain form, which defines the result, and the form the procedure runs, which gives the
// same rows in the same order with the receipts' tests as hash probes (a year's totals test a
// million lines).
struct BoundQuery {
    QString sql;
    QVariantList values;
};
BoundQuery DeptDoctorTotalsQuery(const QStringList& args);
BoundQuery DeptDoctorTotalsRunQuery(const QStringList& args);
BoundQuery QueryChargeQuery(const QStringList& args);
BoundQuery QueryChargeRunQuery(const QStringList& args);

void RegisterStatisticsProcedures();

}  // namespace statistics
