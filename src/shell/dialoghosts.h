#pragma once
// The main window's side of the dialogs it opens: the manual and the links,
// the windows the pupil answers in for texts, the login's group picker, the
// card level (card properties, tab pages) and the card transfer. The main
// window makes one TMainDialogHosts and passes its parts to the components.
#include "authoring/cardsetup.h"
#include "authoring/cardtransfer.h"
#include "shell/help.h"
#include "shell/loginform.h"
#include "shell/texts.h"

#include <memory>

class TPictureList;

// The card level's text picker and manual, and the picture list shown again
// after the card properties.
class TMainCardSetupHost : public TCardSetupHost
{
public:
    TMainCardSetupHost(TTextsHost &texts, THelpHost &help, TPictureList *pictures);
    QString PickText(const QString &startDir) override;
    void ShowHelp(const QString &topic) override;
    void RefreshPictureList() override;

private:
    TTextsHost &m_texts;
    THelpHost &m_help;
    TPictureList *m_pictures;
};

// The program's transfer dialogs with the maker's address of the settings.
class TMainCardTransferHost : public TCardTransferDialogs
{
public:
    using TCardTransferDialogs::TCardTransferDialogs;
    QString MakerMail() override;
};

class TMainDialogHosts
{
public:
    // opener and texts: the desktop's programs and the windows of the texts
    // given by the caller (tests); nullptr for the program's own.
    TMainDialogHosts(QWidget *window, TSession *session, TDesktopOpener *opener = nullptr,
                     TTextsHost *texts = nullptr);
    ~TMainDialogHosts();

    THelp &Help() { return m_help; }
    TTextsHost &Texts() { return m_texts; }
    // The program's own windows of the texts.
    TTextDialogs &TextDialogs() { return m_textDialogs; }
    TLogInFormHost &GroupPicker() { return m_groupPicker; }

    // The card level and the card transfer, once the card panel and the
    // picture list exist.
    void MakeCardCommands(TCardPanel *panel, TPictureList *pictures);
    TCardSetup &CardSetup() { return *m_cardSetup; }
    TCardTransfer &CardTransfer() { return *m_cardTransfer; }

private:
    QWidget *m_window;
    TSession *m_session;
    TSystemOpener m_systemOpener;
    THelp m_help;
    TTextDialogs m_textDialogs;
    TTextsHost &m_texts;
    TPupilMapPicker m_groupPicker;
    std::unique_ptr<TMainCardSetupHost> m_cardSetupHost;
    std::unique_ptr<TCardSetup> m_cardSetup;
    std::unique_ptr<TMainCardTransferHost> m_cardTransferHost;
    std::unique_ptr<TCardTransfer> m_cardTransfer;
};
