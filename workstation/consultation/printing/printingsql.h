#pragma once
// The statements of the consultation's prints, named for what they ask. Each builds its text
// with the literals of platform/data/literals.h (or binds its values) and runs it where the
// print ran it: on the report connection given (through ExecuteCommand), or on a gateway of
// its own (fennrow_core::NewGateway). The texts are the prints' own, byte for byte.
#include "platform/data/recordset.h"

#include <QString>

namespace platform::data {
class Connection;
}

namespace PrintingSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The data reports, on the report connection.
// The hospital's configuration (its name in hospital).
RecordsetPtr hospitalConfig(Connection& conn);
// The prescription's master row once per line, with the line's performing department.
RecordsetPtr prescriptionWithPerformers(Connection& conn, const QString& prescNo);
// The prescription type names of the prescription's lines.
RecordsetPtr prescriptionTypes(Connection& conn, const QString& prescNo);
// The request's distinct items (tym).
RecordsetPtr requestItems(Connection& conn, const QString& prescNo);
// The prescription's lines with their amount in packages (empty for a package size of 0).
RecordsetPtr prescriptionLines(Connection& conn, const QString& prescNo);

// On a gateway of their own.
// The components of a hospital preparation of one Class_Spec, with the preparation's name
// and notes.
RecordsetPtr preparationComposition(const QString& code, const QString& itemSpec);
// A request's items summed by item, performer and frequency.
RecordsetPtr requestItemTotals(const QString& prescNo);
// The visit number and date a prescription was written with.
RecordsetPtr prescriptionIssue(const QString& prescNo);

}  // namespace PrintingSql
