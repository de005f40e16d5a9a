#pragma once
// The main window's host for tests: the login is the program's login window
// unless `login` is set, and the teacher password is answered by `password`
// (cancelled when it is not set).
#include "shell/mainform.h"

#include <functional>

class TestMainHost : public TMainFormHost
{
public:
    std::function<bool()> login;
    std::function<QString(const QString &caption, const QString &prompt)> password;

    bool Login(TMainFormVuk &form) override { return login ? login() : form.RunLogin(); }
    QString AskPassword(const QString &caption, const QString &prompt) override
    {
        return password ? password(caption, prompt) : QString();
    }
};
