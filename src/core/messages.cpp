/*
 * Routes everything said to the user through one process-wide service pointer. The free functions
 * at the end fetch Current() anew on each call, so a service passed to Install() takes effect from
 * the next message on. Current() falls back to the program's own windows while the pointer is
 * null, so callers need no set-up before their first message.
 */
#include "core/messages.h"

#include "core/askforms.h"

#include <QtGlobal>

namespace {

// Not owned: an installed service must stay alive until another one, or nullptr, replaces it here.
TMessageService *g_installed = nullptr;

// The program's own windows.
class TWindowMessages : public TMessageService
{
public:
    // The first argument sets the kind of box: 2 for an error, 1 for a warning, 0 for both
    // information forms.
    void Error(const QString &text) override { ShowMessageBox(2, QStringLiteral("Fout"), text); }
    void Warning(const QString &text) override { ShowMessageBox(1, QStringLiteral("Waarschuwing"), text); }
    void Information(const QString &caption, const QString &text) override { ShowMessageBox(0, caption, text); }
    bool Confirm(const QString &text) override { return ShowConfirmBox(text); }
    void Inform(const QString &text) override { ShowMessageBox(0, QStringLiteral("Informatie"), text); }
    TAskAnswer AskYesNo(const QString &caption, const QString &prompt) override
    {
        return ShowAskYesNo(caption, prompt);
    }
    QString AskPupil(const QString &caption, const QString &prompt, const QString &def) override
    {
        return ShowAskPupil(caption, prompt, def);
    }
    void SayPupil(const QString &caption, const QString &message) override { ShowSayPupil(caption, message); }
};

TMessageService &windows()
{
    // Built on the first message that needs it, so it does not depend on the order in which static
    // objects of other files are initialised.
    static TWindowMessages service;
    return service;
}

} // namespace

TMessageService::~TMessageService() = default;

TMessageService &TMessageService::Current()
{
    return g_installed ? *g_installed : windows();
}

void TMessageService::Install(TMessageService *service)
{
    g_installed = service;
}

void ShowError(const QString &text) { TMessageService::Current().Error(text); }
void ShowWarning(const QString &text) { TMessageService::Current().Warning(text); }
void ShowInformation(const QString &caption, const QString &text)
{
    TMessageService::Current().Information(caption, text);
}
bool Confirm(const QString &message) { return TMessageService::Current().Confirm(message); }
void Inform(const QString &message) { TMessageService::Current().Inform(message); }
TAskAnswer AskYesNo(const QString &caption, const QString &prompt)
{
    return TMessageService::Current().AskYesNo(caption, prompt);
}
QString AskPupil(const QString &caption, const QString &prompt, const QString &def)
{
    return TMessageService::Current().AskPupil(caption, prompt, def);
}
void SayPupil(const QString &caption, const QString &message)
{
    TMessageService::Current().SayPupil(caption, message);
}
