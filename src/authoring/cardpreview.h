#pragma once
// Small pictures of language cards for the card picker: the card drawn by
// its own cells (TWordBankCell) into an image and scaled down, cached per
// file and modification time for the whole run.
//
// Reading the card file and decoding its pictures at the sizes the cells
// draw them happens on a worker thread; only the cells themselves (widgets)
// are made on the UI thread, from pictures already decoded, so a request
// never holds up the picker's first paint.
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TCardPreview : public QObject
{
    Q_OBJECT
public:
    explicit TCardPreview(QObject *parent = nullptr);
    ~TCardPreview() override;

    // Width of the previews made.
    static constexpr int PreviewWidth = 196;

    // The preview of a card (or of the first card of a tab page) when it is
    // cached for the file as it is now; otherwise an empty image and the
    // preview is made in the background, announced by ready().
    QImage Request(const QString &path);
    // Made at once on the calling (UI) thread; also cached. Empty for a file
    // that is missing or not a card.
    static QImage Render(const QString &path);
    // The cached preview for the file as it is now, or an empty image.
    static QImage Cached(const QString &path);
    static void ClearCache();

    // True while a preview is being made.
    bool Busy() const { return m_watcher.isRunning() || !m_queued.isEmpty(); }

Q_SIGNALS:
    void ready(const QString &path, const QImage &preview);

private:
    struct TPrepared
    {
        QString path;       // as requested
        QString cardPath;   // the card drawn
        QStringList lines;  // the card file
        bool ok = false;
    };
    static TPrepared Prepare(const QString &path);
    static QImage Draw(const TPrepared &prepared);
    void StartNext();
    void Finished();

    QFutureWatcher<TPrepared> m_watcher;
    QString m_running;
    QString m_queued;
};
