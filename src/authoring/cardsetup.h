#pragma once
// The teacher's three commands for the card level, reached in card edit
// mode: the card properties dialog of the shown card, a new tab page, and
// the tab page setup. Each works on the card panel's in-memory card and tab
// page files; they reach the disk with the panel's next SaveCardFiles.
//
// Wiring (the main window fills one context and hands it to the commands
// from the cell menu entries "Eigenschappen van deze taalkaart..." and
// "Eigenschappen van de tabs..." and the tool button btNewTabPage):
//   TCardSetupContext c;
//   c.owner = mainWindow; c.panel = cardPanel; c.session = session;
//   c.pickText = texts->PickText;
//   c.refreshPictureList = [..] { pictures->ShowPictureFolder(pictures->CurrentFolder()); };
//   c.showHelp = [](const QString &topic) { OpenHelp(topic); };
//   c.setCardSpeechFlags = [..](bool w, bool s) { completion->CardNoWordSpeech = w; ... };
#include <QString>

#include <functional>

class QWidget;
class TCardPanel;
class TSession;

struct TCardSetupContext {
    QWidget *owner = nullptr;          // the main window: owner of the dialogs
    TCardPanel *panel = nullptr;
    TSession *session = nullptr;
    // The text picker: given the start folder, the chosen text (full path)
    // or an empty text.
    std::function<QString(const QString &startDir)> pickText;
    // Shows the picture list's current folder again.
    std::function<void()> refreshPictureList;
    // Opens the manual at a topic (the dialogs' "&Help" and the folder
    // picker's "Help").
    std::function<void(const QString &topic)> showHelp;
    // The shown card's two speech flags, which the speaking of typed words
    // and sentences obeys ("niet ieder woord / niet iedere zin uitspreken").
    std::function<void(bool noWordSpeech, bool noSentenceSpeech)> setCardSpeechFlags;
};

namespace cardsetup {

// "Eigenschappen van deze taalkaart...": the card properties dialog of the
// shown card (card edit mode only; the placeholder card is refused). After
// the dialog, whatever its result, the card area takes the card's
// background colour and picture again.
void EditCardProperties(const TCardSetupContext &context);

// "Eigenschappen van de tabs...": the tab page setup of the open tab page.
// Afterwards, whatever its result, the tab bar is rebuilt and the current
// tab's card shown again.
void EditTabs(const TCardSetupContext &context);

// btNewTabPage: saves the card files, asks for a folder and a name, and
// shows the new, still empty tab page with the placeholder card.
void NewTabPage(const TCardSetupContext &context);

// Whether a card path names the placeholder card (file name "naamloos.tk").
bool IsPlaceholderCard(const QString &path);

} // namespace cardsetup
