#pragma once
// The speech module's exported functions. Every function takes 32-bit
// integers or pointers and returns a 32-bit integer.
//
// While an utterance started by SNR_Say sounds, the module posts its events
// (QCoreApplication::postEvent, types in snrttsevents.h) to the receiver
// given to SNR_Say: open, one step per word, close. The events arrive on the
// thread that called SNR_Init (the UI thread).
//
// Test hook: when the environment variable SNRTTS_CAPTURE names a file, the
// sound does not go to a device; each utterance is written to that file as a
// WAV file (16-bit mono) just before its end event, and the events are paced
// as if the sound played.
#include "snrttsevents.h"

#include <cstdint>

#if defined(_WIN32)
#  if defined(SNRTTS_BUILD)
#    define SNRTTS_EXPORT __declspec(dllexport)
#  else
#    define SNRTTS_EXPORT __declspec(dllimport)
#  endif
#else
#  define SNRTTS_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Prepares the engine (the constant is not used). Call once, on the UI thread,
// after the application object exists.
SNRTTS_EXPORT int32_t SNR_Init(int32_t constant);
// Stops speaking and releases the engine.
SNRTTS_EXPORT int32_t SNR_Close();
// Starts speaking the zero-terminated Windows-1252 text and returns at once.
// receiver is a QObject*. An utterance still sounding is ended first.
SNRTTS_EXPORT int32_t SNR_Say(void *receiver, const char *text);
// Ends the current utterance at once; its end event still comes.
SNRTTS_EXPORT int32_t SNR_Stop();
// Voice (0..3), tempo, pitch and volume (0..10).
SNRTTS_EXPORT int32_t SNR_GetSettings(int32_t *voice, int32_t *tempo, int32_t *pitch, int32_t *volume);
// 0 "Bram" and 2 "Kees" are male voices, 1 "Eva" and 3 "Lotte" female.
SNRTTS_EXPORT int32_t SNR_SetVoice(int32_t voice);
SNRTTS_EXPORT int32_t SNR_SetTempo(int32_t tempo);
SNRTTS_EXPORT int32_t SNR_SetPitch(int32_t pitch);
SNRTTS_EXPORT int32_t SNR_SetVolume(int32_t volume);
}
