#include "shell/recovery.h"

#include "core/messages.h"
#include "platform/editor.h"
#include "platform/rtf/rtf.h"
#include "shell/texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

TRecovery::TRecovery(TTexts *texts, TEditor *editor, QObject *parent)
    : QObject(parent)
    , m_texts(texts)
    , m_editor(editor)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TRecovery::WriteNow);
    connect(editor->document(), &QTextDocument::contentsChanged, this, &TRecovery::changed);
    connect(texts, &TTexts::textSaved, this, &TRecovery::Discard);
    connect(texts, &TTexts::textReplaced, this, &TRecovery::Discard);
}

QString TRecovery::CopyPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("herstelkopie.rtf"));
}

QString TRecovery::NotePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("herstelkopie.txt"));
}

QString TRecovery::Folder() const
{
    return m_loginFolder.isEmpty() && m_texts ? m_texts->UserFolder() : m_loginFolder;
}

int TRecovery::PendingWriteMs() const
{
    return m_timer.isActive() ? m_timer.remainingTime() : -1;
}

void TRecovery::changed()
{
    if (!m_editor || !m_editor->document()->isModified() || m_timer.isActive())
        return;
    // A short pause first, so that a copy holds more than the first key
    // pressed; then at most one copy every interval.
    const qint64 since = m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : kIntervalMs;
    m_timer.start(int(qMax<qint64>(kFirstDelayMs, kIntervalMs - since)));
}

void TRecovery::WriteNow()
{
    m_timer.stop();
    if (!m_editor || !m_texts || !m_editor->document()->isModified())
        return;
    const QString folder = Folder();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return;
    // A folder of an earlier login keeps no copy of this text.
    if (!m_writtenFolder.isEmpty() && m_writtenFolder != folder)
        removeIn(m_writtenFolder);
    m_texts->StampCard();
    // The note first: a copy is never found without the name it belongs to.
    QSaveFile note(NotePath(folder));
    QSaveFile copy(CopyPath(folder));
    const bool ok = note.open(QIODevice::WriteOnly) && note.write(m_editor->FileName().toUtf8()) >= 0
        && note.commit() && copy.open(QIODevice::WriteOnly) && copy.write(WriteRtf(m_editor->document())) >= 0
        && copy.commit();
    m_sinceWrite.start();
    // A failed copy is tried again at the next change; the pupil is not
    // troubled with it while writing.
    if (!ok)
        return;
    m_writtenFolder = folder;
    Q_EMIT written(CopyPath(folder));
}

void TRecovery::removeIn(const QString &folder)
{
    QFile::remove(CopyPath(folder));
    QFile::remove(NotePath(folder));
}

void TRecovery::Discard()
{
    m_timer.stop();
    if (!m_writtenFolder.isEmpty())
        removeIn(m_writtenFolder);
    m_writtenFolder.clear();
}

void TRecovery::Offer()
{
    if (!m_texts || !m_editor)
        return;
    m_loginFolder = m_texts->UserFolder();
    const QString copy = CopyPath(m_loginFolder);
    if (!QFileInfo::exists(copy) || m_editor->document()->isModified())
        return;
    QString original;
    QFile note(NotePath(m_loginFolder));
    if (note.open(QIODevice::ReadOnly))
        original = QString::fromUtf8(note.readAll()).trimmed();
    const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    const QString when = dutch.toString(QFileInfo(copy).lastModified(), QStringLiteral("dddd d MMMM 'om' HH:mm"));
    QString what = QStringLiteral("Je tekst van ") + when;
    if (!original.isEmpty())
        what = QStringLiteral("Je tekst \"%1\" van %2").arg(QFileInfo(original).completeBaseName(), when);
    switch (AskYesNo(QStringLiteral("Tekst terughalen"),
                     what + QStringLiteral(" is niet opgeslagen. Wil je verder werken aan deze tekst?"))) {
    case TAskAnswer::Yes:
        if (m_texts->RestoreText(copy, original)) {
            // Kept until the text is saved or dropped.
            m_writtenFolder = m_loginFolder;
            m_sinceWrite.start();
        }
        break;
    case TAskAnswer::No:
        removeIn(m_loginFolder);
        break;
    case TAskAnswer::Cancel:
        break;
    }
}
