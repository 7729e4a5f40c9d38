/*
 * Turns a text into Base64 and back by way of its GBK bytes. Qt does the encoding; decoding runs
 * in two passes, characters to bytes and then bytes to text, so a double-byte character split over
 * two groups of four is whole again before it is decoded.
 */
#include "workstation/core/clsdes.h"

#include "platform/text/gbk.h"

#include <QByteArray>

namespace {

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Padding '=' also ends here; its 0 is harmless because the decoder skips the bytes it would
    // fill.
    return 0;
}

}  // namespace

QString ClsDES::Base64Encode(const QString& InStr1)
{
    return QString::fromLatin1(platform::text::encodeGbk(InStr1).toBase64());
}

QString ClsDES::Base64Decode(const QString& InStr1)
{
    const QByteArray in = platform::text::encodeGbk(InStr1);
    const qsizetype left = in.size() % 4;
    if (left == 2 || left == 3)
        return QString();
    QByteArray bytes;
    bytes.reserve(in.size() / 4 * 3);
    for (qsizetype i = 0; i + 4 <= in.size(); i += 4) {
        const int v0 = sextet(in[i]), v1 = sextet(in[i + 1]), v2 = sextet(in[i + 2]), v3 = sextet(in[i + 3]);
        // "QUI=" gives 16, 20, 8, 0: the bytes are 64 + 1 = 65 and 64 + 2 = 66, "AB", and the
        // final '=' drops the third.
        bytes.append(char((v0 << 2) | (v1 >> 4)));
        if (in[i + 2] == '=')
            continue;  // "==": one byte
        bytes.append(char(((v1 & 0x0F) << 4) | (v2 >> 2)));
        if (in[i + 3] == '=')
            continue;  // "=": two bytes
        bytes.append(char(((v2 & 0x03) << 6) | v3));
    }
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 128) {
            out += QChar(b);
        } else {
            // The extra step passes the trail byte; a lead byte at the very end goes in alone.
            out += platform::text::decodeGbk(bytes.mid(i, 2));
            ++i;
        }
    }
    return out;
}
