// libFuzzer target for card archive import (.tkz from other schools and the
// internet): each input is unpacked into a fresh temporary card library,
// its placeholders completed and committed into a folder of it; the target
// aborts when anything is written outside that library.
#include "authoring/cardarchive.h"

#include "fuzzapp.h"
#include "fuzzsandbox.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp();
    fuzz::Sandbox box;
    const QString archive = box.input(QStringLiteral("kaart.tkz"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    {
        cardarchive::TImportStage stage;
        if (!stage.IsValid())
            std::abort();
        QString error;
        if (cardarchive::UnpackArchive(archive, stage, {}, &error)
            && cardarchive::CompletePlaceholders(stage, box.library(), &error)) {
            cardarchive::ExistingFiles(stage, box.library());
            cardarchive::Commit(stage, box.library(), &error);
        }
    }
    // The stage (a hidden folder of the library while it lives) is gone now.
    box.check();
    return 0;
}
