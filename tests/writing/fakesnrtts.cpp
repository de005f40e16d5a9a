// A stand-in speech module for tests: records every call and lets the test
// deliver the module's events when it chooses.
#include "platform/snrtts/snrttsevents.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <cstdint>

// Exports the SNR_ entry points as unmangled C functions that speak nothing: each appends its
// name, with any value passed in, to one log, and the setters keep numbers that SNR_GetSettings
// hands back. SNR_Say remembers the receiver, and SNR_Stop or FAKE_Post later send it events
// through Qt's event queue. The other FAKE_ functions read the log, reset state or switch the
// close event. Building with FAKE_PARTIAL leaves out SNR_Close, SNR_Stop and the setters.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
QByteArray g_calls;
// Turns null when the receiver is destroyed; post() then drops the event.
QPointer<QObject> g_receiver;
bool g_speaking = false;
bool g_stopPostsClose = true;
// Voice, tempo, pitch, volume, in that order; FAKE_Reset leaves them as they are.
int32_t g_settings[4] = {0, 5, 5, 8};

void record(const QByteArray &call)
{
    g_calls += call + '\x1e'; // record separator: texts may hold line breaks
}

void post(int code)
{
    if (g_receiver)
        QCoreApplication::postEvent(g_receiver, new QEvent(QEvent::Type(SNRTTS_EVENT_BASE + code)));
}
} // namespace

FAKE_EXPORT int32_t SNR_Init(int32_t constant)
{
    record("Init " + QByteArray::number(constant));
    return 0;
}

FAKE_EXPORT int32_t SNR_Say(void *receiver, const char *text)
{
    record("Say " + QByteArray(text));
    g_receiver = static_cast<QObject *>(receiver);
    g_speaking = true;
    return 0;
}

FAKE_EXPORT int32_t SNR_GetSettings(int32_t *voice, int32_t *tempo, int32_t *pitch, int32_t *volume)
{
    record("GetSettings");
    *voice = g_settings[0];
    *tempo = g_settings[1];
    *pitch = g_settings[2];
    *volume = g_settings[3];
    return 0;
}

#ifndef FAKE_PARTIAL
FAKE_EXPORT int32_t SNR_Close()
{
    record("Close");
    return 0;
}

FAKE_EXPORT int32_t SNR_Stop()
{
    record("Stop");
    // Only the first stop after a Say posts a close; with g_speaking cleared, a second stop is
    // just logged.
    if (g_speaking && g_stopPostsClose) {
        g_speaking = false;
        post(SNRTTS_EVENT_CLOSE);
    }
    return 0;
}

FAKE_EXPORT int32_t SNR_SetVoice(int32_t v)
{
    record("SetVoice " + QByteArray::number(v));
    g_settings[0] = v;
    return 0;
}

FAKE_EXPORT int32_t SNR_SetTempo(int32_t v)
{
    record("SetTempo " + QByteArray::number(v));
    g_settings[1] = v;
    return 0;
}

FAKE_EXPORT int32_t SNR_SetPitch(int32_t v)
{
    record("SetPitch " + QByteArray::number(v));
    g_settings[2] = v;
    return 0;
}

FAKE_EXPORT int32_t SNR_SetVolume(int32_t v)
{
    record("SetVolume " + QByteArray::number(v));
    g_settings[3] = v;
    return 0;
}
#endif

// Test controls.
FAKE_EXPORT const char *FAKE_Calls()
{
    // Points into g_calls, so it holds only until the next recorded call or reset.
    return g_calls.constData();
}

FAKE_EXPORT void FAKE_Reset()
{
    g_calls.clear();
    g_speaking = false;
    g_stopPostsClose = true;
}

FAKE_EXPORT void FAKE_SetStopPostsClose(int32_t on)
{
    g_stopPostsClose = on != 0;
}

// Posts one event (SNRTTS_EVENT_OPEN, _STEP or _CLOSE) to the last receiver
// of SNR_Say.
FAKE_EXPORT void FAKE_Post(int32_t code)
{
    if (code == SNRTTS_EVENT_CLOSE)
        g_speaking = false;
    post(code);
}
