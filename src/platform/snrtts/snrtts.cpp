// The speech module: Dutch speech from espeak-ng, played through Qt Multimedia.
//
// Three threads take part. The caller's (UI) thread runs the exported
// functions and delivers the events. A synthesis thread owns espeak-ng (which
// is not thread safe) and runs it in synchronous mode; its callback appends
// the samples of the utterance and works out, from espeak-ng's word events, at
// which sample each word of the text begins. An audio thread hands the samples
// to a QAudioSink (or to a clock that runs as if they played, when there is no
// device) and sends the start, word and end events as the sound reaches them.
#include "snrtts.h"

#include "platform/cp1252.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMediaDevices>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

static_assert(SNRTTS_EVENT_BASE == QEvent::User);
constexpr QEvent::Type kOpenEvent = QEvent::Type(QEvent::User + SNRTTS_EVENT_OPEN);
constexpr QEvent::Type kDoneEvent = QEvent::Type(QEvent::User + SNRTTS_EVENT_STEP);
constexpr QEvent::Type kCloseEvent = QEvent::Type(QEvent::User + SNRTTS_EVENT_CLOSE);

// Synthesis runs at most this far ahead of the sound.
constexpr int kAheadSeconds = 20;
// The audio thread looks at the sound this often.
constexpr int kTickMs = 10;
// Sound handed on ahead of the clock when there is no device.
constexpr int kVirtualLeadMs = 100;
// A device that plays nothing for this long is given up for the utterance.
constexpr int kStallMs = 1500;

std::atomic<int> g_voice{0};
std::atomic<int> g_tempo{5};
std::atomic<int> g_pitch{5};
std::atomic<int> g_volume{8};

int clampTo(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// espeak-ng voice for each voice number, as the speech settings list them:
// "Bram" low male with a slight flutter, "Eva" high and breathy female,
// "Kees" higher male, "Lotte" lower female with other formants.
const char *voiceName(int voice)
{
    static const char *const names[4] = {"nl+m1", "nl+f5", "nl+m3", "nl+f4"};
    return names[clampTo(voice, 0, 3)];
}

// Tempo 0..10 in words per minute: slow and clear at the bottom, a brisk
// reading pace at the top.
int espeakRate(int tempo)
{
    return 90 + 16 * clampTo(tempo, 0, 10);
}

int espeakPitch(int pitch)
{
    return 10 * clampTo(pitch, 0, 10);
}

// Volume 0..10 as a gain on the samples; the curve makes the lower steps
// audibly different.
double volumeGain(int volume)
{
    return std::pow(clampTo(volume, 0, 10) / 10.0, 1.5);
}

// The words a text is stepped through: runs of characters other than space,
// "!", "." and "?", the same runs the program marks while it speaks.
std::vector<int> wordEnds(const QString &text)
{
    std::vector<int> ends;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool sep = c == u' ' || c == u'!' || c == u'.' || c == u'?';
        if (!sep)
            inWord = true;
        else if (inWord) {
            ends.push_back(int(i));
            inWord = false;
        }
    }
    if (inWord)
        ends.push_back(int(text.size()));
    return ends;
}

// One text handed to SNR_Say.
struct Utterance
{
    QString text;
    QPointer<QObject> receiver; // only touched on the UI thread
    std::vector<int> wordEnds;
    std::atomic<bool> stopped{false};

    // Shared by the synthesis and audio threads.
    std::mutex lock;
    std::condition_variable room; // synthesis waits here when far ahead
    QByteArray pcm;               // 16-bit mono samples
    qint64 pcmBase = 0;           // number of the first sample in pcm
    qint64 pcmRead = 0;           // samples of pcm already handed on
    std::vector<qint64> steps;    // sample at which each word begins
    bool synthDone = false;
    qint64 played = 0;            // sound position, in samples

    // Synthesis thread only.
    size_t nextWord = 0;
};
using UtterancePtr = std::shared_ptr<Utterance>;

class Player;

// Lives on the UI thread; events go to the receivers from here, so that a
// receiver destroyed meanwhile is never touched.
class Relay : public QObject
{
public:
    void post(const UtterancePtr &u, QEvent::Type type)
    {
        QMetaObject::invokeMethod(
            this,
            [u, type] {
                if (QObject *receiver = u->receiver.data())
                    QCoreApplication::postEvent(receiver, new QEvent(type));
            },
            Qt::QueuedConnection);
    }
};

// Plays utterances one at a time on the audio thread.
class Player : public QObject
{
public:
    // device: the sound output, or a null device to play to the clock only.
    Player(Relay *relay, int sampleRate, const QAudioDevice &device, const QString &capturePath)
        : m_relay(relay), m_rate(sampleRate), m_capturePath(capturePath), m_device(device)
    {
    }

    // All of these run on the audio thread.
    void begin(const UtterancePtr &u);
    void stop(const UtterancePtr &u);
    void feed();
    void shutdown(QThread *home);

private:
    bool startDevice();

    // Takes up to maxSamples samples from the utterance, with the volume
    // applied. Returns an empty array when none are ready.
    QByteArray take(qint64 maxSamples);

    void tick();
    // The sound position, in samples, with as much handed on as the device
    // or the clock takes.
    qint64 playToDevice(qint64 available);
    qint64 playToClock();
    // Ends the utterance once everything handed on has sounded.
    void endWhenSounded(qint64 played);

    // Ends the current utterance and sends its end event.
    void end(bool stopped);

    void writeCapture();

    Relay *m_relay;
    const int m_rate;
    const QString m_capturePath;
    const QAudioDevice m_device;
    QTimer *m_timer = nullptr;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    bool m_noDevice = false;
    bool m_virtual = true;

    UtterancePtr m_current;
    bool m_opened = false;
    qint64 m_handed = 0;    // samples handed to the output
    qint64 m_clock = 0;     // sound position without a device
    size_t m_nextStep = 0;
    QElapsedTimer m_tick;
    QElapsedTimer m_allHandedAt;
    QElapsedTimer m_stalled; // since the device last played something
    qint64 m_lastPlayed = 0;
    QByteArray m_captured;
};

void Player::begin(const UtterancePtr &u)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(kTickMs);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    if (m_current)
        end(true);
    m_current = u;
    m_opened = false;
    m_handed = 0;
    m_nextStep = 0;
    m_clock = 0;
    m_allHandedAt.invalidate();
    m_stalled.start();
    m_lastPlayed = 0;
    m_captured.clear();
    m_virtual = !startDevice();
    m_timer->start();
    tick();
}

void Player::stop(const UtterancePtr &u)
{
    if (m_current && m_current == u)
        end(true);
}

void Player::feed()
{
    if (m_current)
        tick();
}

void Player::shutdown(QThread *home)
{
    if (m_current)
        end(true);
    delete m_sink;
    m_sink = nullptr;
    m_io = nullptr;
    moveToThread(home);
}

bool Player::startDevice()
{
    if (!m_capturePath.isEmpty() || m_noDevice)
        return false;
    if (!m_sink) {
        const QAudioDevice &device = m_device;
        QAudioFormat format;
        format.setSampleRate(m_rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            m_noDevice = true;
            return false;
        }
        m_sink = new QAudioSink(device, format, this);
        m_sink->setBufferSize(m_rate * 2 * 150 / 1000);
    }
    if (!m_io || m_sink->state() == QAudio::StoppedState) {
        m_io = m_sink->start();
        if (!m_io || m_sink->error() != QAudio::NoError) {
            m_io = nullptr;
            return false;
        }
    }
    return true;
}

// Takes up to maxSamples samples from the utterance, with the volume
// applied. Returns an empty array when none are ready.
QByteArray Player::take(qint64 maxSamples)
{
    QByteArray chunk;
    {
        std::lock_guard guard(m_current->lock);
        Utterance &u = *m_current;
        const qint64 n = std::min<qint64>(maxSamples, u.pcm.size() / 2 - u.pcmRead);
        if (n <= 0)
            return chunk;
        chunk = u.pcm.mid(u.pcmRead * 2, n * 2);
        u.pcmRead += n;
        if (u.pcmRead * 2 > u.pcm.size() / 2) { // drop what is handed on, now and then
            u.pcm.remove(0, u.pcmRead * 2);
            u.pcmBase += u.pcmRead;
            u.pcmRead = 0;
        }
    }
    const double gain = volumeGain(g_volume.load());
    if (gain < 0.999) {
        auto *s = reinterpret_cast<qint16 *>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / 2; ++i)
            s[i] = qint16(std::lround(s[i] * gain));
    }
    m_handed += chunk.size() / 2;
    if (!m_capturePath.isEmpty())
        m_captured.append(chunk);
    if (!m_opened) {
        m_opened = true;
        m_relay->post(m_current, kOpenEvent);
        m_tick.start();
    }
    return chunk;
}

void Player::tick()
{
    if (!m_current)
        return;
    qint64 available = 0;
    bool synthDone = false;
    {
        std::lock_guard guard(m_current->lock);
        available = m_current->pcm.size() / 2 - m_current->pcmRead;
        synthDone = m_current->synthDone;
    }

    qint64 played = 0;
    if (!m_virtual && m_io)
        played = playToDevice(available);
    if (m_virtual)
        played = playToClock();

    {
        std::lock_guard guard(m_current->lock);
        m_current->played = played;
        available = m_current->pcm.size() / 2 - m_current->pcmRead;
        while (m_nextStep < m_current->steps.size() && m_current->steps[m_nextStep] <= played) {
            ++m_nextStep;
            m_relay->post(m_current, kDoneEvent);
        }
    }
    m_current->room.notify_all();

    if (!synthDone || available > 0)
        return;
    endWhenSounded(played);
}

qint64 Player::playToDevice(qint64 available)
{
    const qint64 room = m_sink->bytesFree() / 2;
    if (room > 0 && available > 0) {
        const QByteArray chunk = take(room);
        m_io->write(chunk);
    }
    const qint64 buffered = (m_sink->bufferSize() - m_sink->bytesFree()) / 2;
    const qint64 played = std::max<qint64>(0, m_handed - buffered);
    if (played != m_lastPlayed || played >= m_handed + available)
        m_stalled.start();
    m_lastPlayed = played;
    // A device that went away or stopped taking sound: go on as if
    // the sound played, so that the end still comes.
    if (m_sink->error() == QAudio::FatalError || m_sink->state() == QAudio::StoppedState
        || m_stalled.elapsed() > kStallMs) {
        m_sink->stop();
        m_virtual = true;
        m_io = nullptr;
        m_clock = played;
        m_tick.start();
    }
    return played;
}

qint64 Player::playToClock()
{
    if (m_opened) {
        const qint64 ns = m_tick.nsecsElapsed();
        m_tick.start();
        m_clock = std::min(m_clock + ns * m_rate / 1000000000, m_handed);
    }
    const qint64 lead = m_clock + qint64(m_rate) * kVirtualLeadMs / 1000 - m_handed;
    if (lead > 0)
        take(lead);
    return m_clock;
}

void Player::endWhenSounded(qint64 played)
{
    if (!m_allHandedAt.isValid())
        m_allHandedAt.start();
    bool finished = played >= m_handed;
    if (!m_virtual && !finished) {
        const qint64 bufferMs = m_sink->bufferSize() / 2 * 1000 / m_rate;
        finished = m_sink->state() == QAudio::IdleState || m_allHandedAt.elapsed() > bufferMs + 500;
    }
    if (finished)
        end(false);
}

// Ends the current utterance and sends its end event.
void Player::end(bool stopped)
{
    UtterancePtr u = std::move(m_current);
    m_current.reset();
    m_timer->stop();
    if (stopped) {
        u->stopped = true;
        u->room.notify_all();
        if (m_sink && m_io) {
            m_sink->stop();
            m_io = nullptr;
        }
    }
    if (!m_capturePath.isEmpty())
        writeCapture();
    m_relay->post(u, kCloseEvent);
}

void Player::writeCapture()
{
    QSaveFile file(m_capturePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray header(44, '\0');
    char *h = header.data();
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, h + at); };
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, h + at); };
    std::memcpy(h, "RIFF", 4);
    put32(4, quint32(36 + m_captured.size()));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, quint32(m_rate));
    put32(28, quint32(m_rate * 2));
    put16(32, 2);
    put16(34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(40, quint32(m_captured.size()));
    file.write(header);
    file.write(m_captured);
    file.commit();
    m_captured.clear();
}

// Owns espeak-ng on a thread of its own.
class Synthesizer
{
public:
    Synthesizer()
    {
        std::promise<int> ready;
        auto rate = ready.get_future();
        m_thread = std::thread([this, &ready] { run(ready); });
        m_rate = rate.get();
    }

    ~Synthesizer();

    // Sample rate of the sound, or 0 when espeak-ng could not start.
    int sampleRate() const { return m_rate; }

    void submit(const UtterancePtr &u);
    void setPlayer(Player *player) { m_player = player; }

private:
    void run(std::promise<int> &ready);
    void synthesize(const UtterancePtr &u);

    // Asks the audio thread to look at the sound now.
    void postFeed();

    static int callback(short *wav, int numSamples, espeak_EVENT *events);

    static inline Utterance *s_job = nullptr;
    static inline Synthesizer *s_self = nullptr;
    static inline int s_rate = 22050;

    Player *m_player = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<UtterancePtr> m_jobs;
    UtterancePtr m_busy;
    bool m_quit = false;
    int m_rate = 0;
    int m_voice = -1;
};

Synthesizer::~Synthesizer()
{
    {
        std::lock_guard guard(m_lock);
        m_quit = true;
        if (m_busy) {
            m_busy->stopped = true;
            m_busy->room.notify_all();
        }
    }
    m_wake.notify_all();
    m_thread.join();
}

void Synthesizer::submit(const UtterancePtr &u)
{
    {
        std::lock_guard guard(m_lock);
        m_jobs.push_back(u);
    }
    m_wake.notify_all();
}

void Synthesizer::run(std::promise<int> &ready)
{
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 40, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate > 0) {
        espeak_SetSynthCallback(&Synthesizer::callback);
        m_voice = g_voice.load();
        if (espeak_SetVoiceByName(voiceName(m_voice)) != EE_OK && espeak_SetVoiceByName("nl") != EE_OK)
            rate = 0;
    } else {
        rate = 0;
    }
    ready.set_value(rate);

    for (;;) {
        UtterancePtr u;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                break;
            u = m_jobs.front();
            m_jobs.pop_front();
            m_busy = u;
        }
        if (rate > 0 && !u->stopped && !u->wordEnds.empty())
            synthesize(u);
        {
            std::lock_guard guard(u->lock);
            u->synthDone = true;
        }
        {
            std::lock_guard guard(m_lock);
            m_busy.reset();
        }
        postFeed();
    }
    if (rate > 0)
        espeak_Terminate();
}

void Synthesizer::synthesize(const UtterancePtr &u)
{
    const int voice = g_voice.load();
    if (voice != m_voice && espeak_SetVoiceByName(voiceName(voice)) == EE_OK)
        m_voice = voice;
    espeak_SetParameter(espeakRATE, espeakRate(g_tempo.load()), 0);
    espeak_SetParameter(espeakPITCH, espeakPitch(g_pitch.load()), 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    const QByteArray utf8 = u->text.toUtf8();
    s_job = u.get();
    s_self = this;
    s_rate = m_rate;
    espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                 nullptr, nullptr);
    s_job = nullptr;
}

// Asks the audio thread to look at the sound now.
void Synthesizer::postFeed()
{
    Player *player = m_player;
    QMetaObject::invokeMethod(player, [player] { player->feed(); }, Qt::QueuedConnection);
}

int Synthesizer::callback(short *wav, int numSamples, espeak_EVENT *events)
{
    Utterance *u = s_job;
    if (!u)
        return 1;
    if (u->stopped)
        return 1;
    std::unique_lock guard(u->lock);
    for (; events && events->type != espeakEVENT_LIST_TERMINATED; ++events) {
        if (events->type != espeakEVENT_WORD)
            continue;
        // The word of the text that this event falls in, or the first
        // after it; words without an event of their own step along.
        const int at = events->text_position - 1;
        size_t word = u->nextWord;
        while (word < u->wordEnds.size() && u->wordEnds[word] <= at)
            ++word;
        if (word >= u->wordEnds.size())
            continue;
        const qint64 sample = qint64(events->audio_position) * s_rate / 1000;
        for (; u->nextWord <= word; ++u->nextWord)
            u->steps.push_back(sample);
    }
    if (wav && numSamples > 0) {
        const bool first = u->pcmBase == 0 && u->pcm.isEmpty();
        u->pcm.append(reinterpret_cast<const char *>(wav), qsizetype(numSamples) * 2);
        if (first)
            s_self->postFeed(); // the start of the sound need not wait for a tick
    }
    const qint64 limit = qint64(kAheadSeconds) * s_rate;
    while (!u->stopped && u->pcmBase + u->pcm.size() / 2 - u->played > limit)
        u->room.wait_for(guard, std::chrono::milliseconds(100));
    return u->stopped ? 1 : 0;
}

struct Module
{
    Relay *relay = nullptr;
    QThread *audioThread = nullptr;
    Player *player = nullptr;
    Synthesizer *synth = nullptr;
    UtterancePtr current;
};
Module *g_module = nullptr;

void stopCurrent()
{
    if (!g_module || !g_module->current)
        return;
    UtterancePtr u = std::move(g_module->current);
    g_module->current.reset();
    u->stopped = true;
    u->room.notify_all();
    Player *player = g_module->player;
    QMetaObject::invokeMethod(player, [player, u] { player->stop(u); }, Qt::QueuedConnection);
}

} // namespace

extern "C" {

int32_t SNR_Init(int32_t)
{
    if (g_module)
        return 0;
    if (!QCoreApplication::instance())
        return 1;
    auto *m = new Module;
    m->relay = new Relay;
    m->synth = new Synthesizer;
    const int rate = m->synth->sampleRate() > 0 ? m->synth->sampleRate() : 22050;
    // The media back end is set up on this (the UI) thread, not the audio thread.
    const QString capturePath = qEnvironmentVariable("SNRTTS_CAPTURE");
    const QAudioDevice device = capturePath.isEmpty() ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    m->player = new Player(m->relay, rate, device, capturePath);
    m->synth->setPlayer(m->player);
    m->audioThread = new QThread;
    m->audioThread->setObjectName(QStringLiteral("snrtts audio"));
    m->player->moveToThread(m->audioThread);
    m->audioThread->start();
    g_module = m;
    return m->synth->sampleRate() > 0 ? 0 : 1;
}

int32_t SNR_Close()
{
    if (!g_module)
        return 0;
    Module *m = g_module;
    stopCurrent();
    delete m->synth;
    QThread *home = QThread::currentThread();
    Player *player = m->player;
    QMetaObject::invokeMethod(player, [player, home] { player->shutdown(home); }, Qt::BlockingQueuedConnection);
    m->audioThread->quit();
    m->audioThread->wait();
    delete m->audioThread;
    delete m->player;
    delete m->relay;
    delete m;
    g_module = nullptr;
    return 0;
}

int32_t SNR_Say(void *receiver, const char *text)
{
    if (!g_module)
        SNR_Init(0);
    if (!g_module)
        return 1;
    stopCurrent();
    auto u = std::make_shared<Utterance>();
    u->text = cp1252::decode(QByteArray(text ? text : ""));
    u->receiver = static_cast<QObject *>(receiver);
    u->wordEnds = wordEnds(u->text);
    g_module->current = u;
    Player *player = g_module->player;
    QMetaObject::invokeMethod(player, [player, u] { player->begin(u); }, Qt::QueuedConnection);
    g_module->synth->submit(u);
    return 0;
}

int32_t SNR_Stop()
{
    stopCurrent();
    return 0;
}

int32_t SNR_GetSettings(int32_t *voice, int32_t *tempo, int32_t *pitch, int32_t *volume)
{
    if (voice)
        *voice = g_voice.load();
    if (tempo)
        *tempo = g_tempo.load();
    if (pitch)
        *pitch = g_pitch.load();
    if (volume)
        *volume = g_volume.load();
    return 0;
}

int32_t SNR_SetVoice(int32_t voice)
{
    g_voice = clampTo(voice, 0, 3);
    return 0;
}

int32_t SNR_SetTempo(int32_t tempo)
{
    g_tempo = clampTo(tempo, 0, 10);
    return 0;
}

int32_t SNR_SetPitch(int32_t pitch)
{
    g_pitch = clampTo(pitch, 0, 10);
    return 0;
}

int32_t SNR_SetVolume(int32_t volume)
{
    g_volume = clampTo(volume, 0, 10);
    return 0;
}

} // extern "C"
