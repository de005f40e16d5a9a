#pragma once
// Settings file held in memory: ordered sections of "key=value" lines (or
// plain lines without "="), read from and written to an 8-bit Windows-1252
// text file. Section names and keys match without regard to letter case;
// with duplicates the first one wins and the later ones are kept as they are.
// Nothing reaches the disk until UpdateFile().
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class TXMemIniFile
{
public:
    // Loads the file when the name is not empty and the file exists.
    explicit TXMemIniFile(const QString &fileName = QString());

    QString FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Each line break (CR LF, CR or LF) in the section name, key or value is
    // held, and written, as "@13": what is written is always one line.
    void WriteString(const QString &section, const QString &key, const QString &value);
    // Decimal, or hexadecimal after "$" or "0x"/"0X"; anything else gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    // True exactly when the text is "true" in any letter case.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    void WriteBool(const QString &section, const QString &key, bool value);

    // Keys of the section in order; an empty entry for a line without "=".
    void ReadSection(const QString &section, QStringList &keys) const;
    void ReadSections(QStringList &sections) const;
    // The section's lines as held; empty when the section is missing.
    void ReadSectionValues(const QString &section, QStringList &lines) const;
    bool SectionExists(const QString &section) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // Writes the whole object to its file (atomically). False when there is
    // no file name or the file cannot be written; errorText gets the reason.
    bool UpdateFile(QString *errorText = nullptr);
    // Sets the file name; with reload the object is emptied and read again
    // from the new file (staying empty when it does not exist).
    void Rename(const QString &fileName, bool reload);
    void Clear();

    // The object as the lines of a file, and the reverse; a line break inside
    // one of the given lines is held as "@13", as WriteString does.
    QStringList GetStrings() const;
    void SetStrings(const QStringList &lines);

    // Replaces the section by the "key=value" lines of a text file; a missing
    // or empty file changes nothing.
    void LoadSectionFromFile(const QString &section, const QString &path);
    // Number of lines ReadSectionValues would give.
    int SectionKeyCount(const QString &section) const;

private:
    struct Line
    {
        QString text;   // as held: "key=value" or a plain line
        int keyLen;     // length of the key, or -1 for a line without "="
    };
    struct Section
    {
        QString name;
        QVector<Line> lines;
        // Folded key -> index of its first line; rebuilt when stale.
        mutable QHash<QString, int> index;
        mutable bool indexValid = false;
        int find(const QString &foldedKey) const;
    };

    int findSection(const QString &section) const;
    void invalidateSections()
    {
        m_sectionIndexValid = false;
        m_lastValid = false;
    }

    QString m_fileName;
    QVector<Section> m_sections;
    mutable QHash<QString, int> m_sectionIndex;
    mutable bool m_sectionIndexValid = false;
    // The last section name asked for, as written, and its index: a card
    // load reads many keys of one section in a row.
    mutable QString m_lastSection;
    mutable int m_lastSectionIndex = -1;
    mutable bool m_lastValid = false;
};
