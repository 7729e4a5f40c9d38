#pragma once
// The statements of the core's windows (login, passwords, look-ups, box fillers, print
// helpers), named for what they ask. Each builds its text with the literals of
// platform/data/literals.h (or the quote-doubling helper the window used) and runs it where
// the window ran it: on the connection given, or on a gateway of its own. The texts are the
// windows' own, byte for byte.
#include "platform/data/recordset.h"

#include <QString>

namespace platform::data {
class Connection;
}

namespace ShellSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// Box fillers: texts for the core's row loop (eachRow).
QString examClassesText();
QString specimensText();
QString techDeptsText();
// The sheet templates of an exam class shared with everyone (isshare 2) or the login's own
// (isshare 0); typed text, when given, matched in the input code or the name.
QString sheetTemplatesText(const QString& examClass, const QString& search, const QString& loginId);
// The prescription types in their order, on a gateway.
RecordsetPtr prescriptionTypes();

// Staff of a department by name.
// How many rows (n) the department has of the name.
RecordsetPtr staffCount(Connection& conn, const QString& deptCode, const QString& staffName);
// The rows of the name whose audit password is the one given.
RecordsetPtr staffWithPassword(Connection& conn, const QString& deptCode, const QString& staffName,
                               const QString& password);
// Sets the audit password of the name's rows; changed gets how many.
void setStaffPassword(Connection& conn, const QString& deptCode, const QString& staffName,
                      const QString& newPassword, qint64* changed);
// The audit passwords (passwd) of the name's rows.
RecordsetPtr staffPasswords(Connection& conn, const QString& deptCode, const QString& staffName);
// The staff rows of the login, for its number and prescription rights.
RecordsetPtr loginStaff(Connection& conn, const QString& userName, const QString& deptCode);

// The departments whose input code holds the typed text.
RecordsetPtr deptsByInputCode(Connection& conn, const QString& typed);

// The physiotherapy lines (no drug, exam or lab class) of a prescription.
QString physioItemsText(const QString& prescNo);

}  // namespace ShellSql
