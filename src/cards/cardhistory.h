#pragma once
// Back and forward history of the card panel: the full paths of the cards and
// tab pages the pupil went through by following card links.
//
// Index() is the place of the next entry while at the newest position, and
// the place of the shown entry after going back or forward. At A, following
// links to B and then C gives the entries A, B and index 2; going back adds C,
// sets the index to 1 and shows B.
#include <QString>
#include <QStringList>

class TCardHistory
{
public:
    const QStringList &Entries() const { return m_entries; }
    int Index() const { return m_index; }
    int Count() const { return int(m_entries.size()); }

    // Removes every entry at or after the index (before following a link).
    void Truncate();
    // Adds the card being left at the end and moves the index past it.
    void Push(const QString &leaving);
    // Goes one step back. At the newest position the card being left is
    // added first, so that forward can return to it. Returns the entry to
    // show, or an empty text when there is nothing to go back to.
    QString Back(const QString &leaving);
    // Goes one step forward; the entry to show, or empty when there is none.
    QString Forward();
    // Empties the history (home button).
    void Clear();

    bool CanGoBack() const { return m_index > 0; }
    bool CanGoForward() const { return m_index < Count() - 1; }

private:
    QStringList m_entries;
    int m_index = 0;
};
