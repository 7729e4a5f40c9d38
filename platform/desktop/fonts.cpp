#include "platform/desktop/fonts.h"

#include <QFont>

namespace platform::desktop {

namespace {

struct MappedFont {
    const char16_t* name;
    const char16_t* face;
};

// The serif faces of a Chinese desktop draw as the serif face, every other name as the sans
// face: there is no Kai, Fangsong or bitmap face among ours.
constexpr MappedFont Table[] = {
    {u"宋体", SerifFace},         {u"新宋体", SerifFace},     {u"仿宋", SerifFace},
    {u"仿宋_GB2312", SerifFace}, {u"楷体", SerifFace},       {u"楷体_GB2312", SerifFace},
    {u"隶书", SerifFace},         {u"SimSun", SerifFace},     {u"NSimSun", SerifFace},
    {u"FangSong", SerifFace},     {u"KaiTi", SerifFace},      {u"黑体", SansFace},
    {u"微软雅黑", SansFace},      {u"幼圆", SansFace},        {u"SimHei", SansFace},
    {u"Microsoft YaHei", SansFace}, {u"Small Fonts", SansFace}, {u"MS Sans Serif", SansFace},
    {u"System", SansFace},
};

}  // namespace

QString chineseFace(const QString& fontName)
{
    const QString name = fontName.trimmed();
    for (const MappedFont& f : Table)
        if (name.compare(QStringView(f.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(f.face);
    return {};
}

QStringList mappedFontNames()
{
    QStringList names;
    for (const MappedFont& f : Table)
        names << QString::fromUtf16(f.name);
    return names;
}

void installFontTable()
{
    // Latin letters and digits of these names come from the DejaVu face of the same kind, as on
    // a Chinese desktop whose faces bring Latin glyphs of their own: Qt's PDF writer loses the
    // digits of the CJK faces, and forms printed straight from their widgets keep them so.
    for (const MappedFont& f : Table) {
        const QString face = QString::fromUtf16(f.face);
        const QString latin = face == QStringView(SerifFace) ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans");
        QFont::insertSubstitutions(QString::fromUtf16(f.name), {latin, face});
    }
}

}  // namespace platform::desktop
