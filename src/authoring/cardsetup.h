#pragma once
// The teacher's three commands for the card level, reached in card edit
// mode: the card properties dialog of the shown card, a new tab page, and
// the tab page setup. Each works on the card panel's in-memory card and tab
// page files; they reach the disk with the panel's next SaveCardFiles.
//
// The main window makes one TCardSetup with the card panel, the session and
// a host, and runs it from the cell menu entries "Eigenschappen van deze
// taalkaart..." and "Eigenschappen van de tabs..." and the tool button
// btNewTabPage.
#include "authoring/setuptaalkaartform.h"

#include <QString>

class QWidget;
class TCardPanel;
class TSession;

// What the card level asks of the program: the text picker and the manual
// of the dialogs, and showing the picture list's current folder again.
class TCardSetupHost : public TSetUpTaalKaartFormHost
{
public:
    virtual void RefreshPictureList() = 0;
};

class TCardSetup
{
public:
    // owner: the main window, owner of the dialogs.
    TCardSetup(QWidget *owner, TCardPanel *panel, TSession *session, TCardSetupHost &host);

    // "Eigenschappen van deze taalkaart...": the card properties dialog of
    // the shown card (card edit mode only; the placeholder card is refused).
    // After the dialog, whatever its result, the card area takes the card's
    // background colour and picture again. On OK the session takes the
    // card's two speech flags, which the speaking of typed words and
    // sentences obeys.
    void EditCardProperties();

    // "Eigenschappen van de tabs...": the tab page setup of the open tab
    // page. Afterwards, whatever its result, the tab bar is rebuilt and the
    // current tab's card shown again.
    void EditTabs();

    // btNewTabPage: saves the card files, asks for a folder and a name, and
    // shows the new, still empty tab page with the placeholder card.
    void NewTabPage();

private:
    QWidget *m_owner;
    TCardPanel *m_panel;
    TSession *m_session;
    TCardSetupHost &m_host;
};

namespace cardsetup {

// Whether a card path names the placeholder card (file name "naamloos.tk").
bool IsPlaceholderCard(const QString &path);

} // namespace cardsetup
