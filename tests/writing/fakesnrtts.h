/*
 * Loads the fake module, looks up its four control functions by name and wraps them in typed
 * calls. Check isValid() first, because the other wrappers call through the pointers without
 * testing them. The log and flags live in the library, so this object sees the calls that other
 * code in the process makes to the same loaded file.
 */
#pragma once
// Test side of the fake speech module: reaches its control functions.
#include "platform/snrtts/snrttsevents.h"

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QString>

#include <cstdint>

class FakeSpeechModule
{
public:
    static QString path(bool partial = false)
    {
        // No file extension: QLibrary tries the platform's own prefix and suffix.
        return QStringLiteral(TAVENO_BIN_DIR) + (partial ? QStringLiteral("/fakesnrtts_partial")
                                                         : QStringLiteral("/fakesnrtts"));
    }

    explicit FakeSpeechModule(bool partial = false) : m_lib(path(partial))
    {
        // After a failed load the pointers stay null and isValid() is false.
        if (!m_lib.load())
            return;
        m_calls = reinterpret_cast<const char *(*)()>(m_lib.resolve("FAKE_Calls"));
        m_reset = reinterpret_cast<void (*)()>(m_lib.resolve("FAKE_Reset"));
        m_stopPostsClose = reinterpret_cast<void (*)(int32_t)>(m_lib.resolve("FAKE_SetStopPostsClose"));
        m_post = reinterpret_cast<void (*)(int32_t)>(m_lib.resolve("FAKE_Post"));
    }

    // The library file as found on disk.
    QString fileName() const { return m_lib.fileName(); }

    bool isValid() const { return m_calls && m_reset && m_stopPostsClose && m_post; }

    // Every call since the last reset, one entry each ("Say <text>", "Stop", ...).
    QList<QByteArray> calls() const
    {
        // The copy outlives later calls. "Stop\x1eSay a\x1e" splits into "Stop", "Say a" and an
        // empty tail, which is removed below.
        QList<QByteArray> lines = QByteArray(m_calls()).split('\x1e');
        lines.removeAll(QByteArray());
        return lines;
    }
    // Only the texts handed to SNR_Say.
    QList<QByteArray> said() const
    {
        QList<QByteArray> texts;
        for (const QByteArray &c : calls())
            if (c.startsWith("Say "))
                texts << c.mid(4);
        return texts;
    }
    void reset() { m_reset(); }
    void setStopPostsClose(bool on) { m_stopPostsClose(on ? 1 : 0); }
    void open() { m_post(SNRTTS_EVENT_OPEN); }
    void step() { m_post(SNRTTS_EVENT_STEP); }
    void close() { m_post(SNRTTS_EVENT_CLOSE); }

private:
    QLibrary m_lib;
    const char *(*m_calls)() = nullptr;
    void (*m_reset)() = nullptr;
    void (*m_stopPostsClose)(int32_t) = nullptr;
    void (*m_post)(int32_t) = nullptr;
};
