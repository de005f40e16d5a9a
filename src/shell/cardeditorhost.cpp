/*
 * Passes what the card editor asks for on to the parts that do it: the setup and transfer
 * functions work with the contexts stored at construction, the texts object picks a text and the
 * session gives the grid step. Each call asks anew, so a changed grid step counts at once.
 */
#include "shell/cardeditorhost.h"

#include "core/session.h"
#include "media/pickmapform.h"
#include "shell/help.h"
#include "shell/texts.h"

#include <utility>

TMainCardEditorHost::TMainCardEditorHost(QWidget *window, TSession *session, TTexts *texts,
                                         TCardSetupContext setup, TCardTransferContext transfer)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_texts(texts)
    , m_setup(std::move(setup))
    , m_transfer(std::move(transfer))
{
}

int TMainCardEditorHost::GridStep() const
{
    return m_session->Options().GridStep;
}

void TMainCardEditorHost::EditCardProperties()
{
    cardsetup::EditCardProperties(m_setup);
}

void TMainCardEditorHost::EditTabs()
{
    cardsetup::EditTabs(m_setup);
}

void TMainCardEditorHost::NewTabPage()
{
    cardsetup::NewTabPage(m_setup);
}

void TMainCardEditorHost::ExportCard()
{
    cardtransfer::ExportShown(m_transfer);
}

void TMainCardEditorHost::ImportCards()
{
    cardtransfer::Import(m_transfer);
}

QString TMainCardEditorHost::PickFolder(const QString &startDir)
{
    TPickMapForm form(startDir, m_session, *this, m_window);
    // Cancelling gives an empty string, so the caller must take that as no choice.
    return form.exec() == QDialog::Accepted ? form.Result() : QString();
}

QString TMainCardEditorHost::PickText(const QString &startDir)
{
    return m_texts->PickText(startDir);
}

void TMainCardEditorHost::ShowHelp(const QString &topic)
{
    OpenHelp(topic);
}
