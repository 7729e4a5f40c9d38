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

struct Slot
{
    size_t hash = 0;
    quint64 used = 0; // 0: free
    QString database;
    QString text;
    CachedRewrite rewrite;
    qsizetype characters() const
    {
        return database.size() + rewrite.database.size() + text.size()
            + (text.isSharedWith(rewrite.text) ? 0 : rewrite.text.size());
    }
};

struct Shard
{
    std::mutex mutex;
    quint64 clock = 0;
    std::array<std::array<Slot, kWays>, kSets> sets;
};

std::array<Shard, kShards>& shards()
{
    static std::array<Shard, kShards> s;
    return s;
}

std::atomic<qsizetype> g_characters{0};

void prefetch(const void* p) { __builtin_prefetch(p, 1); }
// A string's header, which releasing it writes.
void prefetch(const QString& s)
{
    if (s.data_ptr().isMutable())
        prefetch(reinterpret_cast<const char*>(s.constData()) - sizeof(QArrayData));
}

Shard& shardOf(size_t hash) { return shards()[hash % kShards]; }
std::array<Slot, kWays>& setOf(Shard& s, size_t hash) { return s.sets[(hash / kShards) % kSets]; }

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
    std::lock_guard lock(s.mutex);
    std::array<Slot, kWays>& set = setOf(s, hash);
    for (Slot& slot : set) {
        if (slot.used && slot.hash == hash && slot.text == text && slot.database == database) {
            slot.used = ++s.clock;
            *out = slot.rewrite;
            return true;
        }
    }
    // A miss: the rewrite that follows will take the least recently used place. Its old
    // strings, long untouched, are fetched now, while the rewrite runs, not when it ends.
    const Slot* victim = &set[0];
    for (const Slot& slot : set)
        if (slot.used < victim->used)
            victim = &slot;
    if (victim->used) {
        prefetch(&victim->rewrite);
        prefetch(victim->text);
        prefetch(victim->database);
        prefetch(victim->rewrite.text);
        prefetch(victim->rewrite.database);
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
    Slot old; // released after the lock
    {
        Shard& s = shardOf(hash);
        std::lock_guard lock(s.mutex);
        std::array<Slot, kWays>& set = setOf(s, hash);
        Slot* victim = &set[0];
        for (Slot& slot : set) {
            if (slot.used && slot.hash == hash && slot.text == text && slot.database == database)
                return; // another thread was first
            if (slot.used < victim->used)
                victim = &slot;
        }
        const qsizetype freed = victim->used ? victim->characters() : 0;
        if (g_characters.load(std::memory_order_relaxed) - freed + characters > kCharacters)
            return;
        g_characters.fetch_add(characters - freed, std::memory_order_relaxed);
        old = std::move(*victim);
        victim->hash = hash;
        victim->used = ++s.clock;
        victim->database = std::move(keptDatabase);
        victim->text = std::move(keptText);
        victim->rewrite = rewrite;
    }
}

qsizetype RewriteCache::size() const
{
    qsizetype n = 0;
    for (Shard& s : shards()) {
        std::lock_guard lock(s.mutex);
        for (const auto& set : s.sets)
            for (const Slot& slot : set)
                n += slot.used ? 1 : 0;
    }
    return n;
}

} // namespace platform::data::dialect::detail
