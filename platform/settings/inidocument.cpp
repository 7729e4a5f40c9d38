/*
 * Holds an INI file as a plain list of lines and changes single lines in it, so comments, blank
 * lines and order are kept. Look-ups scan the list and hand out line indexes, which valueAt turns
 * into text; an index holds only until load or setValue changes the list. A result of -1 can be
 * passed straight on: no section gives no key, and no key gives a null value.
 */
#include "platform/settings/inidocument.h"

#include "platform/text/recordfile.h"

#include <QFileInfo>

namespace platform::settings::detail {

bool IniDocument::load(const QString& path)
{
    // Cleared first, so a failed load leaves an empty document and not the previous file's lines.
    lines_.clear();
    if (!QFileInfo::exists(path))
        return true;
    auto lines = text::readRecordFile(path);
    if (!lines)
        return false;
    lines_ = *lines;
    return true;
}

bool IniDocument::save(const QString& path) const { return text::writeRecordFile(path, lines_); }

bool IniDocument::isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(u';');
}

bool IniDocument::headerName(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    // Text after the first "]" is ignored: "[ Main ] x" names the section "Main".
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniDocument::entryKey(const QString& line, QString& key)
{
    if (isComment(line))
        return false;
    // The first "=" divides the line, so "path=a=b" has the key "path" and the value "a=b".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    return true;
}

int IniDocument::findSection(const QString& section) const
{
    const QString wanted = section.trimmed();
    QString name;
    // With duplicate headers the first one counts; keys under a later section of the same name are
    // not found.
    for (int i = 0; i < lines_.size(); ++i)
        if (headerName(lines_[i], name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns the index just past the section: the next header's line, or the number of lines for the
// last section.
int IniDocument::sectionEnd(int header) const
{
    QString name;
    int i = header + 1;
    while (i < lines_.size() && !headerName(lines_[i], name))
        ++i;
    return i;
}

int IniDocument::findKey(int header, const QString& key) const
{
    if (header < 0)
        return -1;
    const QString wanted = key.trimmed();
    const int end = sectionEnd(header);
    QString name;
    for (int i = header + 1; i < end; ++i)
        if (entryKey(lines_[i], name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniDocument::valueAt(int line) const
{
    if (line < 0 || line >= lines_.size())
        return {};
    const QString& l = lines_[line];
    const qsizetype eq = l.indexOf(u'=');
    if (eq < 0)
        return {};
    QString v = l.mid(eq + 1).trimmed();
    // Keeps an entry without text, "key=", apart from a missing one, for which the result is null.
    if (v.isNull())
        v = QLatin1String("");
    return v;
}

// Writes its arguments as they are; callers must first refuse line breaks and names that would
// break the line's form.
void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const int header = findSection(section);
    if (header < 0) {
        lines_.append(u'[' + section + u']');
        lines_.append(key + u'=' + value);
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        QString existing;
        entryKey(lines_[line], existing);
        // The whole line is rebuilt, so "Width = 5" set to 7 becomes "Width=7".
        lines_[line] = existing + u'=' + value;
        return;
    }
    // after the section's last entry, before the blank lines that part it from the next
    int at = sectionEnd(header);
    // With a header at 0, an entry at 1, a blank at 2 and the next header at 3, the new entry goes
    // in at 2 and the blank moves down. The bound stops the walk at the section's own header.
    while (at > header + 1 && lines_[at - 1].trimmed().isEmpty())
        --at;
    lines_.insert(at, key + u'=' + value);
}

}  // namespace platform::settings::detail
