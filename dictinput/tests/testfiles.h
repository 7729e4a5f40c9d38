#pragma once
// Fixture files of the input-code tests: folders in the test's home and files written line by
// line in GBK with CR LF.
#include "dictinput/inputfile.h"
#include "platform/testing/testenv.h"
#include "platform/text/recordfile.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace pellary::testfiles {

inline const InputFileLayout& layoutOf(const QString& className)
{
    const InputFileLayout* l = findInputFileLayout(className);
    if (!l)
        throw std::runtime_error(className.toStdString());
    return *l;
}

// A folder of the test's home, made when missing.
inline QString folder(const QString& name)
{
    const QString dir = platform::testing::homeDir() + u'/' + name;
    QDir().mkpath(dir);
    return dir;
}

inline void writeLines(const QString& path, const QStringList& lines)
{
    if (!platform::text::writeRecordFile(path, lines))
        throw std::runtime_error("cannot write " + path.toStdString());
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// text filled with blanks to width characters.
inline QString P(const QString& text, int width) { return text.leftJustified(width, u' '); }

}  // namespace pellary::testfiles
