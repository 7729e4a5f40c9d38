/*
 * Turns a text into the upper-case MD5 digest under which card passwords are compared, refusing
 * characters that would not give one byte each.
 */
#include "workstation/data/jiami.h"

#include "platform/runtime/conversions.h"
#include "platform/text/gbk.h"

#include <QCryptographicHash>

namespace JiaMi {

QString MD5Hex(const QString& text)
{
    using platform::runtime::ConversionError;
    if (text.size() > (qsizetype(1) << 28) - 1)
        throw ConversionError(ConversionError::Overflow);
    QByteArray bytes;
    bytes.reserve(text.size());
    // Encoding one character at a time ties each byte to its character: "A?" passes, while "中"
    // gives two bytes and raises.
    for (const QChar ch : text) {
        const QByteArray one = platform::text::encodeGbk(QStringView(&ch, 1));
        // encodeGbk writes '?' for what it cannot encode; only a real '?' is one.
        if (one.size() != 1 || (one.at(0) == '?' && ch != u'?'))
            throw ConversionError(ConversionError::Overflow);
        bytes.append(one.at(0));
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

}  // namespace JiaMi
