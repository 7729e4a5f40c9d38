#pragma once
// Helpers of the dictionary caches, look-ups and fillers of the core.
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "workstation/core/caches.h"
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

// Runs sql on a new own connection and, when it gives rows, re-creates the array with one
// element per row and sets element i from the texts of the fields of row i (the setter may
// move them). Failures are reported under source; the elements set before one stay.
template <class T, int N, class Setter>
void fillFromOwnConnection(const QString& sql, const QString& source, OneBasedArray<T>& array,
                           const QString (&fields)[N], Setter set)
{
    platform::data::RecordsetPtr rs;
    try {
        auto conn = RequireConnection(source);
        rs = conn->execute(sql);
        if (rs->isOpen() && !rs->eof()) {
            int index[N];
            bool again[N] = {};  // a field named twice is read, not taken, the second time
            for (int f = 0; f < N; ++f) {
                index[f] = requireField(*rs, fields[f]);
                for (int g = 0; g < f; ++g)
                    again[g] = again[g] || index[g] == index[f];
            }
            array.redim(qint32(rs->recordCount()));
            QString values[N];
            for (int i = 1; !rs->eof() && i <= array.ubound(); ++i) {
                for (int f = 0; f < N; ++f)  // the recordset is dropped after: values move out
                    values[f] = again[f] ? textOf(rs->value(index[f])) : textOf(rs->takeValue(index[f]));
                set(array[i], values);
                rs->moveNext();
            }
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError(source));
    }
}

// Runs sql on a new own connection and hands each row to onRow; a failure is reported.
template <class F>
void eachRow(const QString& sql, const QString& source, F onRow)
{
    platform::data::RecordsetPtr rs;
    try {
        auto conn = RequireConnection(source);
        rs = conn->execute(sql);
        while (rs->isOpen() && !rs->eof()) {
            onRow(*rs);
            rs->moveNext();
        }
        closeQuietly(rs);
    } catch (...) {
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError(source));
    }
}


}  // namespace fennrow_core
