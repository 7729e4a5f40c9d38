/*
 * Reads an .xlsx file back without the library that wrote it: as a zip archive of XML parts.
 * readFirstSheet copies the four parts it needs into memory and closes the archive before parsing.
 * The shared strings and the styles are read ahead of the sheet, because its cells refer to both
 * by index. A file that cannot be read gives a filled error field, not an exception.
 */
#include "xlsxread.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <zip.h>

namespace platform::spreadsheet::testing {

namespace {

// Returns an empty array for an entry that is absent, cannot be opened or comes out shorter than
// its stated size.
QByteArray entry(zip_t* archive, const char* name)
{
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0)
        return {};
    zip_file_t* f = zip_fopen(archive, name, 0);
    if (!f)
        return {};
    // The size in the archive's entry is the uncompressed one, so a single read can fetch it all.
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got != zip_int64_t(st.size))
        return {};
    return data;
}

}  // namespace

QString cellName(int row, int col)
{
    QString letters;
    // Column letters have no zero digit, hence the c - 1 in both places. Column 27 starts with c =
    // 28: 27 % 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A", so (0, 27) is "AB1".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

ReadSheet readFirstSheet(const QString& path)
{
    ReadSheet sheet;
    int err = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!archive) {
        sheet.error = "cannot open " + path;
        return sheet;
    }
    const QByteArray workbook = entry(archive, "xl/workbook.xml");
    const QByteArray shared = entry(archive, "xl/sharedStrings.xml");
    const QByteArray styles = entry(archive, "xl/styles.xml");
    const QByteArray data = entry(archive, "xl/worksheets/sheet1.xml");
    zip_close(archive);
    // Strings and styles may be missing, which then reads as a sheet without shared texts or
    // custom formats.
    if (workbook.isEmpty() || data.isEmpty()) {
        sheet.error = "no workbook or sheet in " + path;
        return sheet;
    }

    // The name is taken once, so later sheets do not replace it.
    for (QXmlStreamReader xml(workbook); !xml.atEnd();)
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet" && sheet.name.isEmpty())
            sheet.name = xml.attributes().value("name").toString();

    QStringList strings;
    for (QXmlStreamReader xml(shared); !xml.atEnd();) {
        xml.readNext();
        // Each si element takes one index, even an empty one. A text with mixed formatting has
        // several t elements inside one si, which are joined.
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(QString());
        else if (xml.isStartElement() && xml.name() == u"t" && !strings.isEmpty())
            strings.last() += xml.readElementText();
    }

    // Holds only the codes the file defines itself; a cell with a built-in format id finds none
    // and keeps an empty numberFormat.
    QMap<int, QString> formatCodes;
    QList<QString> xfFormats;
    bool inXfs = false;
    QList<int> xfIds;
    for (QXmlStreamReader xml(styles); !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt")
            formatCodes[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString();
        else if (xml.isStartElement() && xml.name() == u"cellXfs")
            inXfs = true;
        else if (xml.isEndElement() && xml.name() == u"cellXfs")
            inXfs = false;
        else if (inXfs && xml.isStartElement() && xml.name() == u"xf")
            xfIds.append(xml.attributes().value("numFmtId").toInt());
    }

    QXmlStreamReader xml(data);
    QString ref;
    ReadCell cell;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"col") {
            // One col element can cover a range, 1-based with both ends included: min 2 and max 3
            // fill the widths 1 and 2.
            const int min = xml.attributes().value("min").toInt();
            const int max = xml.attributes().value("max").toInt();
            for (int c = min; c <= max; ++c)
                sheet.widths[c - 1] = xml.attributes().value("width").toDouble();
        } else if (xml.isStartElement() && xml.name() == u"c") {
            ref = xml.attributes().value("r").toString();
            type = xml.attributes().value("t").toString();
            cell = ReadCell{};
            const int s = xml.attributes().value("s").toInt();
            // Index 0 is the default style, which is also what a missing s attribute gives.
            if (s > 0 && s < xfIds.size())
                cell.numberFormat = formatCodes.value(xfIds[s]);
        } else if (xml.isStartElement() && xml.name() == u"v") {
            const QString v = xml.readElementText();
            // Type "s" means that the value is an index into the shared strings, not the text
            // itself.
            if (type == u"s") {
                cell.value = strings.value(v.toInt());
            } else {
                cell.number = true;
                cell.value = v;
            }
            // Stored only when a value is met, so a cell with nothing but a style does not appear
            // in the map.
            sheet.cells[ref] = cell;
        }
    }
    if (xml.hasError())
        sheet.error = xml.errorString();
    return sheet;
}

}  // namespace platform::spreadsheet::testing
