#pragma once
// The main window's side of the writing help and the picture list: what the
// word completion, the formatting bar, the page settings, the speech
// settings and the picture list ask of the program. The main window makes
// one TWritingHosts before those parts and passes its members in.
#include "core/helphost.h"
#include "media/picturelist.h"
#include "writing/formatbar.h"
#include "writing/pagesetupform.h"
#include "writing/wordcompletion.h"

class TCellActions;
class TSession;

// A finished word reaches the shown card through the cell actions. The
// main window makes those after the word completion, so the host holds the
// main window's pointer to them.
class TMainWordCompletionHost : public TWordCompletionHost
{
public:
    explicit TMainWordCompletionHost(TCellActions *const &cells)
        : m_cells(cells)
    {
    }
    void RevealSecretWord(const QString &word) override;
    void UpdateWordCounter() override;

private:
    TCellActions *const &m_cells;
};

// The formatting bar's dialogs; a pupil picks pictures to insert from the
// own and the shared picture folders only, teachers from anywhere.
class TMainFormatBarHost : public TFormatBarDialogs
{
public:
    explicit TMainFormatBarHost(TSession *session)
        : m_session(session)
    {
    }
    QString AskFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter) override;

private:
    TSession *m_session;
};

// The manual and the system's millisecond tick count.
class TMainPictureListHost : public TPictureListHost
{
public:
    explicit TMainPictureListHost(THelpHost &help)
        : m_help(help)
    {
    }
    void ShowHelp(const QString &topic) override;
    quint32 TickCount() override;

private:
    THelpHost &m_help;
};

struct TWritingHosts
{
    // help: the program's manual.
    TWritingHosts(TCellActions *const &cells, TSession *session, THelpHost &help)
        : Help(help)
        , Completion(cells)
        , FormatBar(session)
        , Pictures(help)
    {
    }
    THelpHost &Help;
    TMainWordCompletionHost Completion;
    TMainFormatBarHost FormatBar;
    TSetUpPageDialogs PageSetup;
    TMainPictureListHost Pictures;
};
