#pragma once
// A recovery copy of the pupil's unsaved work. While the text has changes
// that are not saved, a copy (RTF, with a note of the text's name beside it)
// is kept in the user's folder: written from a timer two seconds after a
// change, at most once every 30 seconds, and at once when another card is
// shown. Saving, starting another
// text or closing the program normally removes it; after a crash or power
// cut the next login finds it and offers the text back.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TEditor;
class TTexts;

class TRecovery : public QObject
{
    Q_OBJECT
public:
    TRecovery(TTexts *texts, TEditor *editor, QObject *parent = nullptr);

    static constexpr int kIntervalMs = 30000;
    static constexpr int kFirstDelayMs = 2000;
    static QString CopyPath(const QString &folder);
    static QString NotePath(const QString &folder);

    // The folder copies go to: the user folder of the last login (or of
    // the start when there was none).
    QString Folder() const;
    // Writes the copy now when the text has unsaved changes.
    void WriteNow();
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
    void changed();
    void removeIn(const QString &folder);

    QPointer<TTexts> m_texts;
    QPointer<TEditor> m_editor;
    QTimer m_timer;
    QElapsedTimer m_sinceWrite;
    QString m_loginFolder;
    QString m_writtenFolder;
};
