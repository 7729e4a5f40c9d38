#pragma once
// The MD5 digest (RFC 1321) of a text, as the card passwords are stored: the text's bytes in
// code page 936, one byte per character, and the digest as 32 upper-case hexadecimal digits.
// The unsalted form is what every reader of the stored digests compares; keep it.
#include <QString>

namespace JiaMi {

// A character that does not give exactly one byte (a Chinese character, one GBK cannot
// encode) and a text of 2^28 characters or more raise the runtime's overflow error
// (platform::runtime::ConversionError::Overflow). The text is never logged.
QString MD5Hex(const QString& text);

}  // namespace JiaMi
