/*
 * Judges a dictionary entry by its spelling alone: a fixed set of exceptions is looked up first,
 * then one walk over the characters stops at the first breach and notes whether a vowel was seen.
 */
#include "wordfilter.h"

#include <QSet>

namespace {

bool isVowel(QChar c)
{
    // The base letter of an accented one ("é" -> "e").
    const QString base = QString(c).normalized(QString::NormalizationForm_D);
    const QChar b = base.isEmpty() ? c : base[0].toLower();
    // The æ is listed itself, because it does not decompose into a base letter.
    return QStringLiteral("aeiouy\u00e6").contains(b);
}

} // namespace

bool IsDemoWord(const QString &entry)
{
    static const QSet<QString> kept = {
        QStringLiteral("u"),   QStringLiteral("o"),   QStringLiteral("tv"),
        QStringLiteral("cd"),  QStringLiteral("dvd"), QStringLiteral("wc"),
        QStringLiteral("sms"), QStringLiteral("brr"), QStringLiteral("hm"),
        QStringLiteral("mmm"), QStringLiteral("pst"), QStringLiteral("sst"),
        QStringLiteral("zzz"),
    };
    // Comes before the length and vowel tests, which "u" and "tv" would fail.
    if (kept.contains(entry))
        return true;
    if (entry.size() < 2)
        return false;
    bool vowel = false;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry[i];
        if (c == u'-' || c == u'\'') {
            if (i == 0 || i == entry.size() - 1 || !entry[i - 1].isLetter() || !entry[i + 1].isLetter())
                return false;
            continue;
        }
        if (!c.isLetter())
            return false;
        if (i > 0 && c.isUpper())
            return false;
        vowel = vowel || isVowel(c);
    }
    return vowel;
}
