/*
 * Guards a text with a lock file and shows signs of life through a note beside it. Lock takes the
 * lock file, fills in the owner, writes the note and starts the timer that makes Renew write it
 * again. Another program whose Lock fails reads that note to name the holder, and judges by its
 * modification time whether the holder is still there. The destructor first checks on disk that
 * the lock is still its own, and only then removes the note and unlocks.
 */
#include "platform/textlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>

namespace {

QString accountName()
{
    const QString user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? qEnvironmentVariable("USER") : user;
}

// The note's lines "key=value".
QString field(const QList<QByteArray> &lines, const char *key)
{
    // The "=" is part of the prefix, so a key never matches a longer key that begins with it.
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray &l : lines)
        if (l.startsWith(prefix))
            return QString::fromUtf8(l.mid(prefix.size())).trimmed();
    return QString();
}

} // namespace

// The path is made absolute once, so a later change of the current directory cannot move the lock
// or the note. The timer is only prepared here; Lock starts it.
TTextLock::TTextLock(const QString &textPath, const QString &pupil, QObject *parent)
    : QObject(parent)
    , m_textPath(QFileInfo(textPath).absoluteFilePath())
    , m_pupil(pupil)
{
    m_renew.setInterval(kRenewMs);
    connect(&m_renew, &QTimer::timeout, this, &TTextLock::Renew);
}

namespace {

// Lock objects of texts another program took over. Destroying a QLockFile
// deletes its lock file, which is now the other program's: they are kept,
// reachable, until the program ends.
QList<QLockFile *> &abandonedLocks()
{
    static auto *locks = new QList<QLockFile *>;
    return *locks;
}

} // namespace

TTextLock::~TTextLock()
{
    if (!m_lock || !m_lock->isLocked())
        return;
    if (!StillHeld()) {
        // Taken over by another program after this one went silent: its
        // lock file has our name, and unlocking would delete it.
        abandonedLocks().append(m_lock.release());
        return;
    }
    // The note goes while the lock is still held. After unlocking, another program could already
    // have written its own note, and this would delete it.
    QFile::remove(NotePath(m_textPath));
    m_lock->unlock();
}

QString TTextLock::LockPath(const QString &textPath)
{
    const QFileInfo info(textPath);
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".slot"));
}

QString TTextLock::NotePath(const QString &textPath)
{
    return LockPath(textPath) + QStringLiteral(".wie");
}

bool TTextLock::SameText(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QFileInfo fa(a), fb(b);
    // The canonical path resolves links, but is empty for a file that does not exist. When either
    // one is empty, the cleaned absolute paths are compared instead.
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca.compare(cb, cs) == 0;
    return QDir::cleanPath(fa.absoluteFilePath()).compare(QDir::cleanPath(fb.absoluteFilePath()), cs) == 0;
}

QString TTextLock::Describe(const TTextLockOwner &owner)
{
    QString s = owner.computer.isEmpty() ? QStringLiteral("op een andere computer")
                                         : QStringLiteral("op de computer \"%1\"").arg(owner.computer);
    const QString who = !owner.pupil.isEmpty() ? owner.pupil : owner.user;
    if (!who.isEmpty())
        s += QStringLiteral(" (%1)").arg(who);
    return s;
}

TTextLock::Result TTextLock::Lock()
{
    if (m_lock && m_lock->isLocked())
        return Result::Locked;
    if (!QFileInfo(QFileInfo(m_textPath).absolutePath()).isDir())
        return Result::NotPossible;
    m_lock = std::make_unique<QLockFile>(LockPath(m_textPath));
    // A text stays open for hours: age alone never makes a lock stale. A
    // crashed program on this computer is found by its process; one on
    // another computer by its note going silent.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // Any error other than a lock held elsewhere, such as missing write permission, means
        // waiting or taking over would not help.
        if (m_lock->error() != QLockFile::LockFailedError)
            return Result::NotPossible;
        m_owner = readOwner();
        // The order matters: the lock file is removed only after the note proves stale, and the
        // second attempt can still lose to a program that was quicker.
        if (!(noteIsStale() && m_lock->removeStaleLockFile() && m_lock->tryLock(0)))
            return Result::HeldByOther;
    }
    m_owner = TTextLockOwner{QSysInfo::machineHostName(), accountName(), m_pupil, QDateTime::currentDateTime()};
    // The owner must be filled in before this call, which writes it to the note. Writing at once
    // also replaces the old note after a takeover; its old time would make this new lock look
    // stale to other computers.
    Renew();
    m_renew.start();
    return Result::Locked;
}

bool TTextLock::StillHeld() const
{
    if (!m_lock || !m_lock->isLocked())
        return false;
    qint64 pid = 0;
    QString host, app;
    // isLocked only tells what this object remembers, so the lock file is read again and must name
    // this process on this computer.
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return false;
    return pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName();
}

void TTextLock::Renew()
{
    if (!m_lock || !m_lock->isLocked())
        return;
    // QSaveFile replaces the note only at commit, so a reader never finds half a note. When it
    // cannot be opened, this renewal is skipped and the timer tries again later.
    QSaveFile note(NotePath(m_textPath));
    if (!note.open(QIODevice::WriteOnly))
        return;
    QByteArray data;
    data += "computer=" + m_owner.computer.toUtf8() + '\n';
    data += "gebruiker=" + m_owner.user.toUtf8() + '\n';
    data += "leerling=" + m_owner.pupil.toUtf8() + '\n';
    data += "sinds=" + m_owner.since.toString(Qt::ISODate).toUtf8() + '\n';
    note.write(data);
    note.commit();
}

TTextLockOwner TTextLock::readOwner() const
{
    TTextLockOwner owner;
    QFile note(NotePath(m_textPath));
    if (note.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = note.read(4096).split('\n');
        owner.computer = field(lines, "computer");
        owner.user = field(lines, "gebruiker");
        owner.pupil = field(lines, "leerling");
        owner.since = QDateTime::fromString(field(lines, "sinds"), Qt::ISODate);
    }
    // Without a usable note the host name still comes from the lock file; user and pupil then stay
    // empty.
    if (owner.computer.isEmpty() && m_lock) {
        qint64 pid = 0;
        QString app;
        m_lock->getLockInfo(&pid, &owner.computer, &app);
    }
    return owner;
}

bool TTextLock::noteIsStale() const
{
    // on this computer the lock's process tells (QLockFile looks at it)
    qint64 pid = 0;
    QString host, app;
    if (m_lock && m_lock->getLockInfo(&pid, &host, &app) && host == QSysInfo::machineHostName())
        return false;
    QFileInfo note(NotePath(m_textPath));
    // When there is no note, the age of the lock file itself counts.
    if (!note.exists())
        note = QFileInfo(LockPath(m_textPath));
    const QDateTime renewed = note.lastModified();
    // The limit is 600 seconds and must be exceeded: a note 660 seconds old is stale, one of
    // exactly 600 is not.
    return renewed.isValid() && renewed.secsTo(QDateTime::currentDateTime()) > kStaleMinutes * 60;
}
