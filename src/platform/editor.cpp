/*
 * Shows a rich text document as A4 pages on a grey desk and lets the user edit it, with pictures
 * that can be selected, resized and dragged and table edges that can be moved. Margins are kept in
 * twips, text and picture sizes in document pixels of 15 twips, and screen sizes are those times
 * scale(). applyPageLayout carries margins, zoom and page size into the document and must follow a
 * change of margins or zoom. A mouse press sets m_drag, moving only updates m_dragNow and the
 * painted preview, and the release changes the document.
 */
#include "platform/editor.h"

#include "platform/editorpictures.h"
#include "platform/pictureloader.h"
#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <cmath>

// A paint device that only tells a resolution: the document is laid out for
// it, so that fonts, pictures, indents and margins all grow with the zoom.
class TZoomDevice : public QPaintDevice
{
public:
    // Set by applyPageLayout before the layout gets this device. It must stay above zero, since
    // metric divides by it.
    int dpi = 96;
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            // Follows from the pixel size, so that size and resolution agree: at 96 dpi 100000
            // pixels are 26458 mm.
            return int(100000 * 25.4 / dpi);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the plain ratio times Qt's fixed factor; with a plain ratio of 1
            // the factor itself is the answer.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

namespace {

const QColor kDesk(0x9a, 0x9d, 0xa3);
const QColor kPageEdge(0x55, 0x58, 0x5e);
constexpr int kDeskTop = 14;   // desk above the first page, pixels
constexpr int kDeskSide = 14;  // least desk beside the page
constexpr int kPageGap = 16;   // desk between two pages
// Also the reach of handleAt: a press within 8 pixels of a corner, horizontal and vertical
// distance added up, takes hold of it.
constexpr int kHandle = 8;     // the squares at a selected picture's corners
// A zoom below 10, 0 included, is stored by SetZoom as given but shown as 10 %. This keeps scale()
// above zero, which the mouse code needs because it divides by it.
constexpr int kMinZoomShown = 10;
// An inch is 1440 twips or 96 document pixels, and 1440 / 96 = 15.
constexpr qreal kTwipsPerPixel = 15.0;

} // namespace

TEditor::TEditor(QWidget *parent)
    : QTextEdit(parent)
    , m_zoomDevice(std::make_unique<TZoomDevice>())
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    // The pages are painted by paintEvent; what lies outside them is desk.
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(14);
    document()->setDefaultFont(f);

    // The picture handler and the connections below are tied to this document and its present
    // layout object. If either were replaced, they would have to be made again, or pictures would
    // no longer be drawn and the scroll range no longer corrected.
    m_pictures = new TEditorPictures(this);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_pictures);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { extendScrollRange(); });
    // Clearing the document (a new text) gives its root frame the default
    // margins again; the page margins come back right after.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // Runs at every change of the contents, so it only compares. The repair waits for the
        // event loop, because setting a frame format here would change the document while it is
        // still reporting a change. Once applyPageLayout has put the margins right, the signal
        // that this causes finds no difference and the round ends.
        const QTextFrameFormat ff = document()->rootFrame()->frameFormat();
        if (qAbs(ff.leftMargin() - m_margins[0] / kTwipsPerPixel) > 0.01
            || qAbs(ff.topMargin() - m_margins[1] / kTwipsPerPixel) > 0.01)
            QTimer::singleShot(0, this, [this] { applyPageLayout(); });
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { keepTextFormatAfterPicture(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // A picture stays selected only while the text cursor spans exactly its one character, so
        // moving the caret away also takes the handles away. SelectPicture sets m_selectedPicture
        // before it sets the cursor; the other way round its own signal would fail this test.
        if (m_selectedPicture < 0)
            return;
        const QTextCursor c = textCursor();
        if (c.selectionStart() != m_selectedPicture || c.selectionEnd() != m_selectedPicture + 1)
            SelectPicture(-1);
    });
    applyPageLayout();
}

TEditor::~TEditor() = default;

// Tells which characters end a word: everything from the space up to '@' except the digits, so a
// hyphen and an apostrophe count too, and further the brackets, braces, backslash and euro sign.
// Control characters do not count, Tab and Enter among them.
bool TEditor::IsWordDelimiter(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 31)
        return false;
    if (u < 'A')
        return !(u >= '0' && u <= '9');
    return u == '[' || u == '\\' || u == ']' || u == '{' || u == '}'
        || u == 0x20AC; // the euro sign, byte 0x80 in Windows-1252
}

// --- page geometry -------------------------------------------------------------

qreal TEditor::scale() const
{
    // A viewport that reports no resolution counts as 96 dpi. At 96 dpi and a zoom of 150 the
    // result is 1.5 screen pixels for each document pixel.
    const int screenDpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    return screenDpi / 96.0 * qMax(kMinZoomShown, m_zoom) / 100.0;
}

qreal TEditor::pageWidthPx() const
{
    return std::round(kA4WidthTwips / kTwipsPerPixel * scale());
}

qreal TEditor::pageHeightPx() const
{
    // Whole pixels, because page i starts at i times this height both in the layout's page breaks
    // and in PageRect. With a fraction the two would drift apart further on in a long text.
    return std::round(kA4HeightTwips / kTwipsPerPixel * scale());
}

qreal TEditor::TextWidthPixels() const
{
    // In document pixels, so without the zoom, unlike the two sizes above: picture widths are
    // stored in this unit and compared with it.
    return (kA4WidthTwips - m_margins[0] - m_margins[2]) / kTwipsPerPixel;
}

int TEditor::PageCount() const
{
    const qreal h = document()->documentLayout()->documentSize().height();
    // The small subtraction keeps rounding from adding a page: a height of 2.0000001 pages counts
    // as 2, one of 2.01 as 3. An empty document still has one page.
    return qMax(1, int(std::ceil(h / pageHeightPx() - 1e-6)));
}

QRect TEditor::PageRect(int page) const
{
    const int w = int(pageWidthPx());
    const int h = int(pageHeightPx());
    // In the layout the pages lie against each other; the gap is cut out of them, normally 8
    // pixels on each side of a page border. It stays at least one pixel smaller than the top
    // margin at this zoom, or it would cover the first line of text. With a top margin of 0 this
    // gives -1, which the qMax below turns into no gap.
    const int half = qMin(kPageGap / 2, int(m_margins[1] / kTwipsPerPixel * scale()) - 1);
    int top = page * h - verticalScrollBar()->value();
    int bottom = top + h;
    // The first page keeps its full top and the last one its full bottom. With h = 1000 and half =
    // 8 the first and last of three pages are 992 high and the middle one 984.
    if (page > 0)
        top += qMax(0, half);
    if (page + 1 < PageCount())
        bottom -= qMax(0, half);
    return QRect(-horizontalScrollBar()->value(), top, w, bottom - top);
}

// Brings the frame margins, the layout's resolution, the wrap width and the page size in line with
// m_margins and m_zoom. Margins, wrap width and page size that are right already are not set
// again, which saves a relayout and keeps the contentsChanged handler from calling this over and
// over.
void TEditor::applyPageLayout()
{
    // root frame margins are document pixels; the layout scales them
    QTextDocument *doc = document();
    QTextFrameFormat ff = doc->rootFrame()->frameFormat();
    const qreal l = m_margins[0] / kTwipsPerPixel, t = m_margins[1] / kTwipsPerPixel,
                r = m_margins[2] / kTwipsPerPixel, b = m_margins[3] / kTwipsPerPixel;
    if (qAbs(ff.leftMargin() - l) > 0.01 || qAbs(ff.topMargin() - t) > 0.01 || qAbs(ff.rightMargin() - r) > 0.01
        || qAbs(ff.bottomMargin() - b) > 0.01) {
        // How the page is shown is no change of the text and no undo step.
        const bool modified = doc->isModified();
        // Read before the format change, which adds an undo step of its own. Only when there was
        // nothing to undo may the stacks be emptied; otherwise the user's own steps would be lost
        // with them.
        const bool couldUndo = doc->isUndoAvailable();
        ff.setLeftMargin(l);
        ff.setTopMargin(t);
        ff.setRightMargin(r);
        ff.setBottomMargin(b);
        doc->rootFrame()->setFrameFormat(ff);
        if (!couldUndo)
            doc->clearUndoRedoStacks();
        // Has to come after the frame format is set, since that marks the document as modified.
        doc->setModified(modified);
    }
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    QPaintDevice *device = viewport();
    // At 100 % the viewport itself is the device, with the screen's own resolution. At other zooms
    // the zoom device reports a changed one: a 96 dpi screen at 150 % gives 144.
    if (qMax(kMinZoomShown, m_zoom) != 100) {
        const int screenDpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
        m_zoomDevice->dpi = qMax(1, int(std::round(screenDpi * qMax(kMinZoomShown, m_zoom) / 100.0)));
        device = m_zoomDevice.get();
    }
    const bool deviceChanged = layout->paintDevice() != device
        || (device == m_zoomDevice.get() && layout->paintDevice()->logicalDpiX() != m_zoomDevice->dpi);
    layout->setPaintDevice(device);
    // The wrap width is that of the whole page, margins included; the root frame's margins then
    // bring the text in from both sides.
    if (lineWrapColumnOrWidth() != int(pageWidthPx()))
        setLineWrapColumnOrWidth(int(pageWidthPx()));
    applyPageSize();
    if (deviceChanged)
        doc->markContentsDirty(0, doc->characterCount());
    layoutDesk();
    viewport()->update();
    update();
}

void TEditor::applyPageSize()
{
    // QTextEdit's own relayout can replace the page size, and without it the text has no page
    // breaks. That is why this is called again after a resize, on showing and at the start of each
    // paint; the comparison keeps those calls from laying out the text anew when nothing changed.
    const QSizeF page(pageWidthPx(), pageHeightPx());
    if (document()->pageSize() != page)
        document()->setPageSize(page);
}

void TEditor::extendScrollRange()
{
    // Scrolling reaches the end of the last page, not only the end of the text.
    const int total = PageCount() * int(pageHeightPx()) + kPageGap;
    QScrollBar *v = verticalScrollBar();
    // QTextEdit sets the range from the height of the text, and this puts a longer one in its
    // place. Two pages of 1000 pixels make a total of 2016, so a viewport of 600 gets a maximum of
    // 1416.
    const int max = qMax(0, total - viewport()->height());
    if (v->maximum() != max)
        v->setRange(0, max);
    v->setPageStep(viewport()->height());
    v->setSingleStep(20);
}

void TEditor::resizeEvent(QResizeEvent *e)
{
    QTextEdit::resizeEvent(e);
    applyPageSize();
    layoutDesk();
}

void TEditor::layoutDesk()
{
    // the page in the middle of the desk, or at its left when it is wider
    const int page = int(pageWidthPx());
    const int sb = verticalScrollBar()->isVisible() || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        ? verticalScrollBar()->sizeHint().width()
        : 0;
    const int avail = width() - sb;
    // With 1000 pixels available a page of 700 gets 150 of desk on each side. A page of 990 would
    // get 5, so both sides become 14, the viewport is 972 wide and the page scrolls sideways.
    const int side = qMax(kDeskSide, (avail - page) / 2);
    const int right = qMax(kDeskSide, avail - page - side);
    const QMargins want(side, kDeskTop, right, 0);
    // Setting the margins resizes the viewport, which leads back here through resizeEvent. The
    // margins wanted depend on the width of the whole widget and not on the viewport, so the
    // second time they are equal and the round ends.
    if (viewportMargins() != want)
        setViewportMargins(want);
    extendScrollRange();
}

void TEditor::showEvent(QShowEvent *e)
{
    QTextEdit::showEvent(e);
    applyPageSize();
    extendScrollRange();
}

// --- document settings -------------------------------------------------------

void TEditor::SetPageMargins(int left, int top, int right, int bottom)
{
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
    // The margins live in two places: m_margins, which the layout works with, and the settings
    // kept with the document. The settings are read first and written back whole, so that others
    // among them, such as the page colour, survive.
    RtfPageSettings page = PageSettings(document());
    page.marginLeft = left;
    page.marginTop = top;
    page.marginRight = right;
    page.marginBottom = bottom;
    SetPageSettings(document(), page);
    applyPageLayout();
}

// The other direction of SetPageMargins: the margins stored with the document become those of the
// editor. Call it after the document's settings were changed from outside, for instance by loading
// a text. The selected picture is let go because its position may no longer point at a picture.
void TEditor::ApplyDocumentPageSettings()
{
    const RtfPageSettings page = PageSettings(document());
    m_margins[0] = page.marginLeft;
    m_margins[1] = page.marginTop;
    m_margins[2] = page.marginRight;
    m_margins[3] = page.marginBottom;
    SelectPicture(-1);
    applyPageLayout();
}

void TEditor::InsertAsTyped(const QString &text)
{
    QTextCursor c = textCursor();
    // Replaces a selection if there is one. The format is given along because the cursor's own
    // one, just behind a picture, would be that of the picture.
    c.insertText(text, TypingFormat());
    setTextCursor(c);
}

// A picture is one character whose format carries image properties; text typed with these left on
// would count as a picture itself. They are cleared one by one, so that font, size, colour and
// style remain. A format without an image type or name comes back unchanged, its vertical
// alignment included.
QTextCharFormat TEditor::WithoutPicture(QTextCharFormat f)
{
    if (!f.isImageFormat() && !f.hasProperty(QTextFormat::ImageName))
        return f;
    for (int p : {int(QTextFormat::ObjectType), int(QTextFormat::ObjectIndex), int(QTextFormat::ImageName),
                  int(QTextFormat::ImageTitle), int(QTextFormat::ImageAltText), int(QTextFormat::ImageWidth),
                  int(QTextFormat::ImageHeight), int(QTextFormat::ImageQuality), int(QTextFormat::TextToolTip),
                  int(RtfPictureAnchorProperty), int(RtfPictureOffsetXProperty), int(RtfPictureOffsetYProperty),
                  int(RtfPictureDataProperty)})
        f.clearProperty(p);
    // pictures sit on the baseline; text has no vertical alignment of its own
    if (f.verticalAlignment() == QTextCharFormat::AlignBaseline)
        f.clearProperty(QTextFormat::TextVerticalAlignment);
    return f;
}

// Finds the format that text at pos should have, from three sources in turn: what the character
// before pos carries once its picture properties are gone, then the nearest text earlier in the
// paragraph, then the paragraph's own character format. At the start of a paragraph only the last
// one is left.
QTextCharFormat TEditor::FormatAfterPicture(const QTextDocument *doc, int pos)
{
    const QTextBlock block = doc->findBlock(pos);
    QTextCharFormat base = block.charFormat();
    // A picture inserted here carries the format that was in force.
    if (pos > block.position()) {
        // QTextCursor takes no const document; this cursor only reads from it.
        QTextCursor at(const_cast<QTextDocument *>(doc));
        at.setPosition(pos);
        const QTextCharFormat carried = WithoutPicture(at.charFormat());
        if (!carried.properties().isEmpty()) {
            // What the picture carries goes over the paragraph's format, so a property missing
            // from the picture still comes from the paragraph.
            base.merge(carried);
            return WithoutPicture(base);
        }
    }
    // One read from a file: the text before the pictures in the paragraph.
    QTextCharFormat text;
    bool found = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid() || frag.position() >= pos)
            break;
        if (!frag.charFormat().isImageFormat()) {
            // The fragments come in text order, so the last one kept is the text nearest before
            // pos.
            text = frag.charFormat();
            found = true;
        }
    }
    if (found)
        return WithoutPicture(text);
    return WithoutPicture(base);
}

QTextCharFormat TEditor::TypingFormat() const
{
    const QTextCursor c = textCursor();
    const QTextCharFormat f = c.charFormat();
    // A cursor reports the format of the character before it, so a caret just behind a picture
    // reports an image format, and typing with that would not give plain text.
    if (!f.isImageFormat())
        return WithoutPicture(f);
    return FormatAfterPicture(document(), c.position());
}

void TEditor::newParagraph()
{
    // Taken before the edit, because removing the selection and adding a block both change what
    // the cursor reports.
    const QTextCharFormat typing = TypingFormat();
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    QTextList *list = c.currentList();
    // A block's length counts its separator, so 1 means an item without text.
    if (list && c.block().length() == 1) {
        // an empty list item leaves the list
        list->remove(c.block());
        QTextBlockFormat bf = c.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
        c.setBlockCharFormat(typing);
    } else {
        // The copied block format also names the list the block is in, so Enter in an item with
        // text makes the next item, and alignment and indent go on as well.
        c.insertBlock(c.blockFormat(), typing);
    }
    c.endEditBlock();
    c.setCharFormat(typing);
    setTextCursor(c);
    setCurrentCharFormat(typing);
    ensureCursorVisible();
}

void TEditor::keepTextFormatAfterPicture()
{
    const QTextCursor c = textCursor();
    // Only a bare caret is dealt with. With a selection setCurrentCharFormat would reformat the
    // selected characters, and a selected picture would lose the properties that make it one.
    if (c.hasSelection() || !c.charFormat().isImageFormat())
        return;
    setCurrentCharFormat(FormatAfterPicture(document(), c.position()));
}

QString TEditor::DocVar(const QString &name) const
{
    // Without the :: the name would find this method, which takes no document, and the call would
    // not compile.
    return ::DocVar(document(), name);
}

void TEditor::SetDocVar(const QString &name, const QString &value)
{
    ::SetDocVar(document(), name, value);
    // The path of the background picture is kept in this document variable. A repaint is enough
    // after a change: paintPages calls ensureBackground, which sees that the path differs and
    // reads the new picture.
    if (name.compare(QLatin1String("achtergrond"), Qt::CaseInsensitive) == 0)
        viewport()->update();
}

QColor TEditor::PageColor() const
{
    return PageSettings(document()).pageColor;
}

void TEditor::SetPageColor(const QColor &c)
{
    RtfPageSettings page = PageSettings(document());
    page.pageColor = c;
    SetPageSettings(document(), page);
    viewport()->update();
}

void TEditor::SetBackgroundPicture(const QString &path)
{
    // Cleared even when the path stays the same, so that a picture that was replaced on disk is
    // read again and one that failed gets another try.
    m_background = QPixmap();
    m_backgroundScaled = QPixmap();
    m_backgroundFailed = false;
    m_backgroundPath = path;
    ::SetDocVar(document(), QStringLiteral("achtergrond"), path);
    document()->setModified(true);
    viewport()->update();
}

QString TEditor::BackgroundPicture() const
{
    return DocVar(QStringLiteral("achtergrond"));
}

// Gets m_backgroundScaled ready for pages of pageSize; it stays null when there is no picture to
// show. Since this runs at every paint, the file is read only when no decoded picture is held, the
// scaling is redone only for another page size, and a failure is remembered.
void TEditor::ensureBackground(const QSize &pageSize)
{
    const QString path = BackgroundPicture();
    // The path can also change without SetBackgroundPicture, through SetDocVar or when another
    // text is loaded, and then the picture held here belongs to the old path.
    if (path != m_backgroundPath) {
        m_backgroundPath = path;
        m_background = QPixmap();
        m_backgroundScaled = QPixmap();
        m_backgroundFailed = false;
    }
    if (path.isEmpty() || m_backgroundFailed)
        return;
    if (m_background.isNull()) {
        // A missing file does not count as a failure: no message is sent, and the picture appears
        // at a later paint once the file is there.
        if (!QFileInfo::exists(path))
            return;
        // Decoded once, at about the size a page has on the screen.
        const QSize want(int(kA4WidthTwips / kTwipsPerPixel * 1.5), int(kA4HeightTwips / kTwipsPerPixel * 1.5));
        const TPicture pic = ReadPicture(path, want, TPictureFit::Stretch);
        if (!pic.ok()) {
            m_backgroundFailed = true;
            const QString message = pic.errorText;
            // Sent from the event loop and not from here, because this runs inside a paint event
            // and a receiver that opens a message box would cause painting within painting. The
            // text is copied, since pic is gone by then.
            QTimer::singleShot(0, this, [this, message] { Q_EMIT BackgroundFailed(message); });
            return;
        }
        m_background = QPixmap::fromImage(pic.image);
    }
    // Scaled from the decoded picture and not from the last scaled one, so zooming in and out
    // again costs no sharpness.
    if (m_backgroundScaled.size() != pageSize)
        m_backgroundScaled = m_background.scaled(pageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TEditor::SetZoom(int percent)
{
    const int z = qMax(0, percent);
    if (z == m_zoom)
        return;
    // The place is kept as a share of the scroll range: value 300 of 1200 is 0.25, which becomes
    // 600 when the new maximum is 2400. It must be read before applyPageLayout changes the range.
    // ensureCursorVisible can still scroll on from there to bring the caret into view.
    const qreal fraction = verticalScrollBar()->maximum() > 0
        ? qreal(verticalScrollBar()->value()) / verticalScrollBar()->maximum()
        : 0.0;
    m_zoom = z;
    applyPageLayout();
    verticalScrollBar()->setValue(int(fraction * verticalScrollBar()->maximum()));
    ensureCursorVisible();
    Q_EMIT ZoomChanged(m_zoom);
}

// --- painting ------------------------------------------------------------------

bool TEditor::event(QEvent *e)
{
    // The desk beside the viewport belongs to the editor widget itself. The scroll area hands
    // paintEvent only the painting of the viewport, so this part is caught here, after the base
    // class has done its own drawing.
    if (e->type() == QEvent::Paint) {
        const bool r = QTextEdit::event(e);
        QPainter p(this);
        paintDesk(p);
        return r;
    }
    return QTextEdit::event(e);
}

void TEditor::paintDesk(QPainter &p)
{
    // The desk around the viewport, with the page edges beside it.
    const QRect vp = viewport()->geometry();
    QRegion desk(rect());
    desk -= vp;
    p.save();
    p.setClipRegion(desk);
    p.fillRect(rect(), kDesk);
    const int pages = PageCount();
    // Scroll value divided by page height is the first page in sight: 2500 with pages of 1000
    // gives page 2, counted from 0. Pages above it are skipped, so a long text costs no more than
    // a short one.
    const int first = qMax(0, verticalScrollBar()->value() / qMax(1, int(pageHeightPx())));
    for (int i = first; i < pages; ++i) {
        QRect r = PageRect(i).translated(vp.topLeft());
        if (r.top() > height())
            break;
        // When the page fits, layoutDesk makes the viewport exactly as wide as the page, and a
        // wider page is cut to the viewport here. Either way left() - 1 and right() + 1 fall just
        // outside the viewport, on the desk.
        r = r.intersected(QRect(vp.left(), vp.top(), vp.width(), height()));
        r.setTop(qMax(r.top(), vp.top()));
        if (r.isEmpty())
            continue;
        p.fillRect(QRect(r.right() + 1, r.top() + 3, 3, r.height()), QColor(0, 0, 0, 60));
        p.setPen(kPageEdge);
        p.drawLine(r.left() - 1, r.top(), r.left() - 1, r.bottom());
        p.drawLine(r.right() + 1, r.top(), r.right() + 1, r.bottom());
    }
    p.restore();
}

// Lays desk, paper and background picture under the text, within clip. It runs before QTextEdit
// paints, so that the text comes on top; the page edges and shadows follow after the text.
void TEditor::paintPages(QPainter &p, const QRect &clip)
{
    p.fillRect(clip, kDesk);
    // An invalid colour means that the document sets none, and the paper is white.
    const QColor paper = PageColor().isValid() ? PageColor() : QColor(Qt::white);
    const int h = int(pageHeightPx());
    const int pages = PageCount();
    const int first = qMax(0, (verticalScrollBar()->value() + clip.top()) / qMax(1, h));
    ensureBackground(QSize(int(pageWidthPx()), h));
    for (int i = first; i < pages; ++i) {
        const QRect r = PageRect(i);
        if (r.top() > clip.bottom())
            break;
        if (!r.intersects(clip))
            continue;
        p.fillRect(r, paper);
        if (!m_backgroundScaled.isNull()) {
            // the picture covers the whole page, cut where the page is cut
            const QRect full(r.left(), i * h - verticalScrollBar()->value(), r.width(), h);
            // The visible part is moved to the page's own origin to find the matching piece of the
            // picture: with the page's top at -400 and the part starting at 0, the picture is read
            // from row 400.
            const QRect part = r.intersected(clip);
            p.drawPixmap(part, m_backgroundScaled, part.translated(-full.topLeft()));
        }
    }
}

// Paints in layers: the pages, then the text by the base class, then the gaps, page edges and
// shadows, and last the overlay with selection and drag marks. The gaps must follow the text layer
// to cover whatever it painted there.
void TEditor::paintEvent(QPaintEvent *e)
{
    applyPageSize();
    {
        // Stands in a block of its own because this painter must be gone before the base class
        // opens another one on the same viewport.
        QPainter p(viewport());
        paintPages(p, e->rect());
    }
    QTextEdit::paintEvent(e);
    QPainter p(viewport());
    // the gaps between pages and the desk below the last page, over the
    // margins where no text stands
    const int pages = PageCount();
    const int h = int(pageHeightPx());
    // Starts one page earlier than the first in the clip, as the lower edge, shadow and gap of
    // that page can still reach into it.
    const int first = qMax(0, (verticalScrollBar()->value() + e->rect().top()) / qMax(1, h) - 1);
    p.setPen(kPageEdge);
    for (int i = first; i < pages; ++i) {
        const QRect r = PageRect(i);
        if (r.top() > e->rect().bottom() + kPageGap)
            break;
        if (i + 1 < pages) {
            const QRect next = PageRect(i + 1);
            p.fillRect(QRect(0, r.bottom() + 1, viewport()->width(), next.top() - r.bottom() - 1), kDesk);
        } else {
            p.fillRect(QRect(0, r.bottom() + 1, viewport()->width(), viewport()->height()), kDesk);
        }
        if (i > 0)
            p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.fillRect(QRect(r.left() + 3, r.bottom() + 1, r.width(), 3), QColor(0, 0, 0, 60));
    }
    paintOverlay(p);
}

void TEditor::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    update(); // the page edges beside the viewport move with the pages
}

void TEditor::paintOverlay(QPainter &p)
{
    if (m_selectedPicture >= 0) {
        QRect r = PictureRect(m_selectedPicture);
        if (m_drag == Drag::Resize && !r.isEmpty()) {
            // the new size, proportions kept, from the corner held still
            const QPoint d = m_dragNow - m_dragStart;
            // Handles are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right. At
            // the left ones a drag to the left makes the picture wider, hence the sign: a picture
            // 200 wide pulled 50 to the left by handle 0 becomes 250. Only the horizontal way
            // counts; the height follows from it.
            const int sx = (m_handle == 0 || m_handle == 2) ? -1 : 1;
            const qreal w = qMax<qreal>(8, r.width() + sx * d.x());
            const qreal hgt = w * r.height() / qMax(1, r.width());
            QRect nr(0, 0, int(w), int(hgt));
            if (m_handle == 0) nr.moveBottomRight(r.bottomRight());
            else if (m_handle == 1) nr.moveBottomLeft(r.bottomLeft());
            else if (m_handle == 2) nr.moveTopRight(r.topRight());
            else nr.moveTopLeft(r.topLeft());
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(nr);
        }
        if (!r.isEmpty()) {
            p.setPen(QPen(QColor(0, 90, 200), 1));
            p.setBrush(Qt::NoBrush);
            // A pen of one pixel makes drawRect cover one pixel more than the width and height, so
            // one is taken off to keep the frame on the picture.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setBrush(Qt::white);
            for (const QPoint &c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                p.drawRect(QRect(c - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle)));
        }
        // The same threshold as at the release, so the mark for the drop place shows only when
        // letting go would count as a move and not as a click.
        if (m_drag == Drag::Move && (m_dragNow - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            const QRect caret = cursorRect(cursorForPosition(m_dragNow));
            p.fillRect(QRect(caret.left(), caret.top(), 2, caret.height()), Qt::black);
        }
    }
    if (m_drag == Drag::Column && m_dragTable) {
        const QRectF tr = document()->documentLayout()->frameBoundingRect(m_dragTable);
        int top = int(tr.top()) - verticalScrollBar()->value();
        int bottom = top + int(tr.height());
        if (m_dragFirstRow >= 0) {
            // only the rows whose edge moves
            const qreal pad = m_dragTable->format().cellPadding();
            // The first block of a cell starts below its padding, so the padding is taken off to
            // get the row's upper edge, and the scroll value turns it into a place in the
            // viewport.
            const auto rowTop = [&](int r) {
                const QTextTableCell c = m_dragTable->cellAt(r, 0);
                return int(document()->documentLayout()->blockBoundingRect(c.firstCursorPosition().block()).top() - pad)
                    - verticalScrollBar()->value();
            };
            top = rowTop(m_dragFirstRow);
            // When the last selected row is also the table's last, there is no next row to measure
            // and the table's own bottom remains.
            if (m_dragLastRow + 1 < m_dragTable->rows())
                bottom = rowTop(m_dragLastRow + 1);
        }
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(m_dragNow.x(), top, m_dragNow.x(), bottom);
    }
}

// --- pictures --------------------------------------------------------------------

QRect TEditor::PictureRect(int pos) const
{
    const QTextDocument *doc = document();
    // characterCount includes the final paragraph separator, so the last place a picture can have
    // is characterCount() - 2. Whatever is not a picture, or is not laid out, gives an empty
    // rectangle, and the callers test for that.
    if (pos < 0 || pos >= doc->characterCount() - 1 || doc->characterAt(pos) != QChar::ObjectReplacementCharacter)
        return QRect();
    const QTextBlock block = doc->findBlock(pos);
    QTextCursor c(const_cast<QTextDocument *>(doc));
    // A cursor reports the format of the character before it, so it has to stand at pos + 1 to
    // read the picture at pos.
    c.setPosition(pos + 1);
    const QTextCharFormat cf = c.charFormat();
    if (!cf.isImageFormat())
        return QRect();
    const QTextLayout *layout = block.layout();
    if (!layout)
        return QRect();
    const int rel = pos - block.position();
    const QTextLine line = layout->lineForTextPosition(rel);
    if (!line.isValid())
        return QRect();
    const QRectF blockRect = doc->documentLayout()->blockBoundingRect(block);
    // Positions of lines count from the layout's own origin, which need not be the block's top
    // left corner; the offset of the layout's bounding rectangle is taken off to get from one to
    // the other.
    const QPointF origin = blockRect.topLeft() - layout->boundingRect().topLeft();
    const QSizeF size = TEditorPictures::PictureSize(doc, cf) * scale();
    const qreal x = line.cursorToX(rel);
    // By default the picture stands on the baseline: in a line at 100 with an ascent of 80, a
    // picture 60 high starts at 120. The other alignments replace this value.
    qreal y = line.y() + line.ascent() - size.height();
    switch (cf.verticalAlignment()) {
    case QTextCharFormat::AlignTop: y = line.y(); break;
    case QTextCharFormat::AlignBottom: y = line.y() + line.height() - size.height(); break;
    case QTextCharFormat::AlignMiddle: y = line.y() + (line.height() - size.height()) / 2; break;
    default: break;
    }
    const QPointF topLeft = origin + QPointF(x, y)
        - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRectF(topLeft, size).toAlignedRect();
}

int TEditor::pictureAt(const QPoint &viewportPos) const
{
    const QPointF docPos = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(docPos, Qt::FuzzyHit);
    // hitTest gives a place for the caret, and over the right half of a picture that is the place
    // behind it, so the character before the hit is tried too. Without a hit both -1 and -2 give
    // an empty rectangle.
    for (int p : {hit, hit - 1}) {
        const QRect r = PictureRect(p);
        if (!r.isEmpty() && r.contains(viewportPos))
            return p;
    }
    return -1;
}

int TEditor::handleAt(const QPoint &viewportPos) const
{
    if (m_selectedPicture < 0)
        return -1;
    const QRect r = PictureRect(m_selectedPicture);
    if (r.isEmpty())
        return -1;
    const QPoint corners[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    // On a small picture the reaches of the corners overlap and the first in this order wins. The
    // numbers are also used for the sign of a resize, the preview and the mouse cursor, so the
    // order must stay as it is.
    for (int i = 0; i < 4; ++i)
        if ((viewportPos - corners[i]).manhattanLength() <= kHandle)
            return i;
    return -1;
}

// A pos of -1 takes the frame and handles away but leaves the text cursor alone. Otherwise the
// picture's one character is selected as text too, so that Delete and copying work on it.
void TEditor::SelectPicture(int pos)
{
    // An empty rectangle alone is no reason to refuse, since a picture that is not laid out yet
    // has one too; only when the character is no object either is pos dropped.
    if (pos >= 0 && PictureRect(pos).isEmpty() && document()->characterAt(pos) != QChar::ObjectReplacementCharacter)
        pos = -1;
    m_selectedPicture = pos;
    if (pos >= 0) {
        QTextCursor c = textCursor();
        c.setPosition(pos);
        c.setPosition(pos + 1, QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    viewport()->update();
}

void TEditor::ResizePicture(int pos, qreal width)
{
    QTextCursor c(document());
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    QTextCharFormat cf = c.charFormat();
    if (!cf.isImageFormat())
        return;
    QTextImageFormat f = cf.toImageFormat();
    const QSizeF old = TEditorPictures::PictureSize(document(), f);
    // never wider than the text between the margins
    const qreal w = qBound<qreal>(4, width, TextWidthPixels());
    f.setWidth(w);
    // The height follows the new width after it was bounded: 400 x 300 made 200 wide becomes 200 *
    // 300 / 400 = 150 high. Both are document pixels, so callers divide screen sizes by scale()
    // first.
    f.setHeight(w * old.height() / qMax<qreal>(1, old.width()));
    c.setCharFormat(f);
    viewport()->update();
}

void TEditor::MovePicture(int pos, int target)
{
    // The places just before and just behind the picture are both where it stands already, so no
    // edit and no undo step is made.
    if (target == pos || target == pos + 1)
        return;
    QTextCursor c(document());
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat cf = c.charFormat();
    if (!cf.isImageFormat())
        return;
    QTextImageFormat f = cf.toImageFormat();
    c.beginEditBlock();
    c.removeSelectedText();
    // Taking the picture out moves everything behind it down by one: from 5 to target 9 it goes in
    // at 8, while from 9 to target 5 it goes in at 5.
    const int at = target > pos ? target - 1 : target;
    c.setPosition(qBound(0, at, document()->characterCount() - 1));
    // inside a table a picture always stands in the line
    if (c.currentTable())
        f.clearProperty(RtfPictureAnchorProperty);
    // Read before the insertion, which leaves the cursor behind the picture; SelectPicture needs
    // the place of the picture itself.
    const int placed = c.position();
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
    c.endEditBlock();
    SelectPicture(placed);
}

// --- table columns -------------------------------------------------------------------

namespace {

// The left edge of each column of a row and the table's right edge, in
// document layout coordinates; empty where a column cannot be found.
QList<qreal> columnEdges(const QTextDocument *doc, QTextTable *table, int row)
{
    QList<qreal> edges;
    const QTextTableFormat tf = table->format();
    const qreal pad = tf.cellPadding();
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // For a place covered by a cell that begins further left, cellAt returns that cell. Such a
        // column gets -1, so the list keeps columns() + 1 entries and entry c belongs to column c.
        if (!cell.isValid() || cell.column() != c) {
            edges.append(-1);
            continue;
        }
        const QRectF r = doc->documentLayout()->blockBoundingRect(cell.firstCursorPosition().block());
        edges.append(r.left() - pad);
    }
    edges.append(doc->documentLayout()->frameBoundingRect(table).right());
    return edges;
}

} // namespace

// Looks for a column edge within 3 screen pixels of the pointer, in the row the pointer is in.
// column receives the column left of the edge, and row, which may be null, that row; neither is
// written when the result is null. The table's outer left edge is not offered.
QTextTable *TEditor::TableEdgeAt(const QPoint &viewportPos, int *column, int *row) const
{
    const QPointF docPos = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(docPos, Qt::FuzzyHit);
    if (hit < 0)
        return nullptr;
    QTextCursor c(const_cast<QTextDocument *>(document()));
    c.setPosition(hit);
    QTextTable *table = c.currentTable();
    if (!table)
        return nullptr;
    const QRectF frame = document()->documentLayout()->frameBoundingRect(table);
    // A fuzzy hit also gives the nearest text when the pointer is above or below the table, so the
    // height is checked separately.
    if (docPos.y() < frame.top() || docPos.y() > frame.bottom())
        return nullptr;
    const int hitRow = table->cellAt(c).row();
    const QList<qreal> edges = columnEdges(document(), table, hitRow);
    // the edges right of each column: the next column's left edge, the
    // table's right edge for the last one
    for (int col = 0; col < table->columns(); ++col) {
        const qreal e = edges.value(col + 1, -1);
        if (e >= 0 && std::abs(docPos.x() - e) <= 3) {
            *column = col;
            if (row)
                *row = hitRow;
            return table;
        }
    }
    return nullptr;
}

namespace {

// In document pixels, so it grows on the screen with the zoom.
constexpr qreal kMinCellWidth = 12;

// The table's column widths in document pixels, all fixed: widths that are
// not fixed are taken as the table has them on the page now.
QList<QTextLength> fixedWidths(QTextTable *table)
{
    QList<QTextLength> widths = table->format().columnWidthConstraints();
    // The callers add and subtract these widths, which works only with one fixed length per
    // column. A missing, percentage or variable width therefore makes the whole list be measured
    // anew.
    bool allFixed = widths.size() == table->columns();
    for (const QTextLength &l : widths)
        allFixed = allFixed && l.type() == QTextLength::FixedLength;
    if (allFixed)
        return widths;
    QTextDocument *doc = table->document();
    // The edges are in layout pixels; dividing by the layout's resolution over 96 gives document
    // pixels, so 150 at 144 dpi becomes 100.
    const qreal s = doc->documentLayout()->paintDevice() && doc->documentLayout()->paintDevice()->logicalDpiX() > 0
        ? doc->documentLayout()->paintDevice()->logicalDpiX() / 96.0
        : 1.0;
    const QList<qreal> edges = columnEdges(doc, table, 0);
    widths.clear();
    for (int c = 0; c < table->columns(); ++c) {
        // Edges are measured in row 0. If a cell there spans columns 0 and 1, the edge between
        // them is unknown, and both columns are taken as 60 wide.
        const qreal w = edges.value(c) >= 0 && edges.value(c + 1) >= 0 ? (edges.value(c + 1) - edges.value(c)) / s : 60;
        widths.append(QTextLength(QTextLength::FixedLength, qMax(kMinCellWidth, w)));
    }
    return widths;
}

// A cell's place and size in the grid.
struct CellBox
{
    int row, column, rows, columns;
};

CellBox boxOf(const QTextTableCell &c)
{
    return {c.row(), c.column(), c.rowSpan(), c.columnSpan()};
}

// Gives the cell at box.row, box.column the size of box: a cell larger
// than one grid place is first split into single places.
void reshape(QTextTable *table, const CellBox &from, const CellBox &to)
{
    // Two steps, because mergeCells can only join: to go from 2 x 3 to 2 x 2 the cell first falls
    // apart into six places, and then four of them are joined. A target of one place is done after
    // the split.
    if (from.rows > 1 || from.columns > 1)
        table->splitCell(from.row, from.column, 1, 1);
    if (to.rows > 1 || to.columns > 1)
        table->mergeCells(to.row, to.column, to.rows, to.columns);
}

// The text of a cell, taken out of it (the cell keeps one empty paragraph).
QTextDocumentFragment takeContent(const QTextTableCell &cell)
{
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    const QTextDocumentFragment f = c.selection();
    c.removeSelectedText();
    return f;
}

void putContent(const QTextTableCell &cell, const QTextDocumentFragment &f)
{
    if (f.isEmpty())
        return;
    // Goes in at the front of the cell, so the cell should be empty, as takeContent leaves it;
    // text already there would end up behind it.
    QTextCursor c = cell.firstCursorPosition();
    c.insertFragment(f);
}

} // namespace

void TEditor::SetColumnWidth(QTextTable *table, int column, qreal width)
{
    if (!table || column < 0 || column >= table->columns())
        return;
    QTextTableFormat tf = table->format();
    QList<QTextLength> widths = fixedWidths(table);
    const qreal minWidth = kMinCellWidth;
    const qreal old = widths[column].rawValue();
    qreal w = qMax(minWidth, width);
    // an inner edge moves between its two columns; the last edge widens the table
    if (column + 1 < widths.size()) {
        const qreal next = widths[column + 1].rawValue();
        // With columns of 100 and 80 and 150 asked for, the limit is 100 + 80 - 12 = 168, so the
        // column becomes 150 and its neighbour 30. The two together stay 180 and the rest of the
        // table does not move.
        w = qMin(w, old + next - minWidth);
        widths[column + 1] = QTextLength(QTextLength::FixedLength, next - (w - old));
    }
    widths[column] = QTextLength(QTextLength::FixedLength, w);
    tf.setColumnWidthConstraints(widths);
    table->setFormat(tf);
}

// Moves the border between columns edge - 1 and edge to x, in document pixels from the table's
// left side, for some rows only. Qt's tables have one set of column widths for all rows, so the
// grid gets an extra column edge at x, and the cells in the moving rows span up to it. Returns
// false, with the table untouched, when there is no such edge, no room or hardly any movement.
bool TEditor::MoveCellEdge(QTextTable *table, int firstRow, int lastRow, int edge, qreal x)
{
    if (!table || edge < 1 || edge >= table->columns())
        return false;
    const int rows = table->rows();
    firstRow = qMax(0, firstRow);
    lastRow = qMin(rows - 1, lastRow);
    if (firstRow > lastRow)
        return false;
    QList<QTextLength> widths = fixedWidths(table);
    // Adds the widths up to column edges: 100, 80 and 60 give 0, 100, 180 and 240. b[i] is the
    // left side of column i and b.last() the right side of the table.
    const auto bounds = [&widths] {
        QList<qreal> b{0};
        for (const QTextLength &l : widths)
            b.append(b.last() + l.rawValue());
        return b;
    };
    QList<qreal> b = bounds();

    // The rows that move: the asked ones, and every row that shares a cell
    // on either side of the edge with them. In a row where one cell spans
    // over the edge there is no edge to move.
    std::vector<bool> moving(size_t(rows), false);
    for (int r = firstRow; r <= lastRow; ++r)
        moving[size_t(r)] = true;
    // cellAt returns a spanning cell for each place it covers, so the column equals edge only in a
    // row where a cell begins there.
    const auto hasEdge = [&](int r) { return table->cellAt(r, edge).column() == edge; };
    // Repeated until a pass adds nothing, because a row taken in may itself have a cell that spans
    // further rows, also above it.
    for (bool grown = true; grown;) {
        grown = false;
        for (int r = 0; r < rows; ++r) {
            if (!moving[size_t(r)] || !hasEdge(r))
                continue;
            for (const QTextTableCell &c : {table->cellAt(r, edge - 1), table->cellAt(r, edge)})
                for (int rr = c.row(); rr < c.row() + c.rowSpan(); ++rr)
                    if (!moving[size_t(rr)]) {
                        moving[size_t(rr)] = grown = true;
                    }
        }
    }
    // the new place stays inside the cells on both sides
    qreal lo = 0, hi = b.last();
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        if (!moving[size_t(r)] || !hasEdge(r))
            continue;
        any = true;
        const QTextTableCell left = table->cellAt(r, edge - 1), right = table->cellAt(r, edge);
        // Each moving row narrows the range. A left cell starting at 0 and a right cell ending at
        // 180 allow x from 12 to 168.
        lo = qMax(lo, b[left.column()] + kMinCellWidth);
        hi = qMin(hi, b[right.column() + right.columnSpan()] - kMinCellWidth);
    }
    if (!any || lo > hi)
        return false;
    x = qBound(lo, x, hi);
    if (qAbs(x - b[edge]) < 0.5)
        return false;

    // From here on the table changes. The edit block makes all of it one undo step, so a return
    // added below would have to end the block first.
    QTextCursor undo(table->document());
    undo.beginEditBlock();
    // 1. A column edge at x: an existing one, or a new one splitting the
    //    column x falls in, whose cells all span both halves.
    int target = -1;
    // The table's outer sides do not count. The edge being moved cannot match itself, since x was
    // found to be at least half a pixel away from it.
    for (int i = 1; i < b.size() - 1; ++i)
        if (qAbs(b[i] - x) < 0.5)
            target = i;
    if (target < 0) {
        int k = 0;
        // Stops at the column x falls in: with edges at 0, 100 and 180, x = 130 gives k = 1.
        while (k + 1 < b.size() && b[k + 1] <= x)
            ++k;
        table->insertColumns(k + 1, 1);
        for (int r = 0; r < rows; ++r) {
            const QTextTableCell c = table->cellAt(r, k);
            const QTextTableCell added = table->cellAt(r, k + 1);
            // A cell that ended with column k is joined with the new empty one at its right, so
            // the table looks as before. A cell that already ran on past column k was widened by
            // insertColumns itself and is passed over, and the test on the row treats a cell of
            // several rows only once.
            if (c.row() == r && added.row() == r && added.column() == k + 1 && c.column() + c.columnSpan() == k + 1)
                table->mergeCells(c.row(), c.column(), c.rowSpan(), c.columnSpan() + 1);
        }
        const qreal right = b[k + 1];
        // A column from 100 to 180 split at 130 becomes 30 and 50 wide, so the table keeps its
        // width. From here on b describes the old grid and no longer fits the table.
        widths[k] = QTextLength(QTextLength::FixedLength, x - b[k]);
        widths.insert(k + 1, QTextLength(QTextLength::FixedLength, right - x));
        // The new column shifts the ones behind it. Edge 1 at 100 with x = 50 becomes edge 2 with
        // target 1; with x = 130 it stays edge 1 and the target is 2.
        if (edge > k)
            ++edge;
        target = k + 1;
    }

    // 2. The cells on both sides of the edge in the moving rows change size;
    //    the right one's text moves with it to its new first place.
    QList<CellBox> lefts, rights;
    QList<QTextTableCellFormat> rightFormats;
    QList<QTextDocumentFragment> rightTexts;
    for (int r = 0; r < rows; ++r) {
        if (!moving[size_t(r)] || !hasEdge(r))
            continue;
        const QTextTableCell left = table->cellAt(r, edge - 1), right = table->cellAt(r, edge);
        // A cell over several rows is listed only at its first row, or it would be split and
        // joined more than once.
        if (left.row() == r)
            lefts.append(boxOf(left));
        if (right.row() == r) {
            rights.append(boxOf(right));
            rightFormats.append(right.format().toTableCellFormat());
            rightTexts.append(takeContent(right));
        }
    }
    // The order counts. The right cells fall apart first, so that a left cell that grows finds
    // single places to take; then the left cells take or give up columns up to target; only then
    // are the right cells joined again, from target to their old end.
    for (const CellBox &r : rights)
        reshape(table, r, {r.row, r.column, 1, 1});
    for (const CellBox &l : lefts) {
        const QTextTableCellFormat f = table->cellAt(l.row, l.column).format().toTableCellFormat();
        reshape(table, l, {l.row, l.column, l.rows, target - l.column});
        table->cellAt(l.row, l.column).setFormat(f);
    }
    for (int i = 0; i < rights.size(); ++i) {
        const CellBox &r = rights[i];
        // The right side of the cell stays put: one at column 1 and 2 columns wide ends at 3, and
        // with target 2 it becomes 1 column wide.
        const int end = r.column + r.columns;
        table->mergeCells(r.row, target, r.rows, end - target);
        table->cellAt(r.row, target).setFormat(rightFormats[i]);
        putContent(table->cellAt(r.row, target), rightTexts[i]);
    }

    // 3. An edge that no row has any more goes. Every cell spans over it;
    //    they are split (their text stays in their first place, left of the
    //    edge), the column goes, and they are joined again one narrower.
    bool used = false;
    for (int r = 0; r < rows && !used; ++r)
        used = table->cellAt(r, edge).column() == edge;
    if (!used) {
        QList<CellBox> over;
        for (int r = 0; r < rows; ++r) {
            const QTextTableCell c = table->cellAt(r, edge);
            if (c.row() == r)
                over.append(boxOf(c));
        }
        for (const CellBox &c : over)
            reshape(table, c, {c.row, c.column, 1, 1});
        table->removeColumns(edge, 1);
        // In this branch no cell begins at edge, so each of these began further left and has at
        // least two columns; one less still leaves one.
        for (const CellBox &c : over)
            reshape(table, {c.row, c.column, 1, 1}, {c.row, c.column, c.rows, c.columns - 1});
        // The column left of the edge takes over the width of the one removed: 50 and 30 become
        // 80, and the table stays as wide as it was.
        widths[edge - 1] = QTextLength(QTextLength::FixedLength, widths[edge - 1].rawValue() + widths[edge].rawValue());
        widths.removeAt(edge);
    }
    QTextTableFormat tf = table->format();
    tf.setColumnWidthConstraints(widths);
    table->setFormat(tf);
    undo.endEditBlock();
    return true;
}

// --- keyboard and mouse ----------------------------------------------------------

void TEditor::keyPressEvent(QKeyEvent *e)
{
    // Tab goes from cell to cell in a table; after the last cell it adds a
    // row, as word processors do
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & Qt::ControlModifier)) {
        QTextCursor c = textCursor();
        if (QTextTable *table = c.currentTable()) {
            const QTextTableCell cell = table->cellAt(c);
            const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
            // Places are numbered row by row. With 3 columns the cell at row 1, column 0 is 3;
            // Shift+Tab goes to 2, and Tab from a cell spanning two columns goes to 5, past its
            // whole span.
            int index = cell.row() * table->columns() + cell.column() + (back ? -1 : cell.columnSpan());
            // Shift+Tab in the first cell goes nowhere, but the key is accepted so that it does
            // not reach the text.
            if (index < 0) {
                e->accept();
                return;
            }
            if (index >= table->rows() * table->columns()) {
                c.beginEditBlock();
                const int last = table->rows() - 1;
                table->appendRows(1);
                for (int col = 0; col < table->columns(); ++col) {
                    QTextTableCell to = table->cellAt(last + 1, col);
                    if (to.isValid() && to.row() == last + 1)
                        to.setFormat(table->cellAt(last, col).format());
                }
                c.endEditBlock();
            }
            // The number is turned back into a place: 5 with 3 columns is row 1, column 2. After
            // the last cell it points into the row just added. The whole content of the cell is
            // then selected, so typing replaces it.
            const QTextTableCell next = table->cellAt(index / table->columns(), index % table->columns());
            QTextCursor to = next.firstCursorPosition();
            to.setPosition(next.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            setTextCursor(to);
            e->accept();
            return;
        }
    }
    // Enter starts a new paragraph in the format the pupil writes in, also
    // on an empty line (where the editor's own Enter would drop the font,
    // colour and alignment instead); on an empty list item it ends the list.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & ~(Qt::KeypadModifier)) && !isReadOnly()) {
        // Enter with a modifier other than the keypad's is left to the base class, so Shift+Enter
        // still breaks the line within the paragraph.
        newParagraph();
        e->accept();
        return;
    }
    const QString t = e->text();
    // Sent before the key reaches the text, so a receiver finds the finished word right before the
    // caret, without the delimiter.
    if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && IsWordDelimiter(t[0]))
        Q_EMIT AfterCompleteWord(t[0]);
    QTextEdit::keyPressEvent(e);
}

void TEditor::keyReleaseEvent(QKeyEvent *e)
{
    QTextEdit::keyReleaseEvent(e);
    Q_EMIT KeyReleased(e->key(), e->modifiers());
}

// With cells selected in table (or text inside one cell), and the dragged
// edge (between columns edge - 1 and edge, an inner one, in row) at the side
// of or inside the selection: the selected rows, whose edge alone moves.
// Otherwise -1: the whole column's edge moves.
void TEditor::selectedRowsAtEdge(QTextTable *table, int row, int edge, int *first, int *last) const
{
    *first = *last = -1;
    const QTextCursor sel = textCursor();
    // The table's right side has no cell behind it that could give way, so there the whole
    // column's edge moves.
    if (!sel.hasSelection() || edge >= table->columns())
        return;
    int fr = -1, nr = 0, fc = -1, nc = 0;
    if (sel.hasComplexSelection()) {
        if (sel.currentTable() != table)
            return;
        sel.selectedTableCells(&fr, &nr, &fc, &nc);
    } else {
        QTextCursor a(document()), b(document());
        a.setPosition(sel.selectionStart());
        b.setPosition(sel.selectionEnd());
        if (a.currentTable() != table || b.currentTable() != table)
            return;
        const QTextTableCell ca = table->cellAt(a), cb = table->cellAt(b);
        // A plain text selection counts only when it stays within one cell; that cell's rows are
        // then the ones to move.
        if (ca != cb)
            return;
        fr = ca.row();
        nr = ca.rowSpan();
        fc = ca.column();
        nc = ca.columnSpan();
    }
    // The edges at both sides of the selection count as well as those inside it: with columns 1
    // and 2 selected, edges 1, 2 and 3 are accepted. The row under the pointer must be a selected
    // one too.
    if (fr < 0 || row < fr || row >= fr + nr || edge < fc || edge > fc + nc)
        return;
    *first = fr;
    *last = fr + nr - 1;
}

void TEditor::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton)
        Q_EMIT RightMouseDown(pos);
    if (e->button() == Qt::LeftButton && !isReadOnly()) {
        m_dragStart = m_dragNow = pos;
        // Handles are tried first, because they stick out over the picture's edge and the text
        // around it, then pictures, then table edges. Each hit returns without the base class, so
        // that no text selection starts along with the drag.
        const int handle = handleAt(pos);
        if (handle >= 0) {
            m_drag = Drag::Resize;
            m_handle = handle;
            return;
        }
        const int picture = pictureAt(pos);
        if (picture >= 0) {
            setFocus(Qt::MouseFocusReason);
            SelectPicture(picture);
            m_drag = Drag::Move;
            return;
        }
        int column = -1, row = -1;
        if (QTextTable *table = TableEdgeAt(pos, &column, &row)) {
            m_drag = Drag::Column;
            m_dragTable = table;
            m_dragColumn = column;
            // TableEdgeAt names the column left of the edge, while edges here are numbered by the
            // column on their right, hence the + 1. A first row of -1 makes the release move the
            // edge of the whole column.
            selectedRowsAtEdge(table, row, column + 1, &m_dragFirstRow, &m_dragLastRow);
            return;
        }
    }
    if (m_selectedPicture >= 0)
        SelectPicture(-1);
    QTextEdit::mousePressEvent(e);
}

void TEditor::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_drag != Drag::None) {
        m_dragNow = pos;
        // The overlay follows from m_dragNow. The base class is left out, or it would select text
        // during the drag.
        viewport()->update();
        return;
    }
    int column = -1;
    if (!(e->buttons() & Qt::LeftButton)) {
        const int handle = handleAt(pos);
        // Corners 0 and 3 lie on the falling diagonal, 1 and 2 on the rising one.
        if (handle == 0 || handle == 3)
            viewport()->setCursor(Qt::SizeFDiagCursor);
        else if (handle >= 0)
            viewport()->setCursor(Qt::SizeBDiagCursor);
        else if (pictureAt(pos) >= 0)
            viewport()->setCursor(Qt::SizeAllCursor);
        else if (TableEdgeAt(pos, &column))
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->setCursor(Qt::IBeamCursor);
    }
    QTextEdit::mouseMoveEvent(e);
}

void TEditor::mouseReleaseEvent(QMouseEvent *e)
{
    const Drag drag = m_drag;
    // Cleared before the branches below, so that a drag has ended whichever way this method is
    // left.
    m_drag = Drag::None;
    const QPoint pos = e->position().toPoint();
    if (drag == Drag::Resize && m_selectedPicture >= 0) {
        const QRect r = PictureRect(m_selectedPicture);
        const int sx = (m_handle == 0 || m_handle == 2) ? -1 : 1;
        // The same sum as the preview in paintOverlay, so the picture gets the size that was
        // shown, apart from the bounds ResizePicture sets. It is in screen pixels: 300 at a scale
        // of 1.5 is passed on as 200.
        const qreal w = r.width() + sx * (pos.x() - m_dragStart.x());
        if (pos != m_dragStart && !r.isEmpty())
            ResizePicture(m_selectedPicture, w / scale());
        SelectPicture(m_selectedPicture);
        return;
    }
    if (drag == Drag::Move && m_selectedPicture >= 0) {
        // Anything shorter is a plain click, which leaves the picture selected where it is.
        if ((pos - m_dragStart).manhattanLength() >= QApplication::startDragDistance())
            MovePicture(m_selectedPicture, cursorForPosition(pos).position());
        viewport()->update();
        return;
    }
    if (drag == Drag::Column && m_dragTable && m_dragFirstRow >= 0) {
        // the edge of the selected cells alone
        const QList<qreal> edges = columnEdges(document(), m_dragTable, 0);
        const qreal x = pos.x() + horizontalScrollBar()->value();
        // The x for MoveCellEdge counts from the table's left side, which is entry 0 of the edges,
        // and in document pixels. A release at the spot of the press moves nothing.
        if (edges.value(0, -1) >= 0 && pos != m_dragStart)
            MoveCellEdge(m_dragTable, m_dragFirstRow, m_dragLastRow, m_dragColumn + 1, (x - edges.value(0)) / scale());
        // Let go at once, since a later edit can delete the table and leave the pointer hanging.
        m_dragTable = nullptr;
        m_dragFirstRow = m_dragLastRow = -1;
        viewport()->update();
        return;
    }
    if (drag == Drag::Column && m_dragTable) {
        const QList<qreal> edges = columnEdges(document(), m_dragTable, 0);
        const qreal left = edges.value(m_dragColumn, -1);
        // Negative when a cell in row 0 spans over the left side of this column; there is then
        // nothing to measure the width from, and the drag is dropped.
        if (left >= 0) {
            const qreal x = pos.x() + horizontalScrollBar()->value();
            // a column's width is the whole cell, padding included
            SetColumnWidth(m_dragTable, m_dragColumn, (x - left) / scale());
        }
        m_dragTable = nullptr;
        viewport()->update();
        return;
    }
    QTextEdit::mouseReleaseEvent(e);
}

// --- inserting pictures ---

void TEditor::InsertPicture(QTextEdit *editor, const QImage &image, const QString &name, TPicturePlace place)
{
    if (image.isNull())
        return;
    QTextDocument *doc = editor->document();
    // Twips at the screen's resolution; the document measures in pixels of
    // 1/96 inch, 15 twips each.
    const QScreen *screen = editor->screen() ? editor->screen() : QGuiApplication::primaryScreen();
    const qreal screenDpi = screen && screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96.0;
    // A picture 960 pixels wide is 960 document pixels on a 96 dpi screen and 480 on one of 192
    // dpi.
    qreal w = image.width() * 1440.0 / screenDpi / 15.0;
    qreal h = image.height() * 1440.0 / screenDpi / 15.0;
    // A picture wider than the text between the margins (or higher than a
    // page's text) is shown as large as fits, its proportions kept.
    const auto *te = qobject_cast<const TEditor *>(editor);
    // An editor that is not a TEditor has no page margins to ask for, so 2000 twips for the sides
    // together, and 1600 for top and bottom, are taken instead.
    const qreal maxW = te ? te->TextWidthPixels() : (kA4WidthTwips - 2000) / 15.0;
    const qreal maxH = (kA4HeightTwips - (te ? te->MarginTop() + te->MarginBottom() : 1600)) / 15.0 - 40;
    // The 1.0 keeps small pictures from being enlarged, and otherwise the tightest limit wins:
    // 1200 x 600 with at most 600 x 900 gives 0.5, so 600 x 300.
    const qreal fit = std::min({1.0, maxW / std::max<qreal>(1, w), maxH / std::max<qreal>(1, h)});
    w *= fit;
    h *= fit;

    // Kept at a sensible size: a camera photo would make the text huge and
    // every save slow.
    QString resource;
    if (image.width() > kMaxStoredPictureSide || image.height() > kMaxStoredPictureSide) {
        // Only the stored pixels become fewer; w and h were worked out from the full picture, so
        // the size on the page stays the same.
        const QImage kept = image.scaled(kMaxStoredPictureSide, kMaxStoredPictureSide, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
        QByteArray data;
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        // JPEG has no transparency, so a picture with an alpha channel is stored as PNG.
        if (kept.hasAlphaChannel())
            kept.save(&buf, "PNG");
        else
            kept.convertToFormat(QImage::Format_RGB32).save(&buf, "JPEG", 88);
        resource = AddRtfPicture(doc, data);
    } else {
        resource = AddRtfPicture(doc, image);
    }

    // The picture carries the format in force, and that format goes on
    // after it: the pupil's font, size, colour and style do not stop at a
    // picture.
    QTextCursor c = editor->textCursor();
    const auto *typing = qobject_cast<const TEditor *>(editor);
    const QTextCharFormat before = typing ? typing->TypingFormat() : WithoutPicture(c.charFormat());
    QTextCharFormat carrier = before;
    // Makes the copy an image format while font, colour and style stay in it; FormatAfterPicture
    // reads those back later.
    carrier.setObjectType(QTextFormat::ImageObject);
    QTextImageFormat fmt = carrier.toImageFormat();
    fmt.setName(resource);
    fmt.setWidth(w);
    fmt.setHeight(h);
    fmt.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    fmt.setToolTip(name);
    // Inside a table the picture stands in the line, the same rule MovePicture keeps.
    if (place == TPicturePlace::AtLeftMargin && !c.currentTable()) {
        fmt.setProperty(RtfPictureAnchorProperty, int(RtfAnchorLeftMargin));
        fmt.setProperty(RtfPictureOffsetXProperty, 0);
        fmt.setProperty(RtfPictureOffsetYProperty, 0);
    }
    c.insertImage(fmt);
    c.setCharFormat(before); // no selection: the format of what is typed next
    editor->setTextCursor(c);
    editor->setCurrentCharFormat(before);
}

// --- clipboard -------------------------------------------------------------------------

bool TEditor::canInsertFromMimeData(const QMimeData *source) const
{
    // The base class takes text formats only, so without the first test a picture alone on the
    // clipboard would be refused before insertFromMimeData is reached.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TEditor::insertFromMimeData(const QMimeData *source)
{
    // A picture alone on the clipboard (a screen shot) comes in as a
    // picture; text, also with a picture of itself beside it, as text.
    if (source->hasImage() && !source->hasText() && !source->hasHtml()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        // Image data that does not convert to a QImage goes on to the base class.
        if (!image.isNull()) {
            InsertPicture(this, image, QStringLiteral("plaatje"), TPicturePlace::AtLeftMargin);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}
