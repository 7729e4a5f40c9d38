/*
 * Answers look-ups between characters, row ids and syllables from a table compiled into the
 * program. The first look-up that needs it builds an index in one pass over the rows; later ones
 * read arrays. The look-ups first call checkFault(), so a fault set for testing makes them throw
 * before they touch the table.
 */
#include "dictinput/syllabletable.h"

#include <QMutex>
#include <array>
#include <atomic>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pellary {
namespace {

constexpr std::u16string_view kRows[] = {
#include "dictinput/data/syllable_rows.inc"
};
// slot() turns ids into positions by subtraction, so the row count must match the id range
// exactly.
static_assert(std::size(kRows) == std::size_t(kSyllableRowCount));

struct Index {
    std::array<quint16, 65536> rowOf{};  // character -> lowest row id, 0 for none
    std::array<char16_t, kSyllableRowCount> initial{};
    std::array<QString, kSyllableRowCount> syllable;

    Index()
    {
        for (int i = 0; i < kSyllableRowCount; ++i) {
            const std::u16string_view row = kRows[i];
            // Rows are visited by rising id and a filled entry is not overwritten, so the lowest
            // id wins.
            for (char16_t c : row)
                if (c > 0x7F && rowOf[c] == 0)
                    rowOf[c] = quint16(kFirstSyllableRow + i);
            initial[std::size_t(i)] = QChar(row.front()).toUpper().unicode();
            const std::u16string_view head = row.substr(0, 10);
            syllable[std::size_t(i)] = QString::fromUtf16(head.data(), qsizetype(head.size())).trimmed().toUpper();
        }
    }
};

// Built on first use; the language makes concurrent first callers wait.
const Index& index()
{
    static const Index idx;
    return idx;
}

QMutex faultMutex;
std::optional<QString> fault;
std::atomic<bool> faultSet{false};

// The flag spares ordinary look-ups the lock; fault is tested again under it because it may have
// been cleared meanwhile.
void checkFault()
{
    if (!faultSet.load(std::memory_order_relaxed))
        return;
    QMutexLocker lock(&faultMutex);
    if (fault)
        throw std::runtime_error(fault->toStdString());
}

// Id 101 gives 0 and id 484 gives 383.
std::size_t slot(int id)
{
    if (id < kFirstSyllableRow || id > kLastSyllableRow)
        throw std::out_of_range("no syllable row " + std::to_string(id));
    return std::size_t(id - kFirstSyllableRow);
}

}  // namespace

QStringView syllableRow(int id)
{
    checkFault();
    const std::u16string_view row = kRows[slot(id)];
    return QStringView(row.data(), qsizetype(row.size()));
}

int syllableRowOf(char16_t c)
{
    checkFault();
    return c > 0x7F ? index().rowOf[c] : 0;
}

char16_t syllableInitial(int id)
{
    checkFault();
    return index().initial[slot(id)];
}

QString syllableText(int id)
{
    checkFault();
    return index().syllable[slot(id)];
}

bool syllableTableFaulted() { return faultSet.load(std::memory_order_relaxed); }

namespace testing {
void setTableFault(std::optional<QString> description)
{
    QMutexLocker lock(&faultMutex);
    fault = std::move(description);
    faultSet.store(fault.has_value());
}
}  // namespace testing

}  // namespace pellary
