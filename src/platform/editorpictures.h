#pragma once
// Draws the pictures of the editor's document. Pictures are decoded at the
// size they are shown (JPEG data by the decoder itself, which is far cheaper
// than decoding a camera photo whole) and kept, so that typing and scrolling
// never decode a picture again. Sizes come from the picture's format, so
// laying out a text decodes nothing.
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QTextObjectInterface>

#include <list>

class TEditorPictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit TEditorPictures(QObject *parent = nullptr);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    // The picture's size in document pixels (1/96 inch): the format's width
    // and height, or the picture's own pixel size where they are missing.
    static QSizeF PictureSize(const QTextDocument *doc, const QTextFormat &format);
    // The picture decoded at a size in device pixels (null when the data
    // cannot be read).
    QPixmap Picture(const QTextDocument *doc, const QString &name, const QSize &size);

    int KeptCount() const { return int(m_kept.size()); }
    void Clear();

private:
    struct Kept
    {
        QString key;
        QPixmap pixmap;
    };
    std::list<Kept> m_kept; // most recently used first
    QHash<QString, std::list<Kept>::iterator> m_index;
    qint64 m_bytes = 0;
};
