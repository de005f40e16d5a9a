/*
 * Joins the parts behind the main window's dialogs in two steps: the constructor chooses between
 * the caller's opener and text windows and the program's own, and MakeCardCommands later builds
 * the card commands on them. CardSetup() and CardTransfer() may be called only after that second
 * step.
 */
#include "shell/dialoghosts.h"

#include "media/picturelist.h"

TMainCardSetupHost::TMainCardSetupHost(TTextsHost &texts, THelpHost &help, TPictureList *pictures)
    : m_texts(texts)
    , m_help(help)
    , m_pictures(pictures)
{
}

QString TMainCardSetupHost::PickText(const QString &startDir)
{
    return m_texts.PickText(startDir);
}

void TMainCardSetupHost::ShowHelp(const QString &topic)
{
    m_help.ShowHelp(topic);
}

void TMainCardSetupHost::RefreshPictureList()
{
    m_pictures->ShowPictureFolder(m_pictures->CurrentFolder());
}

QString TMainCardTransferHost::MakerMail()
{
    return ::MakerMail(QStringLiteral("info"));
}

// m_systemOpener and m_textDialogs are declared before m_help and m_texts, so they exist when
// these take a reference to them.
TMainDialogHosts::TMainDialogHosts(QWidget *window, TSession *session, TDesktopOpener *opener, TTextsHost *texts)
    : m_window(window)
    , m_session(session)
    , m_help(opener ? *opener : m_systemOpener)
    , m_textDialogs(window, session)
    , m_texts(texts ? *texts : m_textDialogs)
{
}

TMainDialogHosts::~TMainDialogHosts() = default;

void TMainDialogHosts::MakeCardCommands(TCardPanel *panel, TPictureList *pictures)
{
    // Each command takes its host by reference, so the host is made first and, declared first,
    // destroyed last.
    m_cardSetupHost = std::make_unique<TMainCardSetupHost>(m_texts, m_help, pictures);
    m_cardSetup = std::make_unique<TCardSetup>(m_window, panel, m_session, *m_cardSetupHost);
    m_cardTransferHost = std::make_unique<TMainCardTransferHost>(m_window, m_session, m_help);
    m_cardTransfer = std::make_unique<TCardTransfer>(m_window, panel, *m_cardTransferHost);
}
