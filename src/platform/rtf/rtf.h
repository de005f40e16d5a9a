#pragma once
// Texts as RTF: a reader into QTextDocument and a writer from it, plus the
// document-level data the editor keeps with a text (document variables and
// page settings), stored on the QTextDocument itself.
//
// Units inside the QTextDocument: lengths (indents, spacing, picture sizes,
// table column widths, cell borders) are document pixels at 96 per inch, so
// 15 twips make one pixel. Font sizes are points.
//
// Pictures are image resources of the document: the QTextImageFormat's name
// is the resource URL, the resource is a QByteArray holding PNG or JPEG data
// (written to RTF as it is) or a QImage (written as PNG). Use AddRtfPicture
// to add one. A picture anchored to its paragraph at the left margin (text
// flows beside it) carries RtfPictureAnchorProperty = RtfAnchorLeftMargin
// on its image format; without it the picture stands in the line.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTextFormat>
#include <QVariantMap>

class QTextDocument;
class QTextCursor;

struct RtfReadResult
{
    // False when part of the data could not be read (damaged or cut-off
    // file, unreadable picture); the document then holds what could be read.
    bool complete = true;
    // A Dutch message for the user when not complete.
    QString errorText;
};

// Replaces the document's content, document variables and page settings by
// those in the RTF data. Never throws; bad data gives complete == false.
RtfReadResult ReadRtf(const QByteArray &data, QTextDocument *doc);

// The whole document as RTF (Windows-1252 with \u for other characters).
QByteArray WriteRtf(const QTextDocument *doc);

// Reads an RTF file into doc. Returns false with a Dutch message in *error
// when the file cannot be read or is not whole; doc then holds what could be
// read (nothing when the file could not be opened).
bool LoadRtfFile(const QString &path, QTextDocument *doc, QString *error = nullptr);

// Writes doc as RTF through QSaveFile: a failed write leaves the old file
// whole and returns false with a Dutch message in *error.
bool SaveRtfFile(const QString &path, const QTextDocument *doc, QString *error = nullptr);

// --- document variables ---------------------------------------------------
// Named text values stored with the text ("taalkaart", "achtergrond").
// Setting an empty value removes the variable.
void SetDocVar(QTextDocument *doc, const QString &name, const QString &value);
QString DocVar(const QTextDocument *doc, const QString &name);
QVariantMap DocVars(const QTextDocument *doc);
void SetDocVars(QTextDocument *doc, const QVariantMap &vars);

// --- page settings ----------------------------------------------------------
struct RtfPageSettings
{
    // Twips (1/1440 inch); A4 with the program's own margins by default.
    int paperWidth = 11906;
    int paperHeight = 16838;
    int marginLeft = 1000;
    int marginTop = 800;
    int marginRight = 1000;
    int marginBottom = 800;
    // The paper colour; invalid means plain white paper.
    QColor pageColor;

    bool operator==(const RtfPageSettings &o) const = default;
};

RtfPageSettings PageSettings(const QTextDocument *doc);
void SetPageSettings(QTextDocument *doc, const RtfPageSettings &settings);

// --- pictures ---------------------------------------------------------------
enum RtfPictureProperty {
    // int: RtfAnchorInLine (default) or RtfAnchorLeftMargin
    RtfPictureAnchorProperty = QTextFormat::UserProperty + 0x5201,
    // int, twips: offset of an anchored picture from the left margin and
    // from the top of its paragraph
    RtfPictureOffsetXProperty = QTextFormat::UserProperty + 0x5202,
    RtfPictureOffsetYProperty = QTextFormat::UserProperty + 0x5203,
    // QByteArray: a picture this program cannot draw (a metafile) is shown
    // as a placeholder of its size; this is its RTF group as read, written
    // back as it is
    RtfPictureDataProperty = QTextFormat::UserProperty + 0x5204,
};
enum RtfPictureAnchor { RtfAnchorInLine = 0, RtfAnchorLeftMargin = 1 };

// Adds encoded picture data (PNG or JPEG bytes, kept as they are) or a
// decoded image as a resource of doc and returns its unique resource name,
// for QTextImageFormat::setName.
QString AddRtfPicture(QTextDocument *doc, const QByteArray &encoded);
QString AddRtfPicture(QTextDocument *doc, const QImage &image);

// --- headers and footers ----------------------------------------------------
// Header and footer text read from RTF is kept with the document (not shown
// in the editor) and written back. Kinds as RTF names them: "header",
// "headerl", "headerr", "headerf" (first page), "footer", "footerl",
// "footerr", "footerf".
QStringList RtfHeaderFooterKinds(const QTextDocument *doc);
// The kept text of one kind, or null; owned by doc.
QTextDocument *RtfHeaderFooter(const QTextDocument *doc, const QString &kind);
// Drops every kept header and footer (for a new, empty text).
void ClearRtfHeadersFooters(QTextDocument *doc);
