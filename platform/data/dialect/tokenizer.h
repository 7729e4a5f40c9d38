// Tokens of T-SQL text: the dialect layer works on these, never on raw text.
#pragma once

#include <QStringView>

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
    Tok kind;
    int pos;
    int len;
    int depth;     // parentheses around the token; a parenthesis counts as outside itself
    unsigned hash; // wordHash of an Ident, else 0
};

// Hash of a word without regard to ASCII letter case: a quick first test before sameWord.
constexpr unsigned wordHash(const char* lower)
{
    unsigned h = 2166136261u;
    for (; *lower; ++lower)
        h = (h ^ static_cast<unsigned char>(*lower)) * 16777619u;
    return h;
}

inline unsigned wordHash(QStringView text)
{
    unsigned h = 2166136261u;
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// A lower-case keyword with its hash, made at compile time from a literal.
struct Word
{
    unsigned hash;
    const char* text;
    consteval Word(const char* lower) : hash(wordHash(lower)), text(lower) {}
};

std::vector<Token> tokenize(QStringView text);
// The same into *out, which keeps its capacity from call to call.
void tokenize(QStringView text, std::vector<Token>* out);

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
