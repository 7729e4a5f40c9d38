#pragma once
#include "platform/runtime/currency.h"

#include <QDateTime>
#include <QString>

// Value-to-SQL-text converters of the data services, in the forms of platform/data/literals.h.
// Texts and dates are put between apostrophes by the statement fragments, never here; numbers
// stand bare.
namespace platform::service {

// Every apostrophe doubled; a null text gives the empty text; every other character kept.
// A text holding a NUL character is refused (hr::InvalidArg, naming none of the text): the
// statement would end at it.
QString SqlText(const QString& text);

QString SqlShort(short value);  // "%d"
QString SqlLong(int value);     // "%ld"
// "%f" of the Single's shortest exact decimal: 1234.56 gives "1234.560000", not the
// "1234.560059" of the value widened bit for bit.
QString SqlFloat(float value);
QString SqlCurrency(platform::runtime::Currency value);  // "%lf" of the value as a double
// "%d-%02d-%02d %02d:%02d:%02d", whole seconds (rounded to the nearest).
QString SqlDate(const QDateTime& value);

inline QString FormatShort(short v) { return SqlShort(v); }
inline QString FormatFloat(float v) { return SqlFloat(v); }
inline QString FormatDate(const QDateTime& v) { return SqlDate(v); }

}  // namespace platform::service
