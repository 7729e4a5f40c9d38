#pragma once
#include "platform/service/frame.h"

// Marvessa on the shared service frame: its class table and connection settings (application
// "Marvessa", section "Connection": DataSource, UserName, Password; the command time-out is the
// data layer's 30 s) and a writer of positional value lists.
namespace marvessa {

using platform::automation::ObjectPtr;
using platform::runtime::Currency;
using platform::service::Conditions;
using platform::service::Failure;
using platform::service::given;
using platform::service::ServiceObject;
using platform::service::SetClauses;
using platform::service::SqlCurrency;
using platform::service::SqlLong;
using platform::service::SqlShort;
using platform::service::SqlText;

const platform::service::ClassTable& classTable();
const platform::automation::LibraryInfo& library();

template <class C>
platform::automation::ClassBuilder<C> builder(const char* name)
{
    return classTable().builder<C>(name);
}

// The values of an insert, comma-separated without blanks: texts and dates quoted, numbers bare.
class Values {
public:
    Values& text(const QString& v) { return raw(u'\'' + SqlText(v) + u'\''); }
    Values& date(const QDateTime& v) { return raw(u'\'' + platform::service::checkedDate(v) + u'\''); }
    Values& number(short v) { return raw(SqlShort(v)); }
    Values& number(int v) { return raw(SqlLong(v)); }
    Values& money(Currency v) { return raw(SqlCurrency(v)); }
    QString text() const { return parts_.join(u','); }

private:
    Values& raw(const QString& literal)
    {
        parts_.append(literal);
        return *this;
    }
    QStringList parts_;
};

// A text literal between apostrophes' contents and a date literal's contents.
inline QString t(const QString& v) { return SqlText(v); }
inline QString d(const QDateTime& v) { return platform::service::checkedDate(v); }

}  // namespace marvessa
