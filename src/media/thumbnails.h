#pragma once
// Small pictures of picture files for the picture list, made off the UI
// thread and kept twice: in memory for the run, and on disk in the desktop's
// shared thumbnail cache ($XDG_CACHE_HOME/thumbnails/normal, PNG files named
// by the MD5 of the file's URI, carrying Thumb::URI and Thumb::MTime), so the
// file manager and this program make each thumbnail only once. A file whose
// modification time differs from the one stored gets a new thumbnail.
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>
#include <QThreadPool>

namespace Thumbnails {

// Thumbnails of the "normal" size fit in 128 x 128 pixels.
inline constexpr int NormalSize = 128;

// $XDG_CACHE_HOME/thumbnails/normal (~/.cache when XDG_CACHE_HOME is unset).
QString CacheFolder();
// "file://" URI of an absolute path, as the cache names it.
QString FileUri(const QString &path);
// The cache file of a picture file.
QString CachePath(const QString &path);

struct TThumb
{
    QImage image;       // at most NormalSize on each side; empty when none
    QSize fullSize;     // the picture's own size
};

// A text chunk of a PNG file as stored: a zTXt chunk still packed.
struct TPngText
{
    QByteArray body;
    bool packed = false;
    bool utf8 = false;
};
// The text, when it is at most maxLength characters; a packed text is
// inflated only when its packed size already fits that length, so a chunk
// that would inflate to gigabytes is never inflated.
bool PngText(const TPngText &text, qsizetype maxLength, QString *out);

// The stored thumbnail when it belongs to this version of the file
// (same URI and modification time in seconds); else an empty one.
TThumb ReadCached(const QString &path, qint64 mtimeSecs);
// Stores a thumbnail for the file (written whole or not at all; a cache
// that cannot be written is left alone).
bool WriteCached(const QString &path, qint64 mtimeSecs, const TThumb &thumb);

// The size a JPEG of fullSize is decoded at for a thumbnail of target: the
// smallest of the sizes the decoder makes by itself (its own size times 1/8,
// 2/8 ... 8/8, rounded up) that still covers target on both sides.
QSize JpegDecodeSize(const QSize &fullSize, const QSize &target);

// The preview a camera keeps in a JPEG's Exif block (a small JPEG of its
// own), when it shows the whole picture upright (no turn asked for, the
// picture's proportions within 2 %, the Exif pixel dimensions those of the
// picture itself, so not a picture cropped after shooting) and covers
// target; else a null image.
QImage ExifPreview(const QString &path, const QSize &fullSize, const QSize &target);

// Decodes the file at thumbnail size: a camera's preview when it will do
// (ExifPreview), otherwise JPEG files are decoded smaller by the decoder
// itself (JpegDecodeSize), so a camera picture is never decoded whole.
// Pictures too large to decode give an empty thumbnail with a reason in
// errorText. decodedSize, when given, receives the size of the picture
// that was decoded (the preview's, or what the decoder gave).
TThumb MakeThumbnail(const QString &path, QString *errorText = nullptr, QSize *decodedSize = nullptr);

} // namespace Thumbnails

// Hands out thumbnails of picture files: at once from memory or the disk
// cache when there is one, otherwise after a worker thread made it (the
// ready signal, on the thread of the loader). The latest request is served
// first, so what the list shows now comes before the rest of the folder.
// Workers are as many as the machine has cores; each file is decoded once
// (a file queued or being made is not queued again), and the disk cache is
// written by the worker that made the thumbnail. Reading the disk cache on
// the loader's own thread is held to a time budget per pass of its event
// loop, so a page of new thumbnails never holds up a frame: what does not
// fit in it is read by a worker and arrives a moment later.
class TThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    enum class TState { Missing, Loading, Ready, Failed };

    explicit TThumbnailLoader(QObject *parent = nullptr);
    ~TThumbnailLoader() override;

    // The thumbnail in memory or, when present and the pass's budget allows,
    // the disk cache's; state says which. Missing: nobody asked yet (call
    // Request).
    Thumbnails::TThumb Lookup(const QString &path, qint64 mtimeSecs, TState *state, bool readDisk = true);
    // Time for reading the disk cache on this thread in one pass of the event
    // loop (the default suits scrolling) and, once, for the next pass that
    // reads it (the first paint of a folder, which shows every cached
    // thumbnail).
    static constexpr int DefaultDiskMsPerPass = 6;
    void SetDiskMsPerPass(int ms) { m_diskMsPerPass = ms; }
    void AllowDiskMsOnce(int ms);
    // Queues the file for a worker (at the front); nothing when it is known.
    void Request(const QString &path, qint64 mtimeSecs);
    // Queues files behind everything already queued.
    void RequestLater(const QList<QPair<QString, qint64>> &files);
    // Drops what is queued and not started (a folder change).
    void ClearQueue();
    // Forgets the file's thumbnail (changed or deleted).
    void Forget(const QString &path);
    // True while work is queued or running.
    bool Busy() const;
    // Waits for the running workers (tests, shutdown).
    void WaitForWorkers();

    int MaxWorkers() const { return m_pool.maxThreadCount(); }
    void SetMaxWorkers(int n) { m_pool.setMaxThreadCount(n); }

Q_SIGNALS:
    void ready(const QString &path);
    void idle();

private:
    struct TEntry
    {
        Thumbnails::TThumb thumb;
        qint64 mtime = 0;
        bool failed = false;
    };
    struct TJob
    {
        QString path;
        qint64 mtime = 0;
    };
    void startMore();
    void finished(const QString &path, qint64 mtime, const Thumbnails::TThumb &thumb, bool failed);
    bool diskTimeLeft();


    QCache<QString, TEntry> m_memory;
    QList<TJob> m_queue;             // front is served first
    QHash<QString, qint64> m_pending; // queued or running, by path
    QHash<QString, qint64> m_notOnDisk; // looked for in the disk cache, not there
    int m_running = 0;
    QThreadPool m_pool;
    int m_diskMsPerPass = DefaultDiskMsPerPass;
    int m_diskMsOnce = 0;
    bool m_onceStarted = false;
    qint64 m_diskUsedNs = 0;
    bool m_passResetPosted = false;
};
