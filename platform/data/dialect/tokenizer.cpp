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

} // namespace

std::vector<Token> tokenize(QStringView text)
{
    // a token takes at least one character: room for all of them, cut to size at the end
    std::vector<Token> out(size_t(text.size()));
    Token* next = out.data();
    const int n = int(text.size());
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    int depth = 0;
    int i = 0;
    // the end is passed, not captured, so that the scanning loops keep i in a register
    auto push = [&next](Tok kind, int start, int end, int d, unsigned hash = 0) {
        *next++ = Token{kind, start, end - start, d, hash};
    };
    while (i < n) {
        const int start = i;
        const char16_t c = s[i];
        if (isSpace(c)) {
            while (i < n && isSpace(s[i]))
                ++i;
            push(Tok::Space, start, i, depth);
        } else if (isIdentStart(c) && !((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
            // words first: most tokens are words
            unsigned h = 2166136261u;
            while (i < n && isIdentPart(s[i])) {
                char16_t l = s[i];
                if (l >= 'A' && l <= 'Z')
                    l = char16_t(l + 32);
                h = (h ^ l) * 16777619u;
                ++i;
            }
            push(Tok::Ident, start, i, depth, h);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
            push(Tok::Comment, start, i, depth);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/'))
                ++i;
            i = i < n ? i + 2 : n;
            push(Tok::Comment, start, i, depth);
        } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
            i += c == '\'' ? 1 : 2;
            for (;;) {
                if (i >= n)
                    break;
                if (s[i] == '\'') {
                    if (i + 1 < n && s[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Tok::String, start, i, depth);
        } else if (c == '[' || c == '"') {
            const char16_t close = c == '[' ? u']' : u'"';
            ++i;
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
            push(Tok::QIdent, start, i, depth);
        } else if (c == '@') {
            ++i;
            if (i < n && s[i] == '@')
                ++i;
            while (i < n && isIdentPart(s[i]))
                ++i;
            push(Tok::Variable, start, i, depth);
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1])
                                  && !(start > 0 && (isIdentPart(s[start - 1]) || s[start - 1] == ']')))) {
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
            push(Tok::Number, start, i, depth);
        } else if (c == '(') {
            ++i;
            push(Tok::LParen, start, i, depth);
            ++depth;
        } else if (c == ')') {
            ++i;
            if (depth > 0)
                --depth;
            push(Tok::RParen, start, i, depth);
        } else if (c == ',') {
            ++i;
            push(Tok::Comma, start, i, depth);
        } else if (c == '.') {
            ++i;
            push(Tok::Dot, start, i, depth);
        } else if (c == ';') {
            ++i;
            push(Tok::Semicolon, start, i, depth);
        } else if (c == '<' || c == '>' || c == '!' || c == '=' || c == '|') {
            ++i;
            if (i < n) {
                const char16_t d = s[i];
                if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=')
                    || (c == '!' && (d == '=' || d == '<' || d == '>')) || (c == '|' && d == '|'))
                    ++i;
            }
            push(Tok::Op, start, i, depth);
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '&' || c == '^'
                   || c == '~') {
            ++i;
            push(Tok::Op, start, i, depth);
        } else {
            ++i;
            push(Tok::Other, start, i, depth);
        }
    }
    out.resize(size_t(next - out.data()));
    return out;
}

} // namespace platform::data::dialect
