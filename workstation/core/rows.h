#pragma once
// Reading the rows of recordsets: a value as text, a field by name, the recordset a service
// method returned, a quiet close, and each row of a statement on an own connection.
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"

#include <QString>
#include <QVariant>
#include <utility>

namespace fennrow_core {

// A value as text: Null and Empty give the empty text, numbers their CStr.
QString textOf(const QVariant& value);
// The same of a value no one reads after: a text is moved out rather than shared.
inline QString textOf(QVariant&& value)
{
    // A text held in the variant itself (never shared with another variant) is moved out
    // where it lies; the type is read in place, without a call per value.
    const QVariant::Private& d = value.data_ptr();
    if (!d.is_shared && d.type() == QMetaType::fromType<QString>())
        return std::move(*static_cast<QString*>(const_cast<void*>(value.constData())));
    return textOf(std::as_const(value));
}

// The position of a field; a missing one raises the recordset's item-not-found error.
int requireField(const platform::data::Recordset& rs, const QString& name);

// The recordset a service method returned (a closed one for anything else).
platform::data::RecordsetPtr recordsetOf(const QVariant& value);

void closeQuietly(const platform::data::RecordsetPtr& rs);

// Runs sql on a new own connection and hands each row to onRow; a failure is reported.
template <class F>
void eachRow(const QString& sql, F onRow)
{
    platform::data::RecordsetPtr rs;
    try {
        auto conn = RequireConnection();
        rs = conn->execute(sql);
        while (rs->isOpen() && !rs->eof()) {
            onRow(*rs);
            rs->moveNext();
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace fennrow_core
