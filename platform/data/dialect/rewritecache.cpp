#include "platform/data/dialect/rewritecache.h"

#include <QHashFunctions>

#include <array>
#include <atomic>
#include <mutex>

namespace platform::data::dialect::detail {

namespace {

// 16 shards x 64 sets x 4 ways: 4,096 statements. A text goes to one set by its hash; a
// new one takes the set's free or least recently used place. The characters of all keys
// and rewrites together stay under kCharacters: past it a new text is not kept.
constexpr size_t kShards = 16;
constexpr size_t kSets = 64;
constexpr size_t kWays = 4;
constexpr qsizetype kCharacters = 4 * 1024 * 1024;

// A set's places: what a look-up reads first (hash and use) in one cache line of their own,
// the strings apart.
struct Tag
{
    size_t hash = 0;
    quint64 used = 0; // 0: free
};

struct Entry
{
    QString database;
    QString text;
    CachedRewrite rewrite;
    qsizetype characters() const
    {
        return database.size() + rewrite.database.size() + text.size()
            + (text.isSharedWith(rewrite.text) ? 0 : rewrite.text.size());
    }
};

struct alignas(64) Tags
{
    std::array<Tag, kWays> way;
};

struct Shard
{
    std::mutex mutex;
    quint64 clock = 0;
    std::array<Tags, kSets> tags;
    std::array<std::array<Entry, kWays>, kSets> entries;
};

std::array<Shard, kShards>& shards()
{
    static std::array<Shard, kShards> s;
    return s;
}

std::atomic<qsizetype> g_characters{0};

// A string's header, which releasing it writes.
void prefetch(const QString& s)
{
    if (s.data_ptr().isMutable())
        __builtin_prefetch(reinterpret_cast<const char*>(s.constData()) - sizeof(QArrayData), 1);
}

Shard& shardOf(size_t hash) { return shards()[hash % kShards]; }
size_t setIndex(size_t hash) { return (hash / kShards) % kSets; }

// The least recently used (or a free) place of a set.
size_t victimOf(const Tags& tags)
{
    size_t v = 0;
    for (size_t w = 1; w < kWays; ++w)
        if (tags.way[w].used < tags.way[v].used)
            v = w;
    return v;
}

} // namespace

RewriteCache& RewriteCache::instance()
{
    static RewriteCache cache;
    return cache;
}

size_t RewriteCache::hash(QStringView database, QStringView text) { return qHash(text, qHash(database)); }

bool RewriteCache::find(size_t hash, QStringView database, QStringView text, CachedRewrite* out)
{
    Shard& s = shardOf(hash);
    const size_t set = setIndex(hash);
    // the set's places, which a hit compares and a miss reads the least recently used of,
    // come in while its tags do
    for (const Entry& e : s.entries[set]) {
        __builtin_prefetch(&e);
        __builtin_prefetch(reinterpret_cast<const char*>(&e + 1) - 1);
    }
    std::lock_guard lock(s.mutex);
    Tags& tags = s.tags[set];
    for (size_t w = 0; w < kWays; ++w) {
        const Entry& e = s.entries[set][w];
        if (tags.way[w].used && tags.way[w].hash == hash && e.text == text && e.database == database) {
            tags.way[w].used = ++s.clock;
            *out = e.rewrite;
            return true;
        }
    }
    // A miss: the rewrite that follows takes the least recently used place, whose strings,
    // long untouched, are fetched now, while the rewrite runs.
    const size_t v = victimOf(tags);
    if (tags.way[v].used) {
        const Entry& e = s.entries[set][v];
        prefetch(e.text);
        prefetch(e.database);
        prefetch(e.rewrite.text);
        prefetch(e.rewrite.database);
    }
    return false;
}

void RewriteCache::insert(size_t hash, QString keptDatabase, QString keptText, const CachedRewrite& rewrite)
{
    if (keptText.size() > kLongestText)
        return;

    // an unchanged statement keeps one copy of its text
    if (!keptText.isSharedWith(rewrite.text) && keptText.size() == rewrite.text.size() && keptText == rewrite.text)
        keptText = rewrite.text;
    const QStringView database = keptDatabase;
    const QStringView text = keptText;
    const qsizetype characters = keptDatabase.size() + rewrite.database.size() + keptText.size()
        + (keptText.isSharedWith(rewrite.text) ? 0 : rewrite.text.size());
    Entry old; // released after the lock
    {
        Shard& s = shardOf(hash);
        const size_t set = setIndex(hash);
        std::lock_guard lock(s.mutex);
        Tags& tags = s.tags[set];
        for (size_t w = 0; w < kWays; ++w) {
            const Entry& e = s.entries[set][w];
            if (tags.way[w].used && tags.way[w].hash == hash && e.text == text && e.database == database)
                return; // another thread was first
        }
        const size_t v = victimOf(tags);
        Entry& victim = s.entries[set][v];
        const qsizetype freed = tags.way[v].used ? victim.characters() : 0;
        if (g_characters.load(std::memory_order_relaxed) - freed + characters > kCharacters)
            return;
        g_characters.fetch_add(characters - freed, std::memory_order_relaxed);
        old = std::move(victim);
        tags.way[v].hash = hash;
        tags.way[v].used = ++s.clock;
        victim.database = std::move(keptDatabase);
        victim.text = std::move(keptText);
        victim.rewrite = rewrite;
    }
}

qsizetype RewriteCache::size() const
{
    qsizetype n = 0;
    for (Shard& s : shards()) {
        std::lock_guard lock(s.mutex);
        for (const Tags& tags : s.tags)
            for (const Tag& tag : tags.way)
                n += tag.used ? 1 : 0;
    }
    return n;
}

} // namespace platform::data::dialect::detail
