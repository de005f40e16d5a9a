#pragma once
// The manual as a THelpHost, for the windows here that keep their help as a
// function and open windows that take a THelpHost (the folder picker). An
// empty function opens nothing.
#include "core/helphost.h"
#include "core/messages.h"

#include <functional>
#include <utility>

class THelpFunction : public THelpHost
{
public:
    explicit THelpFunction(std::function<void(const QString &topic)> show)
        : m_show(std::move(show))
    {
    }
    void ShowHelp(const QString &topic) override
    {
        if (m_show)
            m_show(topic);
        else
            ReportUnconnectedHook("ShowHelp");
    }

private:
    std::function<void(const QString &topic)> m_show;
};
