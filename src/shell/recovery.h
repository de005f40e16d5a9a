#pragma once
// A recovery copy of the pupil's unsaved work. While the text has changes
// that are not saved, a copy (RTF, with a note of the text's name beside it)
// is kept in the user's folder: a change starts a short wait, after which
// the text as it is then is written, so the copy is never more than a few
// seconds behind the last change while typing goes on; it is also written
// at once when another card is shown. The text is turned into RTF on the
// user-interface thread (the document lives there); the files are written
// on a thread of their own, in order, so a slow disk never holds up typing.
// Saving, starting another text or closing the program normally removes
// the copy; after a crash or power cut the next login finds it and offers
// the text back.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

class TEditor;
class TTexts;

class TRecovery : public QObject
{
    Q_OBJECT
public:
    TRecovery(TTexts *texts, TEditor *editor, QObject *parent = nullptr);

    ~TRecovery() override;

    // The wait after a change before the copy is written; later changes
    // during the wait go into the same copy.
    static constexpr int kDelayMs = 2000;
    // How far the copy may lag behind the last change while typing goes
    // on: the wait plus the time a copy takes (bench_recovery measures it).
    static constexpr int kMaxBehindMs = 3000;
    static QString CopyPath(const QString &folder);
    static QString NotePath(const QString &folder);

    // The folder copies go to: the user folder of the last login (or of
    // the start when there was none).
    QString Folder() const;
    // Writes the copy now when the text has unsaved changes, and waits for
    // it (another card is shown).
    void WriteNow();
    // Writes the copy when the text has unsaved changes without waiting:
    // the files are written on the writer thread (the timer's way).
    void WriteSoon();
    // Waits until every copy handed to the writer thread is on disk.
    void WaitForWrites();
    // Removes the copy this run has written.
    void Discard();
    // At a login: when the user folder holds a copy, asks whether to go on
    // with it; "Ja" puts it in the editor, "Nee" removes it.
    void Offer();
    // Milliseconds until the queued write, or -1 when none is queued.
    int PendingWriteMs() const;

Q_SIGNALS:
    // A copy was written (path of the RTF copy).
    void written(const QString &path);

private:
    struct TCopy
    {
        QString folder;
        QByteArray note;
        QByteArray rtf;
    };
    void changed();
    void removeIn(const QString &folder);
    // The copy as the text is now; false when there is nothing to keep or
    // the folder cannot be made.
    bool takeCopy(TCopy *copy);
    static bool store(const TCopy &copy);
    void stored(bool ok, const QString &folder);

    QPointer<TTexts> m_texts;
    QPointer<TEditor> m_editor;
    QTimer m_timer;
    QString m_loginFolder;
    QString m_writtenFolder;
    // One thread, so copies reach the disk in the order they were taken.
    QThreadPool m_writer;
    // Counts Discard calls: a copy taken before one is not kept.
    int m_generation = 0;
    // Folders the writer thread was given copies for since the last Discard.
    QSet<QString> m_handedOver;
};
