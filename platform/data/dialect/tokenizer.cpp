#include "platform/data/dialect/tokenizer.h"

#include "platform/data/dialect/dialect_p.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::data::dialect {

namespace {

// The characters that continue a word.
constexpr std::array<bool, 128> kWordChars = [] {
    std::array<bool, 128> t{};
    for (int c = 'a'; c <= 'z'; ++c)
        t[size_t(c)] = t[size_t(c - 32)] = true;
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = true;
    t['_'] = t['#'] = t['$'] = true;
    return t;
}();

inline bool isIdentPart(char16_t c) { return c >= 0x80 || kWordChars[c]; }

bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Keywords by their text: a word of up to 16 ASCII characters as 16 bytes, each character
// with its 0x20 bit set (which makes letters lower-case and '_' 0x7f, and leaves digits, '#'
// and '$' as they are), padded with zeros.
struct WordKey
{
    quint64 lo = 0; // characters 0-7, the first in the lowest byte
    quint64 hi = 0; // characters 8-15
    constexpr bool operator==(const WordKey&) const = default;
};

constexpr WordKey keyOf(const char* lower)
{
    WordKey k;
    for (size_t i = 0; lower[i]; ++i)
        (i < 8 ? k.lo : k.hi) |= quint64(static_cast<unsigned char>(lower[i]) | 0x20) << (8 * (i % 8));
    return k;
}

constexpr size_t kKeywordSlots = 512; // a power of two, over twice the keywords
constexpr int kLongestKeyword = 16;

constexpr unsigned slotOf(WordKey k)
{
    return unsigned((k.lo * 0x9E3779B97F4A7C15ull ^ k.hi * 0xC2B2AE3D27D4EB4Full) >> 55);
}

constexpr std::array<WordKey, std::size(kKeywords)> kKeywordKeys = [] {
    std::array<WordKey, std::size(kKeywords)> t{};
    for (size_t k = 0; k < std::size(kKeywords); ++k) {
        size_t n = 0;
        while (kKeywords[k][n])
            ++n;
        if (n > size_t(kLongestKeyword))
            throw "a keyword longer than a key"; // a compile error
        t[k] = keyOf(kKeywords[k]);
    }
    return t;
}();

// Per slot the keyword's id, 0 for a free slot (which ends a search); open addressing.
constexpr std::array<unsigned char, kKeywordSlots> kKeywordTable = [] {
    static_assert(std::size(kKeywords) < 255 && std::size(kKeywords) * 2 < kKeywordSlots);
    std::array<unsigned char, kKeywordSlots> t{};
    for (size_t k = 0; k < std::size(kKeywords); ++k) {
        size_t s = slotOf(kKeywordKeys[k]);
        while (t[s])
            s = (s + 1) & (kKeywordSlots - 1);
        t[s] = static_cast<unsigned char>(k + 1);
    }
    return t;
}();

inline unsigned short keywordOf(WordKey key)
{
    for (size_t s = slotOf(key);; s = (s + 1) & (kKeywordSlots - 1)) {
        const unsigned k = kKeywordTable[s];
        if (!k || kKeywordKeys[k - 1] == key)
            return static_cast<unsigned short>(k);
    }
}

// The keyword id of the word s[0, len), or 0.
inline unsigned short scalarKeyword(const char16_t* s, int len)
{
    if (len > kLongestKeyword)
        return 0;
    WordKey k;
    for (int i = 0; i < len; ++i) {
        if (s[i] >= 0x80)
            return 0;
        (i < 8 ? k.lo : k.hi) |= quint64(s[i] | 0x20) << (8 * (i % 8));
    }
    return keywordOf(k);
}

#if defined(__SSE2__)
// Per 16-bit lane: all ones where the character is ASCII.
inline __m128i asciiLanes(__m128i v) { return _mm_cmpeq_epi16(_mm_srli_epi16(v, 7), _mm_setzero_si128()); }
// Per lane: all ones where v - from, without sign, is at most span.
inline __m128i inRange(__m128i v, short from, short span)
{
    return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(from)), _mm_set1_epi16(span)),
                           _mm_setzero_si128());
}

// The first len bytes of all ones, len 0 to 16.
inline __m128i firstBytes(int len)
{
    static constexpr unsigned char kOnes[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnes + 16 - len));
}

// Eight characters: the mask (two bits a character) of those that are ASCII and no word's.
inline unsigned nonWordChars(__m128i v)
{
    const __m128i word = _mm_or_si128(
        _mm_or_si128(inRange(_mm_or_si128(v, _mm_set1_epi16(0x20)), 'a', 25), inRange(v, '0', 9)),
        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('_')),
                     _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('#')), _mm_cmpeq_epi16(v, _mm_set1_epi16('$')))));
    return unsigned(_mm_movemask_epi8(_mm_andnot_si128(word, asciiLanes(v))));
}
#endif

// A number begins with a digit, or with a dot before one that does not follow a name (t.5).
bool startsNumber(const char16_t* s, int i, int n)
{
    return isDigit(s[i])
        || (s[i] == '.' && i + 1 < n && isDigit(s[i + 1]) && !(i > 0 && (isIdentPart(s[i - 1]) || s[i - 1] == ']')));
}

// Each scanner below takes the position of a token's first character (or, for quoted text,
// the one after the opening quote) and gives the position after the token.

// A word (letters, digits, _ # $ and every character above ASCII); *word receives its keyword
// id, or 0.
inline int wordEnd(const char16_t* s, int start, int n, unsigned short* word)
{
    if (start + 1 >= n || !isIdentPart(s[start + 1])) {
        *word = 0; // a word of one character (an alias), which no keyword is
        return start + 1;
    }
#if defined(__SSE2__)
    if (start + 8 <= n) {
        // most words end within their first eight characters, whose key comes from the same lanes
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + start));
        const unsigned other = nonWordChars(v);
        if (other) {
            const int len = int(__builtin_ctz(other)) / 2;
            const unsigned above = ~unsigned(_mm_movemask_epi8(asciiLanes(v))) & ((1u << (2 * len)) - 1);
            if (above) {
                *word = 0;
            } else {
                const __m128i bytes =
                    _mm_and_si128(_mm_packus_epi16(_mm_or_si128(v, _mm_set1_epi16(0x20)), _mm_setzero_si128()),
                                  firstBytes(len));
                *word = keywordOf(WordKey{quint64(_mm_cvtsi128_si64(bytes)), 0});
            }
            return start + len;
        }
        int i = start + 8;
        for (; i + 8 <= n; i += 8) {
            const unsigned more = nonWordChars(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            if (more) {
                i += int(__builtin_ctz(more)) / 2;
                break;
            }
        }
        if (i + 8 > n) {
            while (i < n && isIdentPart(s[i]))
                ++i;
        }
        const int len = i - start;
        if (len > kLongestKeyword) {
            *word = 0;
        } else if (start + 16 <= n) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + start + 8));
            const unsigned ascii = unsigned(_mm_movemask_epi8(asciiLanes(v)))
                | unsigned(_mm_movemask_epi8(asciiLanes(w))) << 16;
            if (~ascii & ((1ull << (2 * len)) - 1)) {
                *word = 0;
            } else {
                const __m128i lower = _mm_set1_epi16(0x20);
                const __m128i bytes =
                    _mm_and_si128(_mm_packus_epi16(_mm_or_si128(v, lower), _mm_or_si128(w, lower)), firstBytes(len));
                *word = keywordOf(WordKey{quint64(_mm_cvtsi128_si64(bytes)),
                                          quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)))});
            }
        } else {
            *word = scalarKeyword(s + start, len);
        }
        return i;
    }
#endif
    int i = start + 1;
    while (i < n && isIdentPart(s[i]))
        ++i;
    *word = scalarKeyword(s + start, i - start);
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

// What a character below 128 may begin; characters above are word characters, but for
// the two wide blanks.
enum CharClass : unsigned char {
    cOther,
    cSpace,
    cWord,
    cN, // N or n: a word, or N'...'
    cDigit,
    cQuote,
    cQIdent, // [ or "
    cAt,
    cMinus,
    cSlash,
    cDot,
    cLParen,
    cRParen,
    cComma,
    cSemicolon,
    cOp,  // an operator of one character
    cOp2, // < > ! = |: one character or two
};

constexpr std::array<CharClass, 128> kCharClass = [] {
    std::array<CharClass, 128> t{};
    for (int c = 'a'; c <= 'z'; ++c)
        t[size_t(c)] = t[size_t(c - 32)] = cWord;
    t['N'] = t['n'] = cN;
    t['_'] = t['#'] = cWord;
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = cDigit;
    for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        t[size_t(c)] = cSpace;
    t['\''] = cQuote;
    t['['] = t['"'] = cQIdent;
    t['@'] = cAt;
    t['-'] = cMinus;
    t['/'] = cSlash;
    t['.'] = cDot;
    t['('] = cLParen;
    t[')'] = cRParen;
    t[','] = cComma;
    t[';'] = cSemicolon;
    for (char c : {'+', '*', '%', '&', '^', '~'})
        t[size_t(c)] = cOp;
    for (char c : {'<', '>', '!', '=', '|'})
        t[size_t(c)] = cOp2;
    return t;
}();

inline CharClass classOf(char16_t c)
{
    if (c < 128)
        return kCharClass[c];
    return c == 0x3000 || c == 0xA0 ? cSpace : cWord;
}

} // namespace

void tokenize(QStringView text, std::vector<Token>* out, TokenSummary* summary)
{
    // a token takes at least one character: a place for each, written in turn, and the table
    // cut to the tokens at the end
    const int n = int(text.size());
    out->resize(size_t(n));
    Token* next = out->data();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    int depth = 0;
    // the summary, kept here while the text is read
    bool lineBreak = false;
    bool semicolon = false;
    bool significant = false;
    unsigned features = 0;
    for (int i = 0; i < n;) {
        const int start = i;
        unsigned short word = 0;
        Tok kind;
        switch (classOf(s[i])) {
        case cSpace: {
            bool breaks = false;
            for (; i < n && classOf(s[i]) == cSpace; ++i)
                breaks |= s[i] == u'\n';
            lineBreak |= breaks & (depth == 0);
            kind = Tok::Space;
            break;
        }
        case cN:
            if (i + 1 < n && s[i + 1] == '\'') {
                i = quotedEnd(s, i + 2, n, u'\'');
                kind = Tok::String;
                features |= detail::kFunctions;
                break;
            }
            [[fallthrough]];
        case cWord:
            i = wordEnd(s, i, n, &word);
            features |= detail::kWordFeatures[word];
            kind = Tok::Ident;
            break;
        case cDigit:
            i = numberEnd(s, i, n);
            kind = Tok::Number;
            break;
        case cQuote:
            i = quotedEnd(s, i + 1, n, u'\'');
            kind = Tok::String;
            break;
        case cQIdent:
            i = quotedEnd(s, i + 1, n, s[i] == '[' ? u']' : u'"');
            kind = Tok::QIdent;
            features |= detail::kCatalogue;
            break;
        case cAt:
            i = variableEnd(s, i, n);
            kind = Tok::Variable;
            features |= detail::kFunctions;
            break;
        case cMinus:
            if (i + 1 < n && s[i + 1] == '-') {
                i = lineCommentEnd(s, i, n);
                kind = Tok::Comment;
            } else {
                ++i;
                kind = Tok::Op;
            }
            break;
        case cSlash:
            if (i + 1 < n && s[i + 1] == '*') {
                i = blockCommentEnd(s, i, n);
                kind = Tok::Comment;
            } else {
                ++i;
                kind = Tok::Op;
            }
            break;
        case cDot:
            if (startsNumber(s, i, n)) {
                i = numberEnd(s, i, n);
                kind = Tok::Number;
            } else {
                ++i;
                kind = Tok::Dot;
            }
            break;
        case cLParen:
            ++i;
            kind = Tok::LParen;
            break;
        case cRParen:
            ++i;
            kind = Tok::RParen;
            depth -= depth > 0;
            break;
        case cComma:
            ++i;
            kind = Tok::Comma;
            break;
        case cSemicolon:
            ++i;
            kind = Tok::Semicolon;
            semicolon |= depth == 0;
            break;
        case cOp:
            features |= s[i] == '+' ? unsigned(detail::kPlus) : 0u;
            ++i;
            kind = Tok::Op;
            break;
        case cOp2:
            kind = punctuation(s, i, n);
            break;
        default:
            ++i;
            kind = Tok::Other;
            break;
        }
        significant |= (kind != Tok::Space) & (kind != Tok::Comment);
        *next++ = Token(kind, word, start, i - start, depth);
        depth += kind == Tok::LParen;
        // one blank before the next token, the commonest blanks, without the dispatch
        if (i + 1 < n && s[i] == u' ' && classOf(s[i + 1]) != cSpace) {
            *next++ = Token(Tok::Space, 0, i, 1, depth);
            ++i;
        }
    }
    out->resize(size_t(next - out->data()));
    if (summary) {
        summary->significant = significant;
        summary->semicolon = semicolon;
        summary->lineBreak = lineBreak;
        summary->features = features;
    }
}

std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> out;
    tokenize(text, &out);
    return out;
}

} // namespace platform::data::dialect
