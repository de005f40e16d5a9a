#pragma once
// The card panel's document: the settings file of the shown card and that of
// the open tab page, their names, what each held when it was last read or
// written, and saving them. No widgets: the card panel shows it, and card
// editing changes the files through the panel's CardFile() and TabFile().
#include "cards/cardformat.h"
#include "platform/xmeminifile.h"

#include <QDateTime>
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

    // Whether the file on disk is no longer what was read or last written
    // here (another computer saved the card on a shared folder meanwhile).
    // A missing file or one under another name is no change.
    bool CardChangedOnDisk() const;
    bool TabPageChangedOnDisk() const;
    // Gives the card's edits another file name (a new file); the next save
    // writes them there and leaves the old file alone.
    void RenameCard(const QString &path);
    void RenameTabPage(const QString &path);
    // Puts the file on disk back in place of the edits.
    void ReloadCard();
    void ReloadTabPage();
    // A free name beside path: "dieren (2).tk", "dieren (3).tk", ...
    static QString FreeCopyName(const QString &path);

private:
    TXMemIniFile m_cardFile;
    TXMemIniFile m_tabFile;
    QStringList m_cardSnapshot;
    QStringList m_tabSnapshot;
    QString m_cardSnapshotName;
    QString m_tabSnapshotName;
    QString m_cardFileName;
    QString m_tabPageFileName;
    // Date and size of the file as read or last written, to notice a change
    // on disk without reading it each time.
    struct TStamp
    {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const TStamp &) const = default;
    };
    TStamp m_cardStamp;
    TStamp m_tabStamp;
    static TStamp stampOf(const QString &path);
    static bool changedOnDisk(const QString &path, const TStamp &stamp, const QStringList &snapshot);
    TCardSettings m_settings;
};
