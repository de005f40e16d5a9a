// Pictures and shapes of the RTF reader: \pict groups with their hex or
// binary data and sizes, pictures kept whole for writing back when they can
// only be shown as a placeholder, and shapes that anchor a picture or give
// the page its colour.
#include "platform/rtf/rtfreader.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace rtfread {

namespace {

quint32 le32(const QByteArray &d, int at)
{
    return quint32(uchar(d[at])) | quint32(uchar(d[at + 1])) << 8 | quint32(uchar(d[at + 2])) << 16
        | quint32(uchar(d[at + 3])) << 24;
}

quint16 le16(const QByteArray &d, int at)
{
    return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8);
}

// A device-independent bitmap (header and bits, no file header) as an
// image; null when the data does not hold what its header promises.
QImage decodeDib(const QByteArray &d)
{
    if (d.size() < 12)
        return QImage();
    const quint32 hs = le32(d, 0);
    if (hs != 12 && hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124)
        return QImage();
    if (d.size() < int(hs))
        return QImage();
    long long w, h;
    int bits;
    quint32 compression = 0, used = 0;
    if (hs == 12) {
        w = le16(d, 4);
        h = qint16(le16(d, 6));
        bits = le16(d, 10);
    } else {
        w = qint32(le32(d, 4));
        h = qint32(le32(d, 8));
        bits = le16(d, 14);
        compression = le32(d, 16);
        used = le32(d, 32);
    }
    if (w <= 0 || h == 0 || w > 20000 || std::llabs(h) > 20000)
        return QImage();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QImage();
    if (compression != 0 && compression != 3)
        return QImage();
    const long long rowBytes = ((w * bits + 31) / 32) * 4;
    long long colors = used ? used : (bits <= 8 ? (1LL << bits) : 0);
    if (colors > 256)
        return QImage();
    const long long masks = (compression == 3 && hs == 40) ? 12 : 0;
    const long long offset = 14 + hs + masks + colors * (hs == 12 ? 3 : 4);
    if (offset - 14 + rowBytes * std::llabs(h) > d.size())
        return QImage();
    QByteArray file;
    file.reserve(d.size() + 14);
    const quint32 total = quint32(d.size() + 14);
    file.append("BM", 2);
    for (quint32 v : {total})
        for (int i = 0; i < 4; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    file.append(4, '\0');
    for (int i = 0; i < 4; ++i)
        file.append(char((quint32(offset) >> (8 * i)) & 0xff));
    file.append(d);
    return QImage::fromData(file, "BMP");
}

} // namespace

// --- words --------------------------------------------------------------------

void Reader::onPict(const WordCall &)
{
    const Dest d = g().dest;
    if (d != Dest::Normal && d != Dest::Sv && d != Dest::Shp && d != Dest::ShpInst) {
        skipDestination();
        return;
    }
    // outside running text only a shape's picture property is read
    if (d != Dest::Normal && !(m_shapeActive && m_shape.sn.trimmed() == QLatin1String("pib"))) {
        skipDestination();
        return;
    }
    flushRun();
    g().dest = Dest::Pict;
    startPicture();
    m_pictWord = m_wordStart;
}

// arg: the Picture kind
void Reader::onPictureKind(const WordCall &w)
{
    if (g().dest == Dest::Pict)
        m_pict.kind = Picture::Kind(w.arg);
}

// arg: 0 \picw, 1 \pich, 2 \picwgoal, 3 \pichgoal, 4 \picscalex, 5 \picscaley
void Reader::onPictureSize(const WordCall &w)
{
    switch (w.arg) {
    case 0: m_pict.picw = std::clamp(w.param, 0, 1000000); break;
    case 1: m_pict.pich = std::clamp(w.param, 0, 1000000); break;
    case 2: m_pict.goalw = std::clamp(w.param, 0, 300000); break;
    case 3: m_pict.goalh = std::clamp(w.param, 0, 300000); break;
    case 4: m_pict.scalex = w.param; break;
    default: m_pict.scaley = w.param; break;
    }
}

void Reader::onShape(const WordCall &)
{
    Group &st = g();
    if (st.dest == Dest::Normal || st.dest == Dest::Background || st.dest == Dest::ShpGrp) {
        m_shape = Shape();
        m_shape.background = st.dest == Dest::Background;
        m_shapeActive = true;
        st.dest = Dest::Shp;
    } else {
        skipDestination();
    }
}

void Reader::onShapeInstance(const WordCall &)
{
    if (g().dest == Dest::Shp)
        g().dest = Dest::ShpInst;
}

void Reader::onShapeProperty(const WordCall &)
{
    if (g().dest == Dest::ShpInst && m_shapeActive) {
        g().dest = Dest::Sp;
        m_shape.sn.clear();
        m_shape.sv.clear();
    }
}

void Reader::onShapePropertyName(const WordCall &)
{
    if (g().dest == Dest::Sp)
        g().dest = Dest::Sn;
}

void Reader::onShapePropertyValue(const WordCall &)
{
    if (g().dest == Dest::Sp)
        g().dest = Dest::Sv;
}

// arg: 0 left, 1 top, 2 right, 3 bottom
void Reader::onShapeEdge(const WordCall &w)
{
    if (!m_shapeActive)
        return;
    const int v = std::clamp(w.param, -300000, 300000);
    switch (w.arg) {
    case 0: m_shape.left = v; break;
    case 1: m_shape.top = v; break;
    case 2: m_shape.right = v; break;
    default: m_shape.bottom = v; break;
    }
}

// --- pictures -----------------------------------------------------------------

void Reader::startPicture()
{
    m_pict = Picture();
    m_pictActive = true;
}

void Reader::pictHex(std::string_view chars)
{
    if (!m_pictActive)
        return;
    const char *s = chars.data();
    const char *const e = s + chars.size();
    QByteArray &d = m_pict.data;
    if (d.capacity() < d.size() + (e - s) / 2 + 1)
        d.reserve(std::max<qsizetype>(d.size() * 2, d.size() + (e - s) / 2 + 1));
    for (; s < e; ++s) {
        const char h = *s;
        int v;
        if (h >= '0' && h <= '9') v = h - '0';
        else if (h >= 'a' && h <= 'f') v = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
        else continue;
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            d.append(char(m_pict.nibble * 16 + v));
            m_pict.nibble = -1;
        }
    }
}

void Reader::endPictureGroup(const Group &ended)
{
    if (!m_pictActive)
        return;
    // a picture that can only be shown as a placeholder keeps its group from
    // \pict on for writing back (text before \pict in the same group was read
    // as text already); a cut-off group is not kept
    const char *p = m_tok.pos();
    if (m_pict.kind == Picture::Other && !m_unwinding && ended.start && p > ended.start && p[-1] == '}'
        && m_pictWord > ended.start && m_pictWord < p)
        m_pict.group = '{' + QByteArray(m_pictWord, p - m_pictWord);
    finishPicture();
}

void Reader::finishPicture()
{
    m_pictActive = false;
    Picture pic = std::move(m_pict);
    m_pict = Picture();
    if (pic.kind == Picture::None)
        return;
    if (pic.kind == Picture::Other && pic.group.isEmpty())
        return; // cut off: nothing to show or keep
    QSize px;
    QString name;
    if (pic.kind == Picture::Other) {
        // metafiles and device bitmaps: a placeholder of the picture's size
        // that keeps the picture for saving
        px = QSize(pic.picw, pic.pich);
        if (px.isEmpty() && (pic.goalw <= 0 || pic.goalh <= 0))
            px = QSize(96, 96);
    } else if (pic.kind == Picture::Dib) {
        const QImage img = decodeDib(pic.data);
        if (img.isNull()) {
            fail(kErrorPicture);
            return;
        }
        px = img.size();
        name = AddRtfPicture(m_doc, img);
    } else {
        QBuffer buf(&pic.data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        reader.setDecideFormatFromContent(true);
        const QByteArray fmt = reader.format();
        px = reader.size();
        if ((fmt != "png" && fmt != "jpeg") || !px.isValid() || px.isEmpty() || px.width() > 30000
            || px.height() > 30000) {
            fail(kErrorPicture);
            return;
        }
        buf.close();
        name = AddRtfPicture(m_doc, pic.data);
    }
    const auto size = [](int goal, int pixels, int scale) {
        long long tw = goal > 0 ? goal : (long long)pixels * 15;
        tw = tw * std::clamp(scale, 1, 10000) / 100;
        return std::clamp<double>(tw / kTwipsPerPixel, 1.0, 20000.0);
    };
    QTextImageFormat f;
    f.setWidth(size(pic.goalw, px.width(), pic.scalex));
    f.setHeight(size(pic.goalh, px.height(), pic.scaley));
    if (pic.kind == Picture::Other) {
        name = AddRtfPicture(m_doc, placeholder(f.width(), f.height()));
        f.setProperty(RtfPictureDataProperty, pic.group);
    }
    f.setName(name);
    if (m_shapeActive && !m_shape.background) {
        m_shape.picture = f;
        m_shape.hasPicture = true;
        return;
    }
    if (g().dest == Dest::Normal || g().dest == Dest::Pict) {
        flushRun();
        m_para.items.push_back({QString(), f, true});
    }
}

// A stand-in for a picture this program cannot draw (metafiles): a light
// box with a cross, small and shared, shown at the picture's size.
QImage Reader::placeholder(double w, double h)
{
    const double scale = std::min(1.0, 96.0 / std::max({w, h, 1.0}));
    const int iw = std::clamp(int(w * scale), 8, 96), ih = std::clamp(int(h * scale), 8, 96);
    for (const auto &p : m_placeholders)
        if (p.first == std::make_pair(iw, ih))
            return p.second;
    QImage img(iw, ih, QImage::Format_RGB32);
    img.fill(qRgb(0xf0, 0xf0, 0xf0));
    const QRgb line = qRgb(0xa0, 0xa0, 0xa0);
    for (int x = 0; x < iw; ++x) {
        img.setPixel(x, 0, line);
        img.setPixel(x, ih - 1, line);
        const int y = int((long long)x * (ih - 1) / std::max(1, iw - 1));
        img.setPixel(x, y, line);
        img.setPixel(x, ih - 1 - y, line);
    }
    for (int y = 0; y < ih; ++y) {
        img.setPixel(0, y, line);
        img.setPixel(iw - 1, y, line);
    }
    if (m_placeholders.size() < 32)
        m_placeholders.emplace_back(std::make_pair(iw, ih), img);
    return img;
}

// --- shapes -------------------------------------------------------------------

void Reader::endShapeProperty()
{
    if (m_shapeActive && m_shape.sn.trimmed() == QLatin1String("fillColor")) {
        bool ok = false;
        const long long v = m_shape.sv.trimmed().toLongLong(&ok);
        if (ok)
            m_shape.fillColor = v;
    }
}

void Reader::finishShape()
{
    m_shapeActive = false;
    if (m_shape.background) {
        if (m_shape.fillColor >= 0) {
            const long long v = m_shape.fillColor;
            m_page.pageColor = QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
        }
        return;
    }
    if (!m_shape.hasPicture)
        return;
    QTextImageFormat f = m_shape.picture;
    // the shape's extent is the displayed size when the picture has no goal size
    const int w = m_shape.right - m_shape.left, h = m_shape.bottom - m_shape.top;
    if (w > 0 && h > 0) {
        f.setWidth(std::min(w / kTwipsPerPixel, 20000.0));
        f.setHeight(std::min(h / kTwipsPerPixel, 20000.0));
    }
    // A shape that sits wholly above its anchor line stands in the line as a
    // character (this is how LibreOffice writes in-line pictures).
    const bool inLine = m_shape.top < 0 && m_shape.bottom <= 0;
    if (!inLine) {
        f.setProperty(RtfPictureAnchorProperty, int(RtfAnchorLeftMargin));
        if (m_shape.left)
            f.setProperty(RtfPictureOffsetXProperty, m_shape.left);
        if (m_shape.top)
            f.setProperty(RtfPictureOffsetYProperty, m_shape.top);
    }
    flushRun();
    m_para.items.push_back({QString(), f, true});
}

} // namespace rtfread
