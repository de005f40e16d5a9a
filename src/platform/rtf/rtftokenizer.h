#pragma once
// Splits RTF bytes into tokens: group braces, control words with their
// parameter, control symbols, \'hh escapes and runs of text. It knows
// nothing of what the words mean; the reader asks it for raw bytes after
// \binN and to skip the rest of a group it does not read.
#include <string_view>

namespace rtfread {

struct RtfToken
{
    enum Kind {
        End,    // no more data
        Open,   // '{'
        Close,  // '}'
        Word,   // \name or \nameN
        Symbol, // \ and one character other than a letter or '
        Hex,    // \'hh
        Text,   // characters up to the next \ { } or line break
    };
    Kind kind = End;
    const char *start = nullptr; // the token's first byte ('{' or the backslash)
    std::string_view name;       // Word: at most 32 letters; Text: the characters
    bool hasParam = false;       // Word
    int param = 0;               // Word: the parameter, clamped to +-2e9
    char symbol = 0;             // Symbol
    int byte = -1;               // Hex: the byte, -1 when not two hex digits
};

class RtfTokenizer
{
public:
    RtfTokenizer(const char *begin, const char *end) : m_p(begin), m_end(end) {}

    // The next token; line breaks between tokens are no tokens.
    RtfToken next();
    // Takes up to n bytes as they are (the data of \binN); fewer when the
    // data ends first.
    std::string_view take(long long n);
    // Skips to the '}' that closes the current group and leaves it to be
    // read as the next token; \binN data inside is skipped whole.
    void skipGroupRest();
    // Where reading goes on.
    const char *pos() const { return m_p; }

private:
    RtfToken word();
    RtfToken symbol();

    const char *m_p;
    const char *m_end;
};

} // namespace rtfread
