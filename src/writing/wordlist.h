#pragma once
// The word list of the spelling notebook (\woorden.txt: five unused
// characters and then the word on each line), the phonetic key of every word,
// computed in idle time after start-up, and the exceptions list
// (\exceptions.txt: "typed=offered" lines).
//
// The keys are computed in slices of at most half a millisecond on a
// zero-interval timer, so typing never waits for them; the result equals
// computing one word per pass of the event loop. keysAdded() follows every
// slice (the notebook brings its index up to date), keysDone() the last one.
#include <QObject>
#include <QStringList>
#include <QTimer>

class TWordList : public QObject
{
    Q_OBJECT
public:
    explicit TWordList(QObject *parent = nullptr);

    // Reads both files of the installation folder and starts the idle key
    // computation. A missing exceptions list is no fault; a word list that
    // cannot be read leaves the list empty and returns false with a Dutch
    // reason naming the file.
    bool Load(QString *error);

    const QStringList &Words() const { return m_words; }
    const QStringList &PhoneticKeys() const { return m_keys; }
    const QStringList &Exceptions() const { return m_exceptions; }

    // Whether every word has its key.
    bool KeysDone() const { return m_pos >= m_words.size() && !m_timer.isActive(); }
    // Longest single slice so far, in nanoseconds.
    qint64 LongestSliceNs() const { return m_longestSlice; }

    // One slice of key computation; false when the list is complete.
    bool ComputeKeysSlice();

    static constexpr qint64 SliceNs = 500'000;

Q_SIGNALS:
    void keysAdded();
    void keysDone(int count);

private:
    QStringList m_words;
    QStringList m_keys;
    QStringList m_exceptions;
    QTimer m_timer;
    qsizetype m_pos = 0;
    qint64 m_longestSlice = 0;
};
