#pragma once
// A speech host for tests: each call goes to the function the test set for
// it; a call without one does nothing.
#include "writing/speechhooks.h"

#include <functional>

class TSpeechRecorder : public TSpeechHost
{
public:
    std::function<void(const QString &entry)> OnAdd;
    std::function<void()> OnSpeakNext;
    std::function<void()> OnStop;
    std::function<void(const QString &text)> OnQueueWordsSeparately;

    void Add(const QString &entry) override
    {
        if (OnAdd)
            OnAdd(entry);
    }
    void SpeakNext() override
    {
        if (OnSpeakNext)
            OnSpeakNext();
    }
    void Stop() override
    {
        if (OnStop)
            OnStop();
    }
    void QueueWordsSeparately(const QString &text) override
    {
        if (OnQueueWordsSeparately)
            OnQueueWordsSeparately(text);
    }
};
