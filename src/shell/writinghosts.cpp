/*
 * Passes on what the writing parts ask: word events to the cell actions once those exist, picture
 * choices to a dialog that depends on the session, and help to the manual.
 */
#include "shell/writinghosts.h"

#include "cards/cellactions.h"
#include "core/session.h"
#include "media/pickmapform.h"

#include <QDir>
#include <QElapsedTimer>

void TMainWordCompletionHost::RevealSecretWord(const QString &word)
{
    if (m_cells)
        m_cells->RevealSecretWord(word);
}

void TMainWordCompletionHost::UpdateWordCounter()
{
    if (m_cells)
        m_cells->UpdateWordCounter();
}

QString TMainFormatBarHost::AskFile(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    // Teachers, a session without a pupil and other captions, such as the page background's, get
    // the plain file dialog.
    if (caption != QLatin1String("Invoegen plaatje") || m_session->TeacherMode() || m_session->Pupil().PupilNo == 0)
        return TFormatBarDialogs::AskFile(parent, caption, folder, filter);
    return AskPupilPictureFile(parent, caption, folder,
                               QDir(m_session->UserFolder()).filePath(QStringLiteral("plaatjes")), filter);
}

void TMainPictureListHost::ShowHelp(const QString &topic)
{
    m_help.ShowHelp(topic);
}

quint32 TMainPictureListHost::TickCount()
{
    QElapsedTimer t;
    t.start();
    // Cut to 32 bits, so the count wraps round after about 49.7 days.
    return quint32(t.msecsSinceReference());
}
