/*
 * Cuts a range of bytes into tokens by moving one read position, m_p, forward to m_end. next()
 * looks at the first byte and passes backslash sequences to word() or symbol(), which expect m_p
 * just behind the backslash and at least one more byte. take() and skipGroupRest() move the same
 * position, so they belong between two calls of next(). Names and text are views into the caller's
 * buffer, which must outlive the tokens.
 */
#include "platform/rtf/rtftokenizer.h"

#include <algorithm>
#include <cstring>

namespace rtfread {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char h)
{
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next()
{
    while (m_p < m_end && (*m_p == '\r' || *m_p == '\n'))
        ++m_p;
    RtfToken t;
    if (m_p >= m_end)
        return t;
    t.start = m_p;
    const char c = *m_p;
    if (c == '{' || c == '}') {
        ++m_p;
        t.kind = c == '{' ? RtfToken::Open : RtfToken::Close;
        return t;
    }
    if (c == '\\') {
        ++m_p;
        if (m_p >= m_end)
            return RtfToken(); // a lone backslash at the end
        return isLetter(*m_p) ? word() : symbol();
    }
    const char *s = m_p;
    while (m_p < m_end && *m_p != '\\' && *m_p != '{' && *m_p != '}' && *m_p != '\r' && *m_p != '\n')
        ++m_p;
    t.kind = RtfToken::Text;
    t.name = std::string_view(s, size_t(m_p - s));
    return t;
}

RtfToken RtfTokenizer::word()
{
    RtfToken t;
    t.kind = RtfToken::Word;
    t.start = m_p - 1;
    const char *s = m_p;
    while (m_p < m_end && isLetter(*m_p))
        ++m_p;
    // A longer name is cut to 32 letters, but the loop has passed all of them, so the rest does
    // not turn up as text.
    t.name = std::string_view(s, std::min<size_t>(m_p - s, 32));
    bool neg = false;
    long long v = 0;
    // A minus belongs to the word only when a digit follows: \li-360 gives -360, while \b- leaves
    // the minus as text.
    if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && *(m_p + 1) >= '0' && *(m_p + 1) <= '9') {
        neg = true;
        ++m_p;
    }
    int digits = 0;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
        // Twelve digits keep v below 10^12, so it cannot overflow; further digits are still
        // consumed.
        if (digits < 12)
            v = v * 10 + (*m_p - '0');
        ++digits;
        t.hasParam = true;
        ++m_p;
    }
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    if (neg)
        v = -v;
    t.param = int(std::clamp<long long>(v, -2000000000, 2000000000));
    return t;
}

RtfToken RtfTokenizer::symbol()
{
    RtfToken t;
    t.start = m_p - 1;
    const char c = *m_p++;
    if (c != '\'') {
        t.kind = RtfToken::Symbol;
        t.symbol = c;
        return t;
    }
    // \'hh: one byte in the current code page
    t.kind = RtfToken::Hex;
    // \'e9 gives 14 * 16 + 9 = 233. Without two hex digits nothing is consumed, and the characters
    // are read as the next token.
    if (m_end - m_p >= 2) {
        const int hi = hexValue(m_p[0]), lo = hexValue(m_p[1]);
        if (hi >= 0 && lo >= 0) {
            t.byte = hi * 16 + lo;
            m_p += 2;
        }
    }
    return t;
}

std::string_view RtfTokenizer::take(long long n)
{
    const long long count = std::clamp<long long>(n, 0, m_end - m_p);
    const std::string_view bytes(m_p, size_t(count));
    m_p += count;
    return bytes;
}

void RtfTokenizer::skipGroupRest()
{
    int depth = 1;
    while (m_p < m_end) {
        const char c = *m_p++;
        if (c == '\\') {
            if (m_p >= m_end)
                break;
            const char n = *m_p;
            // The fourth byte must exist and be no letter, so that a longer word starting with bin
            // is not taken for \bin.
            if (n == 'b' && m_end - m_p > 3 && std::memcmp(m_p, "bin", 3) == 0 && !isLetter(m_p[3])) {
                m_p += 3;
                long long v = 0;
                int digits = 0;
                while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
                    if (digits++ < 12)
                        v = v * 10 + (*m_p - '0');
                    ++m_p;
                }
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;
                m_p += std::min<long long>(v, m_end - m_p);
            } else {
                // Stepping over the escaped character keeps \{ and \} out of the depth count.
                ++m_p;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                --m_p; // the closing brace is the next token
                return;
            }
        }
    }
}

} // namespace rtfread
