#include "platform/text/recordfile.h"

#include "platform/text/gbk.h"

namespace platform::text {

RecordFileReader::RecordFileReader(const QString& path) { open(path); }

bool RecordFileReader::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadOnly);
}

bool RecordFileReader::isOpen() const { return m_file.isOpen(); }

void RecordFileReader::close()
{
    if (m_file.isOpen())
        m_file.close();
}

QString RecordFileReader::errorString() const { return m_file.errorString(); }

bool RecordFileReader::readRawLine(QByteArray& line)
{
    if (!m_file.isOpen() || m_file.atEnd())
        return false;
    line = m_file.readLine();
    if (line.isEmpty() && m_file.error() != QFileDevice::NoError)
        return false;
    if (line.endsWith('\n'))
        line.chop(line.endsWith("\r\n") ? 2 : 1);
    return true;
}

bool RecordFileReader::readLine(QString& line)
{
    QByteArray raw;
    if (!readRawLine(raw))
        return false;
    line = decodeGbk(raw);
    return true;
}

RecordFileWriter::RecordFileWriter(const QString& path) : m_file(path) {}

RecordFileWriter::~RecordFileWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool RecordFileWriter::open()
{
    m_failed = !m_file.open(QIODevice::WriteOnly);
    return !m_failed;
}

void RecordFileWriter::writeRawLine(QByteArrayView line)
{
    if (m_failed || !m_file.isOpen()) {
        m_failed = true;
        return;
    }
    if (m_file.write(line.data(), line.size()) != line.size() || m_file.write("\r\n", 2) != 2)
        m_failed = true;
}

void RecordFileWriter::writeLine(QStringView line) { writeRawLine(encodeGbk(line)); }

bool RecordFileWriter::commit()
{
    if (!m_file.isOpen())
        return false;
    if (m_failed) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    return m_file.commit();
}

QString RecordFileWriter::errorString() const { return m_file.errorString(); }

std::optional<QStringList> readRecordFile(const QString& path)
{
    RecordFileReader reader;
    if (!reader.open(path))
        return std::nullopt;
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    return lines;
}

bool writeRecordFile(const QString& path, const QStringList& lines, QString* error)
{
    RecordFileWriter writer(path);
    if (writer.open()) {
        for (const QString& line : lines)
            writer.writeLine(line);
        if (writer.commit())
            return true;
    }
    if (error)
        *error = writer.errorString();
    return false;
}

}  // namespace platform::text
