/*
 * Loads the speech module at run time and passes calls on to it through one table of function
 * pointers, g_binding. SpeechEngineStartup looks for the library file, has SpeechEngineLoad fill
 * the table and then calls SNR_Init. The SNR_ functions each check their own slot, so they can be
 * called before loading, after unloading or with a module that lacks a function.
 * SpeechEngineUnload empties the table again.
 */
#include "writing/speechengine.h"

#include "core/messages.h"

#include "platform/cp1252.h"
#include "platform/installfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QAbstractButton>
#include <QLibrary>
#include <QSettings>

#include <cstdint>

namespace {

using InitFn = int32_t (*)(int32_t);
using CloseFn = int32_t (*)();
using SayFn = int32_t (*)(void *, const char *);
using StopFn = int32_t (*)();
using GetSettingsFn = int32_t (*)(int32_t *, int32_t *, int32_t *, int32_t *);
using SetFn = int32_t (*)(int32_t);

// The binding table: one slot per function, empty when not found.
struct Binding
{
    // Owned by the table: SpeechEngineUnload deletes it. The function pointers below are valid
    // only while this library stays loaded.
    QLibrary *library = nullptr;
    InitFn init = nullptr;
    CloseFn close = nullptr;
    SayFn say = nullptr;
    StopFn stop = nullptr;
    GetSettingsFn getSettings = nullptr;
    SetFn setVoice = nullptr;
    SetFn setTempo = nullptr;
    SetFn setPitch = nullptr;
    SetFn setVolume = nullptr;
};

Binding g_binding;
QString g_loadedPath;

const QString kInitError = QStringLiteral("Kan Sonaro API niet initialiseren!");

void showMessage(const QString &text)
{
    ShowInformation(QCoreApplication::applicationName(), text);
}

template <typename Fn>
Fn resolve(QLibrary *library, const char *name)
{
    // Gives null for a name the library does not have. The cast checks nothing, so Fn must match
    // the module's real signature.
    return reinterpret_cast<Fn>(library->resolve(name));
}

// The folder named by the machine-wide "Path" value, or empty. Sets ok to
// false when the value exists but cannot be read as a folder name.
QString sonaroPath(bool &ok)
{
    ok = true;
    const QSettings settings(QSettings::SystemScope, QStringLiteral("Kwintor"), QStringLiteral("Sonaro"));
    if (settings.status() != QSettings::NoError) {
        ok = false;
        return {};
    }
    const QVariant value = settings.value(QStringLiteral("Path"));
    // A value that is not there is no error: ok stays true and the search goes on in the other
    // folders.
    if (!value.isValid())
        return {};
    // Another type, such as a number in the registry, is refused instead of being turned into a
    // folder name.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) {
        ok = false;
        return {};
    }
    return value.toString();
}

} // namespace

QString SpeechEngineLibraryFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("snrtts.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libsnrtts.dylib");
#else
    return QStringLiteral("libsnrtts.so");
#endif
}

QString SpeechEngineLibraryPath()
{
    return g_loadedPath;
}


void SpeechEngineUnload()
{
    // A module's threads must be gone before its code is.
    if (g_binding.stop)
        g_binding.stop();
    if (g_binding.close)
        g_binding.close();
    if (g_binding.library) {
        // Deleting a QLibrary does not unload it, so that is asked for first.
        g_binding.library->unload();
        delete g_binding.library;
    }
    // From here on the SNR_ functions find empty slots and return 1 instead of jumping into code
    // that is gone.
    g_binding = Binding{};
    g_loadedPath.clear();
}

bool SpeechEngineLoad(const QString &libraryPath)
{
    // The old module goes before the new one is tried, so after a failed load nothing is bound.
    SpeechEngineUnload();
    auto *library = new QLibrary(libraryPath);
    if (!library->load()) {
        delete library;
        return false;
    }
    g_binding.library = library;
    g_binding.init = resolve<InitFn>(library, "SNR_Init");
    g_binding.close = resolve<CloseFn>(library, "SNR_Close");
    g_binding.say = resolve<SayFn>(library, "SNR_Say");
    g_binding.stop = resolve<StopFn>(library, "SNR_Stop");
    g_binding.getSettings = resolve<GetSettingsFn>(library, "SNR_GetSettings");
    g_binding.setVoice = resolve<SetFn>(library, "SNR_SetVoice");
    g_binding.setTempo = resolve<SetFn>(library, "SNR_SetTempo");
    g_binding.setPitch = resolve<SetFn>(library, "SNR_SetPitch");
    g_binding.setVolume = resolve<SetFn>(library, "SNR_SetVolume");
    // Read after loading, when QLibrary has filled in the prefix or suffix that libraryPath may
    // lack.
    g_loadedPath = library->fileName();
    return true;
}

bool SpeechEngineAvailable()
{
    return g_binding.say != nullptr;
}

void SpeechEngineStartup()
{
    const QString fileName = SpeechEngineLibraryFileName();
    bool ok = true;
    const QString folder = sonaroPath(ok);
    if (!ok) {
        showMessage(kInitError);
        return;
    }
    QStringList candidates;
    // An empty name is left out, because QDir would take it for the current folder.
    if (!folder.isEmpty())
        candidates << QDir(folder).filePath(fileName);
    candidates << QDir(InstallFolder()).filePath(fileName);
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    for (const QString &candidate : std::as_const(candidates)) {
        // The first candidate that exists ends the search, whether or not it loads.
        if (QFileInfo(candidate).isFile()) {
            SpeechEngineLoad(candidate);
            break;
        }
    }
    // Also reached when nothing was loaded; the empty slot then makes this a call without effect.
    SNR_Init(SpeechInitConstant);
}

void SpeechEngineShutdown()
{
    SpeechEngineUnload();
}

int SNR_Init(int constant)
{
    return g_binding.init ? g_binding.init(constant) : 1;
}

int SNR_Close()
{
    return g_binding.close ? g_binding.close() : 1;
}

int SNR_Say(QObject *receiver, const QByteArray &ansiText)
{
    if (!g_binding.say)
        return 1;
    // The module reads up to the terminating zero that QByteArray keeps.
    return g_binding.say(receiver, ansiText.constData());
}

int SNR_Say(QObject *receiver, const QString &text)
{
    // The encoded bytes are a temporary that lives until the inner call has returned.
    return SNR_Say(receiver, cp1252::encode(text));
}

int SNR_Stop()
{
    return g_binding.stop ? g_binding.stop() : 1;
}

int SNR_GetSettings(int *voice, int *tempo, int *pitch, int *volume)
{
    if (!g_binding.getSettings)
        return 1;
    // The module always gets four real addresses, so a caller may pass null for what it does not
    // need. Without the function the caller's variables stay untouched, as the return above comes
    // first.
    int32_t v = 0, t = 0, p = 0, l = 0;
    const int result = g_binding.getSettings(&v, &t, &p, &l);
    if (voice)
        *voice = v;
    if (tempo)
        *tempo = t;
    if (pitch)
        *pitch = p;
    if (volume)
        *volume = l;
    return result;
}

int SNR_SetVoice(int voice)
{
    return g_binding.setVoice ? g_binding.setVoice(voice) : 1;
}

int SNR_SetTempo(int tempo)
{
    return g_binding.setTempo ? g_binding.setTempo(tempo) : 1;
}

int SNR_SetPitch(int pitch)
{
    return g_binding.setPitch ? g_binding.setPitch(pitch) : 1;
}

int SNR_SetVolume(int volume)
{
    return g_binding.setVolume ? g_binding.setVolume(volume) : 1;
}
