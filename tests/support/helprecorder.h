#pragma once
// A help host for tests: the topics asked for, in order.
#include "core/helphost.h"

#include <QStringList>

class THelpRecorder : public THelpHost
{
public:
    QStringList topics;
    void ShowHelp(const QString &topic) override { topics << topic; }
};
