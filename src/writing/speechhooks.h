#pragma once
// The speech queue as the writing help and the cell actions use it. The main
// window passes its TSpeechQueue; tests pass a recorder.
#include <QString>

class TSpeechHost
{
public:
    virtual ~TSpeechHost() = default;
    // Adds an entry ("nomarking:" + text, or a text to speak with marking).
    virtual void Add(const QString &entry) = 0;
    // Starts speaking the queue when the engine is free.
    virtual void SpeakNext() = 0;
    // Stops speaking and empties the queue.
    virtual void Stop() = 0;
    // Adds one "nomarking:" entry per word of the text.
    virtual void QueueWordsSeparately(const QString &text) = 0;

    // Adds the entry and starts speaking.
    void Say(const QString &entry)
    {
        Add(entry);
        SpeakNext();
    }
};
