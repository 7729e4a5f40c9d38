/*
 * Finds dictionary entries whose input code contains the typed text and lets the user choose when
 * the matches call for a list. runLookup resolves the path, gets an index from loadInputFileIndex,
 * collects rows through scanInputFile and then either returns at once or shows the pick list.
 * Indexes are const once built and held by shared_ptr, so one that leaves the cache stays valid
 * for a look-up still using it. The cache is shared by all threads under one mutex, and a stamp
 * taken from stat decides whether an entry is still current.
 */
#include "dictinput/lookup.h"

#include "dictinput/picklist.h"
#include "platform/automation/error.h"
#include "platform/desktop/grid.h"
#include "platform/files/folders.h"
#include "platform/seams/seams.h"
#include "platform/text/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

#include <sys/stat.h>

namespace pellary {
namespace {

using platform::automation::Error;

// ---------------------------------------------------------------------------------------------
// Index cache

// What stat says of a file: a file replaced (a new inode), rewritten (size, times) or whose
// rights changed (change time) differs in one of them.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    // A real file never has a negative size, so a default stamp equals no stamp taken from a file.
    qint64 size = -1;
    qint64 modified = 0;  // nanoseconds
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// Seconds and nanoseconds are joined into one count, so two writes within the same second still
// differ where the file system records it: 2 s and 5 ns give 2000000005.
FileStamp stampOf(const struct stat& st)
{
    FileStamp s;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Path, layout and stamp together decide a hit. A file read under two layouts has two entries,
// because the layouts may cut the key from different columns.
struct CacheEntry {
    QString path;
    // Compared by address and not owned; the layout must outlive the entry.
    const InputFileLayout* layout;
    QString canonicalPath;  // what forgetInputFile compares
    FileStamp stamp;
    std::shared_ptr<const InputFileIndex> index;
};

// Every dictionary a workstation has fits; the least recently used goes first beyond that.
constexpr std::size_t kCachedFiles = 32;

// A local static exists from its first use, whatever the order in which other static objects are
// set up. Hold this mutex for every access to cache().
QMutex& cacheMutex()
{
    static QMutex m;
    return m;
}

// Ordered by use, the most recent entry at the front; eviction takes from the back.
std::list<CacheEntry>& cache()
{
    static std::list<CacheEntry> c;
    return c;
}

// Takes the mutex itself, so it must not be called with the lock held: QMutex is not recursive and
// the thread would block on itself.
void dropFromCache(const QString& path, const InputFileLayout& layout)
{
    QMutexLocker lock(&cacheMutex());
    std::erase_if(cache(), [&](const CacheEntry& e) { return e.path == path && e.layout == &layout; });
}

bool isBlank(QChar c) { return c == u' '; }

// Returns a view into the caller's text without copying, so that text must outlive the result.
QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The index of the input-code field and of the item-class field (-1 when none) in a layout.
int codeFieldOf(const InputFileLayout& l) { return l.fields.front().name == u"item_class" ? 1 : 0; }
int classFieldOf(const InputFileLayout& l) { return l.fields.front().name == u"item_class" ? 0 : -1; }

}  // namespace

QString standardErrorText(qint32 number)
{
    switch (number) {
    case vberr::Overflow: return QStringLiteral("溢出");
    case vberr::TypeMismatch: return QStringLiteral("类型不匹配");
    case vberr::FileNotFound: return QStringLiteral("文件未找到");
    case vberr::PermissionDenied: return QStringLiteral("没有权限");
    case vberr::FileAccess: return QStringLiteral("路径/文件访问错误");
    case vberr::PathNotFound: return QStringLiteral("路径未找到");
    default: return QStringLiteral("应用程序定义的错误或对象定义的错误");
    }
}

QString libraryFolder() { return platform::files::workstationFolder(); }

// ---------------------------------------------------------------------------------------------

InputFileIndex::InputFileIndex(const InputFileLayout& layout, QByteArray bytes)
    : layout_(&layout), bytes_(std::move(bytes))
{
    const int codeField = codeFieldOf(layout);
    const int classField = classFieldOf(layout);
    const qsizetype codeStart = layout.startOf(std::size_t(codeField));
    const qsizetype codeWidth = layout.fields[std::size_t(codeField)].width;
    // For layouts that begin with item_class this is 1 + 8 = 9, for the others 8. Names and codes
    // behind it are not decoded while the index is built.
    const qsizetype prefix = codeStart + codeWidth;  // characters the key needs

    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    // Only an estimate for the reserves: 5400 bytes at 54 columns give 116 lines. A file with many
    // short lines exceeds it and the containers simply grow. The lower bound of 1 keeps the
    // division valid.
    const qsizetype expectedLines = size / std::max<qsizetype>(layout.recordWidth(), 1) + 16;
    lines_.reserve(std::size_t(expectedLines));
    keys_.reserve(expectedLines * 6);
    scan_.reserve(expectedLines * 7);
    scanStart_.reserve(std::size_t(expectedLines));
    scanLine_.reserve(std::size_t(expectedLines));

    // A line is kept as offsets into bytes_ and keys_, not as pointers, because keys_ may move in
    // memory while it grows.
    forEachLine(bytes_, [&](qsizetype begin, qsizetype length) {
        Line line;
        line.begin = begin;
        line.length = length;

        // The prefix in characters: plain ASCII needs no decoding.
        const qsizetype take = std::min(line.length, prefix);
        bool ascii = true;
        for (qsizetype i = 0; i < take; ++i)
            if (static_cast<unsigned char>(data[line.begin + i]) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            // Bytes are characters: an upper-case key is cut from them as it stands.
            const char* p = data + line.begin;
            // Both ends are held within the line, so a line shorter than the code column yields an
            // empty key instead of reading past its end.
            qsizetype b = std::min(codeStart, take), e = std::min(codeStart + codeWidth, take);
            while (b < e && p[b] == ' ')
                ++b;
            while (e > b && p[e - 1] == ' ')
                --e;
            // Keys are stored in upper case because runLookup raises the typed code too. A
            // lower-case letter sends the line to the general path below.
            if (std::none_of(p + b, p + e, [](char c) { return c >= 'a' && c <= 'z'; })) {
                // A blank class column leaves itemClass unset; scanInputFile matches such lines
                // when an empty class is asked for.
                if (classField >= 0 && take > 0 && p[0] != ' ')
                    line.itemClass = char16_t(static_cast<unsigned char>(p[0]));
                line.keyBegin = keys_.size();
                line.keyLength = e - b;
                // A line without a key is still recorded in lines_ but gets no scan entry, so no
                // look-up reports it, not even one with an empty code.
                if (line.keyLength > 0) {
                    keys_.append(QLatin1StringView(p + b, e - b));
                    // scanStart_ and scanLine_ grow in step, one element per key. The starts
                    // ascend, which the binary search in forEachKeyHolding needs. The line feed
                    // after each key keeps a hit from spanning two keys.
                    scanStart_.push_back(scan_.size());
                    scanLine_.push_back(std::uint32_t(lines_.size()));
                    scan_.append(p + b, e - b);
                    scan_.append('\n');
                }
                lines_.push_back(line);
                return;
            }
        }
        // Reached when the prefix holds a byte from 0x80 up or the code holds a lower-case letter.
        QString decoded;
        if (ascii) {
            decoded = QString::fromLatin1(data + line.begin, take);
        } else {
            // At most two bytes a character: prefix * 2 bytes hold the prefix.
            decoded = platform::text::decodeGbk(
                QByteArrayView(data + line.begin, std::min(line.length, prefix * 2))).left(prefix);
        }
        const QStringView chars = decoded;
        if (classField >= 0 && !chars.isEmpty() && !isBlank(chars[0]))
            line.itemClass = chars[0].unicode();
        const QStringView key = codeStart < chars.size() ? trimmedBlanks(chars.mid(codeStart, codeWidth)) : QStringView();
        line.keyBegin = keys_.size();
        bool plain = true;  // ASCII without lower-case letters
        for (const QChar c : key)
            if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z')) {
                plain = false;
                break;
            }
        // Upper-casing is left to Qt for whatever the plain test turns away, since letters outside
        // ASCII need its tables.
        if (plain)
            keys_.append(key);
        else if (!key.isEmpty())
            keys_.append(key.toString().toUpper());
        // Measured after appending, because upper-casing can change the length of a text.
        line.keyLength = keys_.size() - line.keyBegin;

        if (line.keyLength > 0) {
            const QStringView upper = QStringView(keys_).mid(line.keyBegin, line.keyLength);
            scanStart_.push_back(scan_.size());
            scanLine_.push_back(std::uint32_t(lines_.size()));
            if (plain) {
                for (const QChar c : upper)
                    scan_.append(char(c.unicode()));
            } else {
                // A single such key turns the byte search off for the whole index.
                // forEachKeyHolding then compares all keys as text, which is slower but does not
                // depend on the UTF-8 form.
                if (upper.contains(u'\n') || !upper.isValidUtf16())
                    scanExact_ = false;
                scan_.append(upper.toUtf8());
            }
            scan_.append('\n');
        }
        lines_.push_back(line);
    });
}

// Reports lines in file order and each at most once. The code may stand anywhere in the key, not
// just at its start, and must already be in upper case.
void InputFileIndex::forEachKeyHolding(QStringView code, const std::function<void(const Line&)>& onLine) const
{
    // An empty code takes every line that has a key.
    if (code.isEmpty()) {
        for (const std::uint32_t i : scanLine_)
            onLine(lines_[i]);
        return;
    }
    // A line feed in the code could match the separators between keys, so it must not reach the
    // byte search.
    if (!scanExact_ || code.contains(u'\n') || !code.isValidUtf16()) {
        // A code that UTF-8 cannot stand for unchanged: compared as text, line by line.
        for (const Line& line : lines_)
            if (line.keyLength > 0 && key(line).contains(code))
                onLine(line);
        return;
    }
    // UTF-8 is self-synchronising: a code found in the bytes is found at a character of a key.
    const QByteArray needle = code.toUtf8();
    // With the keys AB and CAB the bytes are "AB\nCAB\n" and the starts 0 and 3. Searching AB hits
    // at 0, which is key 0, and goes on from 3; the next hit at 4 has key 1 as the last start not
    // beyond it, and the search ends at 7.
    const char* const data = scan_.constData();
    const std::size_t size = std::size_t(scan_.size());
    std::size_t pos = 0;
    while (pos < size) {
        const void* hit = memmem(data + pos, size - pos, needle.constData(), std::size_t(needle.size()));
        if (!hit)
            break;
        const qsizetype at = static_cast<const char*>(hit) - data;
        // The key that holds the hit is the last one beginning at or before it.
        const std::size_t k = std::size_t(std::upper_bound(scanStart_.begin(), scanStart_.end(), at) -
                                          scanStart_.begin()) - 1;
        onLine(lines_[scanLine_[k]]);
        // Going on from the next key keeps a key that holds the code twice from being reported
        // twice.
        pos = k + 1 < scanStart_.size() ? std::size_t(scanStart_[k + 1]) : size;
    }
}

// Decodes the whole line anew on each call. The index keeps only the raw bytes, so this cost falls
// on lines that are actually asked for.
QString InputFileIndex::text(const Line& line) const
{
    return platform::text::decodeGbk(QByteArrayView(bytes_.constData() + line.begin, line.length));
}

InputRecord InputFileIndex::record(const Line& line) const { return decodeRecord(*layout_, text(line)); }

// Returns the cached index when the file's stamp is unchanged, otherwise reads and indexes the
// file again. A null result comes with status Missing or Unreadable, and the remembered index for
// this path and layout is dropped as well.
std::shared_ptr<const InputFileIndex> loadInputFileIndex(const QString& path, const InputFileLayout& layout,
                                                         IndexStatus* status, QString* error)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    // Whatever is not a regular file, such as a folder of that name, counts as missing.
    if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        dropFromCache(path, layout);
        *status = IndexStatus::Missing;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    {
        QMutexLocker lock(&cacheMutex());
        auto& c = cache();
        const FileStamp now = stampOf(st);
        // An entry with another stamp is passed over here and replaced once the new index has been
        // built.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it->path == path && it->layout == &layout && it->stamp == now) {
                // splice moves the node to the front without copying it, which keeps the list in
                // order of use.
                c.splice(c.begin(), c, it);
                return c.front().index;
            }
    }

    // Read outside the lock; the stamp kept is that of the file actually read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dropFromCache(path, layout);
        *status = IndexStatus::Unreadable;
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    QByteArray bytes = file.readAll();
    // Asked of the open handle, so this must come before close. Had the path been replaced since
    // the first stat, a stamp taken by name could belong to another file than the bytes.
    struct stat opened {};
    if (file.error() != QFileDevice::NoError || ::fstat(file.handle(), &opened) != 0) {
        dropFromCache(path, layout);
        *status = IndexStatus::Unreadable;
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    file.close();
    *status = IndexStatus::Ok;

    // Parsing runs without the lock, so a large file does not hold up look-ups in others.
    auto index = std::make_shared<const InputFileIndex>(layout, std::move(bytes));
    CacheEntry entry{path, &layout, QFileInfo(path).canonicalFilePath(), stampOf(opened), index};
    QMutexLocker lock(&cacheMutex());
    auto& c = cache();
    // Another thread may have stored the same file meanwhile. Removing its entry, or an outdated
    // one, keeps a single entry for each path and layout.
    std::erase_if(c, [&](const CacheEntry& e) { return e.path == path && e.layout == &layout; });
    c.push_front(std::move(entry));
    // Dropping an entry releases only the cache's share; an index in use lives on through its
    // other owners.
    while (c.size() > kCachedFiles)
        c.pop_back();
    return index;
}

void forgetInputFile(const QString& path)
{
    // canonicalFilePath is empty when the file no longer exists. The absolute path then still
    // finds the entry if no links were involved, and the test for empty keeps unrelated entries
    // without a canonical path from being dropped. Both are worked out before locking because they
    // may touch the disk.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QMutexLocker lock(&cacheMutex());
    std::erase_if(cache(), [&](const CacheEntry& e) {
        return e.path == path || e.canonicalPath == absolute || (!canonical.isEmpty() && e.canonicalPath == canonical);
    });
}

// Returns the number of lines that passed all filters, which is also how often onMatch was called.
// The code in the rule must already be upper case.
qint64 scanInputFile(const InputFileIndex& index, const MatchRule& rule,
                     const std::function<void(const InputRecord&)>& onMatch)
{
    const InputFileLayout& layout = index.layout();
    const QStringView code(rule.code);
    const bool byClass = rule.itemClass.has_value();
    // A class of more than one character matches no line; an empty one the lines without.
    const char16_t wantedClass = byClass && rule.itemClass->size() == 1 ? rule.itemClass->at(0).unicode() : 0;
    const bool classPossible = !byClass || rule.itemClass->size() <= 1;
    // The exclusion ignores letter case: this prefix and the name are both raised before
    // comparing. A rule without excludedPrefix skips the test.
    const QString prefix = rule.excludedPrefix ? rule.excludedPrefix->toUpper() : QString();
    // In every layout of the table the name is the last fixed field; a new layout must keep to
    // that.
    const std::size_t nameField = layout.fields.size() - 1;

    qint64 matches = 0;
    if (!classPossible)
        return 0;
    index.forEachKeyHolding(code, [&](const InputFileIndex::Line& line) {
        // The class is tested first because it needs only the index, while record() decodes and
        // cuts the whole line.
        if (byClass && line.itemClass != wantedClass)
            return;
        InputRecord record = index.record(line);
        if (rule.excludedPrefix && record.fields.at(qsizetype(nameField)).toUpper().startsWith(prefix))
            return;
        ++matches;
        onMatch(record);
    });
    return matches;
}

// ---------------------------------------------------------------------------------------------
// The family table

const LookupSpec& lookupSpec(QStringView className, QStringView method)
{
    // The number after the list kind is the count of matches from which the list opens: with 2 a
    // single match settles the look-up, with 1 even a single match is shown. Entries with nullptr
    // for text and source report errors under the library's name.
    static const LookupSpec layouts[] = {
        {"LocalAreaInput", "FindByPym", ListKind::Code, 2, "请选择地区", "地区输入法文件没有找到,请重新进入系统!!",
         "InputDept.FindByPym", true},
        {"LocalClinicNameInput", "FindByPymComm", ListKind::CodeComm, 2, "请选择诊疗项目",
         "诊疗项目输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPymComm", true},
        {"LocalClinicNameInput", "FindByPym", ListKind::Code, 2, "请选择诊疗项目", nullptr, nullptr, true},
        {"LocalCountryInput", "FindByPym", ListKind::Code, 2, "请选择国家", "国家输入法文件没有找到,请重新进入系统!!",
         "InputDept.FindByPym", true},
        {"LocalDeptInput", "FindByPym", ListKind::Code, 2, "请选择科室",
         "科室名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalDiagnosisICD10", "FindByPym", ListKind::Code, 2, "请选择诊断",
         "诊断名称输入法文件没有找到,请重新进入系统!!", "LocalDiagnosisInput.FindByPym", false},
        {"LocalDisgnosisInput", "FindByPym", ListKind::Code, 2, "请选择诊断",
         "诊断名称输入法文件没有找到,请重新进入系统!!", "LocalDiagnosisInput.FindByPym", true},
        {"LocalLogistNameInput", "FindByPym", ListKind::Code1, 1, "请选择物资",
         "物资名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalLogistSupplierInput", "FindByPym", ListKind::Code, 2, "请选择厂商",
         "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalMaterialNameInput", "FindByPym", ListKind::Code1, 1, "请选择材料",
         "材料名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalMaterialSupplierInput", "FindByPym", ListKind::Code, 2, "请选择厂商",
         "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalNationInput", "FindByPym", ListKind::Code, 2, "请选择民族", "民族输入法文件没有找到,请重新进入系统!!",
         "InputDept.FindByPym", true},
        {"LocalOperationInput", "FindByPym", ListKind::Code, 2, "请选择诊断",
         "诊断名称输入法文件没有找到,请重新进入系统!!", "LocalDiagnosisInput.FindByPym", true},
        {"LocalPhamNameInput", "FindByPym", ListKind::Code1, 1, "请选择药品",
         "药品名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalPriceNameInput", "FindByPym", ListKind::Code, 2, "请选择价表", nullptr, nullptr, true},
        {"LocalSupplyInput", "FindByPym", ListKind::Code, 2, "请选择厂商", "厂商输入法文件没有找到,请重新进入系统!!",
         "InputDept.FindByPym", true},
        {"LocalUnitcontractInput", "FindByPym", ListKind::Code, 2, "请选择单位",
         "单位输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalEquipSupplierInput", "FindByPym", ListKind::Code, 2, "请选择厂商",
         "厂商输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalEquipNameInput", "FindByPym", ListKind::Code1, 1, "请选择设备",
         "设备名称输入法文件没有找到,请重新进入系统!!", "InputDept.FindByPym", true},
        {"LocalCostItemInput", "FindByPym", ListKind::Code, 2, "请选择成本项目",
         "成本项目输入法文件没有找到,请重新进入系统!!", "InputCostItem.FindByPym", true},
        {"LocalCostSubjectInput", "FindByPym", ListKind::Code, 2, "请选择成本核算类别（科目）",
         "成本核算类别（科目）字典输入法文件没有找到,请重新进入系统!!", "InputCostSubject.FindByPym", true},
        {"LocalCostCalcSchmInput", "FindByPym", ListKind::Code, 2, "请选择成本分解计算方案",
         "成本分解计算方案字典输入法文件没有找到,请重新进入系统!!", "InputCostCalcSchm.FindByPym", true},
    };
    for (const LookupSpec& s : layouts)
        if (className.compare(QLatin1StringView(s.className), Qt::CaseInsensitive) == 0 &&
            method.compare(QLatin1StringView(s.method), Qt::CaseInsensitive) == 0)
            return s;
    // Where assertions are compiled out, an unknown pair gets the first entry, that of the area
    // look-up. Every class and method in use therefore needs its own row in the table.
    Q_ASSERT_X(false, "lookupSpec", "unknown look-up");
    return layouts[0];
}

// ---------------------------------------------------------------------------------------------
// One look-up

namespace {

// Never returns, so the code after a call can rely on the failed condition being ruled out.
[[noreturn]] void fail(const LookupSpec& entry, qint32 number, const QString& ownDescription)
{
    if (!entry.source)
        throw Error(number, ownDescription, QStringLiteral("Pellary"));
    // The look-up's own text replaces the description only for a file that was not found; other
    // numbers keep the description passed in.
    const QString description = number == vberr::FileNotFound && entry.missingText
                                    ? QString::fromUtf8(entry.missingText)
                                    : ownDescription;
    throw Error(number, description, QString::fromUtf8(entry.source));
}

// The ICD-10 list's own columns: widths as shares of the list's width.
void prepareDiagnosisColumns(PickList& list)
{
    // The shares leave some room over: a width of 6000 gives 1200, 2000, 1200 and 1000, together
    // 5400.
    const int w = list.widthTwips();
    list.setColumns({QStringLiteral(" 输入码 "), QStringLiteral("名称"), QStringLiteral("主码"), QStringLiteral("付码")},
                    {w / 5, w / 3, w / 5, w / 6});
    list.lvListView()->setColAlignment(1, Qt::AlignHCenter | Qt::AlignVCenter);
}

}  // namespace

// Runs one look-up from path to outcome. onMatch is called for every match, even when the list
// then opens and the user cancels it. Geometry holds pointers, so sizes filled in here reach the
// caller.
LookupResult runLookup(const LookupSpec& entry, const InputFileLayout& layout, const QString& folder,
                       const QString& typed, const MatchRule& filters, Geometry geometry,
                       const std::function<Candidate(const InputRecord&)>& rowOf,
                       const std::function<void(const Candidate&)>& onMatch)
{
    try {
        const auto path = inputFilePath(folder, layout.lookupName, QStringLiteral(".txt"));
        if (!path)
            fail(entry, vberr::FileNotFound, standardErrorText(vberr::FileNotFound));
        // Must start as Ok: a cache hit returns the index without writing the status.
        IndexStatus status = IndexStatus::Ok;
        QString why;
        const auto index = loadInputFileIndex(*path, layout, &status, &why);
        if (status == IndexStatus::Missing)
            fail(entry, vberr::FileNotFound, standardErrorText(vberr::FileNotFound));
        if (status == IndexStatus::Unreadable)
            fail(entry, vberr::FileAccess, standardErrorText(vberr::FileAccess));

        // A copy, because the code is set here while the caller's filters stay as they are.
        MatchRule rule = filters;
        rule.code = typed;
        // Only one leading sign goes: "%AB" searches AB, "%%AB" searches "%AB", and "%" alone
        // matches every line with a key. Where dropPercent is off, the sign is searched for as
        // typed.
        if (entry.dropPercent && rule.code.startsWith(u'%'))
            rule.code.remove(0, 1);
        rule.code = rule.code.toUpper();

        std::vector<Candidate> rows;
        // Counted in 64 bits: any number of matching lines opens the list.
        const qint64 matches = scanInputFile(*index, rule, [&](const InputRecord& record) {
            rows.push_back(rowOf(record));
            // The reference holds only during the call, since the next push_back may move the
            // rows; onMatch must copy what it wants to keep.
            onMatch(rows.back());
        });

        LookupResult result;
        if (matches == 0)
            return result;
        // chosen stays unfilled for a single match; the caller has already received the row
        // through onMatch.
        if (matches < entry.shownFrom) {
            result.outcome = LookupResult::Outcome::Single;
            return result;
        }

        // The lease is a local object and so lasts until the function is left, by return or by
        // exception. The results below are read from the list while it is still held.
        PickList::Lease lease(entry.list);
        PickList& list = *lease;
        if (QLatin1StringView(entry.className) == u"LocalDiagnosisICD10")
            prepareDiagnosisColumns(list);
        list.addRows(rows);
        // A size of 0 means the list's own size, which is written back for the caller.
        if (*geometry.width == 0)
            *geometry.width = list.widthTwips();
        if (*geometry.height == 0)
            *geometry.height = list.heightTwips();
        // With left and top both 0 the list is not placed, and a given width or height is then not
        // applied either. One coordinate other than 0 is enough to place it.
        if (*geometry.left != 0 || *geometry.top != 0)
            list.placeTwips(*geometry.left, *geometry.top, *geometry.width, *geometry.height);
        list.setWindowTitle(QString::fromUtf8(entry.caption));
        list.selectRow(0);
        // The choice is read from the list's fields after this call, and only when OK is set.
        platform::seams::showModal(&list);
        if (!list.OK) {
            result.outcome = LookupResult::Outcome::Cancelled;
            return result;
        }
        result.outcome = LookupResult::Outcome::Chosen;
        result.chosen.inputCode = list.InputCode;
        result.chosen.name = list.ItemName;
        result.chosen.code = list.ItemCode;
        // The two list families keep their fourth column in different members.
        result.chosen.fourth = entry.list == ListKind::Code1 ? list.OutpClass : list.ItemCode1;
        result.chosenRed = list.Alias == u"0";
        return result;
    } catch (const Error& e) {
        // Errors thrown by fail() above land here as well and pass on unchanged because they
        // already bear this source. An entry without a source lets every Error through as it is.
        if (!entry.source || e.source() == QLatin1StringView(entry.source))
            throw;
        // An Error from elsewhere, such as one thrown by rowOf or onMatch, keeps its number but
        // leaves under this look-up's source.
        fail(entry, e.number(), e.description());
    } catch (const std::bad_alloc&) {
        // Running out of memory is turned into an Error too, so it carries a number and a source
        // like the other failures.
        fail(entry, 7, QStringLiteral("内存不足"));
    }
}

}  // namespace pellary
