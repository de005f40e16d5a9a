/*
 * Loads the word and exceptions lists, then fills in the phonetic keys slice by slice from a
 * zero-interval timer. The word and key lists are parallel: m_pos is the next word to key, so the
 * key list covers just the words before it until keysDone() is emitted.
 */
#include "writing/wordlist.h"

#include "platform/cp1252.h"
#include "platform/installfolder.h"
#include "writing/phonetic.h"

#include <QElapsedTimer>
#include <QFileInfo>

TWordList::TWordList(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        QElapsedTimer pass;
        pass.start();
        const bool more = ComputeKeysSlice();
        Q_EMIT keysAdded();
        m_longestSlice = qMax(m_longestSlice, pass.nsecsElapsed());
        // The timer stops before keysDone() goes out, so KeysDone() is already true in its
        // receivers.
        if (!more) {
            m_timer.stop();
            Q_EMIT keysDone(int(m_keys.size()));
        }
    });
}

bool TWordList::Load(QString *error)
{
    m_timer.stop();
    m_words.clear();
    m_keys.clear();
    m_exceptions.clear();
    m_pos = 0;
    const QString exceptions = InstallPath(QStringLiteral("\\exceptions.txt"));
    if (QFileInfo::exists(exceptions))
        cp1252::readLines(exceptions, m_exceptions);
    const QString words = InstallPath(QStringLiteral("\\woorden.txt"));
    QString reason;
    const bool ok = cp1252::readLines(words, m_words, &reason);
    if (!ok) {
        m_words.clear();
        if (error)
            *error = QStringLiteral("Het bestand \"%1\" kan niet worden gelezen: %2").arg(words, reason);
    }
    m_keys.reserve(m_words.size());
    // Started after a failed read too: the first slice finds nothing to do and keysDone(0)
    // follows.
    m_timer.start();
    return ok;
}

bool TWordList::ComputeKeysSlice()
{
    QElapsedTimer t;
    t.start();
    do {
        if (m_pos >= m_words.size())
            return false;
        // A line of five characters or fewer still appends a key, which keeps the indexes equal.
        m_keys.append(PhoneticKey(m_words.at(m_pos).mid(5, 50)));
        ++m_pos;
    } while (t.nsecsElapsed() < SliceNs);
    return true;
}
