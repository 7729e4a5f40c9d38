/*
 * Reads the version numbers stamped into a program file and turns them into text. readVersionStamp
 * opens the file and has ElfReader find the section by name; the reader learns word size and byte
 * order from the first bytes, then fetches each field by its absolute offset. A failed read yields
 * zero or too few bytes and clears a flag that ends the search loop.
 */
#include "platform/files/programfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstring>

namespace platform::files {

namespace {

// The stamp's bytes: the marker, then the four numbers, each low byte first.
constexpr char kMarker[8] = {'F', 'N', 'V', 'E', 'R', 'S', 'N', '\0'};
constexpr qsizetype kStampSize = 8 + 8;
const QByteArray kSectionName = QByteArrayLiteral(".fnversion");

// An ELF file's section table, enough to find one section by name.
class ElfReader {
public:
    explicit ElfReader(QFile& file) : file_(file) {}

    std::optional<QByteArray> section(const QByteArray& wanted)
    {
        const QByteArray ident = readAt(0, 16);
        // The literal is in two pieces because E is a hex digit and would otherwise be taken into
        // the \x7f escape.
        if (ident.size() != 16 || !ident.startsWith("\x7f" "ELF"))
            return std::nullopt;
        // Both flags must be set before the first number() call: one chooses the offsets and
        // widths, the other the byte order.
        m_64 = ident[4] == 2;
        little_ = ident[5] == 1;
        if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2))
            return std::nullopt;
        const quint64 shoff = m_64 ? number(0x28, 8) : number(0x20, 4);
        const quint64 shentsize = number(m_64 ? 0x3A : 0x2E, 2);
        const quint64 shnum = number(m_64 ? 0x3C : 0x30, 2);
        const quint64 shstrndx = number(m_64 ? 0x3E : 0x32, 2);
        // An offset of zero means the file has no section table. Entries smaller than 64 or 40
        // bytes could not hold the header fields read below.
        if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < (m_64 ? 64u : 40u))
            return std::nullopt;
        const auto header = [&](quint64 i) { return shoff + i * shentsize; };
        const auto offsetOf = [&](quint64 h) { return m_64 ? number(h + 0x18, 8) : number(h + 0x10, 4); };
        const auto sizeOf = [&](quint64 h) { return m_64 ? number(h + 0x20, 8) : number(h + 0x14, 4); };
        const quint64 strings = header(shstrndx);
        const quint64 stringsOffset = offsetOf(strings);
        const quint64 stringsSize = sizeOf(strings);
        for (quint64 i = 0; i < shnum && ok_; ++i) {
            const quint64 h = header(i);
            const quint64 nameAt = number(h, 4);
            if (nameAt + wanted.size() + 1 > stringsSize)
                continue;
            // The closing zero is compared too, so a longer name that merely begins with the
            // wanted one does not match.
            if (readAt(stringsOffset + nameAt, wanted.size() + 1) != wanted + '\0')
                continue;
            const quint64 size = sizeOf(h);
            // Bounds the read, so a damaged size field cannot ask for a huge buffer.
            if (size > 4096)
                return std::nullopt;
            return readAt(offsetOf(h), qint64(size));
        }
        return std::nullopt;
    }

private:
    QByteArray readAt(quint64 offset, qint64 length)
    {
        if (!file_.seek(qint64(offset))) {
            ok_ = false;
            return {};
        }
        QByteArray bytes = file_.read(length);
        // Seeking past the end can succeed, so the length of what was read is what shows a
        // truncated file.
        if (bytes.size() != length)
            ok_ = false;
        return bytes;
    }
    quint64 number(quint64 offset, int width)
    {
        const QByteArray b = readAt(offset, width);
        if (b.size() != width)
            return 0;
        quint64 v = 0;
        for (int i = 0; i < width; ++i) {
            // Adds bytes from the lowest up, whichever end the file stores first: CC 01 low byte
            // first and 01 CC high byte first both give 204 + 256 = 460.
            const quint64 byte = quint8(b[little_ ? i : width - 1 - i]);
            v |= byte << (8 * i);
        }
        return v;
    }

    QFile& file_;
    bool m_64 = true;
    bool little_ = true;
    bool ok_ = true;
};

}  // namespace

QString programFileName(const QString& baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

std::optional<VersionNumbers> readVersionStamp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ElfReader reader(file);
    const std::optional<QByteArray> stamp = reader.section(kSectionName);
    if (!stamp || stamp->size() < kStampSize || std::memcmp(stamp->constData(), kMarker, sizeof kMarker) != 0)
        return std::nullopt;
    VersionNumbers v{};
    // The stamp is low byte first even in a file of the other byte order, so number() is not used.
    // For i = 3, bytes 14 and 15 holding CC 01 give 460.
    for (int i = 0; i < 4; ++i)
        v[size_t(i)] = quint16(quint8(stamp->at(8 + 2 * i)) | (quint8(stamp->at(9 + 2 * i)) << 8));
    return v;
}

QString versionText(const std::optional<VersionNumbers>& version)
{
    if (!version)
        return QStringLiteral("-1");
    QStringList parts;
    for (quint16 n : *version)
        parts << QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return parts.join(u'.');
}

QString runningProgramVersionText()
{
    return versionText(readVersionStamp(QCoreApplication::applicationFilePath()));
}

}  // namespace platform::files
