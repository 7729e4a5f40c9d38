// The cache in front of the rewriter: a text finds only its own rewrite, under its own
// current database, and the cache stays bounded, also with many threads at once.
#include "platform/data/dialect/dialect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace platform::data::dialect;

namespace {

// A statement that needs a rewrite, with `value` in its literal, and its rewrite.
QString statement(const QString& value) { return u"select top 1 a from hiscomm.dbo.t where b = '"_qs + value + u"'"_qs; }
QString rewritten(const QString& value) { return u"select a from hiscomm.t where b = '"_qs + value + u"' limit 1"_qs; }

} // namespace

TEST(DialectCache, TextsThatDifferOnlyInsideALiteralKeepTheirOwnRewrite)
{
    const QStringList values = {u"Abc"_qs, u"abc"_qs, u"ABC"_qs, u"abc "_qs, u" abc"_qs, u"a bc"_qs, u"a  bc"_qs,
                                u"abd"_qs, u"ab"_qs,  u""_qs,    u"张三"_qs, u"张 三"_qs, u"it''s"_qs, u"its"_qs};
    for (int round = 0; round < 3; ++round) // the first round fills the cache, the others read it
        for (const QString& v : values)
            EXPECT_EQ(rewrite(statement(v)), rewritten(v)) << "value: " << v.toStdString() << ", round " << round;
    // unchanged statements too
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(rewrite(u"select * from t where a = 'x'"), u"select * from t where a = 'x'");
        EXPECT_EQ(rewrite(u"select * from t where a = 'X'"), u"select * from t where a = 'X'");
        EXPECT_EQ(rewrite(u"select * from t where a = 'x '"), u"select * from t where a = 'x '");
    }
}

TEST(DialectCache, TheCurrentDatabaseIsPartOfTheKey)
{
    for (int round = 0; round < 2; ++round) {
        for (const char* db : {"", "outpdoctor", "exam"}) {
            QString current = QString::fromLatin1(db);
            const QString expected = *db ? u"delete from "_qs + current + u".t where k = 'a'"_qs : u"delete from t where k = 'a'"_qs;
            EXPECT_EQ(rewrite(u"delete t where k = 'a'", &current), expected) << db;
            EXPECT_EQ(current, QString::fromLatin1(db));
            // a use in the text: the database after it comes from the cache as well
            EXPECT_EQ(rewrite(u"use Exam\ndelete t where k = 'a'", &current), u"delete from exam.t where k = 'a'");
            EXPECT_EQ(current, u"exam");
        }
        QString none;
        EXPECT_EQ(rewrite(u"use hiscomm", &none), QString());
        EXPECT_EQ(none, u"hiscomm");
    }
}

TEST(DialectCache, StaysBounded)
{
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(rewrite(statement(QString::number(i))), rewritten(QString::number(i)));
    const qsizetype held = cachedRewrites();
    EXPECT_GT(held, 1000);
    EXPECT_LE(held, 4096);
    // a text above the longest kept is rewritten and not kept
    const QString value(9000, u'x');
    const QString longText = statement(value);
    EXPECT_EQ(rewrite(longText), rewritten(value));
    EXPECT_EQ(rewrite(longText), rewritten(value));
    EXPECT_EQ(cachedRewrites(), held);
}

TEST(DialectCache, ManyThreadsGetTheirOwnRewrites)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 6000;
    constexpr int kTexts = 9000; // more than the cache holds: entries come and go meanwhile
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int k = 0; k < kPerThread; ++k) {
                const int n = (k * 7 + t * 1013) % kTexts;
                const QString v = QString::number(n);
                if (n % 2) {
                    QString db = QStringLiteral("outpdoctor");
                    if (rewrite(u"delete t where k = '"_qs + v + u"'"_qs, &db) != u"delete from outpdoctor.t where k = '"_qs + v + u"'"_qs
                        || db != u"outpdoctor")
                        ++wrong;
                } else if (rewrite(statement(v)) != rewritten(v)) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(cachedRewrites(), 4096);
}

TEST(DialectCache, AnUncachedRewriteIsTheSameAndKeepsNothing)
{
    struct Case {
        const char16_t* text;
        const char* database;
    };
    const Case cases[] = {
        {u"select top 1 a from hiscomm.dbo.t where b = 'uncached'", ""},
        {u"delete t where k = 'uncached'", "outpdoctor"},
        {u"use Exam\ndelete t where k = 'uncached'", "outpdoctor"},
        {u"select * from t where a = 'uncached'", ""},
        {u"use hiscomm", ""},
    };
    for (const Case& c : cases) {
        const qsizetype held = cachedRewrites();
        QString uncachedDb = QString::fromLatin1(c.database);
        const QString uncached = rewriteUncached(c.text, &uncachedDb);
        EXPECT_EQ(cachedRewrites(), held) << QString::fromUtf16(c.text).toStdString();
        QString cachedDb = QString::fromLatin1(c.database);
        EXPECT_EQ(uncached, rewrite(QStringView(c.text), &cachedDb));
        EXPECT_EQ(uncachedDb, cachedDb);
    }
}
