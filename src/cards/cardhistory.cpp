/*
 * Walks a list of paths with one index; Push appends without removing forward entries, so Truncate
 * has to run before it.
 */
#include "cards/cardhistory.h"

void TCardHistory::Truncate()
{
    if (m_index < 0)
        m_index = 0;
    // With entries A, B, C and index 1, only A stays.
    while (Count() > m_index)
        m_entries.removeLast();
}

void TCardHistory::Push(const QString &leaving)
{
    m_entries.append(leaving);
    ++m_index;
}

QString TCardHistory::Back(const QString &leaving)
{
    if (!CanGoBack())
        return QString();
    if (m_index == Count())
        m_entries.append(leaving);
    --m_index;
    return m_entries.at(m_index);
}

QString TCardHistory::Forward()
{
    if (!CanGoForward())
        return QString();
    ++m_index;
    return m_entries.at(m_index);
}

void TCardHistory::Clear()
{
    m_entries.clear();
    m_index = 0;
}
