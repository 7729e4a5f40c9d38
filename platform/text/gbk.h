#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::text {

// Code page 936 (GBK). Characters without a mapping encode as '?'; bytes that do not
// form a character decode as U+FFFD. The tables are built once per process; every call
// after that is a table look-up and safe from any thread.
QByteArray encodeGbk(QStringView text);
QString decodeGbk(QByteArrayView bytes);

// Number of bytes encodeGbk(text) gives.
qsizetype gbkByteLength(QStringView text);

// The longest leading part of text whose GBK form fits in maxBytes bytes; a double-byte
// character that would not fit whole is left out.
QString gbkLeftBytes(QStringView text, qsizetype maxBytes);

// text cut as gbkLeftBytes and padded with blanks on the right to exactly width bytes.
QString gbkPadRight(QStringView text, qsizetype width);

// text cut as gbkLeftBytes and padded with blanks on the left to exactly width bytes.
QString gbkPadLeft(QStringView text, qsizetype width);

}  // namespace platform::text
