#include "platform/data/dialect/tokenizer.h"

#include <array>

namespace platform::data::dialect {

namespace {

// 1: starts a word, 2: continues one
constexpr std::array<unsigned char, 128> kWordChars = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 'a'; c <= 'z'; ++c)
        t[size_t(c)] = t[size_t(c - 32)] = 3;
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = 2;
    t['_'] = t['#'] = 3;
    t['$'] = 2;
    return t;
}();

inline bool isIdentStart(char16_t c) { return c >= 0x80 || (kWordChars[c] & 1); }
inline bool isIdentPart(char16_t c) { return c >= 0x80 || (kWordChars[c] & 2); }

bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

bool isSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0x3000
        || c == 0xA0;
}

// The keywords by hash: open addressing, a free slot (id 0) ends a search.
struct KeywordSlot
{
    unsigned hash = 0;
    unsigned short id = 0;
};
constexpr size_t kKeywordSlots = 512; // a power of two, over three times the keywords
constexpr size_t kLongestKeyword = [] {
    size_t longest = 0;
    for (const char* k : kKeywords) {
        size_t n = 0;
        while (k[n])
            ++n;
        longest = n > longest ? n : longest;
    }
    return longest;
}();
constexpr std::array<KeywordSlot, kKeywordSlots> kKeywordTable = [] {
    static_assert(std::size(kKeywords) * 3 < kKeywordSlots);
    std::array<KeywordSlot, kKeywordSlots> t{};
    for (size_t k = 0; k < std::size(kKeywords); ++k) {
        const unsigned h = wordHash(kKeywords[k]);
        size_t s = h & (kKeywordSlots - 1);
        while (t[s].id)
            s = (s + 1) & (kKeywordSlots - 1);
        t[s] = KeywordSlot{h, static_cast<unsigned short>(k + 1)};
    }
    return t;
}();

// The keyword id of the word s[from, to) with its wordHash, or 0.
inline unsigned short keywordOf(const char16_t* s, int from, int to, unsigned hash)
{
    if (size_t(to - from) > kLongestKeyword)
        return 0;
    const QStringView word(s + from, to - from);
    for (size_t k = hash & (kKeywordSlots - 1);; k = (k + 1) & (kKeywordSlots - 1)) {
        const KeywordSlot& slot = kKeywordTable[k];
        if (!slot.id)
            return 0;
        if (slot.hash == hash && sameWord(word, kKeywords[slot.id - 1]))
            return slot.id;
    }
}

// N'...': a string, not a word.
bool startsNString(const char16_t* s, int i, int n)
{
    return (s[i] == 'N' || s[i] == 'n') && i + 1 < n && s[i + 1] == '\'';
}

// A number begins with a digit, or with a dot before one that does not follow a name (t.5).
bool startsNumber(const char16_t* s, int i, int n)
{
    return isDigit(s[i])
        || (s[i] == '.' && i + 1 < n && isDigit(s[i + 1]) && !(i > 0 && (isIdentPart(s[i - 1]) || s[i - 1] == ']')));
}

// Each scanner below takes the position of a token's first character (or, for quoted text,
// the one after the opening quote) and gives the position after the token.

// Blanks; *lineBreak becomes 1 when they hold a line break.
inline int spaceEnd(const char16_t* s, int i, int n, unsigned* lineBreak)
{
    unsigned seen = 0;
    while (i < n && isSpace(s[i])) {
        seen |= unsigned(s[i] == u'\n');
        ++i;
    }
    *lineBreak = seen;
    return i;
}

// A word, with its wordHash.
inline int wordEnd(const char16_t* s, int i, int n, unsigned* hash)
{
    const int start = i;
    while (i < n && isIdentPart(s[i]))
        ++i;
    *hash = wordHash(s + start, size_t(i - start));
    return i;
}

inline int lineCommentEnd(const char16_t* s, int i, int n)
{
    while (i < n && s[i] != '\n')
        ++i;
    return i;
}

inline int blockCommentEnd(const char16_t* s, int i, int n)
{
    i += 2;
    while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/'))
        ++i;
    return i < n ? i + 2 : n;
}

// Quoted text up to its closing quote; a doubled closing quote stands for itself.
inline int quotedEnd(const char16_t* s, int i, int n, char16_t close)
{
    for (;;) {
        if (i >= n)
            break;
        if (s[i] == close) {
            if (i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        ++i;
    }
    return i;
}

inline int variableEnd(const char16_t* s, int i, int n)
{
    ++i;
    if (i < n && s[i] == '@')
        ++i;
    while (i < n && isIdentPart(s[i]))
        ++i;
    return i;
}

// Digits, a fraction, an exponent.
inline int numberEnd(const char16_t* s, int i, int n)
{
    while (i < n && isDigit(s[i]))
        ++i;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < n && isDigit(s[j])) {
            i = j;
            while (i < n && isDigit(s[i]))
                ++i;
        }
    }
    return i;
}

// Parentheses, separators and operators: one character, or two for <> <= >= != !< !> ||.
inline Tok punctuation(const char16_t* s, int& i, int n)
{
    const char16_t c = s[i++];
    switch (c) {
    case '(':
        return Tok::LParen;
    case ')':
        return Tok::RParen;
    case ',':
        return Tok::Comma;
    case '.':
        return Tok::Dot;
    case ';':
        return Tok::Semicolon;
    case '<':
    case '>':
    case '!':
    case '=':
    case '|':
        if (i < n) {
            const char16_t d = s[i];
            if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=')
                || (c == '!' && (d == '=' || d == '<' || d == '>')) || (c == '|' && d == '|'))
                ++i;
        }
        return Tok::Op;
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '&':
    case '^':
    case '~':
        return Tok::Op;
    default:
        return Tok::Other;
    }
}

// The token that begins at s[i]: its kind; i moves past it, a word's hash goes to *hash
// (for blanks: 1 when they hold a line break).
inline Tok scan(const char16_t* s, int& i, int n, unsigned* hash)
{
    const char16_t c = s[i];
    Tok kind = Tok::Other;
    if (isSpace(c)) {
        i = spaceEnd(s, i, n, hash);
        kind = Tok::Space;
    } else if (isIdentStart(c) && !startsNString(s, i, n)) {
        i = wordEnd(s, i, n, hash); // words first: most tokens are words
        kind = Tok::Ident;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
        i = lineCommentEnd(s, i, n);
        kind = Tok::Comment;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
        i = blockCommentEnd(s, i, n);
        kind = Tok::Comment;
    } else if (c == '\'' || startsNString(s, i, n)) {
        i = quotedEnd(s, i + (c == '\'' ? 1 : 2), n, u'\'');
        kind = Tok::String;
    } else if (c == '[' || c == '"') {
        i = quotedEnd(s, i + 1, n, c == '[' ? u']' : u'"');
        kind = Tok::QIdent;
    } else if (c == '@') {
        i = variableEnd(s, i, n);
        kind = Tok::Variable;
    } else if (startsNumber(s, i, n)) {
        i = numberEnd(s, i, n);
        kind = Tok::Number;
    } else {
        kind = punctuation(s, i, n);
    }
    return kind;
}

} // namespace

void tokenize(QStringView text, std::vector<Token>* out, TokenSummary* summary)
{
    // a token takes at least one character: room for all of them, so that no token moves
    const int n = int(text.size());
    out->clear();
    out->reserve(size_t(n));
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    int depth = 0;
    for (int i = 0; i < n;) {
        const int start = i;
        unsigned hash = 0;
        const Tok kind = scan(s, i, n, &hash);
        if (kind == Tok::RParen && depth > 0)
            --depth;
        const bool isWord = kind == Tok::Ident;
        const unsigned short word = isWord ? keywordOf(s, start, i, hash) : 0;
        out->push_back(Token{kind, word, start, i - start, depth, isWord ? hash : 0});
        if (summary) {
            const bool outside = depth == 0;
            summary->lineBreak |= (kind == Tok::Space) & outside & (hash != 0);
            summary->significant |= (kind != Tok::Space) & (kind != Tok::Comment);
            summary->semicolon |= (kind == Tok::Semicolon) & outside;
        }
        if (kind == Tok::LParen)
            ++depth;
    }
}

std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> out;
    tokenize(text, &out);
    return out;
}

} // namespace platform::data::dialect
