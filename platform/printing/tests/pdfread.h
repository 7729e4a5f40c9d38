#pragma once
// Reads a PDF back for tests: page count, page sizes in points, the text of a page; and the
// check that a document's PDF gives back every character the document drew.
#include "platform/printing/document.h"

#include <QMap>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

namespace platform::printing::pdftest {

struct PdfRead {
    bool loaded = false;
    int pages = 0;
    std::vector<QSizeF> sizes;  // points
    std::vector<QString> texts;
};

inline PdfRead readPdf(const QString& fileName)
{
    PdfRead read;
    QPdfDocument pdf;
    if (pdf.load(fileName) != QPdfDocument::Error::None)
        return read;
    read.loaded = true;
    read.pages = pdf.pageCount();
    for (int i = 0; i < read.pages; ++i) {
        read.sizes.push_back(pdf.pagePointSize(i));
        read.texts.push_back(pdf.getAllText(i).text());
    }
    return read;
}

// The pages' texts as poppler's pdftotext extracts them; empty when pdftotext is missing.
inline std::vector<QString> popplerTexts(const QString& fileName)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return {pages.begin(), pages.end()};
}

// The characters of a text, blanks left out, with their counts.
inline QMap<uint, int> characterCounts(const QString& text)
{
    QMap<uint, int> counts;
    for (uint c : text.toUcs4())
        if (!QChar::isSpace(c))
            ++counts[c];
    return counts;
}

// What differs between the characters a document drew on each page and those a PDF of it
// gives back (QtPdf, and pdftotext where installed): "page n (reader): drawn X, extracted Y"
// for each difference, empty when every drawn character extracts as itself.
inline QString notExtractedAsPrinted(const std::vector<Item>& items, int pageCount, const QString& pdfFile)
{
    QString report;
    const PdfRead qt = readPdf(pdfFile);
    if (!qt.loaded)
        return QStringLiteral("the PDF does not load");
    const std::vector<QString> poppler = popplerTexts(pdfFile);
    const auto compare = [&report](int page, const char* reader, const QMap<uint, int>& drawn,
                                   const QString& extracted) {
        const QMap<uint, int> got = characterCounts(extracted);
        QString missing, extra;
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
            if (got.value(it.key()) != it.value()) {
                const char32_t c = it.key();
                missing += QString::fromUcs4(&c, 1) + QString::number(it.value()) + u'/' +
                           QString::number(got.value(it.key())) + u' ';
            }
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            if (!drawn.contains(it.key())) {
                const char32_t c = it.key();
                extra += QString::fromUcs4(&c, 1);
            }
        if (!missing.isEmpty() || !extra.isEmpty())
            report += QStringLiteral("page %1 (%2): drawn/extracted %3; not drawn: %4\n")
                          .arg(page)
                          .arg(QString::fromLatin1(reader), missing, extra);
    };
    if (qt.pages != pageCount)
        report += QStringLiteral("%1 pages in the PDF, %2 in the document\n").arg(qt.pages).arg(pageCount);
    for (int page = 1; page <= std::min<int>(qt.pages, pageCount); ++page) {
        QString drawnText;
        for (const Item& item : items)
            if (item.kind == Item::Kind::Text && item.page == page)
                drawnText += item.text;
        const QMap<uint, int> drawn = characterCounts(drawnText);
        compare(page, "QtPdf", drawn, qt.texts[size_t(page) - 1]);
        if (!poppler.empty())
            compare(page, "pdftotext", drawn, size_t(page) <= poppler.size() ? poppler[size_t(page) - 1] : QString());
    }
    return report;
}

inline QString notExtractedAsPrinted(const Document& doc, const QString& pdfFile)
{
    return notExtractedAsPrinted(doc.allItems(), doc.pageCount(), pdfFile);
}

}  // namespace platform::printing::pdftest
