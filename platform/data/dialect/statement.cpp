// One statement's rewrite: its names as chains of parts, and the order of the steps.
#include "platform/data/dialect/dialect_p.h"

#include <array>

namespace platform::data::dialect::detail {

// Walks dot by dot from the name at i and notes token indexes, with -1 for an owner left out. For
// db..t at tokens 0 to 3, parts holds 0, -1, 3 and last is 3. A blank beside a dot ends the chain.
Chain Statement::chainAt(int i) const
{
    Chain c;
    if (!isName(i))
        return c;
    c.first = i;
    c.parts[c.count++] = i;
    c.last = i;
    int j = i;
    while (j + 1 < e_ && kind(j + 1) == Tok::Dot && c.count < 4) {
        // Two dots add two parts at once, so there must be room for both within the limit of four.
        if (j + 2 < e_ && kind(j + 2) == Tok::Dot && j + 3 < e_ && isName(j + 3) && c.count < 3) {
            c.parts[c.count++] = -1;
            c.parts[c.count++] = j + 3;
            j += 3;
        } else if (j + 2 < e_ && isName(j + 2)) {
            c.parts[c.count++] = j + 2;
            j += 2;
        } else {
            // A dot without a name after it, as in t.*, stays outside the chain: last still marks
            // t.
            break;
        }
        c.last = j;
    }
    return c;
}

// The database a name gives, lower-cased when known; empty without one.
QString Statement::chainDatabase(const Chain& c) const
{
    if (c.count >= 3 && (c.parts[1] == -1 || sameWord(bare(c.parts[1]), "dbo"))) {
        const QString db = unquoted(tx(c.parts[0]));
        const char* known = knownDatabase(db);
        return known ? QString::fromLatin1(known) : db;
    }
    return {};
}

// The Feature bits of the statement's tokens, without a branch per token.
unsigned Statement::features() const
{
    constexpr auto kinds = [] {
        std::array<unsigned char, 256> m{};
        m[size_t(Tok::QIdent)] = kCatalogue;
        m[size_t(Tok::Variable)] = kFunctions;
        return m;
    }();
    unsigned f = 0;
    for (int i = b_; i < e_; ++i) {
        const Token& k = t_[size_t(i)];
        const char16_t c = text_[k.pos].unicode();
        f |= kWordFeatures[k.word] | kinds[size_t(k.kind)];
        f |= unsigned((k.kind == Tok::Op) & (k.len == 1) & (c == u'+')) * kPlus;
        f |= unsigned((k.kind == Tok::String) & (c != u'\'')) * kFunctions;
    }
    return f;
}

// Returns nullopt to leave the statement as written. An empty text is a different result: a use of
// a known database, handed back through useDb and isUseStatement.
std::optional<QString> Statement::run(QString* useDb, bool* isUseStatement)
{
    const int first = next(b_ - 1);
    if (first >= e_)
        return std::nullopt;
    if (word(first, "use")) {
        const int n = next(first);
        if (isName(n) && next(n) >= e_) {
            const char* known = knownDatabase(unquoted(tx(n)));
            if (known) {
                *useDb = QString::fromLatin1(known);
                *isUseStatement = true;
                return QString();
            }
        }
        return std::nullopt;
    }
    // procedural T-SQL has no SQLite form: it stays as written
    if (oneOf(first, {"if", "while", "declare", "begin"}))
        return std::nullopt;
    if (!featuresKnown_)
        features_ = features();
    // Comes before the other steps because it fills the lists they walk, such as parens_ for hints
    // and unqualified_ for qualifyTables.
    names();
    if (features_ & kFunctions)
        functions();
    if (features_ & kHints)
        hints();
    // Runs after hints: an unedited parenthesis behind a name counts as a function call here, so t
    // in from t(nolock) would otherwise miss its database.
    qualifyTables();
    selects();
    if (keepText_)
        return std::nullopt;
    deleteFrom();
    if (features_ & kPlus)
        concatenation();
    if (word(first, "create") && word(next(first), "table")) {
        if (!createTable(first))
            return std::nullopt;
    } else if (word(first, "alter") && word(next(first), "table")) {
        return alterTable(first);
    }
    if (pool_.empty())
        return std::nullopt;
    // Drops trailing blanks but keeps at least the first token. With e_ at 10 and a blank at 9,
    // last becomes 8 and render gets 9, one past the last token kept.
    int last = e_ - 1;
    while (last > first && kind(last) == Tok::Space)
        --last;
    return render(first, last + 1);
}

} // namespace platform::data::dialect::detail
