#pragma once
// The statements of the registration windows, named for what they ask. Each builds its text
// with the literals of platform/data/literals.h and runs it where the window ran it: on the
// connection given, or through the data service's ExecuteSQLText. The texts are the windows'
// own, byte for byte; a condition is a where fragment the window built with those literals.
#include "platform/data/recordset.h"

#include <QString>

namespace platform::data {
class Connection;
}

namespace RegistrationSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// A statement run through the data service (Quillet.SQLExcute ExecuteSQLText).
RecordsetPtr runOnService(const QString& sql);

// The highest contract unit code (UnitCode), through the service.
RecordsetPtr highestUnitCode();
// Adds a contract unit, through the service.
void addUnit(const QString& code, const QString& name, const QString& inputCode, const QString& address,
             const QString& typeCode);

// The card number of a prefix: drawn (the counter moves on) or only looked at; through the
// service. One row, SequenceNo.
RecordsetPtr cardNumber(const QString& prefix, bool draw);

// The patients for which the condition holds.
RecordsetPtr patientsWhere(Connection& conn, const QString& condition);
// The patients of a where clause (" where ..." or empty for all).
RecordsetPtr patientsOf(Connection& conn, const QString& where);
// The patients with their card's position, by person number; condition is " and ..." or empty.
RecordsetPtr patientsWithCards(Connection& conn, const QString& condition);
// The card accounts for which the condition holds.
RecordsetPtr cardAccountsWhere(Connection& conn, const QString& condition);

}  // namespace RegistrationSql
