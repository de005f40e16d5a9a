#pragma once
// Records every message the program gives while it is alive, instead of
// showing windows, and answers questions from a list given in advance (or
// with the default answer). One per test program or test function; a
// recorder made while another lives takes over until it goes.
#include "core/messages.h"

#include <QList>
#include <QStringList>

class TestMessages : public TMessageService
{
public:
    TestMessages()
        : m_previous(top())
    {
        top() = this;
        TMessageService::Install(this);
    }
    ~TestMessages() override
    {
        top() = m_previous;
        TMessageService::Install(m_previous);
    }
    // The recorder in force, if any.
    static TestMessages *Current() { return top(); }
    TestMessages(const TestMessages &) = delete;
    TestMessages &operator=(const TestMessages &) = delete;

    // One line per message: "<kind>: <caption>: <text>", kinds "fout",
    // "waarschuwing", "informatie", "bevestig", "inform", "vraag",
    // "antwoord", "zeg".
    QStringList log;
    // Answers for AskYesNo, Confirm (Yes = true) and AskPupil, used in
    // order; when empty: Cancel, false and "-".
    QList<TAskAnswer> answers;
    QStringList typedAnswers;

    void clear() { log.clear(); }
    bool contains(const QString &part) const
    {
        for (const QString &line : log)
            if (line.contains(part))
                return true;
        return false;
    }

    void Error(const QString &text) override { log << QStringLiteral("fout: Fout: ") + text; }
    void Warning(const QString &text) override { log << QStringLiteral("waarschuwing: Waarschuwing: ") + text; }
    void Information(const QString &caption, const QString &text) override
    {
        log << QStringLiteral("informatie: ") + caption + QStringLiteral(": ") + text;
    }
    bool Confirm(const QString &text) override
    {
        log << QStringLiteral("bevestig: Bevestig: ") + text;
        return !answers.isEmpty() && answers.takeFirst() == TAskAnswer::Yes;
    }
    void Inform(const QString &text) override { log << QStringLiteral("inform: Informatie: ") + text; }
    TAskAnswer AskYesNo(const QString &caption, const QString &prompt) override
    {
        log << QStringLiteral("vraag: ") + caption + QStringLiteral(": ") + prompt;
        return answers.isEmpty() ? TAskAnswer::Cancel : answers.takeFirst();
    }
    QString AskPupil(const QString &caption, const QString &prompt, const QString &) override
    {
        log << QStringLiteral("antwoord: ") + caption + QStringLiteral(": ") + prompt;
        return typedAnswers.isEmpty() ? QStringLiteral("-") : typedAnswers.takeFirst();
    }
    void SayPupil(const QString &caption, const QString &message) override
    {
        log << QStringLiteral("zeg: ") + caption + QStringLiteral(": ") + message;
    }

private:
    static TestMessages *&top()
    {
        static TestMessages *current = nullptr;
        return current;
    }
    TestMessages *m_previous;
};
