#pragma once
// A text held open by one program at a time, also across the computers of
// a classroom that share a network folder. Beside the text "verhaal.rtf"
// lies the lock ".verhaal.rtf.slot" (a QLockFile) and a note
// ".verhaal.rtf.slot.wie" naming the computer, its user and the pupil.
//
// A lock left by a program that crashed is taken over: on the same computer
// when its process is gone; from another computer when its note has not been
// renewed for kStaleMinutes (the holder renews it every minute).
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLockFile;

struct TTextLockOwner
{
    QString computer; // host name
    QString user;     // the account signed in there
    QString pupil;    // the pupil working on the text, when known
    QDateTime since;  // when the text was opened there
};

class TTextLock : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        Locked,       // the text is ours until this object goes
        HeldByOther,  // another program has it open (see Owner)
        NotPossible,  // no lock can be made (a write-protected folder)
    };

    static constexpr int kStaleMinutes = 10;
    static constexpr int kRenewMs = 60 * 1000;

    // textPath: the text to lock; pupil: who works on it here.
    TTextLock(const QString &textPath, const QString &pupil, QObject *parent = nullptr);
    ~TTextLock() override;

    Result Lock();
    // Who has it, after HeldByOther.
    TTextLockOwner Owner() const { return m_owner; }
    // True while the lock on disk is still this program's (it may have been
    // taken over as stale after this computer slept or lost the network).
    bool StillHeld() const;
    // Renews the note; done every minute while locked.
    void Renew();

    QString TextPath() const { return m_textPath; }
    static QString LockPath(const QString &textPath);
    static QString NotePath(const QString &textPath);
    // Whether two paths name the same text.
    static bool SameText(const QString &a, const QString &b);
    // "op de computer "PC-3" (Anna)": the owner for a Dutch message.
    static QString Describe(const TTextLockOwner &owner);

private:
    TTextLockOwner readOwner() const;
    // True when the lock comes from another computer whose note has not
    // been renewed for kStaleMinutes.
    bool noteIsStale() const;

    QString m_textPath;
    QString m_pupil;
    std::unique_ptr<QLockFile> m_lock;
    TTextLockOwner m_owner;
    QTimer m_renew;
};
