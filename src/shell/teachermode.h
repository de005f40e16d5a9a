#pragma once
// Teacher mode: entered with the teacher password (asked at most once per
// pupil login), it attaches the menu bar, switches to the teacher's folder
// and pictures, shows the tips link and the card authoring buttons, and
// switches card edit mode on. Also setting the password, and starting the
// central pupils-database program.
#include <QObject>
#include <QString>
#include <functional>

#include "shell/userhost.h"

class TTeacherMode : public QObject
{
    Q_OBJECT
public:
    TTeacherMode(const TUserHost &host, QObject *parent);

    // A masked one-line entry: the typed text, or a null text when cancelled.
    // The program shows an input box; tests put in their own answers.
    using PasswordPrompt = std::function<QString(const QString &caption, const QString &prompt)>;
    static void SetPasswordPrompt(PasswordPrompt prompt);
    static QString AskPassword(const QString &caption, const QString &prompt);

    // btTeacherClick.
    void Toggle();
    // True when teacher mode is on afterwards.
    bool Enter();
    void Leave();
    // True when no password is set or the right one is entered; a wrong
    // one says so. Sets teacher-password-given when true.
    bool CheckPassword();
    // Wachtwoord1Click: asks the new password twice and stores its hash.
    void Wachtwoord1Click();
    // The user folder of the pupil while the teacher's is in use.
    QString SavedUserFolder() const { return m_savedUserFolder; }

    // The central pupils-database program and its path (native).
    static QString CentralDatabaseProgram();
    // Starts it with the installation folder; false when it cannot be started
    // (not found is no message).
    static bool StartCentralDatabase();

    static const QString HintOpen;
    static const QString HintClose;

private:
    TUserHost m_host;
    QString m_savedUserFolder;
};
