// Tokens of T-SQL text: the dialect layer works on these, never on raw text.
#pragma once

#include <QStringView>

#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

namespace platform::data::dialect {

enum class Tok : unsigned char {
    Space,    // blanks, tabs, line breaks
    Comment,  // -- to end of line, /* ... */
    String,   // '...' or N'...'
    QIdent,   // [name] or "name"
    Ident,    // word
    Variable, // @name, @@name
    Number,
    Op,       // operators: = < > <> <= >= != + - * / % || & | ^ ~
    LParen,
    RParen,
    Comma,
    Dot,
    Semicolon,
    Other
};

struct Token
{
    // Left unset, so that a table of tokens grows without writing them.
    Token() {}
    Token(Tok k, unsigned short w, int p, int l, int d) : kind(k), word(w), pos(p), len(l), depth(d) {}

    Tok kind;
    unsigned short word; // an Ident's keyword id (kKeywords), 0 for other words and tokens
    int pos;
    int len;
    int depth; // parentheses around the token; a parenthesis counts as outside itself
};

// Hash of a word without regard to ASCII letter case, from its length and its first and
// last two characters: a quick first test before sameWord.
template <typename Char>
constexpr unsigned wordHash(const Char* s, size_t n)
{
    auto fold = [](Char ch) {
        const unsigned c = static_cast<std::make_unsigned_t<Char>>(ch);
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    };
    unsigned h = unsigned(n) << 24;
    if (n > 0)
        h ^= fold(s[0]) ^ (fold(s[n > 1 ? 1 : 0]) << 6) ^ (fold(s[n > 2 ? n - 2 : 0]) << 12) ^ (fold(s[n - 1]) << 18);
    h *= 0x9e3779b1u;
    return h ^ (h >> 15);
}

constexpr unsigned wordHash(const char* lower)
{
    size_t n = 0;
    while (lower[n])
        ++n;
    return wordHash(lower, n);
}

inline unsigned wordHash(QStringView text) { return wordHash(text.utf16(), size_t(text.size())); }

// Every keyword the layer tests for: a word's id is its place here plus one. The tokenizer
// gives each Ident its id, so that testing a token for a keyword is one comparison.
inline constexpr const char* kKeywords[] = {
    "add", "all", "alter", "analyze", "and", "as", "asc", "attach", "backup", "begin", "between",
    "break", "by", "case", "char", "check", "checkpoint", "close", "clustered", "collate",
    "column", "commit", "constraint", "continue", "create", "cross", "date", "datetime",
    "datetime2", "dbcc", "dbo", "deallocate", "decimal", "declare", "default", "delete", "desc",
    "detach", "distinct", "drop", "else", "end", "escape", "except", "exec", "execute", "exists",
    "explain", "fastfirstrow", "fetch", "for", "forceseek", "foreign", "from", "full", "go",
    "grant", "group", "having", "holdlock", "identity", "if", "in", "index", "inner", "insert",
    "intersect", "into", "is", "join", "key", "kill", "left", "like", "limit", "merge", "money",
    "nchar", "noexpand", "nolock", "nonclustered", "not", "nowait", "ntext", "null", "numeric",
    "nvarchar", "of", "on", "open", "or", "order", "outer", "paglock", "percent", "pragma",
    "primary", "print", "raiserror", "readcommitted", "readpast", "readuncommitted", "real",
    "reindex", "repeatableread", "replace", "restore", "return", "revoke", "right", "rollback",
    "rowlock", "save", "select", "serializable", "set", "smalldatetime", "smallmoney", "sysname",
    "table", "tablock", "tablockx", "text", "textimage_on", "then", "throw", "top", "truncate",
    "union", "unique", "update", "updlock", "use", "vacuum", "values", "varchar", "waitfor",
    "when", "where", "while", "with", "xlock",
    "getdate", "isnull", "len", "object_id", "syscolumns", "sysobjects",
    // the databases (dialect.cpp)
    "hiscomm", "outpdoctor", "outpadm", "outpbill", "phamstorenew", "medrec", "exam", "ordadm", "member",
    "lab_db"
};

namespace detail {
consteval bool sameText(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

consteval unsigned short keywordId(const char* lower)
{
    for (size_t k = 0; k < std::size(kKeywords); ++k)
        if (sameText(kKeywords[k], lower))
            return static_cast<unsigned short>(k + 1);
    throw "a keyword missing from kKeywords"; // a compile error
}
} // namespace detail

// A lower-case keyword with its hash and id, made at compile time from a literal.
struct Word
{
    unsigned hash;
    const char* text;
    unsigned short id;
    consteval Word(const char* lower) : hash(wordHash(lower)), text(lower), id(detail::keywordId(lower)) {}
};

// A set of keywords by id, made at compile time from literals: a test is one bit.
struct WordSet
{
    unsigned long long bits[(std::size(kKeywords) + 1 + 63) / 64] = {};
    consteval WordSet(std::initializer_list<Word> words)
    {
        for (const Word& w : words)
            bits[w.id / 64] |= 1ull << (w.id % 64);
    }
    // Id 0 (no keyword) is in no set.
    constexpr bool has(unsigned short id) const { return (bits[id / 64] >> (id % 64)) & 1; }
};

std::vector<Token> tokenize(QStringView text);
// What a text's tokens hold.
struct TokenSummary
{
    bool significant = false; // a token other than blanks and comments
    bool semicolon = false;   // outside all parentheses
    bool lineBreak = false;   // blanks with a line break, outside all parentheses
    unsigned features = 0;    // the detail::Feature bits of all tokens (dialect_p.h)
};

// The same into *out, which keeps its capacity from call to call; *summary, when given,
// receives the summary.
void tokenize(QStringView text, std::vector<Token>* out, TokenSummary* summary = nullptr);

// Case-insensitive comparison of a token's text with a lower-case ASCII word.
inline bool sameWord(QStringView text, const char* lower)
{
    qsizetype i = 0;
    for (; lower[i]; ++i) {
        if (i >= text.size())
            return false;
        char16_t c = text[i].unicode();
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        if (c != char16_t(static_cast<unsigned char>(lower[i])))
            return false;
    }
    return i == text.size();
}

} // namespace platform::data::dialect
