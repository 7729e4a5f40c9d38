#include "platform/data/dialect/rewritecache.h"

#include <array>
#include <atomic>
#include <cstring>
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

namespace {

// A 128-bit product folded to 64 bits: the mixing step of the hash below.
__extension__ typedef unsigned __int128 Product;

inline quint64 fold(quint64 a, quint64 b)
{
    const Product r = static_cast<Product>(a) * b;
    return quint64(r) ^ quint64(r >> 64);
}

inline quint64 load8(const char* p)
{
    quint64 v;
    memcpy(&v, p, 8);
    return v;
}

constexpr quint64 kMix[4] = {0xa0761d6478bd642full, 0xe7037ed1a0b428dbull, 0x8ebc6af09c88c6e3ull,
                             0x589965cc75374cc3ull};

// The characters of s, mixed into h: 32 bytes a step in two independent lanes.
quint64 hashChars(QStringView s, quint64 h)
{
    const char* p = reinterpret_cast<const char*>(s.data());
    size_t n = size_t(s.size()) * sizeof(QChar);
    h ^= n * kMix[0];
    quint64 other = h ^ kMix[3];
    for (; n >= 32; n -= 32, p += 32) {
        h = fold(load8(p) ^ kMix[0], load8(p + 8) ^ h);
        other = fold(load8(p + 16) ^ kMix[1], load8(p + 24) ^ other);
    }
    char tail[32] = {};
    if (n)
        memcpy(tail, p, n);
    h = fold(load8(tail) ^ kMix[0], load8(tail + 8) ^ h);
    other = fold(load8(tail + 16) ^ kMix[1], load8(tail + 24) ^ other);
    return fold(h ^ kMix[2], other ^ kMix[3]);
}

} // namespace

// The texts come from the program's own statements, and a set holds four: a hash of our own,
// faster than the library's keyed one, whose strength the cache does not need.
size_t RewriteCache::hash(QStringView database, QStringView text)
{
    return size_t(hashChars(text, hashChars(database, kMix[1])));
}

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
