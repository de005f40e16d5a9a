#pragma once
// The speech engine: the speech module (library "snrtts") loaded at start-up
// and bound by the names of its nine functions. Every operation is guarded:
// when the module or the function is missing it does nothing and returns 1.
#include "platform/snrtts/snrttsevents.h"

#include <QByteArray>
#include <QEvent>
#include <QString>

#include <functional>

class QObject;

// Events the module posts to the receiver given to SNR_Say while it speaks.
static_assert(SNRTTS_EVENT_BASE == QEvent::User);
// The utterance has started to sound.
inline constexpr QEvent::Type SpeechOpenEvent = QEvent::Type(QEvent::User + SNRTTS_EVENT_OPEN);
// One word step: the next word of the text begins to sound.
inline constexpr QEvent::Type SpeechDoneEvent = QEvent::Type(QEvent::User + SNRTTS_EVENT_STEP);
// The utterance has ended, normally or by SNR_Stop.
inline constexpr QEvent::Type SpeechCloseEvent = QEvent::Type(QEvent::User + SNRTTS_EVENT_CLOSE);

// The constant handed to SNR_Init.
inline constexpr int SpeechInitConstant = 1;

int SNR_Init(int constant);
int SNR_Close();
// Speaks text (Windows-1252 bytes) and returns at once; the events go to receiver.
int SNR_Say(QObject *receiver, const QByteArray &ansiText);
// The same for a text, which is converted to Windows-1252 here.
int SNR_Say(QObject *receiver, const QString &text);
int SNR_Stop();
int SNR_GetSettings(int *voice, int *tempo, int *pitch, int *volume);
int SNR_SetVoice(int voice);
int SNR_SetTempo(int tempo);
int SNR_SetPitch(int pitch);
int SNR_SetVolume(int volume);

// Finds, loads and initialises the module. Looks in the folder named by the
// machine-wide setting Kwintor/Sonaro "Path" (read only), then in the
// installation folder, then in the program's own folder. A module that is not
// found leaves the program silent without a message; an unreadable setting
// shows "Kan Sonaro API niet initialiseren!". Call once, after the
// application object exists.
void SpeechEngineStartup();
// Stops and closes the engine and unloads the module.
void SpeechEngineShutdown();

// Loads the module from the given file (a path with or without the platform
// suffix) and binds its functions, replacing any module bound before.
// Does not call SNR_Init. Returns whether a library was loaded.
bool SpeechEngineLoad(const QString &libraryPath);
// Stops and closes the module, unloads it and leaves every slot empty.
void SpeechEngineUnload();

// True when a module is bound that can speak (SNR_Say is present).
bool SpeechEngineAvailable();
// File name of the module on this platform ("snrtts.dll", "libsnrtts.so", ...).
QString SpeechEngineLibraryFileName();
// The file the last start-up loaded, or empty.
QString SpeechEngineLibraryPath();

