/*
 * Turns an Open Board Format file, a zip package or one JSON board, into cards, media files and,
 * for several boards, a tab page, written to a stage that the caller commits. ImportBoards runs
 * one TImport through three phases in order: read and name the boards, gather cells and media,
 * write. Links resolve to indexes in m_boards, so the boards must have their final order before
 * the first cell is made. Sounds are staged during gathering, while pictures wait as jobs made in
 * parallel and cells hold a job number until writing. Missing media are noted in the stage's
 * skipped list and the import goes on.
 */
#include "authoring/boardimport.h"

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "platform/cp1252.h"
#include "platform/pictureloader.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"
#include "platform/ziparchive.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QtConcurrent>

#include <cmath>

namespace boardimport {

using cardarchive::TSkipped;

namespace {

// Limit for one JSON file: a board, or the manifest of a package.
constexpr quint64 kMaxBoardBytes = 64 * 1024 * 1024;
// Limit for one picture or sound read through a path.
constexpr quint64 kMaxMediaBytes = 32 * 1024 * 1024;
// All pictures and sounds of one import together, held in memory while made.
constexpr quint64 kMaxAllMediaBytes = quint64(768) * 1024 * 1024;
// Reading stops at this many boards; a button that links to a board past it is noted as a link to
// a board that is not in the file.
constexpr int kMaxBoards = 1000;
// Rows and columns are both cut to this, so places of a grid beyond it are not laid out.
constexpr int kMaxGrid = 30;

// Card layout: the card area is 600 pixels wide; cells keep a margin and a
// gap between them, and the whole card stays within a comfortable height.
constexpr int kMargin = 4;
constexpr int kGap = 4;
constexpr int kCardAreaBudget = 440;
// Taken off the height of the picture box as soon as one button of the board has a label.
constexpr int kLabelHeight = 20;

// A text from a board as one line of a card or tab page: control
// characters and the line separators of Unicode become spaces, so nothing
// from outside can start a line (a key or a section) of its own.
QString oneLine(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    // simplified() also trims and folds runs of spaces, so "eten\r\n[x]" comes out as "eten [x]"
    // on one line.
    return t.simplified();
}

// A button's label: its line breaks kept as breaks (stored as the card's
// line-break marker), every other control character a space.
QString labelText(const QString &text)
{
    QString t = text;
    // The pair goes first: with a lone CR replaced before it, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString &l : lines)
        l = oneLine(l);
    // The trim drops empty lines at the start and end of the label; empty lines between two texts
    // stay.
    return lines.join(QLatin1Char('\n')).trimmed();
}

// The extension of a sound file as the package names it: letters and
// digits only, or nothing.
QString safeExtension(const QString &path)
{
    // The part after the last dot counts, in lower case: "hond.MP3" gives "mp3". On an empty
    // result addSound picks an extension from the media type instead.
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    return plain.match(ext).hasMatch() ? ext : QString();
}

// Boards write ids as text or as numbers; both become text here, so 12 and "12" find each other. A
// fraction is rounded (2.6 gives "3"), and any other kind of value gives an empty text, which
// callers take as no id.
QString idOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(qint64(std::llround(v.toDouble())));
    return QString();
}

// Where the files of a board come from: a package, or the folder of a single
// board file.
struct TSource
{
    // Not owned: points at TImport::m_zip for a package. Null means a single board, whose files
    // are looked up in folder.
    ziparchive::TZipReader *zip = nullptr;
    QString folder;

    // Gives the bytes of one file, at most limit of them, or false with the reason in *why. The
    // path passes SafeRelativePath before either branch looks anything up, and both branches use
    // the result, not the path as the board wrote it.
    bool read(const QString &path, QByteArray *out, quint64 limit, QString *why) const
    {
        QString reason;
        const QString rel = ziparchive::SafeRelativePath(path, &reason);
        if (rel.isEmpty()) {
            *why = QStringLiteral("het pad \"%1\" is niet toegestaan: %2").arg(path, reason);
            return false;
        }
        if (zip) {
            const int i = zip->Find(rel);
            if (i < 0) {
                *why = QStringLiteral("\"%1\" staat niet in het pakket").arg(rel);
                return false;
            }
            return zip->Read(i, out, limit, why);
        }
        const QString file = QDir(folder).filePath(rel);
        const QFileInfo fi(file);
        // isFile() also holds for a link to a file, so a link needs its own test to be refused.
        if (!fi.isFile() || fi.isSymLink()) {
            *why = QStringLiteral("\"%1\" niet gevonden").arg(rel);
            return false;
        }
        // Tested before reading, so a file over the limit is not loaded at all; one of exactly the
        // limit is accepted.
        if (quint64(fi.size()) > limit) {
            *why = QStringLiteral("\"%1\" is te groot").arg(rel);
            return false;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            *why = f.errorString();
            return false;
        }
        *out = f.readAll();
        return true;
    }
};

// One board, filled in steps: path and json when it is read, id and name in checkBoards, cardName
// in nameCards once the order is final.
struct TBoard
{
    QString path;         // in the package; empty for a single board file
    QString id;
    QString name;
    QJsonObject json;
    QString cardName;     // "eten.tk"
};

// "data:image/png;base64,...." -> bytes and media type.
bool decodeDataUri(const QString &uri, QByteArray *bytes, QString *type)
{
    if (!uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const int comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    // The 5 is the length of "data:". In "data:image/png;base64,AAAA" the comma is at 21, so head
    // is the 16 characters "image/png;base64": the type comes first, then the parameters. The type
    // found here replaces the one the caller passed in, even when it is empty.
    const QString head = uri.mid(5, comma - 5);
    const QStringList parts = head.split(QLatin1Char(';'));
    *type = parts.value(0).trimmed().toLower();
    const QByteArray payload = uri.mid(comma + 1).toLatin1();
    if (parts.contains(QStringLiteral("base64"), Qt::CaseInsensitive)) {
        const auto r = QByteArray::fromBase64Encoding(payload.trimmed());
        if (!r)
            return false;
        *bytes = *r;
    } else {
        *bytes = QByteArray::fromPercentEncoding(uri.mid(comma + 1).toUtf8());
    }
    // A URI without content counts as a failure, so mediaBytes goes on to look for a path.
    return !bytes->isEmpty();
}

// Either the stated type or the file name is enough; the bytes are looked at when neither tells.
// type can be a media type such as "image/svg+xml" or a bare suffix such as "svg", since
// mediaBytes fills in the suffix when the board gives no type, and contains() accepts both.
bool looksLikeSvg(const QByteArray &bytes, const QString &type, const QString &name)
{
    if (type.contains(QLatin1String("svg")) || name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return true;
    const QByteArray head = bytes.left(512).trimmed();
    // After an XML declaration there may be comments or a doctype before the root element, hence
    // the search in the first 4096 bytes.
    return head.startsWith("<svg") || (head.startsWith("<?xml") && bytes.left(4096).contains("<svg"));
}

// One picture to be made: its bytes, the box of the cells it serves and the
// file it becomes.
struct TPictureJob
{
    // The inputs are set by addPicture; the worker that makes the picture fills the results, and
    // writePictures reads them.
    QByteArray bytes;
    QString type;
    QString sourceName;
    QSize box;
    QString relative;     // staged name without extension; the extension follows the result
    // results
    QByteArray out;
    QString extension;
    QString failure;
};

// Runs on worker threads through makePictures, so it may touch nothing but its own job. Success
// leaves out and extension filled; a problem is left as text in failure. writePictures also treats
// an empty out as a failure, which covers a PNG that could not be saved.
void makePicture(TPictureJob &job)
{
    if (looksLikeSvg(job.bytes, job.type, job.sourceName)) {
        QSvgRenderer svg(job.bytes);
        if (!svg.isValid()) {
            job.failure = QStringLiteral("SVG-plaatje kan niet gelezen worden");
            return;
        }
        // An SVG need not state a size; it then takes the whole box.
        QSize size = svg.defaultSize();
        if (size.isEmpty())
            size = job.box;
        // Scales up as well as down, since a vector drawing loses nothing by it: 50x50 in a box of
        // 120x90 becomes 90x90.
        size = size.scaled(job.box, Qt::KeepAspectRatio);
        // A very flat drawing can scale to a side of zero: 1000x1 in a box of 100x100 gives 100x0.
        // At least one pixel each way keeps the image from being null.
        QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p);
        }
        QBuffer buf(&job.out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        job.extension = QStringLiteral("png");
        return;
    }
    QBuffer in(&job.bytes);
    in.open(QIODevice::ReadOnly);
    // A PNG stating chunks larger than the file would make the decoder
    // allocate what they state.
    if (!PngChunksFit(in)) {
        job.failure = QStringLiteral("geen plaatje dat ik kan lezen");
        return;
    }
    QImageReader reader(&in);
    // Turns a camera photo upright by its Exif orientation. size() below still gives the size
    // before that turn.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty()) {
        job.failure = QStringLiteral("geen plaatje dat ik kan lezen");
        return;
    }
    const QSize size = reader.size();
    // A picture that already fits keeps its own bytes, which avoids a second lossy JPEG pass and
    // keeps the frames of an animated GIF. A 100x80 PNG passes a box of 120x90 unchanged, while
    // one of 200x80 goes on to be scaled. Other formats are converted even when they fit.
    static const QList<QByteArray> kept = {"png", "jpeg", "jpg", "gif", "bmp"};
    if (size.isValid() && size.width() <= job.box.width() && size.height() <= job.box.height()
        && kept.contains(format)) {
        job.out = job.bytes;
        job.extension = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
        return;
    }
    // JPEG decodes at a reduced scale by itself; other formats decode whole
    // and are scaled after (the reader's own scaling is slower for them).
    const bool photo = format == "jpeg" || format == "jpg";
    // A JPEG with a known size that comes this far is larger than the box, so this only shrinks.
    // The minimum of one pixel again guards against a side of zero.
    if (size.isValid() && photo)
        reader.setScaledSize(size.scaled(job.box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage img = reader.read();
    if (img.isNull()) {
        job.failure = QStringLiteral("plaatje kan niet gelezen worden");
        return;
    }
    // Needed for photos too: the orientation is applied after the reduced decoding. In a box of
    // 120x90 a sideways 4000x3000 photo decodes to 120x90, turns into 90x120 and is brought back
    // to 67x90 here.
    if (img.width() > job.box.width() || img.height() > job.box.height())
        img = img.scaled(job.box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QBuffer out(&job.out);
    out.open(QIODevice::WriteOnly);
    // Photos stay JPEG; everything else becomes PNG, which keeps transparency.
    QImageWriter writer(&out, photo ? "jpeg" : "png");
    writer.setQuality(photo ? 90 : 80);
    if (!writer.write(img)) {
        job.failure = QStringLiteral("plaatje kan niet geschreven worden");
        job.out.clear();
        return;
    }
    job.extension = photo ? QStringLiteral("jpg") : QStringLiteral("png");
}

// Makes a file name without extension from a board's name or a media id: "Eten: warm." gives
// "Eten_ warm". The result can be empty, as for a name of nothing but dots, so callers put a fixed
// word in its place.
QString safeFileStem(const QString &name)
{
    QString s;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|@").contains(c))
            s += QLatin1Char('_');
        else
            s += c;
    }
    s = s.trimmed();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    while (s.startsWith(QLatin1Char('.')))
        s.remove(0, 1);
    // Trims again, because removing dots or cutting at 60 characters can leave a space at the end.
    s = s.left(60).trimmed();
    return s;
}

// Gives a name not yet in taken and adds it there. The comparison ignores case, so names differing
// in case alone do not collide on a file system that sees them as one: "Eten" and then "eten" give
// "Eten.tk" and "eten_2.tk". The extension is part of the comparison, so hond.png and hond.wav can
// stand side by side.
QString uniqueName(const QString &stem, const QString &ext, QSet<QString> &taken)
{
    QString name = stem + ext;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = stem + QStringLiteral("_%1").arg(n) + ext;
    taken.insert(name.toLower());
    return name;
}

// The content of a card or tab page as file bytes: each line, the last one too, ends in CR LF and
// the text is encoded as Windows-1252.
QByteArray iniBytes(const TXMemIniFile &ini)
{
    QString text;
    for (const QString &l : ini.GetStrings()) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return cp1252::encode(text);
}

// On false *why holds the reason in words that callers put into their own message, and *out is
// untouched.
bool readJson(const QByteArray &bytes, QJsonObject *out, QString *why)
{
    QByteArray b = bytes;
    // Drops a UTF-8 byte order mark; the position in an error message then counts from the byte
    // after it.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(b, &err);
    if (err.error != QJsonParseError::NoError) {
        *why = QStringLiteral("geen geldige JSON (%1 bij teken %2)").arg(err.errorString()).arg(err.offset);
        return false;
    }
    // A list at the top level is valid JSON, but a board and a manifest are both objects.
    if (!doc.isObject()) {
        *why = QStringLiteral("geen JSON-object");
        return false;
    }
    *out = doc.object();
    return true;
}

// The grid of one board and the pixel size of its cells. order holds exactly rows lists of exactly
// columns ids, so its users need no length checks of their own.
struct TLayout
{
    int rows = 1, columns = 1;
    int w = 0, h = 0;
    bool labels = false;
    QList<QStringList> order;   // rows of button ids ("" for an empty place)
    // Room for a picture in a cell. labels holds for the whole board, so all pictures of a board
    // get the same box and cells with the same picture can share one job. A labelled cell of
    // 145x105 leaves 137x77; the box stays at least 8 pixels each way.
    QSize pictureBox() const
    {
        return QSize(qMax(8, w - 8), qMax(8, h - 8 - (labels ? kLabelHeight : 0)));
    }
};

TLayout layoutOf(const QJsonObject &board, const QHash<QString, QJsonObject> &buttons, const QStringList &buttonOrder)
{
    TLayout l;
    const QJsonObject grid = board.value(QStringLiteral("grid")).toObject();
    const QJsonArray order = grid.value(QStringLiteral("order")).toArray();
    if (!order.isEmpty()) {
        // Without a usable row count the length of order is taken. The stated count and the actual
        // rows may differ, so the lines below must cope with both too few and too many.
        l.rows = qBound(1, grid.value(QStringLiteral("rows")).toInt(order.size()), kMaxGrid);
        int columns = grid.value(QStringLiteral("columns")).toInt(0);
        // Without a column count the widest row decides.
        if (columns <= 0)
            for (const QJsonValue &r : order)
                columns = qMax(columns, int(r.toArray().size()));
        l.columns = qBound(1, columns, kMaxGrid);
        for (int r = 0; r < l.rows; ++r) {
            // at() past the end of a JSON array gives an undefined value, which becomes an empty
            // row here and an empty id for a cell, so a short grid is filled up with empty places.
            const QJsonArray row = order.at(r).toArray();
            QStringList ids;
            for (int c = 0; c < l.columns; ++c)
                ids << idOf(row.at(c));
            l.order << ids;
        }
    } else {
        // No grid: the buttons in their order, in a nearly square grid.
        const int n = qMax(1, int(buttonOrder.size()));
        // Seven buttons give ceil(2.65) = 3 columns and (7 + 2) / 3 = 3 rows. Places after the
        // last button get an empty id through value(), and a board without buttons becomes one
        // empty place.
        l.columns = qBound(1, int(std::ceil(std::sqrt(double(n)))), kMaxGrid);
        l.rows = qBound(1, (n + l.columns - 1) / l.columns, kMaxGrid);
        for (int r = 0; r < l.rows; ++r) {
            QStringList ids;
            for (int c = 0; c < l.columns; ++c)
                ids << buttonOrder.value(r * l.columns + c);
            l.order << ids;
        }
    }
    for (const QStringList &row : std::as_const(l.order))
        for (const QString &id : row)
            if (!buttons.value(id).value(QStringLiteral("label")).toString().isEmpty())
                l.labels = true;
    // With a card width of 600, four columns give (600 - 8 - 12) / 4 = 145 pixels.
    l.w = (TCardArea::CardWidth - 2 * kMargin - (l.columns - 1) * kGap) / l.columns;
    // A cell is no higher than it is wide and shares the height budget with the other rows: four
    // rows give (440 - 8 - 12) / 4 = 105. The minimum of 36 wins over the budget: 30 rows would
    // get 10 pixels each, get 36 instead, and make the card higher than the budget.
    l.h = qMax(36, qMin(l.w, (kCardAreaBudget - 2 * kMargin - (l.rows - 1) * kGap) / l.rows));
    return l;
}

QColor readableOn(const QColor &back)
{
    // qGray weighs the channels by how bright they look: pure red gives 87 and so white text,
    // yellow gives 215 and so black text.
    return qGray(back.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

// Reads rgb() and rgba() itself and leaves the rest, such as names and # notation, to QColor. A
// text that neither understands gives an invalid colour, which cellFor takes as no colour given.
QColor ParseBoardColour(const QString &text)
{
    const QString t = text.trimmed().toLower();
    static const QRegularExpression rgb(
        QStringLiteral("^rgba?\\(\\s*([0-9.]+)\\s*,\\s*([0-9.]+)\\s*,\\s*([0-9.]+)\\s*(?:,\\s*([0-9.]+)\\s*)?\\)$"));
    const auto m = rgb.match(t);
    if (m.hasMatch()) {
        // bounded before the conversion: a number beyond int has no int value
        const auto channel = [&m](int i) { return int(qBound(0.0, m.captured(i).toDouble(), 255.0)); };
        QColor c(channel(1), channel(2), channel(3));
        // Alpha runs from 0 to 1, unlike the channels: "rgba(300, 0, 0, 0.5)" becomes red 255 at
        // half opacity. Without a fourth number the colour is opaque.
        if (!m.captured(4).isEmpty())
            c.setAlphaF(float(qBound(0.0, m.captured(4).toDouble(), 1.0)));
        return c;
    }
    if (t.isEmpty())
        return QColor();
    return QColor(t);
}

namespace {

// Which board a button opens: by the board's path in the package, else by
// its id. Indexes into the list of boards it was built from.
struct TBoardLinks
{
    QHash<QString, int> byPath, byId;

    // Must run again after any change in the order of the boards, since the stored values are
    // positions in that list. Paths are kept in lower case, and target() looks them up the same
    // way.
    void index(const QList<TBoard> &boards)
    {
        byPath.clear();
        byId.clear();
        for (int i = 0; i < boards.size(); ++i) {
            if (!boards[i].path.isEmpty())
                byPath.insert(boards[i].path.toLower(), i);
            // When boards share an id the first one wins, so the root board keeps its id.
            if (!boards[i].id.isEmpty() && !byId.contains(boards[i].id))
                byId.insert(boards[i].id, i);
        }
    }

    // The board opened, -1 for a link to a board that is not there, -2 for
    // a button that opens none.
    int target(const QJsonObject &button) const
    {
        const QJsonObject lb = button.value(QStringLiteral("load_board")).toObject();
        if (lb.isEmpty())
            return -2;
        const QString p = lb.value(QStringLiteral("path")).toString();
        if (!p.isEmpty()) {
            QString reason;
            const QString rel = ziparchive::SafeRelativePath(p, &reason).toLower();
            // A path that was refused or is unknown is not the end: the id gets its turn below. An
            // empty path cannot match, because index() leaves boards without a path out.
            if (byPath.contains(rel))
                return byPath.value(rel);
        }
        const QString id = idOf(lb.value(QStringLiteral("id")));
        if (!id.isEmpty() && byId.contains(id))
            return byId.value(id);
        return -1;
    }
};

// The buttons, images and sounds of one board by id.
struct TBoardParts
{
    QHash<QString, QJsonObject> buttons;
    QStringList buttonOrder;
    QHash<QString, QJsonObject> images, sounds;

    explicit TBoardParts(const QJsonObject &json)
    {
        for (const QJsonValue &v : json.value(QStringLiteral("buttons")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString id = idOf(o.value(QStringLiteral("id")));
            // A grid names buttons by id, so one without an id has no place. Of two buttons with
            // the same id the first counts.
            if (id.isEmpty() || buttons.contains(id))
                continue;
            buttons.insert(id, o);
            buttonOrder << id;
        }
        // Here a later entry with the same id replaces an earlier one. Entries without an id land
        // under the empty key, which is not looked up, since callers skip an empty image_id or
        // sound_id.
        for (const QJsonValue &v : json.value(QStringLiteral("images")).toArray())
            images.insert(idOf(v.toObject().value(QStringLiteral("id"))), v.toObject());
        for (const QJsonValue &v : json.value(QStringLiteral("sounds")).toArray())
            sounds.insert(idOf(v.toObject().value(QStringLiteral("id"))), v.toObject());
    }
};

// One cell of a card: number names its section in the card file, and job is an index into m_jobs,
// or -1 for no picture. writeCards turns job into the stored picture path.
struct TCell
{
    int number = 0;
    TCellValues values;
    int job = -1;
};

// Bytes of a picture or sound with where they came from.
struct TMedia
{
    QByteArray bytes;
    QString type;
    QString key;          // the same source gives the same key
    QString sourcePath;   // in the package or folder; empty for a data URI
};

// One import: the boards read, the media gathered for their cells, then the
// cards, tab page and files written to the stage.
class TImport
{
public:
    TImport(const QString &path, const QString &targetFolder, cardarchive::TImportStage &stage,
            const cardarchive::TProgressFn &progress, QString *error, bool *cancelled)
        : m_path(path), m_targetFolder(targetFolder), m_stage(stage), m_progress(progress), m_error(error),
          m_cancelled(cancelled)
    {
    }

    bool Run(TBoardImportResult *result);

private:
    bool fail(const QString &why);
    bool cancel();
    QString storedFor(const QString &rel) const;
    // Adds a skipped entry that names the board; it does not stop the import.
    void note(const TBoard &b, const QString &what, const QString &why);

    // reading the boards
    bool readBoards();
    bool readPackage();
    bool readManifest(QStringList *boardPaths);
    bool readPackageBoards(const QStringList &boardPaths);
    bool readSingleBoard();
    bool checkBoards();
    void orderBoards();
    void nameCards();

    // gathering pictures and sounds
    bool gatherMedia();
    bool gatherBoard(int bi);
    TCell cellFor(const TBoard &b, const QJsonObject &button, const QString &id, const QString &label,
                  const TLayout &layout, int r, int c, int *target);
    bool mediaBytes(const TBoard &b, const QString &id, const QJsonObject &obj,
                    const QHash<QString, QString> &manifestPaths, const QString &what, TMedia *m);
    void addPicture(const TBoard &b, const TBoardParts &parts, const TLayout &layout, const QString &imageId,
                    TCell &cell);
    bool addSound(const TBoard &b, const TBoardParts &parts, const QString &soundId, int target, TCell &cell);
    bool makePictures();

    // writing
    bool writeFiles();
    bool writePictures();
    bool writeCards();
    bool writeTabPage();

    // References and pointers to the arguments of ImportBoards, not copies, so a TImport must not
    // outlive that call. m_progress may be empty, and fail() and cancel() accept null pointers.
    const QString &m_path;
    const QString &m_targetFolder;
    cardarchive::TImportStage &m_stage;
    const cardarchive::TProgressFn &m_progress;
    QString *m_error;
    bool *m_cancelled;

    // read
    ziparchive::TZipReader m_zip;
    TSource m_source;
    // Holds the root board at index 0 once read. The same index is used in m_cells, m_heights and
    // the values of m_links.
    QList<TBoard> m_boards;
    QHash<QString, QString> m_manifestImages;   // image id -> path
    QHash<QString, QString> m_manifestSounds;
    TBoardLinks m_links;
    // Set before gathering, because the height of a card depends on it.
    bool m_tabPage = false;
    QString m_media;                            // the staged folder of pictures and sounds

    // gathered
    QList<TPictureJob> m_jobs;
    QHash<QString, int> m_jobByKey;             // source + box -> job
    // Names given out in the media folder. Sounds and pictures share the folder and therefore this
    // set.
    QSet<QString> m_takenMedia;
    QHash<QString, QString> m_soundFiles;       // source key -> staged name
    int m_soundCount = 0;
    quint64 m_mediaTotal = 0;
    QList<QList<TCell>> m_cells;
    QList<int> m_heights;

    // written
    QList<QString> m_jobFiles;
    int m_pictureCount = 0;
    QString m_mainFile;
};

// Returns false so that a caller can report and leave in one statement.
bool TImport::fail(const QString &why)
{
    if (m_error)
        *m_error = why;
    return false;
}

// Sets the flag and no error text, so the caller can tell a cancel from a failure.
bool TImport::cancel()
{
    if (m_cancelled)
        *m_cancelled = true;
    return false;
}

QString TImport::storedFor(const QString &rel) const
{
    // Cards must name files where they will be after the commit, so the path is built from the
    // target folder and not from the stage.
    return MakeRelative(QDir::toNativeSeparators(QDir(m_targetFolder).filePath(rel)));
}

void TImport::note(const TBoard &b, const QString &what, const QString &why)
{
    m_stage.skipped.append({QStringLiteral("bord \"%1\", %2").arg(b.name, what), why});
}

bool TImport::Run(TBoardImportResult *result)
{
    if (m_cancelled)
        *m_cancelled = false;
    if (!m_stage.IsValid())
        return fail(QStringLiteral("Ik kan geen tijdelijke map maken voor de borden."));
    // Each phase uses what the one before left in the members; the first false ends the import,
    // and result is then left as it was.
    if (!readBoards() || !gatherMedia() || !writeFiles())
        return false;
    if (result) {
        result->cards = int(m_boards.size());
        result->tabPage = m_tabPage;
        result->pictures = m_pictureCount;
        result->sounds = m_soundCount;
        result->mainFile = m_mainFile;
    }
    return true;
}

// ---- reading the boards

bool TImport::readBoards()
{
    QFile probe(m_path);
    if (!probe.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Ik kan het bestand niet openen."));
    // The first two bytes decide, not the extension, so a package named .obf is still read as a
    // package. A file shorter than that goes on as a single board.
    const bool package = probe.peek(2) == "PK";
    probe.close();
    if (!(package ? readPackage() : readSingleBoard()))
        return false;
    if (!checkBoards())
        return false;
    // Names come after the order, so that the root board has first pick of its name; the media
    // folder in turn is named after the root's card.
    orderBoards();
    nameCards();
    m_tabPage = m_boards.size() > 1;
    m_media = cardarchive::MediaFolderName(m_boards.first().cardName);
    return true;
}

bool TImport::readPackage()
{
    if (!m_zip.Open(m_path, m_error))
        return false;
    quint64 total = 0;
    for (const auto &e : m_zip.Entries()) {
        // One encrypted entry is enough to refuse the whole package.
        if (e.encrypted)
            return fail(ziparchive::ErrorText(26));
        // The sizes as the archive states them, added up before anything is unpacked.
        total += e.size;
    }
    if (total > cardarchive::MaxUnpackedBytes || m_zip.Entries().size() > cardarchive::MaxEntries)
        return fail(QStringLiteral("Het pakket zou uitgepakt onredelijk groot worden; ik pak het niet uit."));
    m_source.zip = &m_zip;
    QStringList boardPaths;
    if (!readManifest(&boardPaths))
        return false;
    return readPackageBoards(boardPaths);
}

// The boards the package's manifest names, root first, and the files of its
// images and sounds; without a manifest every .obf file in name order.
bool TImport::readManifest(QStringList *boardPaths)
{
    const int m = m_zip.Find(QStringLiteral("manifest.json"));
    if (m < 0) {
        for (const auto &e : m_zip.Entries())
            if (e.name.endsWith(QLatin1String(".obf"), Qt::CaseInsensitive))
                *boardPaths << e.name;
        // Without a manifest no board is marked as root; sorting makes the choice independent of
        // the order in the archive, and the first name acts as root.
        std::sort(boardPaths->begin(), boardPaths->end());
        return true;
    }
    QByteArray bytes;
    QString why;
    QJsonObject manifest;
    if (!m_zip.Read(m, &bytes, kMaxBoardBytes, &why) || !readJson(bytes, &manifest, &why))
        return fail(QStringLiteral("De manifest.json van het pakket is onleesbaar: %1").arg(why));
    const QJsonObject paths = manifest.value(QStringLiteral("paths")).toObject();
    const QString root = manifest.value(QStringLiteral("root")).toString();
    // The root normally stands among the boards below as well; readPackageBoards drops the second
    // mention. Without a root the first board by key takes its place.
    if (!root.isEmpty())
        *boardPaths << root;
    const QJsonObject b = paths.value(QStringLiteral("boards")).toObject();
    for (auto it = b.begin(); it != b.end(); ++it)
        *boardPaths << it.value().toString();
    const QJsonObject im = paths.value(QStringLiteral("images")).toObject();
    for (auto it = im.begin(); it != im.end(); ++it)
        m_manifestImages.insert(it.key(), it.value().toString());
    const QJsonObject so = paths.value(QStringLiteral("sounds")).toObject();
    for (auto it = so.begin(); it != so.end(); ++it)
        m_manifestSounds.insert(it.key(), it.value().toString());
    return true;
}

bool TImport::readPackageBoards(const QStringList &boardPaths)
{
    QSet<QString> seen;
    quint64 boardBytes = 0;
    for (const QString &p : boardPaths) {
        QString reason;
        const QString rel = ziparchive::SafeRelativePath(p, &reason);
        if (rel.isEmpty()) {
            m_stage.skipped.append({p, reason});
            continue;
        }
        // Compared without case, as the links are.
        if (seen.contains(rel.toLower()))
            continue;
        seen.insert(rel.toLower());
        TBoard board;
        board.path = rel;
        QByteArray bytes;
        QString why;
        if (!m_source.read(rel, &bytes, kMaxBoardBytes, &why) || !readJson(bytes, &board.json, &why)) {
            // The first board listed must be readable, since the others hang from it. A later one
            // that cannot be read is skipped, and links to it are noted when the cells are made.
            if (m_boards.isEmpty() && p == boardPaths.first())
                return fail(QStringLiteral("Het hoofdbord \"%1\" is onleesbaar: %2").arg(rel, why));
            m_stage.skipped.append({rel, why});
            continue;
        }
        // All boards stay in memory together, so their sum has a limit besides the one for each
        // file.
        boardBytes += quint64(bytes.size());
        if (boardBytes > kMaxAllMediaBytes)
            return fail(QStringLiteral("De borden in het pakket zijn samen te groot; ik lees ze niet."));
        m_boards << board;
        if (m_boards.size() >= kMaxBoards)
            break;
    }
    if (m_boards.isEmpty())
        return fail(QStringLiteral("Het pakket bevat geen borden."));
    return true;
}

bool TImport::readSingleBoard()
{
    // Pictures and sounds of a single board are looked up relative to the folder it lies in.
    m_source.folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(m_path).size() > qint64(kMaxBoardBytes))
        return fail(QStringLiteral("Het bord is te groot."));
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Ik kan het bestand niet openen."));
    TBoard board;
    QString why;
    if (!readJson(f.readAll(), &board.json, &why))
        return fail(QStringLiteral("Het bestand is geen bord van het Open Board Format: %1.").arg(why));
    m_boards << board;
    return true;
}

// Every board has buttons or a grid; each gets its id and a name.
bool TImport::checkBoards()
{
    for (TBoard &b : m_boards) {
        // Any JSON object would parse, so this tells a board from another file. One that fails
        // ends the import, also when it is not the root.
        if (!b.json.value(QStringLiteral("buttons")).isArray() && !b.json.contains(QStringLiteral("grid")))
            return fail(QStringLiteral("\"%1\" is geen bord van het Open Board Format (er staan geen knoppen in).")
                            .arg(b.path.isEmpty() ? QFileInfo(m_path).fileName() : b.path));
        b.id = idOf(b.json.value(QStringLiteral("id")));
        b.name = oneLine(b.json.value(QStringLiteral("name")).toString());
        if (b.name.isEmpty())
            b.name = b.id.isEmpty() ? QStringLiteral("bord") : b.id;
    }
    return true;
}

// Order: the root board, then the boards in the order the links reach
// them, then any others.
void TImport::orderBoards()
{
    m_links.index(m_boards);
    QList<int> order{0};
    QSet<int> seen{0};
    // Walks the links breadth first, with order serving as the queue while it grows; hence the
    // index instead of a range loop. If board 0 links to 2 and 2 links to 1, the order becomes 0,
    // 2, 1. Both readers guarantee at least one board, so index 0 exists.
    for (int q = 0; q < order.size(); ++q) {
        for (const QJsonValue &v : m_boards[order[q]].json.value(QStringLiteral("buttons")).toArray()) {
            const int t = m_links.target(v.toObject());
            if (t >= 0 && !seen.contains(t)) {
                seen.insert(t);
                order << t;
            }
        }
    }
    for (int i = 0; i < m_boards.size(); ++i)
        if (!seen.contains(i))
            order << i;
    QList<TBoard> sorted;
    for (int i : order)
        sorted << m_boards[i];
    m_boards = sorted;
    // The first index was needed to follow the links; its positions no longer hold after sorting.
    m_links.index(m_boards);
}

void TImport::nameCards()
{
    QSet<QString> takenCards;
    for (TBoard &b : m_boards) {
        QString stem = safeFileStem(b.name);
        if (stem.isEmpty())
            stem = QStringLiteral("bord");
        b.cardName = uniqueName(stem, QStringLiteral(".tk"), takenCards);
    }
}

// ---- gathering pictures and sounds: pictures are made later in parallel,
// sounds are staged as they are found

bool TImport::gatherMedia()
{
    m_cells.resize(m_boards.size());
    m_heights.resize(m_boards.size());
    for (int bi = 0; bi < m_boards.size(); ++bi) {
        if (!gatherBoard(bi))
            return false;
        // Progress counts two steps per board: this loop covers the first half and makePictures
        // the second.
        if (m_progress
            && !m_progress(bi + 1, m_boards.size() * 2, QStringLiteral("Bord \"%1\" lezen").arg(m_boards[bi].name)))
            return cancel();
    }
    if (!makePictures())
        return cancel();
    return true;
}

bool TImport::gatherBoard(int bi)
{
    const TBoard &b = m_boards[bi];
    const TBoardParts parts(b.json);
    const TLayout layout = layoutOf(b.json, parts.buttons, parts.buttonOrder);
    // The height of the whole card, with 33 more when it will sit in a tab page. Four rows of 105
    // give 8 + 420 + 12 + 4 = 444 on top of the bar.
    m_heights[bi] = TCardPanel::TopBarHeight + (m_tabPage ? 33 : 0) + 2 * kMargin + layout.rows * layout.h
                    + (layout.rows - 1) * kGap + 4;
    // Cells are numbered by their place in the grid, so the card keeps the
    // board's reading order. A grid with more places than a card shows
    // numbers its buttons one after another instead, so that no button is
    // lost to the places left empty.
    const bool byCount = layout.rows * layout.columns > card::MaxShownCell;
    int placed = 0;
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            const QString id = layout.order[r].value(c);
            // The grid may name a button that does not exist; its place stays empty. An id that
            // stands at two places gives two cells.
            if (id.isEmpty() || !parts.buttons.contains(id))
                continue;
            const QJsonObject button = parts.buttons.value(id);
            if (button.value(QStringLiteral("hidden")).toBool())
                continue;
            const QString label = labelText(button.value(QStringLiteral("label")).toString());
            // By place in a grid of four columns, row 1 and column 2 (from zero) give 1 * 4 + 2 +
            // 1 = 7. When counting, hidden and unknown buttons use up no number.
            const int number = byCount ? placed + 1 : r * layout.columns + c + 1;
            // Can happen only when counting, since a grid numbered by place has at most
            // MaxShownCell places.
            if (number > card::MaxShownCell) {
                note(b, QStringLiteral("knop \"%1\"").arg(label.isEmpty() ? id : label),
                     QStringLiteral("een kaart toont ten hoogste %1 cellen").arg(card::MaxShownCell));
                continue;
            }
            ++placed;
            int target = -2;
            TCell cell = cellFor(b, button, id, label, layout, r, c, &target);
            cell.number = number;
            const QString imageId = idOf(button.value(QStringLiteral("image_id")));
            if (!imageId.isEmpty())
                addPicture(b, parts, layout, imageId, cell);
            // Must follow addPicture, which leaves job at -1 when it found no picture. A picture
            // that fails later, while being made, does not change this any more.
            cell.values.textAlign = cell.job >= 0 ? 8 : 5;
            const QString soundId = idOf(button.value(QStringLiteral("sound_id")));
            // Must follow cellFor, because a sound switches off the speaking that cellFor switched
            // on. A sound that is missing gives true; false means that the stage could not be
            // written.
            if (!soundId.isEmpty() && !addSound(b, parts, soundId, target, cell))
                return false;
            m_cells[bi] << cell;
        }
    }
    return true;
}

// The cell of a button at row r, column c of the grid: its place, label,
// colours and what a click does (the board it opens in target).
TCell TImport::cellFor(const TBoard &b, const QJsonObject &button, const QString &id, const QString &label,
                       const TLayout &layout, int r, int c, int *target)
{
    TCell cell;
    TCellValues &v = cell.values;
    v.x = kMargin + c * (layout.w + kGap);
    v.y = kMargin + r * (layout.h + kGap);
    v.w = layout.w;
    v.h = layout.h;
    v.text = label;
    v.stretchCell = false;
    v.stretchPicture = false;
    v.insertPicture = false;
    // A cell 105 pixels high gets size 18, one of the minimum height of 36 gets 12.
    v.fontSize = layout.h < 60 ? 12 : layout.h < 100 ? 14 : 18;
    const QString vocal = oneLine(button.value(QStringLiteral("vocalization")).toString());
    // Kept only when it adds something to the label.
    if (!vocal.isEmpty() && vocal != label)
        v.altText = vocal;
    const QColor back = ParseBoardColour(button.value(QStringLiteral("background_color")).toString());
    // Fully transparent becomes a setting of the cell; partly transparent colours lose their alpha
    // and are stored opaque.
    if (back.isValid() && back.alpha() == 0) {
        v.transparent = true;
    } else if (back.isValid()) {
        v.cellColour = QColor(back.red(), back.green(), back.blue());
    }
    // Measured against cellColour, after it was set, so a button without a background colour is
    // judged by the cell's default.
    v.fontColour = readableOn(v.cellColour);
    const QColor border = ParseBoardColour(button.value(QStringLiteral("border_color")).toString());
    if (border.isValid() && border.alpha() > 0) {
        v.lineColour = QColor(border.red(), border.green(), border.blue());
        v.lineWidth = 2;
    }

    // What a click does: open a board, or say (and write) the word.
    *target = m_links.target(button);
    // Goes before any load_board link: index 0 is the root board after orderBoards.
    if (button.value(QStringLiteral("action")).toString() == QLatin1String(":home"))
        *target = 0;
    if (*target >= 0) {
        v.openCard = storedFor(m_boards[*target].cardName);
    } else {
        // -1 is a link that leads nowhere and is noted, -2 a plain word button. Both then act as a
        // word, so a broken link still leaves a usable button.
        if (*target == -1)
            note(b, QStringLiteral("knop \"%1\"").arg(label.isEmpty() ? id : label),
                 QStringLiteral("verwijst naar een bord dat niet in het bestand zit"));
        // A button without any text has nothing to write or say.
        v.insertAtCursor = !(v.altText.isEmpty() && v.text.isEmpty());
        v.speakText = v.insertAtCursor;
    }
    return cell;
}

// Bytes of an image or sound object; false with a note when there are none.
// The object may be missing from the board's own list (an empty object):
// the package's manifest then names the file by the id alone.
bool TImport::mediaBytes(const TBoard &b, const QString &id, const QJsonObject &obj,
                         const QHash<QString, QString> &manifestPaths, const QString &what, TMedia *m)
{
    m->type = obj.value(QStringLiteral("content_type")).toString().toLower();
    const QString data = obj.value(QStringLiteral("data")).toString();
    QString why;
    if (!data.isEmpty()) {
        // Embedded data goes first. If it cannot be decoded the reason is kept in why, but a path
        // can still supply the file.
        if (decodeDataUri(data, &m->bytes, &m->type)) {
            m->key = QStringLiteral("data:") + QString::number(qHash(data)) + QLatin1Char(':')
                     + QString::number(data.size());
            return true;
        }
        why = QStringLiteral("de ingesloten gegevens zijn onleesbaar");
    }
    QString p = obj.value(QStringLiteral("path")).toString();
    // The path on the board goes before the one in the manifest.
    if (p.isEmpty())
        p = manifestPaths.value(id);
    if (!p.isEmpty()) {
        // Tested before reading, so the total can pass the limit by one file, after which no
        // further path is read. A file read twice counts twice.
        if (m_mediaTotal > kMaxAllMediaBytes) {
            why = QStringLiteral("de plaatjes en geluiden samen zijn te groot");
        } else if (m_source.read(p, &m->bytes, kMaxMediaBytes, &why)) {
            m_mediaTotal += quint64(m->bytes.size());
            m->sourcePath = p;
            m->key = QStringLiteral("path:") + p.toLower();
            // The suffix stands in for a type, such as "svg" or "mp3"; looksLikeSvg and addSound
            // search for these words and so take either form.
            if (m->type.isEmpty())
                m->type = QFileInfo(p).suffix().toLower();
            return true;
        }
    }
    // Still empty when the object had neither data nor a path; the note then says what it offered
    // instead.
    if (why.isEmpty()) {
        if (!obj.value(QStringLiteral("url")).toString().isEmpty())
            why = QStringLiteral("alleen een internetadres; niets opgehaald");
        else if (obj.contains(QStringLiteral("symbol")))
            why = QStringLiteral("een symbool uit een symbolenset, niet meegeleverd");
        else
            why = QStringLiteral("niet gevonden");
    }
    note(b, what, why);
    return false;
}

// The picture of a cell becomes a job, one for each source and size.
void TImport::addPicture(const TBoard &b, const TBoardParts &parts, const TLayout &layout, const QString &imageId,
                         TCell &cell)
{
    const QString what = QStringLiteral("plaatje \"%1\"").arg(imageId);
    if (!parts.images.contains(imageId) && !m_manifestImages.contains(imageId)) {
        note(b, what, QStringLiteral("niet beschreven op het bord"));
        return;
    }
    TMedia m;
    if (!mediaBytes(b, imageId, parts.images.value(imageId), m_manifestImages, what, &m))
        return;
    const QSize box = layout.pictureBox();
    // The box is part of the key, for instance "path:img/hond.png@137x77": the same picture at the
    // same size is made once for all boards, while another size gets a job of its own.
    const QString jobKey = m.key + QStringLiteral("@%1x%2").arg(box.width()).arg(box.height());
    int j = m_jobByKey.value(jobKey, -1);
    if (j < 0) {
        TPictureJob job;
        job.bytes = m.bytes;
        job.type = m.type;
        job.sourceName = m.sourcePath;
        job.box = box;
        QString stem = safeFileStem(imageId);
        if (stem.isEmpty())
            stem = QStringLiteral("plaatje");
        // Only a wish: two jobs may have the same stem, as when one picture is needed in two
        // sizes. writePictures makes the names unique once the extensions are known, giving
        // hond.png and hond_2.png.
        job.relative = stem;
        j = int(m_jobs.size());
        m_jobs << job;
        m_jobByKey.insert(jobKey, j);
    }
    cell.job = j;
    cell.values.imageAlign = cell.values.text.isEmpty() ? 5 : 2;
}

// The sound of a cell, staged once for each source. False when it cannot be
// written.
bool TImport::addSound(const TBoard &b, const TBoardParts &parts, const QString &soundId, int target, TCell &cell)
{
    const QString what = QStringLiteral("geluid \"%1\"").arg(soundId);
    if (!parts.sounds.contains(soundId) && !m_manifestSounds.contains(soundId)) {
        note(b, what, QStringLiteral("niet beschreven op het bord"));
        // A sound that is missing costs the cell its sound, not the import.
        return true;
    }
    TMedia m;
    if (!mediaBytes(b, soundId, parts.sounds.value(soundId), m_manifestSounds, what, &m))
        return true;
    QString rel = m_soundFiles.value(m.key);
    if (rel.isEmpty()) {
        QString ext = safeExtension(m.sourcePath);
        // A data URI has no path and so no extension: "audio/mpeg" gives mp3, a type with ogg
        // gives ogg and anything else wav.
        if (ext.isEmpty())
            ext = m.type.contains(QLatin1String("mpeg")) || m.type.contains(QLatin1String("mp3")) ? QStringLiteral("mp3")
                  : m.type.contains(QLatin1String("ogg"))                                         ? QStringLiteral("ogg")
                                                                                                 : QStringLiteral("wav");
        QString stem = safeFileStem(soundId);
        if (stem.isEmpty())
            stem = QStringLiteral("geluid");
        rel = m_media + QLatin1Char('/') + uniqueName(stem, QLatin1Char('.') + ext, m_takenMedia);
        QString why;
        if (!m_stage.Write(rel, m.bytes, &why))
            return fail(why);
        m_soundFiles.insert(m.key, rel);
        ++m_soundCount;
    }
    cell.values.sound = storedFor(rel);
    // A button that opens a board has no speaking to switch off. Writing the word at the cursor
    // stays on.
    if (target < 0) {
        // The sound says the word; speaking it as well would say it twice.
        cell.values.speakText = false;
    }
    return true;
}

// Makes the pictures on every core, watching for a cancel. False when
// cancelled.
bool TImport::makePictures()
{
    if (m_jobs.isEmpty())
        return true;
    const qint64 boards = m_boards.size();
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    bool stop = false;
    // Connected before setFuture, so that no signal of a quick run is missed.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &loop, [&](int value) {
        if (stop || !m_progress)
            return;
        // The second half of the progress: with 10 boards and 40 pictures, 20 made gives 10 + 20 *
        // 10 / 40 = 15 of 20.
        if (!m_progress(boards + qint64(value) * boards / qMax(1, int(m_jobs.size())), boards * 2,
                        QStringLiteral("Plaatjes maken (%1 van %2)").arg(value).arg(m_jobs.size()))) {
            stop = true;
            watcher.cancel();
        }
    });
    // The workers write into the elements of m_jobs, so the list must not change until they are
    // done.
    watcher.setFuture(QtConcurrent::map(m_jobs, makePicture));
    if (!watcher.isFinished())
        loop.exec();
    // A cancel stops jobs that have not begun; those under way still use m_jobs and must end
    // before this returns.
    watcher.waitForFinished();
    return !stop;
}

// ---- writing: pictures, the cards and the tab page

bool TImport::writeFiles()
{
    // Pictures go first, because the cards need their final names.
    return writePictures() && writeCards() && writeTabPage();
}

bool TImport::writePictures()
{
    m_jobFiles.resize(m_jobs.size());
    for (int j = 0; j < m_jobs.size(); ++j) {
        TPictureJob &job = m_jobs[j];
        // The name of a failed picture stays empty in m_jobFiles, and its cells are written
        // without a picture.
        if (!job.failure.isEmpty() || job.out.isEmpty()) {
            m_stage.skipped.append({QStringLiteral("plaatje \"%1\"").arg(job.relative),
                                    job.failure.isEmpty() ? QStringLiteral("onleesbaar") : job.failure});
            continue;
        }
        // Names are given in the order of the jobs, so they do not depend on which worker finished
        // first.
        const QString rel =
            m_media + QLatin1Char('/') + uniqueName(job.relative, QLatin1Char('.') + job.extension, m_takenMedia);
        QString why;
        if (!m_stage.Write(rel, job.out, &why))
            return fail(why);
        m_jobFiles[j] = rel;
        ++m_pictureCount;
        // Frees the memory as soon as a picture is staged.
        job.bytes.clear();
        job.out.clear();
    }
    return true;
}

bool TImport::writeCards()
{
    for (int bi = 0; bi < m_boards.size(); ++bi) {
        TXMemIniFile ini;
        const QString finalPath = QDir::toNativeSeparators(QDir(m_targetFolder).filePath(m_boards[bi].cardName));
        // The title is the full path the card will have after the commit, not its place in the
        // stage.
        ini.WriteString(card::General, card::KeyTitle, finalPath);
        ini.WriteInteger(card::General, card::KeyHeight, m_heights[bi]);
        for (TCell &cell : m_cells[bi]) {
            if (cell.job >= 0 && !m_jobFiles[cell.job].isEmpty())
                cell.values.picture = storedFor(m_jobFiles[cell.job]);
            WriteCellValues(ini, cell.number, cell.values, TCellWrite::EveryKey);
        }
        QString why;
        if (!m_stage.Write(m_boards[bi].cardName, iniBytes(ini), &why))
            return fail(why);
    }
    // Holds for a single board; writeTabPage puts the tab page in its place when there are
    // several.
    m_mainFile = m_boards.first().cardName;
    return true;
}

// Several boards also become a tab page, named after the root board's card.
bool TImport::writeTabPage()
{
    if (!m_tabPage)
        return true;
    TXMemIniFile tb;
    QList<TTabLine> tabs;
    for (int bi = 0; bi < m_boards.size(); ++bi) {
        TTabLine t;
        // Counts from one with at least three digits: "001", "002".
        t.id = QStringLiteral("%1").arg(bi + 1, 3, 10, QLatin1Char('0'));
        // Cleaned once more, because checkBoards may have taken the id as the name just as it
        // stood.
        t.title = oneLine(m_boards[bi].name);
        // The bar separates the fields of a tab line; "Eten|Drinken" would otherwise shift the
        // fields after it.
        t.title.replace(QLatin1Char('|'), QLatin1Char('/'));
        t.card = storedFor(m_boards[bi].cardName);
        t.colour = card::DefaultTabColourText;
        tabs << t;
    }
    WriteTabLines(tb, tabs);
    m_mainFile = m_boards.first().cardName;
    // Takes off ".tk": "Eten.tk" becomes "Eten.tb".
    m_mainFile.chop(3);
    m_mainFile += QStringLiteral(".tb");
    QString why;
    if (!m_stage.Write(m_mainFile, iniBytes(tb), &why))
        return fail(why);
    return true;
}

} // namespace

bool ImportBoards(const QString &path, const QString &targetFolder, cardarchive::TImportStage &stage,
                  const cardarchive::TProgressFn &progress, TBoardImportResult *result, QString *error,
                  bool *cancelled)
{
    // Lives for this one call and keeps references to the arguments. The result is only staged;
    // the files reach the target folder when the caller commits the stage.
    TImport import(path, targetFolder, stage, progress, error, cancelled);
    return import.Run(result);
}

} // namespace boardimport
