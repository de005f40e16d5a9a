#pragma once
// The main tool bar's voice switch btUseVoice. Its tag (the dynamic property
// "tag") holds the state: 0 means the pupil's words are spoken, 1 means they
// are not. The hint says what the next click will do.
class QAbstractButton;

// Shows the state: on gives the "voice on" picture, tag 0 and the hint
// "De woorden die ik schrijf NIET uitspreken"; off the "voice off" picture,
// tag 1 and the hint "De woorden die ik schrijf uitspreken".
void SetVoiceSwitch(QAbstractButton *btUseVoice, bool on);
// True when the tag is 0.
bool VoiceSwitchOn(const QAbstractButton *btUseVoice);
// The click: switches over. Switching off takes effect at the next SpeakNext;
// an utterance that sounds is not stopped.
void btUseVoiceClick(QAbstractButton *btUseVoice);
