// Date texts under a zone that moved its clocks forward (daylight time from 1986 to 1991): the
// short road is taken on other days and gives the text of the parsed date on every day.
#include "platform/data/textcompare.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

// Before the first use of the local zone anywhere in the process.
const bool g_zoneSet = [] {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    return true;
}();

using namespace platform::data::detail;

TEST(DateTextZone, DaysAwayFromAClockChangeTakeTheShortRoad)
{
    ASSERT_TRUE(g_zoneSet);
    ASSERT_EQ(QTimeZone::systemTimeZone().id(), QByteArray("Asia/Shanghai"));
    QString fast;
    EXPECT_TRUE(dateTextFast(u"2026-01-05 08:03:09", &fast));
    EXPECT_EQ(fast, u"2026-01-05 08:03:09");
    EXPECT_TRUE(dateTextFast(u"1986-06-01", &fast));  // in daylight time, no gap that day
    EXPECT_EQ(fast, u"1986-06-01 00:00:00");
    // 1986-05-04 02:00 became 03:00: that day and its neighbours take the long road
    for (const char16_t* text : {u"1986-05-04 02:30:00", u"1986-05-03 12:00:00", u"1986-05-05 00:00:00"})
        EXPECT_FALSE(dateTextFast(QStringView(text), &fast)) << QString::fromUtf16(text).toStdString();
}

TEST(DateTextZone, EveryTimeAroundEachClockChangeReadsAsTheLongRoadGivesIt)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime from(QDate(1899, 12, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2100, 2, 1), QTime(0, 0), Qt::UTC);
    int changes = 0, checked = 0;
    for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
        ++changes;
        // every 7 minutes over six days around the change, as local wall times
        const QDateTime start = t.atUtc.toUTC().addSecs(t.offsetFromUtc - 3 * 86400);
        for (int minute = 0; minute < 6 * 24 * 60; minute += 7) {
            const QDateTime wall = start.addSecs(minute * 60);
            const QString text = wall.toString(u"yyyy-MM-dd HH:mm:ss");
            QString fast;
            EXPECT_EQ(isCanonicalDateTime(text), dateTextFast(text, &fast) && fast == text) << text.toStdString();
            if (dateTextFast(text, &fast)) {
                ++checked;
                ASSERT_EQ(fast, dateTimeText(parseDateTime(text))) << text.toStdString();
            }
        }
    }
    EXPECT_GT(changes, 10);
    EXPECT_GT(checked, 0);  // the days past the changes' neighbours
    std::mt19937 rng(86);
    auto pick = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    for (int i = 0; i < 20000; ++i) {
        const QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", pick(1900, 2099), pick(1, 12),
                                               pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59));
        QString fast;
        if (dateTextFast(text, &fast)) {
            ASSERT_EQ(fast, dateTimeText(parseDateTime(text))) << text.toStdString();
        }
    }
}

}  // namespace
