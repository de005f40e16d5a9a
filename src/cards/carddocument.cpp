#include "cards/carddocument.h"

void TCardDocument::OpenCard(const QString &path)
{
    m_cardFile.Rename(path, true);
    m_cardSnapshot = m_cardFile.GetStrings();
    m_cardSnapshotName = m_cardFile.FileName();
    m_cardFileName = path;
    ReadSettings();
}

void TCardDocument::OpenTabPage(const QString &path)
{
    LoadTabFile(path);
    m_tabPageFileName = path;
}

void TCardDocument::LoadTabFile(const QString &path)
{
    m_tabFile.Rename(path, true);
    m_tabSnapshot = m_tabFile.GetStrings();
    m_tabSnapshotName = m_tabFile.FileName();
}

const TCardSettings &TCardDocument::ReadSettings()
{
    m_settings = ReadCardSettings(m_cardFile);
    return m_settings;
}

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

bool TCardDocument::SaveCardFiles(QStringList *errors)
{
    bool ok = true;
    QString error;
    if (CardChanged()) {
        if (m_cardFile.UpdateFile(&error)) {
            m_cardSnapshot = m_cardFile.GetStrings();
            m_cardSnapshotName = m_cardFile.FileName();
        } else {
            ok = false;
            if (errors)
                *errors << QStringLiteral("Ik kan de taalkaart %1 niet opslaan.\n%2").arg(m_cardFile.FileName(), error);
        }
    }
    if (TabPageChanged()) {
        error.clear();
        if (m_tabFile.UpdateFile(&error)) {
            m_tabSnapshot = m_tabFile.GetStrings();
            m_tabSnapshotName = m_tabFile.FileName();
        } else {
            ok = false;
            if (errors)
                *errors << QStringLiteral("Ik kan de tabpagina %1 niet opslaan.\n%2").arg(m_tabFile.FileName(), error);
        }
    }
    return ok;
}
