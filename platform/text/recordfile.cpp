/*
 * Reads and writes GBK text one record at a time. The reader takes lines from a QFile, strips
 * their endings and decodes them; the writer encodes, adds CR LF and collects failures in a flag
 * that decides the result of commit(). A writer needs open() before its first line and commit()
 * after its last, while the whole-file functions at the end run these sequences for a list of
 * lines.
 */
#include "platform/text/recordfile.h"

#include "platform/text/gbk.h"

namespace platform::text {

RecordFileReader::RecordFileReader(const QString& path) { open(path); }

bool RecordFileReader::open(const QString& path)
{
    close();
    file_.setFileName(path);
    return file_.open(QIODevice::ReadOnly);
}

bool RecordFileReader::isOpen() const { return file_.isOpen(); }

void RecordFileReader::close()
{
    if (file_.isOpen())
        file_.close();
}

QString RecordFileReader::errorString() const { return file_.errorString(); }

bool RecordFileReader::readRawLine(QByteArray& line)
{
    if (!file_.isOpen() || file_.atEnd())
        return false;
    line = file_.readLine();
    // A blank line still holds its '\n' here, so an empty result together with an error is a
    // failed read.
    if (line.isEmpty() && file_.error() != QFileDevice::NoError)
        return false;
    // "a\r\n" loses two bytes and "a\n" one; a CR with no LF after it stays in the record.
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

RecordFileWriter::RecordFileWriter(const QString& path) : file_(path) {}

RecordFileWriter::~RecordFileWriter()
{
    if (file_.isOpen())
        file_.cancelWriting();
}

bool RecordFileWriter::open()
{
    failed_ = !file_.open(QIODevice::WriteOnly);
    return !failed_;
}

void RecordFileWriter::writeRawLine(QByteArrayView line)
{
    if (failed_ || !file_.isOpen()) {
        failed_ = true;
        return;
    }
    if (file_.write(line.data(), line.size()) != line.size() || file_.write("\r\n", 2) != 2)
        failed_ = true;
}

void RecordFileWriter::writeLine(QStringView line) { writeRawLine(encodeGbk(line)); }

bool RecordFileWriter::commit()
{
    if (!file_.isOpen())
        return false;
    // cancelWriting() only marks the save as abandoned; the commit() after it closes the file and
    // removes the temporary.
    if (failed_) {
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    return file_.commit();
}

QString RecordFileWriter::errorString() const { return file_.errorString(); }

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
