#pragma once
// The statements of the treatment and request tabs, named for what they ask. Each builds its
// text with the quote-doubling helper and runs it where the tab ran it: on the connection or
// gateway given, or on a gateway of its own (fennrow_core::NewGateway). The texts are the
// tab's own, byte for byte.
#include "platform/data/recordset.h"

#include <QString>

namespace platform::automation {
class Object;
}
namespace platform::data {
class Connection;
}

namespace TreatmentSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The laboratory sheets (sqd_type 'C') of a specimen.
RecordsetPtr labSheets(Connection& conn, const QString& specimen);
// The departments that perform the laboratory sheets of a specimen.
RecordsetPtr labSheetPerformers(Connection& conn, const QString& specimen);
// The request (a prescription row of its own) whose number is given, for its state; on a gateway.
RecordsetPtr requestState(const QString& prescNo);
// The patient's requests whose number starts with the prefix, the latest first; on a gateway.
RecordsetPtr historyRequests(const QString& prefix, const QString& patientId);
// Cancels the request unless it is charged or cancelled already; changed gets how many rows.
void cancelUncharged(Connection& conn, const QString& prescNo, qint64* changed);
// A sheet template's items with their current prices, in item order.
RecordsetPtr pricedSheetItems(Connection& conn, qint32 sheetId);
// A sheet template's items, and its master row.
RecordsetPtr sheetItems(platform::automation::Object& gateway, qint32 sheetId);
RecordsetPtr sheetMaster(platform::automation::Object& gateway, qint32 sheetId);

}  // namespace TreatmentSql
