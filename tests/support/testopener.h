#pragma once
// A desktop for the help: documents and links go to a function of the test,
// which records them and says whether the desktop took them.
#include "shell/help.h"

class TTestOpener : public TDesktopOpener
{
public:
    explicit TTestOpener(bool (*open)(const QString &target))
        : m_open(open)
    {
    }
    bool OpenDocument(const QString &target) override { return m_open(target); }
    bool OpenLink(const QString &target) override { return m_open(target); }

private:
    bool (*m_open)(const QString &target);
};
