#pragma once
// Decoded pictures shared by path and modification time, so a card that
// shows the same picture many times decodes it once, and a picture changed
// on disk is decoded again. Besides a file's whole picture the cache keeps
// the forms cells draw: scaled to the cell, with the transparent colour
// cleared. A picture drawn smaller than it is is decoded smaller where the
// format allows (JPEG), so a card of many small pictures never decodes
// them whole.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace PictureCache {

// The whole picture of a file, read by its content (see ReadPicture). A
// missing file or one that is not a picture gives an empty image.
QImage Load(const QString &path);

// The size of a file's picture without decoding it; empty when the file is
// missing or not a picture.
QSize Size(const QString &path);

// A file's picture as a cell draws it: scaled smoothly to size (its own size
// when size is empty), and with every pixel of the colour of its bottom-left
// pixel made transparent when transparent is set and the file is a bitmap
// (BMP). JPEG and PNG pictures are drawn as they are, PNG with its own alpha.
QImage Drawn(const QString &path, const QSize &size, bool transparent);

// One picture a cell is about to draw.
struct Request
{
    QString path;
    QSize size;          // empty for the picture's own size
    bool transparent = false;
};

// Makes the drawn forms that are not cached yet, several at a time; a card
// calls this once its cells are placed, before they paint.
void Preload(const QList<Request> &requests);

// For pictures that come from no file: the picture with its transparent
// colour (that of its bottom-left pixel) cleared, and the picture scaled
// smoothly to a size. Both are shared like the file pictures.
QImage Transparent(const QImage &picture);
QImage Scaled(const QImage &picture, const QSize &size);

// Drops every cached picture.
void Clear();
// Number of files of which a decoded picture is held.
int Count();
// Bytes of the decoded pictures held for files.
qint64 Bytes();
// The most bytes of decoded pictures kept; the least recently used files
// are dropped first.
void SetLimit(qint64 bytes);

} // namespace PictureCache
