#pragma once
// Reading the rows of the statistics and receipt windows: a column that is missing raises
// the recordset's item-not-found error, and a Null where a text, number or date is read
// raises "invalid use of Null", so a bad row ends a loading with the error.

#include "platform/data/recordset.h"
#include "platform/runtime/currency.h"
#include "workstation/core/rows.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace statistics {

using fennrow_core::closeQuietly;
using fennrow_core::recordsetOf;
using fennrow_core::requireField;
using fennrow_core::textOf;

// The current row of a recordset.
class Row {
public:
    explicit Row(const platform::data::Recordset& rs) : rs_(rs) {}

    QVariant value(QStringView field) const;
    QString text(QStringView field) const;
    double number(QStringView field) const;
    platform::runtime::Currency money(QStringView field) const;
    QDateTime date(QStringView field) const;

private:
    const platform::data::Recordset& rs_;
};

}  // namespace statistics
