// Word files through the headless office converter: a 10-page record with merge fields
// exported as a .doc and opened again (converted back to RTF and read), with the converter's
// profile warm (goal: each under 5 s; the median of five), and the cold first start with a new
// profile noted. The profile lives in a temporary cache folder; needs the converter
// (libreoffice-writer-nogui).
#include "bench/benchutil.h"
#include "platform/richtext/fields.h"
#include "platform/richtext/page.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/wordfile.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <cstdio>

namespace rich = platform::richtext;

int main(int argc, char** argv)
{
    benchutil::offscreenUnlessGiven();
    QGuiApplication app(argc, argv);
    if (rich::wordConverter().isEmpty()) {
        std::printf("the Word converter is not installed: nothing measured\n");
        return 1;
    }
    QTextDocument doc;
    rich::applyPage(doc, {});
    QTextCursor c(&doc);
    int line = 0;
    while (rich::pageCount(doc) < 10) {
        c.insertText(QStringLiteral("第%1行 患者主诉头痛三天，伴发热，既往史无特殊，过敏史无。姓名：").arg(++line));
        rich::insertField(c, {0, rich::WordFieldType, QStringLiteral("MERGEFIELD\t姓名"), {}, 16, QStringLiteral("张一")});
        c.insertBlock();
    }
    const QByteArray rtf = rich::writeRtf(doc);
    std::printf("record: %d pages, %d lines, %lld bytes of RTF\n", rich::pageCount(doc), line, qlonglong(rtf.size()));

    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    const QString file = dir.filePath(QStringLiteral("record.doc"));
    using clock = std::chrono::steady_clock;
    const auto seconds = [](clock::time_point from) { return std::chrono::duration<double>(clock::now() - from).count(); };
    auto start = clock::now();
    rich::WordResult r = rich::writeWordFile(rtf, file);  // the first: the profile is made
    const double cold = seconds(start);
    if (!r.ok) {
        std::printf("export failed: %s\n", qPrintable(r.message));
        return 1;
    }
    std::vector<double> exports, opens;
    for (int i = 0; i < 5; ++i) {
        start = clock::now();
        r = rich::writeWordFile(rtf, file);
        exports.push_back(seconds(start));
        start = clock::now();
        QByteArray back;
        const rich::WordResult in = rich::readWordFile(file, &back);
        QTextDocument read;
        if (!in.ok || !rich::readRtf(back, read).ok) {
            std::printf("open failed: %s\n", qPrintable(in.message));
            return 1;
        }
        opens.push_back(seconds(start));
    }
    const double e = benchutil::median(exports), o = benchutil::median(opens);
    std::printf("cold first export (new profile): %.2f s\n", cold);
    std::printf("export, warm profile: %.2f s (goal < 5 s) %s\n", e, benchutil::verdict(e < 5));
    std::printf("open, warm profile: %.2f s (goal < 5 s) %s\n", o, benchutil::verdict(o < 5));
    return 0;
}
