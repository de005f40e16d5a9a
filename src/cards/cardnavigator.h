#pragma once
// Where the card panel goes: the back and forward history, the tab of the
// open tab page whose card shows, which card a path or a tab opens, and the
// rules for leaving a card (its edits are saved first; a card another
// computer saved meanwhile is asked about). No widgets: the card panel shows
// what the navigator decides and tells it what the pupil chose.
#include "cards/carddocument.h"
#include "cards/cardhistory.h"

#include <QString>
#include <QStringList>

class TSession;

// What the navigator needs from the card panel.
class TCardNavigatorHost
{
public:
    virtual ~TCardNavigatorHost();
    // An error message for the teacher (a file that cannot be written).
    virtual void ShowSaveError(const QString &text) = 0;
    // The card file was put back to the version on disk: show it again.
    virtual void ShowReloadedCard() = 0;
    // The tab page file was put back to the version on disk.
    virtual void ShowReloadedTabPage() = 0;
    // The card got another file name or was put back to the version on disk.
    virtual void CardRenamedOrReloaded() = 0;
    // The tab page got another file name.
    virtual void TabPageRenamed() = 0;
};

class TCardNavigator
{
public:
    TCardNavigator(TCardDocument &document, TSession &session, TCardNavigatorHost &host);

    // ---- which card a path or a tab opens ----
    static bool IsCard(const QString &path);
    static bool IsTabPage(const QString &path);
    // Whether the tab file has a tab at index (0-based).
    bool HasTab(int index) const;
    // The card of the tab at index (0-based) of the open tab page: its full
    // path, or empty when the tab has no card that exists.
    QString TabCard(int index) const;
    // The card a tab page opens with: that of its first tab, the placeholder
    // when that one is missing; empty when the tab page has no tabs.
    QString FirstTabCard(const QString &placeholder) const;
    // The tab whose card shows; -1 before a tab page showed.
    int ShownTab() const { return m_shownTab; }
    void SetShownTab(int index) { m_shownTab = index; }
    // Set while a card is opened through the card picker (a card's start
    // text is loaded only then).
    bool OpenedThroughPicker() const { return m_openedThroughPicker; }
    void SetOpenedThroughPicker(bool on) { m_openedThroughPicker = on; }

    // ---- history ----
    const TCardHistory &History() const { return m_history; }
    // What the history remembers of the card being left: the open tab page
    // while the tab row shows one, the card otherwise.
    QString CardBeingLeft(bool tabsVisible) const;
    void TruncateHistory() { m_history.Truncate(); }
    void PushHistory(bool tabsVisible) { m_history.Push(CardBeingLeft(tabsVisible)); }
    // One step back or forward (TCardHistory::Back, Forward): the entry to
    // open.
    QString Back(bool tabsVisible) { return m_history.Back(CardBeingLeft(tabsVisible)); }
    QString Forward() { return m_history.Forward(); }
    void ClearHistory() { m_history.Clear(); }

    // ---- leaving ----
    // Writes the card file and the tab page file, each when it has a name and
    // changed; a file that cannot be written is told once. False when a write
    // failed.
    bool SaveCardFiles();
    // Before the card being edited is left: writes the files; when that
    // fails the teacher is asked once whether to go on (and lose the edits)
    // or stay on the card. True to go on.
    bool SaveBeforeLeaving();
    // Whether the card may be left: always outside card edit mode, in it
    // once the edits are saved (SaveBeforeLeaving).
    bool MayLeave(bool cardEditMode) { return !cardEditMode || SaveBeforeLeaving(); }
    // Before a save: a card or tab page that was changed here and that
    // another computer saved meanwhile. The teacher chooses: keep these
    // edits under a new name, or load the other version. showReloaded: show
    // a loaded version (not when the card is being left anyway).
    void ResolveChangedOnDisk(bool showReloaded);
    static QString ChangedOnDiskQuestion(const QString &path, const QString &copy);

private:
    TCardDocument &m_document;
    TSession &m_session;
    TCardNavigatorHost &m_host;
    TCardHistory m_history;
    int m_shownTab = -1;
    bool m_openedThroughPicker = false;
    // Save failures already told, so that a read-only card is reported once.
    QStringList m_toldSaveErrors;
};
