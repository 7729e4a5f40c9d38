#pragma once
// RTF for rich-text documents: the writer gives code page 936 RTF (GBK bytes, \uN for
// characters beyond GBK) with fonts, colours, paragraphs, tables, page size and margins,
// page breaks and fields; the reader reads that subset as other editors write it.
#include "platform/richtext/page.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace platform::richtext {

QByteArray writeRtf(const QTextDocument& doc);

struct ReadOptions {
    // Fields of other editors whose code begins MERGEFIELD or PRINTDATE become Word fields
    // (type 7); other foreign fields show their result text only.
    bool importWordFields = true;
};

struct ReadResult {
    bool ok = true;        // false: not RTF, or cut short (what could be read is in the document)
    QString message;       // why not ok
};

// Replaces the document's content; the page setup of the file is applied.
ReadResult readRtf(QByteArrayView rtf, QTextDocument& doc, const ReadOptions& options = {});

// A Word field code from its TAB-joined parts and back: parts joined by blanks, an argument
// with blanks or quotes in double quotes.
QString wordFieldCode(const QString& tabbedParts);
QString tabbedFieldParts(const QString& wordCode);

}  // namespace platform::richtext
