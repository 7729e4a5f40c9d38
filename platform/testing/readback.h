#pragma once
// Reading a test's data folder back: the rows of a statement (T-SQL through the embedded road,
// on the default data folder) as texts, "<null>" for Null.
#include "platform/data/connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::testing {

inline std::vector<QStringList> rows(const QString& sql)
{
    platform::data::Connection c;
    c.openFolder(platform::data::defaultDataFolder());
    auto rs = c.execute(sql);
    std::vector<QStringList> out;
    if (!rs->isOpen())
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->text(i));
        out.push_back(row);
    }
    return out;
}

// The first value of the first row, "<none>" without rows.
inline QString one(const QString& sql)
{
    const auto r = rows(sql);
    return r.empty() || r.front().isEmpty() ? QStringLiteral("<none>") : r.front().front();
}

inline int count(const QString& table, const QString& where = {})
{
    return one(QStringLiteral("select count(*) from ") + table +
               (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toInt();
}

}  // namespace platform::testing
