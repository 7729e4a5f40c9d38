// Error numbers of the data layer. Every failure is raised as platform::automation::Error:
// the number below, the database's (or the layer's) message as description, and as source
// the road that failed ("Fennrow Embedded" or "ODBC").
#pragma once
#include "platform/automation/error.h"

namespace platform::data::code {

// Provider failures.
constexpr qint32 StatementFailed = qint32(0x80040E14);     // a statement or procedure call failed
                                                           // (syntax, unknown table or procedure ...)
constexpr qint32 ConnectionFailed = qint32(0x80004005);    // a data source could not be opened
constexpr qint32 IntegrityViolation = qint32(0x80040E2F);  // a key, unique, not-null or check constraint
constexpr qint32 Timeout = qint32(0x80040E31);             // the database stayed locked past the busy time-out
constexpr qint32 RowNotFound = qint32(0x80040E38);         // Update found no row to write (changed since read)
constexpr qint32 ConversionFailed = qint32(0x80040E21);    // a value does not fit its field
constexpr qint32 Truncated = qint32(0x80040E57);           // text past its column's declared length
                                                           // ("String or binary data would be truncated")

// Recordset misuse.
constexpr qint32 ObjectClosed = qint32(0x800A0E78);        // "Operation is not allowed when the object is closed."
constexpr qint32 NoCurrentRecord = qint32(0x800A0BCD);     // at BOF or EOF
constexpr qint32 ItemNotFound = qint32(0x800A0CC1);        // no field of that name or position
constexpr qint32 NotSupported = qint32(0x800A0CB3);        // the recordset cannot do that (e.g. write back)
constexpr qint32 BadArgument = qint32(0x800A0BB9);         // a filter, sort or argument that cannot be read
constexpr qint32 TransactionState = qint32(0x800A0CAE);    // commit or roll back without a transaction

}  // namespace platform::data::code

namespace platform::data {

[[noreturn]] void raise(qint32 number, const QString& description, const QString& source = {});

}  // namespace platform::data
