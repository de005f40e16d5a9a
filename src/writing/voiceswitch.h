#pragma once
// The main tool bar's two switches that show a pupil setting of the session:
// btUseVoice (UseVoice: the pupil's words are spoken) and btInsertImages
// (InsertImages: automatic pictures). Each shows the setting's picture and a
// hint that says what the next click does; a click switches the setting
// over. Switching the voice off takes effect at the next SpeakNext: an
// utterance that sounds is not stopped.
class QAbstractButton;
class TSession;

// on: the "voice on" picture and the hint "De woorden die ik schrijf NIET
// uitspreken"; off: the "voice off" picture and "De woorden die ik schrijf
// uitspreken".
void ShowVoiceSwitch(QAbstractButton *btUseVoice, bool on);
// on: the "images on" picture and "Voeg NIET automatisch plaatjes in van de
// woorden die ik schrijf"; off: "images off" and "Voeg automatisch plaatjes
// in van de woorden die ik schrijf".
void ShowInsertImagesSwitch(QAbstractButton *btInsertImages, bool on);

// Shows the session's settings on the buttons, keeps them in step with it and
// makes a click switch the setting over. Either button may be null.
void BindSwitches(TSession *session, QAbstractButton *btUseVoice, QAbstractButton *btInsertImages);
