#pragma once
#include <QString>

// What the card panel needs from the main window.
class TCardPanelHost
{
public:
    virtual ~TCardPanelHost();

    virtual bool CardEditMode() const = 0;
    // Set once the first login has run; before it a card's height is not
    // applied.
    virtual bool FirstLoginDone() const = 0;
    // The height of the whole writing area for a card that fills it: the
    // client height minus the two tool bars and the splitter, minus 2.
    virtual int FullCardHeight() const = 0;
    // The main window's client height: the panel never grows beyond it.
    virtual int MaxCardHeight() const = 0;
    // Gives the card panel this height and repaints the editor.
    virtual void SetCardPanelHeight(int height) = 0;

    // The save question for the pupil's text; false means "Annuleer".
    virtual bool AskSaveText() = 0;
    // Closes the current text as for a new text.
    virtual void NewText() = 0;
    // Loads a card's start text into the editor as the text, named "nieuw"
    // and marked unchanged.
    virtual void LoadStartText(const QString &path) = 0;
    // Puts the editor's insertion point at the start of the text.
    virtual void CaretToTextStart() = 0;

    // Stops and restarts the editor's redrawing while a card is built.
    virtual void SetEditorRedraw(bool on) = 0;
    // The card editing status (status line, menu states); the panel has
    // already refreshed its height label.
    virtual void UpdateEditStatus() = 0;
    // Opens the manual at a topic ("page" or "page#part"), in front.
    virtual void ShowHelp(const QString &topic) = 0;
    // The choice of a card or tab page for the open button, starting in
    // the given folder: a full path, or empty on cancel.
    virtual QString PickCard(const QString &startDir) = 0;
};
