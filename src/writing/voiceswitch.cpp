/*
 * Ties two tool bar buttons to settings of the session. A click only changes the session; the
 * session's change signal then redraws the button, so a change made elsewhere shows as well. The
 * buttons keep no state of their own.
 */
#include "writing/voiceswitch.h"

#include "core/session.h"
#include "core/toolicons.h"

#include <QAbstractButton>

namespace {

void showSwitch(QAbstractButton *b, const QString &icon, const QString &hint)
{
    if (!b)
        return;
    const QSize size = b->iconSize();
    // The picture is made for the icon size the button has now, so that size must be set
    // beforehand; the longer side counts.
    b->setIcon(ToolIcon(icon, std::max(size.width(), size.height())));
    b->setToolTip(hint);
}

} // namespace

void ShowVoiceSwitch(QAbstractButton *btUseVoice, bool on)
{
    showSwitch(btUseVoice, on ? QStringLiteral("voiceon") : QStringLiteral("voiceoff"),
               on ? QStringLiteral("De woorden die ik schrijf NIET uitspreken")
                  : QStringLiteral("De woorden die ik schrijf uitspreken"));
}

void ShowInsertImagesSwitch(QAbstractButton *btInsertImages, bool on)
{
    showSwitch(btInsertImages, on ? QStringLiteral("imageson") : QStringLiteral("imagesoff"),
               on ? QStringLiteral("Voeg NIET automatisch plaatjes in van de woorden die ik schrijf")
                  : QStringLiteral("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
}

// Meant to be called once per session and button: a second call would connect the click twice, and
// the setting would flip and flip back.
void BindSwitches(TSession *session, QAbstractButton *btUseVoice, QAbstractButton *btInsertImages)
{
    if (!session)
        return;
    if (btUseVoice) {
        ShowVoiceSwitch(btUseVoice, session->UseVoice());
        // The button as context ends the connection when it is deleted, so the lambda never uses a
        // dead pointer; the session does the same for the click.
        QObject::connect(session, &TSession::useVoiceChanged, btUseVoice,
                         [btUseVoice](bool on) { ShowVoiceSwitch(btUseVoice, on); });
        QObject::connect(btUseVoice, &QAbstractButton::clicked, session,
                         [session] { session->SetUseVoice(!session->UseVoice()); });
    }
    if (btInsertImages) {
        ShowInsertImagesSwitch(btInsertImages, session->InsertImages());
        QObject::connect(session, &TSession::insertImagesChanged, btInsertImages,
                         [btInsertImages](bool on) { ShowInsertImagesSwitch(btInsertImages, on); });
        QObject::connect(btInsertImages, &QAbstractButton::clicked, session,
                         [session] { session->SetInsertImages(!session->InsertImages()); });
    }
}
