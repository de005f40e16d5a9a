#include "writing/voiceswitch.h"

#include "shell/toolicons.h"

#include <QAbstractButton>
#include <QVariant>

void SetVoiceSwitch(QAbstractButton *btUseVoice, bool on)
{
    if (!btUseVoice)
        return;
    const QSize size = btUseVoice->iconSize();
    btUseVoice->setIcon(ToolIcon(on ? QStringLiteral("voiceon") : QStringLiteral("voiceoff"),
                                 std::max(size.width(), size.height())));
    btUseVoice->setProperty("tag", on ? 0 : 1);
    btUseVoice->setToolTip(on ? QStringLiteral("De woorden die ik schrijf NIET uitspreken")
                              : QStringLiteral("De woorden die ik schrijf uitspreken"));
}

bool VoiceSwitchOn(const QAbstractButton *btUseVoice)
{
    return btUseVoice && btUseVoice->property("tag").toInt() == 0;
}

void btUseVoiceClick(QAbstractButton *btUseVoice)
{
    if (!btUseVoice)
        return;
    SetVoiceSwitch(btUseVoice, btUseVoice->property("tag").toInt() != 0);
}
