/*
 * Reads and writes single INI values through IniDocument, loading the whole file for each call and
 * keeping nothing between calls.
 */
#include "platform/settings/profile.h"

#include "platform/settings/inidocument.h"

namespace platform::settings {
namespace {

bool hasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

}  // namespace

QString getProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& file, int bufferLength, int* count)
{
    QString value;
    detail::IniDocument doc;
    // A buffer length of 1 or less leaves no room for text, so the file is not read and the
    // default is returned, itself uncut.
    if (bufferLength > 1 && doc.load(file)) {
        value = doc.valueAt(doc.findKey(doc.findSection(section), key));
        // one pair of matching quotes around the whole value is dropped
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // The order shapes the result: "a;b" in quotes first loses the quotes and is then cut to
        // a, so quotes do not protect a semicolon.
        value.truncate(bufferLength - 1);
        const qsizetype comment = value.indexOf(u';');
        if (comment >= 0)
            value.truncate(comment);  // blanks before the ";" stay
    }
    // Also reached when the value was nothing but a comment.
    if (value.isEmpty())
        value = defaultValue;
    if (count)
        *count = int(value.size());
    return value;
}

bool writeProfileString(const QString& section, const QString& key, const QString& value, const QString& file)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    // A key beginning with ";" would be read back as a comment, and one beginning with "[" could
    // pass for a header.
    if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || hasLineBreak(value)
        || s.contains(u']') || k.contains(u'=') || k.startsWith(u';') || k.startsWith(u'['))
        return false;
    detail::IniDocument doc;
    if (!doc.load(file))
        return false;
    doc.setValue(s, k, value);
    return doc.save(file);
}

}  // namespace platform::settings
