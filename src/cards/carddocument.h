#pragma once
// The card panel's document: the settings file of the shown card and that of
// the open tab page, their names, what each held when it was last read or
// written, and saving them. No widgets: the card panel shows it, and card
// editing changes the files through the panel's CardFile() and TabFile().
#include "cards/cardformat.h"
#include "platform/xmeminifile.h"

#include <QString>
#include <QStringList>

class TCardDocument
{
public:
    TCardDocument() = default;

    TXMemIniFile &CardFile() { return m_cardFile; }
    const TXMemIniFile &CardFile() const { return m_cardFile; }
    TXMemIniFile &TabFile() { return m_tabFile; }
    const TXMemIniFile &TabFile() const { return m_tabFile; }

    // The shown card; empty before the first card.
    QString CardFileName() const { return m_cardFileName; }
    // The open tab page; empty when none is open (the tab file may still
    // hold the last one, or the placeholder, for drawing the tab row).
    QString TabPageFileName() const { return m_tabPageFileName; }
    void SetTabPageFileName(const QString &path) { m_tabPageFileName = path; }

    // Reads the card file from disk (empty when it is missing) and makes it
    // the shown card; its settings are read as well (Settings()).
    void OpenCard(const QString &path);
    // Reads the tab page file from disk and makes it the open tab page.
    void OpenTabPage(const QString &path);
    // Reads a tab file without opening it as a tab page (the placeholder
    // tab page at start).
    void LoadTabFile(const QString &path);

    // The card's general settings as read when the card was opened or by the
    // last ReadSettings().
    const TCardSettings &Settings() const { return m_settings; }
    // Reads the card's general settings again from the card file as it is now.
    const TCardSettings &ReadSettings();

    // Writes the card file and the tab page file, each when it has a name and
    // its content or name changed since it was read or last written: a card
    // that was only looked at keeps its file exactly as it was, and a card
    // deleted from the library while shown is not brought back. False when a
    // write failed; errors (when given) then gets a Dutch message per file.
    bool SaveCardFiles(QStringList *errors = nullptr);
    // Whether SaveCardFiles would write something.
    bool CardChanged() const;
    bool TabPageChanged() const;

private:
    TXMemIniFile m_cardFile;
    TXMemIniFile m_tabFile;
    QStringList m_cardSnapshot;
    QStringList m_tabSnapshot;
    QString m_cardSnapshotName;
    QString m_tabSnapshotName;
    QString m_cardFileName;
    QString m_tabPageFileName;
    TCardSettings m_settings;
};
