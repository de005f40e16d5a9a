// libFuzzer target for the thumbnail cache reader and the thumbnail maker.
// The input is used twice: as the cache file of a picture (any program may
// write the desktop's thumbnail cache) and as the picture file itself (the
// maker reads a camera's Exif preview and the picture's own size). Bombs in
// text chunks, huge stated chunks and sizes must be refused cheaply; libFuzzer's
// memory and time limits catch what is not.
#include "media/thumbnails.h"

#include "fuzzapp.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

namespace {

// A fixed place, so the seeds' Thumb::URI names the picture the target asks for.
const QString kBase = QStringLiteral("/tmp/taveno-fuzz-thumbs");

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        qputenv("XDG_CACHE_HOME", (kBase + QStringLiteral("/cache")).toUtf8());
        QDir().mkpath(kBase + QStringLiteral("/cache/thumbnails/normal"));
        return true;
    }();
    Q_UNUSED(ready);
    fuzz::ensureApp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString picture = kBase + QStringLiteral("/bild.jpg");

    put(Thumbnails::CachePath(picture), bytes);
    const Thumbnails::TThumb cached = Thumbnails::ReadCached(picture, 1234);
    if (!cached.image.isNull()
        && (cached.image.width() > Thumbnails::NormalSize || cached.image.height() > Thumbnails::NormalSize))
        std::abort();

    put(picture, bytes);
    QString error;
    const Thumbnails::TThumb made = Thumbnails::MakeThumbnail(picture, &error);
    if (!made.image.isNull()
        && (made.image.width() > Thumbnails::NormalSize || made.image.height() > Thumbnails::NormalSize))
        std::abort();
    return 0;
}
