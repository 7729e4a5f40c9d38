#include "platform/text/walltimes.h"

#include <QTimeZone>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform::text {

namespace {
// The days (Julian day numbers, local) on which the zone moves a clock forward between 1900
// and 2099, with the day before and after each (a gap may end past midnight); null when the
// zone is not known.
std::optional<std::vector<qint64>> daysNearSkippedWallTimes(const QTimeZone& zone)
{
    if (!zone.isValid())
        return std::nullopt;
    const QDateTime from(QDate(1899, 12, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2100, 2, 1), QTime(0, 0), Qt::UTC);
    std::vector<qint64> days;
    int previous = zone.offsetFromUtc(from);
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
        if (t.offsetFromUtc > previous) {
            const qint64 day = t.atUtc.toUTC().addSecs(previous).date().toJulianDay();
            days.insert(days.end(), {day - 1, day, day + 1});
        }
        previous = t.offsetFromUtc;
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}
}  // namespace

bool dayKeepsWallTimes(QDate day)
{
    static const auto near = daysNearSkippedWallTimes(QTimeZone::systemTimeZone());  // as read at first use
    return near && !std::binary_search(near->begin(), near->end(), day.toJulianDay());
}

}  // namespace platform::text
