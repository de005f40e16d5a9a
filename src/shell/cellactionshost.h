#pragma once
// The main window's side of the cell actions: texts, films, the picture
// folder choice, the browser, the cells' sound and the card editor's Shift
// click.
#include "cards/cellactions.h"

class QWidget;
class TCardEditor;
class TFilmPlayer;
class TPictureList;
class TTexts;

class TMainCellActionsHost : public TCellActionsHost
{
public:
    // The parts are the main window's; some are made after this host, so
    // it keeps where the main window holds them.
    TMainCellActionsHost(QWidget *window, TSession *session, TTexts *const &texts, TFilmPlayer *const &film,
                         TPictureList *const &pictures, TCardEditor *const &cardEditor);

    bool AskSaveText() override;
    void NewText() override;
    void OpenTextWithCard(const QString &path) override;
    void UpdateCaption() override;
    void ShowExampleText(const QString &path) override;
    void PlayFilm(const QString &path) override;
    void ChooseAndOpenText() override;
    void NewTextClick() override;
    void ChooseOtherPictureFolder() override;
    void OpenInternetAddress(const QString &url) override;
    void PlaySound(const QString &path) override;
    bool ShiftClickFollowsLink() const override;

private:
    QWidget *m_window;
    TTexts *const &m_texts;
    TFilmPlayer *const &m_film;
    TPictureList *const &m_pictures;
    TCardEditor *const &m_cardEditor;
    TCellSound m_sound;
};
