/*
 * Holds the card and the tab page in memory, each with a snapshot of its lines, its name and a
 * stamp of the file on disk. Memory compared with the snapshot shows edits made here; disk
 * compared with the snapshot shows changes made elsewhere. Each read and each successful save
 * renews all three, so they must stay in step.
 */
#include "cards/carddocument.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

void TCardDocument::OpenCard(const QString &path)
{
    m_cardFile.Rename(path, true);
    m_cardSnapshot = m_cardFile.GetStrings();
    m_cardSnapshotName = m_cardFile.FileName();
    m_cardStamp = stampOf(path);
    m_cardFileName = path;
    // Must follow the reading above, as the settings come from m_cardFile.
    ReadSettings();
}

void TCardDocument::OpenTabPage(const QString &path)
{
    LoadTabFile(path);
    m_tabPageFileName = path;
}

// Leaves m_tabPageFileName alone: while that is empty, TabPageChanged is false and the loaded file
// is not saved.
void TCardDocument::LoadTabFile(const QString &path)
{
    m_tabFile.Rename(path, true);
    m_tabSnapshot = m_tabFile.GetStrings();
    m_tabSnapshotName = m_tabFile.FileName();
    m_tabStamp = stampOf(path);
}

const TCardSettings &TCardDocument::ReadSettings()
{
    m_settings = ReadCardSettings(m_cardFile);
    return m_settings;
}

// The name counts too, so a card that was only renamed still gets written under its new name.
bool TCardDocument::CardChanged() const
{
    return !m_cardFileName.isEmpty()
        && (m_cardFile.GetStrings() != m_cardSnapshot || m_cardFile.FileName() != m_cardSnapshotName);
}

bool TCardDocument::TabPageChanged() const
{
    return !m_tabPageFileName.isEmpty()
        && (m_tabFile.GetStrings() != m_tabSnapshot || m_tabFile.FileName() != m_tabSnapshotName);
}

// The two files are saved independently. After a failure the snapshot stays old, so the next save
// tries that file again.
bool TCardDocument::SaveCardFiles(QStringList *errors)
{
    bool ok = true;
    QString error;
    if (CardChanged()) {
        if (m_cardFile.UpdateFile(&error)) {
            m_cardSnapshot = m_cardFile.GetStrings();
            m_cardSnapshotName = m_cardFile.FileName();
            m_cardStamp = stampOf(m_cardFile.FileName());
        } else {
            ok = false;
            if (errors)
                *errors << QStringLiteral("Ik kan de taalkaart %1 niet opslaan.\n%2").arg(m_cardFile.FileName(), error);
        }
    }
    if (TabPageChanged()) {
        // Keeps the card's error out of the tab page's message.
        error.clear();
        if (m_tabFile.UpdateFile(&error)) {
            m_tabSnapshot = m_tabFile.GetStrings();
            m_tabSnapshotName = m_tabFile.FileName();
            m_tabStamp = stampOf(m_tabFile.FileName());
        } else {
            ok = false;
            if (errors)
                *errors << QStringLiteral("Ik kan de tabpagina %1 niet opslaan.\n%2").arg(m_tabFile.FileName(), error);
        }
    }
    return ok;
}

TCardDocument::TStamp TCardDocument::stampOf(const QString &path)
{
    const QFileInfo fi(path);
    // The default size of -1 marks a missing file; an empty one has size 0.
    if (!fi.isFile())
        return {};
    return {fi.lastModified(), fi.size()};
}

// Goes from cheap to costly: the file is read only when its date or size differs.
bool TCardDocument::changedOnDisk(const QString &path, const TStamp &stamp, const QStringList &snapshot)
{
    if (path.isEmpty() || stamp.size < 0)
        return false;   // not on disk when read: nothing to compare with
    const TStamp now = stampOf(path);
    if (now.size < 0 || now == stamp)
        return false;
    // The date alone may change (a copy, a touch): compare what it holds.
    const TXMemIniFile onDisk(path);
    return onDisk.GetStrings() != snapshot;
}

// After RenameCard the names differ until the next save, and the old file no longer matters.
bool TCardDocument::CardChangedOnDisk() const
{
    return m_cardFile.FileName() == m_cardSnapshotName
        && changedOnDisk(m_cardSnapshotName, m_cardStamp, m_cardSnapshot);
}

bool TCardDocument::TabPageChangedOnDisk() const
{
    return !m_tabPageFileName.isEmpty() && m_tabFile.FileName() == m_tabSnapshotName
        && changedOnDisk(m_tabSnapshotName, m_tabStamp, m_tabSnapshot);
}

void TCardDocument::RenameCard(const QString &path)
{
    // With false the edits stay in memory instead of being read from the new path.
    m_cardFile.Rename(path, false);
    m_cardFileName = path;
}

void TCardDocument::RenameTabPage(const QString &path)
{
    m_tabFile.Rename(path, false);
    m_tabPageFileName = path;
}

void TCardDocument::ReloadCard()
{
    OpenCard(m_cardFileName);
}

void TCardDocument::ReloadTabPage()
{
    LoadTabFile(m_tabFile.FileName());
}

QString TCardDocument::FreeCopyName(const QString &path)
{
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    // Folders and hidden files occupy a name as well.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Letter case is ignored: next to "Dieren (2).TK", the copy of "dieren.tk" becomes "dieren
    // (3).tk".
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1 (%2).%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix());
        const bool taken = std::any_of(entries.cbegin(), entries.cend(), [&name](const QString &e) {
            return e.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return QDir::toNativeSeparators(dir.filePath(name));
    }
}
