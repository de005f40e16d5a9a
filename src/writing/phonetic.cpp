#include "writing/phonetic.h"

#include <QVarLengthArray>

#include <array>
#include <cstring>

namespace {

struct Replacement
{
    const char *pattern;
    const char *code;
};

// Applied one after the other, each to every occurrence, ignoring case.
// Longer and combined spellings come before the single letters they contain.
constexpr std::array<Replacement, 50> kReplacements = {{
    {"eer", "14"}, {"eel", "15"}, {"eau", "2"}, {"il", "15"},  {"aa", "0"},
    {"ee", "1"},   {"oo", "2"},   {"uu", "3"},  {"ch", "4"},   {"ie", "6"},
    {"ir", "14"},  {"ei", "10"},  {"ij", "10"}, {"au", "11"},  {"ou", "11"},
    {"sj", "4"},   {"gg", "4"},   {"bb", "13"}, {"ff", "7"},   {"ss", "8"},
    {"kk", "12"},  {"ll", "18"},  {"mm", "19"}, {"nn", "20"},  {"pp", "21"},
    {"rr", "22"},  {"tt", "24"},  {"cc", "12"}, {"dd", "5"},   {"i", "6"},
    {"b", "13"},   {"g", "4"},    {"a", "0"},   {"e", "1"},    {"o", "2"},
    {"u", "3"},    {"d", "5"},    {"t", "5"},   {"f", "7"},    {"v", "7"},
    {"s", "8"},    {"z", "8"},    {"c", "12"},  {"k", "12"},   {"y", "6"},
    {"l", "18"},   {"m", "19"},   {"n", "20"},  {"p", "21"},   {"r", "22"},
}};

// The prefix rules keep at most this many characters after the code.
constexpr int kMaxTail = 50;

} // namespace

QString PhoneticKey(const QString &word)
{
    QString key = word;

    // Prefixes and endings are compared as written (case counted).
    if (key.startsWith(QLatin1String("ge")) || key.startsWith(QLatin1String("gu")))
        key = QLatin1String("16") + key.mid(2, kMaxTail);
    if (key.startsWith(QLatin1String("be")) || key.startsWith(QLatin1String("bu")))
        key = QLatin1String("17") + key.mid(2, kMaxTail);

    if (key.endsWith(QLatin1String("lijk")))
        key = key.left(key.size() - 4) + QLatin1String("25");
    else if (key.endsWith(QLatin1String("luk")))
        key = key.left(key.size() - 3) + QLatin1String("25");

    if (key.size() > 4 && (key.endsWith(QLatin1String("ig")) || key.endsWith(QLatin1String("ug"))))
        key = key.left(key.size() - 2) + QLatin1String("26");
    if (key.size() > 4 && (key.endsWith(QLatin1String("en")) || key.endsWith(QLatin1String("un"))))
        key = key.left(key.size() - 2) + QLatin1String("27");

    // Every pattern and code is ASCII and every code is digits, so the
    // letters of the key only ever disappear: a pattern whose first letter
    // was not in the key at the start cannot match later on. Each character
    // is kept with its case-folded form, which the patterns are compared to.
    struct Ch
    {
        char16_t c;
        char16_t folded;
    };
    QVarLengthArray<Ch, 64> cur;
    QVarLengthArray<Ch, 64> next;
    quint32 letters = 0;
    cur.reserve(key.size());
    for (QChar c : std::as_const(key)) {
        const char16_t u = c.unicode();
        const char16_t f = u < 128 ? char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode();
        cur.append({u, f});
        if (f >= u'a' && f <= u'z')
            letters |= 1u << (f - u'a');
    }
    for (const Replacement &r : kReplacements) {
        const char16_t first = char16_t(r.pattern[0]);
        if (!(letters & (1u << (first - u'a'))))
            continue;
        const qsizetype plen = qsizetype(std::strlen(r.pattern));
        const qsizetype n = cur.size();
        qsizetype i = 0;
        // Copy nothing until the first match.
        auto matchAt = [&](qsizetype at) {
            if (cur[at].folded != first || at + plen > n)
                return false;
            for (qsizetype j = 1; j < plen; ++j)
                if (cur[at + j].folded != char16_t(r.pattern[j]))
                    return false;
            return true;
        };
        while (i < n && !matchAt(i))
            ++i;
        if (i == n)
            continue;
        next.clear();
        next.append(cur.constData(), i);
        while (i < n) {
            if (matchAt(i)) {
                for (const char *c = r.code; *c; ++c)
                    next.append({char16_t(*c), char16_t(*c)});
                i += plen;
            } else {
                next.append(cur[i++]);
            }
        }
        std::swap(cur, next);
    }
    QString out(cur.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cur.size(); ++i)
        out[i] = QChar(cur[i].c);
    return out;
}
