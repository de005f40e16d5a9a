#pragma once
// The one way the program tells the user something or asks a question.
// Every message goes through the service installed here: by default the
// program's own windows (pupils: borderless windows with a coloured title
// strip; teachers: Dutch message boxes); tests install a recorder once and
// read what was said instead of hunting for modal windows.
#include "core/askanswer.h"

#include <QString>

class TMessageService
{
public:
    virtual ~TMessageService();

    // A message box with caption "Fout" / "Waarschuwing" / a caption of the
    // caller's and one "OK" button.
    virtual void Error(const QString &text) = 0;
    virtual void Warning(const QString &text) = 0;
    virtual void Information(const QString &caption, const QString &text) = 0;
    // Teacher's boxes: "Bevestig" with "&Ja"/"&Nee" (true for Ja), and
    // "Informatie" with "OK".
    virtual bool Confirm(const QString &text) = 0;
    virtual void Inform(const QString &text) = 0;
    // Pupil's windows: a yes / no / cancel question (Escape gives Cancel), a
    // typed answer (def selected; "-" after "Annuleren"), and a message.
    virtual TAskAnswer AskYesNo(const QString &caption, const QString &prompt) = 0;
    virtual QString AskPupil(const QString &caption, const QString &prompt, const QString &def) = 0;
    virtual void SayPupil(const QString &caption, const QString &message) = 0;

    // The installed service; the program's own windows (core/askforms.h)
    // unless another is installed.
    static TMessageService &Current();
    // Installs a service (not owned; nullptr puts the windows back).
    static void Install(TMessageService *service);
};

// Short forms of TMessageService::Current().
void ShowError(const QString &text);
void ShowWarning(const QString &text);
void ShowInformation(const QString &caption, const QString &text);
bool Confirm(const QString &message);
void Inform(const QString &message);
TAskAnswer AskYesNo(const QString &caption, const QString &prompt);
QString AskPupil(const QString &caption, const QString &prompt, const QString &def);
void SayPupil(const QString &caption, const QString &message);
