#include "shell/cardeditorhost.h"

#include "core/session.h"
#include "media/pickmapform.h"
#include "shell/dialoghosts.h"
#include "shell/help.h"
#include "shell/texts.h"

TMainCardEditorHost::TMainCardEditorHost(QWidget *window, TSession *session, TMainDialogHosts &dialogs)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_dialogs(dialogs)
{
}

int TMainCardEditorHost::GridStep() const
{
    return m_session->Options().GridStep;
}

void TMainCardEditorHost::EditCardProperties()
{
    m_dialogs.CardSetup().EditCardProperties();
}

void TMainCardEditorHost::EditTabs()
{
    m_dialogs.CardSetup().EditTabs();
}

void TMainCardEditorHost::NewTabPage()
{
    m_dialogs.CardSetup().NewTabPage();
}

void TMainCardEditorHost::ExportCard()
{
    m_dialogs.CardTransfer().ExportShown();
}

void TMainCardEditorHost::ImportCards()
{
    m_dialogs.CardTransfer().Import();
}

QString TMainCardEditorHost::PickFolder(const QString &startDir)
{
    TPickMapForm form(startDir, m_session, *this, m_window);
    return form.exec() == QDialog::Accepted ? form.Result() : QString();
}

QString TMainCardEditorHost::PickText(const QString &startDir)
{
    return m_dialogs.Texts().PickText(startDir);
}

void TMainCardEditorHost::ShowHelp(const QString &topic)
{
    m_dialogs.Help().ShowHelp(topic);
}
