// Date texts formatted under a zone that moved its clocks forward (daylight time from 1986 to
// 1991): a text shows as the local date and time CDate makes of it, a wall time the clock
// skipped included, on the days around each change as on every other.
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// Before the first use of the local zone anywhere in the process.
const bool g_zoneSet = [] {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    return true;
}();

using namespace platform::runtime;

TEST(FormatZone, DateTextsAroundEachClockChangeShowAsTheirLocalDates)
{
    ASSERT_TRUE(g_zoneSet);
    ASSERT_EQ(QTimeZone::systemTimeZone().id(), QByteArray("Asia/Shanghai"));
    const QString mask = QStringLiteral("YYYY-MM-DD HH:MM:SS");
    // 1986-05-04 02:00 became 03:00.
    const QString skipped = QStringLiteral("1986-05-04 02:30:00");
    EXPECT_EQ(Format(QVariant(skipped), mask), Format(CDate(skipped), mask));
    EXPECT_EQ(Format(QVariant(QStringLiteral("2026-01-05 08:03:09")), mask), QStringLiteral("2026-01-05 08:03:09"));
    const QTimeZone zone = QTimeZone::systemTimeZone();
    int changes = 0;
    for (const QTimeZone::OffsetData& t :
         zone.transitions(QDateTime(QDate(1899, 12, 1), QTime(0, 0), Qt::UTC),
                          QDateTime(QDate(2100, 2, 1), QTime(0, 0), Qt::UTC))) {
        ++changes;
        // every 7 minutes over six days around the change, as wall times
        const QDateTime start = t.atUtc.toUTC().addSecs(t.offsetFromUtc - 3 * 86400);
        for (int minute = 0; minute < 6 * 24 * 60; minute += 7) {
            const QString text = start.addSecs(minute * 60).toString(u"yyyy-MM-dd HH:mm:ss");
            ASSERT_EQ(Format(QVariant(text), mask), Format(CDate(text), mask)) << text.toStdString();
        }
    }
    EXPECT_GT(changes, 10);
}

}  // namespace
