#pragma once
// Reading picture files. The kind of picture is taken from the file's
// content, the name's extension only helps when the content does not tell,
// so a PNG or JPEG named ".bmp" reads like any other. A picture can be
// decoded at the size it will be shown: JPEG files are then decoded smaller
// by the decoder itself, which is far cheaper than decoding them whole.
//
// Pictures come back as 32-bit images: Format_RGB32 for opaque pictures
// (every JPEG and bitmap), Format_ARGB32_Premultiplied for pictures with an
// alpha channel. Nothing here throws; a file that cannot be read gives an
// empty image with a Dutch reason.
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

enum class TPictureFit {
    // Exactly the size asked for, proportions not kept.
    Stretch,
    // As large as fits inside the size with the picture's proportions, and
    // never larger than the picture itself.
    Inside,
    // Decoded only as far down as the format allows while still covering the
    // size in both directions (JPEG: in steps of an eighth); formats that
    // cannot decode smaller give the whole picture. For callers that work on
    // the picture before scaling it the rest of the way themselves.
    Cover,
};

struct TPicture
{
    QImage image;         // empty when the file could not be read
    QSize fullSize;       // the picture's own size, also when decoded smaller
    QByteArray format;    // "jpeg", "png", "bmp", ... as found in the content
    QString errorText;    // a Dutch reason when the picture could not be read

    bool ok() const { return !image.isNull(); }
};

// Reads the picture in a file. Without a size (an empty QSize) the picture is
// decoded whole; with one it is fitted as fit says.
TPicture ReadPicture(const QString &path, const QSize &size = QSize(),
                     TPictureFit fit = TPictureFit::Stretch);

// Reads only as much of the file as tells the picture's size and format;
// image stays empty. fullSize is empty (with errorText) when the file holds
// no picture that can be read.
TPicture ReadPictureSize(const QString &path);

// False for a PNG file whose chunks state lengths beyond the format's limit
// or beyond the end of the file (a decoder would allocate what they state);
// true for any other file. The device's position is kept.
bool PngChunksFit(QIODevice &device);

// True for the formats that ReadPicture decodes smaller than whole.
bool DecodesScaled(const QByteArray &format);
