// The cache in front of the rewriter (described in dialect.h): bounded, shared by all
// threads.
#pragma once

#include <QString>
#include <QStringView>

namespace platform::data::dialect::detail {

struct CachedRewrite
{
    QString text;     // the rewritten text
    QString database; // the current database after the text (a `use` inside it changes it)
};

class RewriteCache
{
public:
    // Texts longer than this are rewritten each time and never kept.
    static constexpr qsizetype kLongestText = 8192;

    static RewriteCache& instance();

    // The key's hash, for find and insert.
    static size_t hash(QStringView database, QStringView text);
    // The rewrite of exactly `text` under the current database `database`, if kept.
    bool find(size_t hash, QStringView database, QStringView text, CachedRewrite* out);
    // Keeps `rewrite` for exactly `text` under `database` (both shared, not copied).
    void insert(size_t hash, QString database, QString text, const CachedRewrite& rewrite);
    qsizetype size() const;
};

} // namespace platform::data::dialect::detail
