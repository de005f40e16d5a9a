/*
 * Keeps RTF data that has no place in the text on the QTextDocument itself: flags, variables and
 * page settings as dynamic properties, pictures as image resources, headers and footers as named
 * child documents. Callers therefore need just the document pointer to reach it. Picture names
 * come from a counter property, which ReleaseRtfPictures needs to find them again. Loading passes
 * the file's bytes to ReadRtf and saving gets them from WriteRtf; both return false on failure.
 */
#include "platform/rtf/rtf.h"
#include "platform/rtf/rtfpictures.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace {

const char kDocVarsProperty[] = "docvars";
const char kPageProperty[] = "rtfPageSettings";
const char kPictureCounterProperty[] = "rtfPictureCounter";
const char kTitlePageProperty[] = "rtfTitlePage";
const char kFacingPagesProperty[] = "rtfFacingPages";
const QString kHeaderFooterPrefix = QStringLiteral("rtf-headerfooter:");

const QStringList &headerFooterKinds()
{
    static const QStringList kinds = {"header", "headerl", "headerr", "headerf",
                                      "footer", "footerl", "footerr", "footerf"};
    return kinds;
}

QString pictureName(int n)
{
    return QStringLiteral("taveno-image:%1").arg(n);
}

QString nextPictureName(QTextDocument *doc)
{
    int n = doc->property(kPictureCounterProperty).toInt();
    QString name;
    // An unset counter reads as 0, so numbering starts at 1. Names still in use are passed over:
    // with the counter at 2 and taveno-image:3 taken, the result and the new counter are 4.
    do {
        name = pictureName(++n);
    } while (doc->resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    doc->setProperty(kPictureCounterProperty, n);
    return name;
}

} // namespace

void ReleaseRtfPictures(QTextDocument *doc)
{
    // The counter is the highest number handed out, so 1 to n covers the names given. Putting an
    // invalid variant over a resource lets go of its data.
    const int n = doc->property(kPictureCounterProperty).toInt();
    for (int i = 1; i <= n; ++i)
        doc->addResource(QTextDocument::ImageResource, QUrl(pictureName(i)), QVariant());
    doc->setProperty(kPictureCounterProperty, 0);
}

QStringList RtfHeaderFooterKinds(const QTextDocument *doc)
{
    QStringList out;
    for (const QString &k : headerFooterKinds())
        if (RtfHeaderFooter(doc, k))
            out.append(k);
    return out;
}

QTextDocument *RtfHeaderFooter(const QTextDocument *doc, const QString &kind)
{
    // The search stays with direct children, so a document nested deeper is not taken for one of
    // doc's own.
    return doc ? doc->findChild<QTextDocument *>(kHeaderFooterPrefix + kind, Qt::FindDirectChildrenOnly) : nullptr;
}

QTextDocument *NewRtfHeaderFooter(QTextDocument *doc, const QString &kind)
{
    // Deleting first leaves one child per name for findChild to hit; pointers to the earlier
    // document of this kind are dead from here on.
    delete RtfHeaderFooter(doc, kind);
    auto *hd = new QTextDocument(doc);
    hd->setObjectName(kHeaderFooterPrefix + kind);
    hd->setUndoRedoEnabled(false);
    hd->setDefaultFont(doc->defaultFont());
    return hd;
}

void ClearRtfHeadersFooters(QTextDocument *doc)
{
    for (const QString &k : headerFooterKinds())
        delete RtfHeaderFooter(doc, k);
    SetRtfPageFlags(doc, false, false);
}

void SetRtfPageFlags(QTextDocument *doc, bool titlePage, bool facingPages)
{
    // An invalid QVariant removes a dynamic property, so a false flag reads back just like one
    // that was never set.
    doc->setProperty(kTitlePageProperty, titlePage ? QVariant(true) : QVariant());
    doc->setProperty(kFacingPagesProperty, facingPages ? QVariant(true) : QVariant());
}

bool RtfTitlePage(const QTextDocument *doc)
{
    return doc->property(kTitlePageProperty).toBool();
}

bool RtfFacingPages(const QTextDocument *doc)
{
    return doc->property(kFacingPagesProperty).toBool();
}

void SetDocVar(QTextDocument *doc, const QString &name, const QString &value)
{
    // DocVars returns a copy, so the changed map has to be stored back whole. An empty value
    // removes the name, and DocVar then gives an empty string for it.
    QVariantMap vars = DocVars(doc);
    if (value.isEmpty())
        vars.remove(name);
    else
        vars.insert(name, value);
    doc->setProperty(kDocVarsProperty, vars);
}

QString DocVar(const QTextDocument *doc, const QString &name)
{
    return DocVars(doc).value(name).toString();
}

QVariantMap DocVars(const QTextDocument *doc)
{
    return doc->property(kDocVarsProperty).toMap();
}

void SetDocVars(QTextDocument *doc, const QVariantMap &vars)
{
    // Same rule as SetDocVar: {a: "1", b: ""} is stored as {a: "1"}. Values become strings
    // whatever type they had.
    QVariantMap clean;
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        if (!it.value().toString().isEmpty())
            clean.insert(it.key(), it.value().toString());
    doc->setProperty(kDocVarsProperty, clean);
}

RtfPageSettings PageSettings(const QTextDocument *doc)
{
    // Without stored settings the defaults of RtfPageSettings come back; a single missing number
    // falls back to its own field's default.
    const QVariantMap m = doc->property(kPageProperty).toMap();
    RtfPageSettings s;
    if (m.isEmpty())
        return s;
    s.paperWidth = m.value(QStringLiteral("paperWidth"), s.paperWidth).toInt();
    s.paperHeight = m.value(QStringLiteral("paperHeight"), s.paperHeight).toInt();
    s.marginLeft = m.value(QStringLiteral("marginLeft"), s.marginLeft).toInt();
    s.marginTop = m.value(QStringLiteral("marginTop"), s.marginTop).toInt();
    s.marginRight = m.value(QStringLiteral("marginRight"), s.marginRight).toInt();
    s.marginBottom = m.value(QStringLiteral("marginBottom"), s.marginBottom).toInt();
    s.pageColor = m.value(QStringLiteral("pageColor")).value<QColor>();
    return s;
}

void SetPageSettings(QTextDocument *doc, const RtfPageSettings &s)
{
    QVariantMap m;
    m.insert(QStringLiteral("paperWidth"), s.paperWidth);
    m.insert(QStringLiteral("paperHeight"), s.paperHeight);
    m.insert(QStringLiteral("marginLeft"), s.marginLeft);
    m.insert(QStringLiteral("marginTop"), s.marginTop);
    m.insert(QStringLiteral("marginRight"), s.marginRight);
    m.insert(QStringLiteral("marginBottom"), s.marginBottom);
    if (s.pageColor.isValid())
        m.insert(QStringLiteral("pageColor"), s.pageColor);
    doc->setProperty(kPageProperty, m);
}

QString AddRtfPicture(QTextDocument *doc, const QByteArray &encoded)
{
    const QString name = nextPictureName(doc);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), encoded);
    return name;
}

QString AddRtfPicture(QTextDocument *doc, const QImage &image)
{
    const QString name = nextPictureName(doc);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

bool LoadRtfFile(const QString &path, QTextDocument *doc, QString *error)
{
    QFile f(path);
    if (!f.exists()) {
        doc->clear();
        if (error)
            *error = QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        doc->clear();
        if (error)
            *error = QStringLiteral("Ik kan het bestand \"%1\" niet openen: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray data = f.readAll();
    // The bytes that did arrive are still read into doc, but that result is dropped: the caller
    // gets the file error.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Ik kan het bestand \"%1\" niet lezen: %2").arg(path, f.errorString());
        ReadRtf(data, doc);
        return false;
    }
    const RtfReadResult r = ReadRtf(data, doc);
    if (!r.complete && error)
        *error = r.errorText;
    return r.complete;
}

bool SaveRtfFile(const QString &path, const QTextDocument *doc, QString *error)
{
    const QByteArray data = WriteRtf(doc);
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Ik kan de tekst niet opslaan als \"%1\": %2").arg(path, f.errorString());
        return false;
    }
    // A short write skips commit. The message is built before cancelWriting, while f still holds
    // the error.
    if (f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Ik kan de tekst niet opslaan als \"%1\": %2").arg(path, f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}
