/*
 * Keeps a copy of the unsaved text on disk and offers it back at login. A document change starts
 * the timer, which ends in WriteSoon: takeCopy makes the bytes on the caller's thread, store
 * writes them on the pool thread, and stored gets the result back through the event loop. WriteNow
 * takes the same steps but waits for them. Discard, run when the text is saved or replaced, relies
 * on m_generation, m_handedOver and m_writtenFolder to undo what those writes did.
 */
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

#include <memory>

TRecovery::TRecovery(TTexts *texts, TEditor *editor, QObject *parent)
    : QObject(parent)
    , m_texts(texts)
    , m_editor(editor)
{
    m_writer.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TRecovery::WriteSoon);
    connect(editor->document(), &QTextDocument::contentsChanged, this, &TRecovery::changed);
    connect(texts, &TTexts::textSaved, this, &TRecovery::Discard);
    connect(texts, &TTexts::textReplaced, this, &TRecovery::Discard);
}

TRecovery::~TRecovery()
{
    // Tasks on the pool use this object, so they must end before its members go.
    m_writer.waitForDone();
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
    // Once Offer has set the login folder, copies keep going there, even when teacher mode gives
    // the session another user folder.
    return m_loginFolder.isEmpty() && m_texts ? m_texts->UserFolder() : m_loginFolder;
}

int TRecovery::PendingWriteMs() const
{
    return m_timer.isActive() ? m_timer.remainingTime() : -1;
}

void TRecovery::changed()
{
    // The wait is not started again by later changes: they go into the
    // copy written when it ends, so no change waits longer than kDelayMs.
    if (!m_editor || !m_editor->document()->isModified() || m_timer.isActive())
        return;
    m_timer.start(kDelayMs);
}

bool TRecovery::takeCopy(TCopy *copy)
{
    if (!m_editor || !m_texts || !m_editor->document()->isModified())
        return false;
    copy->folder = Folder();
    if (!QFileInfo(copy->folder).isDir() && !QDir().mkpath(copy->folder))
        return false;
    // A folder of an earlier login keeps no copy of this text.
    if (!m_writtenFolder.isEmpty() && m_writtenFolder != copy->folder) {
        // Waiting comes first, or a copy still queued for the old folder could put the files back
        // after their removal.
        WaitForWrites();
        removeIn(m_writtenFolder);
        m_writtenFolder.clear();
    }
    // The card must be in the document before it becomes RTF, so that RestoreText can open it
    // again.
    m_texts->StampCard();
    copy->note = m_editor->FileName().toUtf8();
    copy->rtf = WriteRtf(m_editor->document());
    return true;
}

bool TRecovery::store(const TCopy &copy)
{
    // The note first: a copy is never found without the name it belongs to.
    QSaveFile note(NotePath(copy.folder));
    // QSaveFile replaces the old file only at commit, so a failed write leaves the earlier copy
    // whole.
    QSaveFile rtf(CopyPath(copy.folder));
    return note.open(QIODevice::WriteOnly) && note.write(copy.note) >= 0 && note.commit()
        && rtf.open(QIODevice::WriteOnly) && rtf.write(copy.rtf) >= 0 && rtf.commit();
}

void TRecovery::stored(bool ok, const QString &folder)
{
    // A failed copy is tried again at the next change; the pupil is not
    // troubled with it while writing.
    if (!ok)
        return;
    m_writtenFolder = folder;
    Q_EMIT written(CopyPath(folder));
}

void TRecovery::WriteNow()
{
    m_timer.stop();
    TCopy copy;
    if (!takeCopy(&copy))
        return;
    // An older copy still queued would otherwise land on top of this newer one.
    WaitForWrites();
    stored(store(copy), copy.folder);
}

void TRecovery::WriteSoon()
{
    m_timer.stop();
    auto copy = std::make_shared<TCopy>();
    if (!takeCopy(copy.get()))
        return;
    // If this is 4 when the copy is taken and Discard makes it 5, the result is ignored and
    // m_writtenFolder stays empty.
    const int generation = m_generation;
    // Noted at hand-over, because Discard may run before stored has set m_writtenFolder.
    m_handedOver.insert(copy->folder);
    m_writer.start([this, copy, generation] {
        const bool ok = store(*copy);
        QMetaObject::invokeMethod(
            this,
            [this, ok, generation, folder = copy->folder] {
                // Saved or dropped meanwhile: Discard removed it already.
                if (generation == m_generation)
                    stored(ok, folder);
            },
            Qt::QueuedConnection);
    });
}

void TRecovery::WaitForWrites()
{
    m_writer.waitForDone();
}

void TRecovery::removeIn(const QString &folder)
{
    QFile::remove(CopyPath(folder));
    QFile::remove(NotePath(folder));
}

void TRecovery::Discard()
{
    m_timer.stop();
    ++m_generation;
    // The tasks must be done before the removals below, or one could write its files again
    // afterwards.
    WaitForWrites();
    for (const QString &folder : std::as_const(m_handedOver))
        removeIn(folder);
    m_handedOver.clear();
    // Covers copies from WriteNow and a restored copy, which are not in m_handedOver.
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
        // RestoreText does not emit textReplaced, so Discard does not run here and the copy stays
        // on disk.
        if (m_texts->RestoreText(copy, original)) {
            // Kept until the text is saved or dropped.
            m_writtenFolder = m_loginFolder;
        }
        break;
    case TAskAnswer::No:
        removeIn(m_loginFolder);
        break;
    // Both files stay, so a later login can ask again unless a newer copy takes their place.
    case TAskAnswer::Cancel:
        break;
    }
}
