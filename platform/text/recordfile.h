#pragma once
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::text {

// Reads a text file of records in GBK, one record a line. A line ends with CR LF or with
// LF alone; a last line without an ending counts as a line.
class RecordFileReader {
public:
    RecordFileReader() = default;
    explicit RecordFileReader(const QString& path);

    bool open(const QString& path);
    bool isOpen() const;
    void close();
    QString errorString() const;

    // The next line as bytes (without its ending), for fields cut at byte positions.
    bool readRawLine(QByteArray& line);
    // The next line decoded from GBK.
    bool readLine(QString& line);

private:
    QFile file_;
};

// Writes a record file: every line in GBK followed by CR LF. Everything goes to a temporary
// file in the target folder that takes the target's place only when commit() succeeds, so a
// failure never leaves a partly written file behind.
class RecordFileWriter {
public:
    explicit RecordFileWriter(const QString& path);
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter&) = delete;
    RecordFileWriter& operator=(const RecordFileWriter&) = delete;

    bool open();
    void writeLine(QStringView line);
    void writeRawLine(QByteArrayView line);
    bool commit();  // false when anything failed; the target then stays as it was
    QString errorString() const;

private:
    QSaveFile file_;
    bool failed_ = false;
};

// Whole-file forms of the two classes above.
std::optional<QStringList> readRecordFile(const QString& path);
bool writeRecordFile(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace platform::text
