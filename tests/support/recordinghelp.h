#pragma once
// A help host that records the topics asked for.
#include "core/helphost.h"

#include <QStringList>

class TRecordingHelp : public THelpHost
{
public:
    void ShowHelp(const QString &topic) override { topics << topic; }
    QStringList topics;
};
