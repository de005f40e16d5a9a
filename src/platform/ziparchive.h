#pragma once
// Zip archives over libzip: the card archives (.tkz) and board packages
// (.obz). Names are written in code page 850, the OEM code page of Dutch
// Windows, so Windows installations read them; a name that does not fit in
// it is written in UTF-8 with the UTF-8 flag. On reading, names flagged
// UTF-8 (or carrying the Unicode path field) are read as UTF-8, all others
// as code page 850.
//
// Every failure comes back as false with a Dutch reason; nothing throws.
#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QList>
#include <QString>

#include <functional>

struct zip;

namespace ziparchive {

// Called with the part done (0..1); returning false cancels the work.
using TProgress = std::function<bool(double done)>;

// Writes a new archive. Entries go in deflated at the fastest level.
class TZipWriter
{
public:
    TZipWriter() = default;
    ~TZipWriter();
    TZipWriter(const TZipWriter &) = delete;
    TZipWriter &operator=(const TZipWriter &) = delete;

    // Starts a new archive at path; a file there is replaced only when
    // Close() succeeds (libzip writes a temporary file beside it).
    bool Open(const QString &path, QString *error);
    // name uses "/" between folders. The file is read when Close() runs; its
    // modification time goes into the entry.
    bool AddFile(const QString &name, const QString &sourcePath, QString *error);
    bool AddData(const QString &name, const QByteArray &data, const QDateTime &modified, QString *error);
    // Writes the archive. A cancel through progress leaves no archive and
    // nothing of it behind.
    bool Close(const TProgress &progress, QString *error);
    // Drops the archive without writing anything.
    void Discard();
    int Count() const { return m_count; }

private:
    bool addSource(const QString &name, void *source, qint64 mtime, QString *error);

    zip *m_zip = nullptr;
    QList<QByteArray> m_buffers;   // data of AddData, alive until Close
    int m_count = 0;
    QString m_path;
};

struct TZipEntry
{
    qint64 index = 0;
    QString name;          // as decoded; separators as stored
    bool utf8 = false;     // the name was read as UTF-8
    bool folder = false;   // the name ends in "/" (or "\")
    bool symlink = false;  // stored as a symbolic link (Unix attributes)
    bool encrypted = false;
    quint64 size = 0;      // uncompressed size as the archive states it
    quint64 compressedSize = 0;
    QDateTime modified;
};

// Reads an existing archive.
class TZipReader
{
public:
    TZipReader() = default;
    ~TZipReader();
    TZipReader(const TZipReader &) = delete;
    TZipReader &operator=(const TZipReader &) = delete;

    // Opens the archive and reads its directory. False with a Dutch reason
    // for a file that is missing, not a zip archive or damaged.
    bool Open(const QString &path, QString *error);
    void Close();
    const QList<TZipEntry> &Entries() const { return m_entries; }
    // The entry whose name, with "\" read as "/", equals name without regard
    // to case; -1 when none.
    int Find(const QString &name) const;

    // Reads an entry into memory. Stops with an error when the entry holds
    // more than its stated size or more than limit bytes, or is damaged.
    bool Read(int i, QByteArray *out, quint64 limit, QString *error);
    // Writes an entry to a file (created or replaced), with the same checks;
    // progress gets the bytes written so far and may cancel.
    bool Extract(int i, const QString &target, const std::function<bool(qint64)> &progress,
                 QString *error, bool *cancelled = nullptr);

private:
    zip *m_zip = nullptr;
    QList<TZipEntry> m_entries;
};

// A Dutch text for a libzip error code.
QString ErrorText(int code);

// A Dutch reason for a failed file operation, without the system's own
// (English) text.
QString FileErrorText(QFileDevice::FileError error);

// A name as messages show it: control characters as "?", and a long name cut
// in the middle to at most `most` characters.
QString ShortName(const QString &name, int most = 60);

// The longest step (file or folder name) and the longest whole relative
// name an archive may put into the card library.
inline constexpr int MaxNameStep = 200;
inline constexpr int MaxRelativePath = 400;

// The safe relative path of an entry name inside a target folder: "\" read
// as "/", empty and "." steps dropped. Returns an empty text and the Dutch
// reason when the name is absolute, names a drive or a device, has a ".."
// step (or a step of only dots), a ":" or a control character, or is too
// long for a file system (a step over MaxNameStep characters or 255 bytes,
// or over MaxRelativePath characters in all).
QString SafeRelativePath(const QString &name, QString *reason);

} // namespace ziparchive
