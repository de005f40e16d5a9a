#pragma once
// Teacher mode: entered with the teacher password (asked at most once per
// pupil login), it switches to the teacher's folder and pictures and
// switches card edit mode on; the menu bar, the card panel and the card
// editor follow the session's mode themselves. Also setting the password, and starting the
// central pupils-database program.
#include <QObject>
#include <QString>

#include "shell/userhost.h"

// A masked one-line entry for the teacher password.
class TPasswordPrompt
{
public:
    virtual ~TPasswordPrompt();
    // The typed text, or a null text when cancelled.
    virtual QString AskPassword(const QString &caption, const QString &prompt) = 0;
};

// The program's entry: an input box over the active window.
class TPasswordBox : public TPasswordPrompt
{
public:
    QString AskPassword(const QString &caption, const QString &prompt) override;
};

class TTeacherMode : public QObject
{
    Q_OBJECT
public:
    TTeacherMode(const TUserHost &host, TPasswordPrompt &passwords, QObject *parent);

    // btTeacherClick.
    void Toggle();
    // True when teacher mode is on afterwards.
    bool Enter();
    void Leave();
    // True when no password is set or the right one is entered; a wrong
    // one says so. Sets teacher-password-given when true.
    bool CheckPassword();
    // SetPassword: asks the new password twice and stores its hash.
    void SetPassword();

    // The central pupils-database program and its path (native).
    static QString CentralDatabaseProgram();
    // Starts it with the installation folder; false when it cannot be started
    // (not found is no message).
    static bool StartCentralDatabase();

    static const QString HintOpen;
    static const QString HintClose;

private:
    TUserHost m_host;
    TPasswordPrompt &m_passwords;
    // The user folder before teacher mode, back when it ends.
    QString m_savedUserFolder;
};
