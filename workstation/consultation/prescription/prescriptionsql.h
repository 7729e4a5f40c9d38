#pragma once
// The statements of the prescription tab, named for what they ask. Each builds its text with
// the literals of platform/data/literals.h (or the quote-doubling helper the tab used) and
// runs it where the tab ran it: on the connection or writer given, or on a gateway of its own
// (fennrow_core::NewGateway). The texts are the tab's own, byte for byte.
#include "platform/data/recordset.h"

#include <QString>
#include <optional>

namespace platform::automation {
class Object;
}
namespace platform::data {
class Connection;
}
namespace outpdata {
class WriterConnection;
}

namespace PrescriptionSql {

using platform::data::Connection;
using platform::data::RecordsetPtr;

// The patient's drug (visit_no not '0') or treatment prescriptions, the latest first; on a
// gateway.
RecordsetPtr patientPrescriptions(const QString& patientId, bool isDrug);
// A prescription's lines in order with the drug's material property (empty without a drug
// master row), on a gateway.
RecordsetPtr prescriptionLinesWithMaterial(const QString& prescNo);
// A treatment prescription's items summed by item, item_spec, repetitions, performer and
// frequency; on a gateway.
RecordsetPtr treatmentItemTotals(const QString& prescNo);
// A prescription's lines in order.
RecordsetPtr prescriptionLines(Connection& conn, const QString& prescNo);
// One line of a prescription by its number (presc_sno).
RecordsetPtr prescriptionLine(Connection& conn, const QString& prescNo, const QString& lineNo);
// A prescription's master row, for its receipt number.
RecordsetPtr prescriptionReceipt(Connection& conn, const QString& prescNo);
// A prescription's master row, for its state (prescFlag); on a gateway.
RecordsetPtr prescriptionState(const QString& prescNo);
// The exam appointment numbers of a prescription's receipt (of a performing department when
// one is given).
RecordsetPtr examNumbers(Connection& conn, const QString& prescNo, const std::optional<QString>& performedBy);
// The items of a sheet template, on a gateway.
RecordsetPtr sheetTemplateItems(platform::automation::Object& gateway, qint64 sheetId);
// The visit ordinals (visit_no) the operator gave the visit's prescriptions, on a gateway.
RecordsetPtr visitOrdinals(const QString& registNo, const QString& userName);
// Cancels the prescription unless it is charged or cancelled already: how many rows changed.
qint32 cancelUncharged(outpdata::WriterConnection& writer, const QString& prescNo);

}  // namespace PrescriptionSql
