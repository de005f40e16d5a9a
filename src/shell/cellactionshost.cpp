/*
 * Hands the cell actions on to the main window's parts. Texts, film, pictures and card editor are
 * references to the window's own pointers, so each call sees what the pointer holds at that moment
 * and finds a part made after this host. Those pointer variables must outlive the host.
 */
#include "shell/cellactionshost.h"

#include "authoring/cardeditor.h"
#include "core/session.h"
#include "media/film.h"
#include "media/picturelist.h"
#include "shell/texts.h"

// Pass the window's pointer variables themselves: a reference bound to a temporary pointer would
// dangle once the constructor returns.
TMainCellActionsHost::TMainCellActionsHost(QWidget *window, TSession *session, TTexts *const &texts,
                                           TFilmPlayer *const &film, TPictureList *const &pictures,
                                           TCardEditor *const &cardEditor)
    : m_window(window)
    , m_texts(texts)
    , m_film(film)
    , m_pictures(pictures)
    , m_cardEditor(cardEditor)
    , m_sound(session)
{
}

bool TMainCellActionsHost::AskSaveText()
{
    return m_texts->AskSaveText();
}

void TMainCellActionsHost::NewText()
{
    m_texts->NewText();
}

void TMainCellActionsHost::OpenTextWithCard(const QString &path)
{
    m_texts->OpenTextWithCard(path);
}

void TMainCellActionsHost::UpdateCaption()
{
    m_texts->UpdateCaption();
}

void TMainCellActionsHost::ShowExampleText(const QString &path)
{
    ::ShowExampleText(m_window, path);
}

void TMainCellActionsHost::PlayFilm(const QString &path)
{
    m_film->PlayFilm(path);
}

void TMainCellActionsHost::ChooseAndOpenText()
{
    m_texts->ChooseAndOpenText();
}

void TMainCellActionsHost::NewTextClick()
{
    m_texts->NewTextClick();
}

void TMainCellActionsHost::ChooseOtherPictureFolder()
{
    m_pictures->btOpenPictureMapClick();
}

void TMainCellActionsHost::OpenInternetAddress(const QString &url)
{
    ::OpenInternetAddress(url);
}

void TMainCellActionsHost::PlaySound(const QString &path)
{
    m_sound.Play(path);
}

// Before the card editor exists the answer is no. The other parts are used without such a test, so
// they must exist before their actions run.
bool TMainCellActionsHost::ShiftClickFollowsLink() const
{
    // A Shift+click follows a card link only on the cell that was already
    // current; on another cell it selects.
    return m_cardEditor && m_cardEditor->ShiftClickFollowsLink();
}
