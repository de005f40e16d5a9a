#pragma once
// Decoded pictures shared by path and modification time, so a card that
// shows the same picture many times decodes it once, and a picture changed
// on disk is decoded again.
#include <QImage>
#include <QString>
#include <QStringList>

namespace PictureCache {

// The picture of a file: names ending in ".jpg" (any case) are decoded as
// JPEG, other files by their content (bitmaps first). A missing file or one
// that is not a picture gives an empty image.
QImage Load(const QString &path);

// Decodes the files that are not cached yet, several at a time; a card
// calls this before it creates its cells.
void Preload(const QStringList &paths);

// The picture with every pixel of the colour of its bottom-left pixel made
// transparent; shared like the pictures themselves.
QImage Transparent(const QImage &picture);

// The picture scaled smoothly to the size; shared like the pictures.
QImage Scaled(const QImage &picture, const QSize &size);

// Drops every cached picture.
void Clear();
// Number of cached pictures.
int Count();
// The most bytes of decoded pictures kept; older ones are dropped first.
void SetLimit(qint64 bytes);

} // namespace PictureCache
