#pragma once
#include <QString>

// Base64 of a text's code-page-936 (GBK) bytes, as RFC 4648 section 4, without line breaks.
// An encoding, not protection: anyone can decode it.
class ClsDES {
public:
    QString Base64Encode(const QString& InStr1);

    // The inverse of Base64Encode. Read four characters at a time: "==" ends a group of one
    // byte, "=" a group of two; two or three characters left over give ""; one left over is
    // ignored. Characters outside the alphabet count as 0. Bytes of 128 or more lead a
    // double-byte character with the byte after them.
    QString Base64Decode(const QString& InStr1);
};
