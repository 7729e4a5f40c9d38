// Helpers of the Marvessa tests: classes created by ProgID and called late-bound, as a peer does.
#pragma once
#include "platform/automation/classstore.h"
#include "platform/automation/hresult.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/service/frame.h"
#include "platform/testing/datafolder.h"
#include "platform/testing/errors.h"

#include <gtest/gtest.h>

namespace marvessatest {

using namespace platform::automation;
using platform::data::Recordset;
using platform::runtime::Currency;

// Stands for an argument the caller leaves out, which the methods treat differently from Empty or
// Null.
inline const QVariant M = missing();
inline QVariant s(const char* text) { return QString::fromUtf8(text); }
// The value is narrowed to 16 bits, so it must lie between -32768 and 32767; larger numbers go in
// as a plain QVariant.
inline QVariant i16(int v) { return QVariant::fromValue<short>(short(v)); }
// Currency counts ten-thousandths: 12.5 becomes 125000 and -3.25 becomes -32500. The cast cuts off
// anything beyond the fourth decimal.
inline QVariant money(double v) { return QVariant::fromValue(Currency{qint64(v * 10000)}); }
inline const QDateTime kDay(QDate(2002, 5, 7), QTime(8, 30));
inline const QDateTime kMidnight(QDate(2002, 5, 7), QTime(0, 0));

inline ObjectPtr make(const char* cls) { return createObject(QStringLiteral("Marvessa.") + QString::fromLatin1(cls)); }

// Yields null when the object is not a Recordset, so a caller that dereferences the result relies
// on the method returning rows.
inline std::shared_ptr<Recordset> rsOf(const QVariant& v) { return std::dynamic_pointer_cast<Recordset>(toObject(v)); }

// Calls a method by name; returns its result.
inline QVariant call(const char* cls, const char* method, QVariantList args)
{
    // Each call works on a new object, so no object state carries over from one call to the next.
    return make(cls)->call(QString::fromLatin1(method), args);
}

// The rows of a statement on the default data folder, each as "a|b|c".
inline QStringList rowsOf(const QString& sql)
{
    platform::data::Connection conn;
    conn.openFolder(platform::data::defaultDataFolder());
    auto rs = conn.execute(sql);
    QStringList out;
    // A statement without a result set ends here, so an empty list can mean either no result set
    // or no rows.
    if (!rs->isOpen())
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->text(i));
        out << row.join(u'|');
    }
    return out;
}

// Rewinds the caller's recordset and leaves it at its end. Unlike the overload above, it does not
// mark nulls.
inline QStringList rowsOf(const std::shared_ptr<Recordset>& rs, const QStringList& fields)
{
    QStringList out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (const QString& f : fields)
            row << rs->text(f);
        out << row.join(u'|');
    }
    return out;
}

}  // namespace marvessatest
