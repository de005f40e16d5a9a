#pragma once
// The speech queue as the writing help and the cell actions use it. The main
// window fills the hooks from its TSpeechQueue; tests fill them with
// recorders. A hook left empty does nothing.
#include <QString>
#include <functional>

// Add an entry ("nomarking:" + text), start speaking the queue, stop speaking
// and empty the queue, and add one "nomarking:" entry per word of a text.
struct TSpeechHooks
{
    std::function<void(const QString &entry)> Add;
    std::function<void()> SpeakNext;
    std::function<void()> Stop;
    std::function<void(const QString &text)> QueueWordsSeparately;

    // Adds the entry and starts speaking; does nothing when not wired.
    void Say(const QString &entry) const
    {
        if (Add)
            Add(entry);
        if (SpeakNext)
            SpeakNext();
    }
};
