#pragma once
// What a window needs to open the manual: its help button and F1 ask the
// program to show a topic ("page" or "page#part"). The main window provides
// it; tests pass a fake that records the topics.
#include <QString>

class THelpHost
{
public:
    virtual ~THelpHost() = default;
    virtual void ShowHelp(const QString &topic) = 0;
};
