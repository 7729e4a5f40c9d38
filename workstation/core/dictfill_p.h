#pragma once
// Helpers of the core's dictionary caches: filling an array from the rows of a statement.
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "workstation/core/caches.h"
#include "workstation/core/gateway.h"
#include "workstation/core/globals.h"
#include "workstation/core/rows.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace fennrow_core {

// The text of a field of the current row, as textOf(takeValue) gives it, moved into `into`
// (a text decoded into into's own room where it can be).
inline void takeTextInto(platform::data::Recordset& rs, int index, QString& into)
{
    if (!rs.takeText(index, into))
        into = textOf(rs.takeValue(index));
}

// Empties the elements from..ubound (those a failing filler did not reach).
template <class T>
void emptyFrom(OneBasedArray<T>& array, int from)
{
    for (int i = std::max(from, 1); i <= array.ubound(); ++i)
        array[i] = T{};
}

// Runs sql on a new own connection and, when it gives rows, makes the array one element per
// row: for each pair {field, member}, the member of element i gets the text of the field in row
// i. The members named are all of T's (texts); an array filled again writes its new texts into
// the room of the old ones. Failures are reported; the elements set before one
// stay, the others are empty.
template <class T, int N>
void fillFromOwnConnection(const QString& sql, OneBasedArray<T>& array,
                           const std::pair<QString, QString T::*> (&fields)[N])
{
    static_assert(sizeof(T) == N * sizeof(QString), "every member of the element is set from a field");
    platform::data::RecordsetPtr rs;
    int i = 0;  // the element being set, once the array is made
    try {
        auto conn = RequireConnection();
        rs = conn->execute(sql);
        if (rs->isOpen() && !rs->eof()) {
            int index[N];
            bool again[N] = {};  // a field named twice is read, not taken, the first time
            for (int f = 0; f < N; ++f) {
                index[f] = requireField(*rs, fields[f].first);
                for (int g = 0; g < f; ++g)
                    again[g] = again[g] || index[g] == index[f];
            }
            array.refit(qint32(rs->recordCount()));
            for (i = 1; !rs->eof() && i <= array.ubound(); ++i) {
                T& e = array[i];
                for (int f = 0; f < N; ++f) {  // the recordset is dropped after: texts move out
                    if (again[f])
                        e.*fields[f].second = textOf(rs->value(index[f]));
                    else
                        takeTextInto(*rs, index[f], e.*fields[f].second);
                }
                rs->moveNext();
            }
            emptyFrom(array, i);
        }
        closeQuietly(rs);
    } catch (...) {
        if (i > 0)
            emptyFrom(array, i);
        closeQuietly(rs);
        glbPublic::ReportError(glbPublic::CaughtError());
    }
}

}  // namespace fennrow_core
