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

// The stored thumbnail when it belongs to this version of the file
// (same URI and modification time in seconds); else an empty one.
TThumb ReadCached(const QString &path, qint64 mtimeSecs);
// Stores a thumbnail for the file (written whole or not at all; a cache
// that cannot be written is left alone).
bool WriteCached(const QString &path, qint64 mtimeSecs, const TThumb &thumb);

// Decodes the file at thumbnail size: JPEG files are decoded smaller by the
// decoder itself, so a camera picture is never decoded whole. Pictures too
// large to decode give an empty thumbnail with a reason in errorText.
TThumb MakeThumbnail(const QString &path, QString *errorText = nullptr);

} // namespace Thumbnails

// Hands out thumbnails of picture files: at once from memory or the disk
// cache when there is one, otherwise after a worker thread made it (the
// ready signal, on the thread of the loader). The latest request is served
// first, so what the list shows now comes before the rest of the folder.
class TThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    enum class TState { Missing, Loading, Ready, Failed };

    explicit TThumbnailLoader(QObject *parent = nullptr);
    ~TThumbnailLoader() override;

    // The thumbnail in memory or, when present, the disk cache's; state says
    // which. Missing: nobody asked yet (call Request).
    Thumbnails::TThumb Lookup(const QString &path, qint64 mtimeSecs, TState *state, bool readDisk = true);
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

    QCache<QString, TEntry> m_memory;
    QList<TJob> m_queue;             // front is served first
    QHash<QString, qint64> m_pending; // queued or running, by path
    int m_running = 0;
    QThreadPool m_pool;
};
