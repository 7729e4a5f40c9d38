#pragma once
// Reads a PDF back for tests: page count, page sizes in points, the text of a page.
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSizeF>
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

}  // namespace platform::printing::pdftest
