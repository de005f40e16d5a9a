#pragma once
// The pupil's rich-text editor: a QTextEdit that shows its text on white A4
// pages with their margins, centred on a grey desk, with the operations the
// program needs (word completion event, typed input, document variables,
// page colour and background picture, zoom, pictures that are moved and
// resized with the mouse, table columns resized with the mouse).
//
// The document is laid out in pages: its page size is the A4 page at the
// current zoom and the root frame's margins are the page margins, so every
// page keeps its top and bottom margin free. Pages follow each other in the
// document's own coordinates; the gaps between them are painted over the
// margins.
#include <QColor>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QTextEdit>

#include <memory>

// Where an inserted picture goes: in the line like a character, or anchored
// to its paragraph at the left margin (inside a table it stays in the line).
enum class TPicturePlace { InLine, AtLeftMargin };

// The longest side a picture is kept at in a text: enough for a sharp
// picture across the page, far less than a camera photo.
constexpr int kMaxStoredPictureSide = 1280;

class QImage;
class TEditorPictures;
class QTextTable;
class TZoomDevice;

class TEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit TEditor(QWidget *parent = nullptr);
    ~TEditor() override;

    // A character above code 31 that ends a word: every character below 'A'
    // except the digits, and '[', '\\', ']', '{', '}' and the euro sign
    // (U+20AC, byte 0x80 in Windows-1252).
    static bool IsWordDelimiter(QChar c);

    // Page margins in twips (1/1440 inch).
    void SetPageMargins(int left, int top, int right, int bottom);
    int MarginLeft() const { return m_margins[0]; }
    int MarginTop() const { return m_margins[1]; }
    int MarginRight() const { return m_margins[2]; }
    int MarginBottom() const { return m_margins[3]; }
    // Takes margins and page colour from the document (after loading a text).
    void ApplyDocumentPageSettings();
    static constexpr int kA4WidthTwips = 11906;
    static constexpr int kA4HeightTwips = 16838;
    // The width between the side margins in document pixels (1/96 inch,
    // the unit of picture sizes and table column widths).
    qreal TextWidthPixels() const;

    // Inserts a picture at the editor's insertion point: see
    // InsertEditorPicture (editorwords.h), which is the way to call it.
    static void InsertPicture(QTextEdit *editor, const QImage &image, const QString &name, TPicturePlace place);

    // Inserts text at the insertion point as if it were typed: it takes the
    // current character format and replaces a selection.
    void InsertAsTyped(const QString &text);

    // The character format text typed at the insertion point gets: the
    // current one, without the properties of a picture (text right after a
    // picture is written in the format that was in force before it).
    QTextCharFormat TypingFormat() const;
    // A character format as text carries it: f without the object and
    // picture properties (name, size, placement, hint).
    static QTextCharFormat WithoutPicture(QTextCharFormat f);
    // The format for text typed at pos when the character before pos is a
    // picture: the format the picture was inserted with; for a picture read
    // from a file (which carries none) that of the text before it in the
    // paragraph, else the paragraph's own.
    static QTextCharFormat FormatAfterPicture(const QTextDocument *doc, int pos);

    // Document variables ("taalkaart", "achtergrond", ...), kept on the
    // document and saved with it in the RTF file.
    QString DocVar(const QString &name) const;
    void SetDocVar(const QString &name, const QString &value);

    // Page colour; an invalid colour means white paper.
    QColor PageColor() const;
    void SetPageColor(const QColor &c);

    // The picture behind every page: its path is the document variable
    // "achtergrond" (empty: none). The picture is decoded once per path and
    // kept; setting a path (also the same one again) or removing it drops the
    // kept picture. A missing file leaves the pages plain and is looked for
    // again at the next paint; a file that cannot be read is tried once.
    void SetBackgroundPicture(const QString &path);
    QString BackgroundPicture() const;
    // The decoded picture kept for the current path (null when none).
    QPixmap KeptBackground() const { return m_background; }

    // Zoom in percent of the normal size. Any value from 0 up is kept as
    // given; the page is drawn at no less than 10 percent.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);

    // The number of pages the text fills and the rectangle of a page in
    // viewport coordinates.
    int PageCount() const;
    QRect PageRect(int page) const;

    // The file shown in the caption; empty for a new text.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &f)
    {
        if (f == m_fileName)
            return;
        m_fileName = f;
        Q_EMIT FileNameChanged(f);
    }

    // The picture selected with the mouse: the document position of its
    // object character, or -1.
    int SelectedPicture() const { return m_selectedPicture; }
    // The rectangle a picture object at a document position takes, in
    // viewport coordinates (empty when pos holds no picture).
    QRect PictureRect(int pos) const;
    // Selects the picture at pos (or none with -1).
    void SelectPicture(int pos);
    // Gives the picture at pos a new width in document pixels; its height
    // follows so that the proportions stay. One undo step.
    void ResizePicture(int pos, qreal width);
    // Moves the picture at pos to the document position target (a position
    // in the text as it is before the move). One undo step.
    void MovePicture(int pos, int target);

    // The column edge of a table under a viewport point: the table and the
    // column left of the edge (and the row the point is in), or nullptr.
    QTextTable *TableEdgeAt(const QPoint &viewportPos, int *column, int *row = nullptr) const;
    // Sets the width of one column of a table in document pixels (fixed).
    // One undo step.
    static void SetColumnWidth(QTextTable *table, int column, qreal width);
    // Moves the edge between the columns edge - 1 and edge (an inner edge)
    // in the rows firstRow to lastRow only, to x document pixels from the
    // table's left edge; the other rows keep their cells. A table keeps one
    // width per column, so the cells of the other rows span the columns the
    // moved edge leaves or makes (as RTF and word processors keep such
    // rows). Rows sharing a cell with the moved cells move with them. The
    // cells keep their text and lines. One undo step; false when nothing
    // moved.
    static bool MoveCellEdge(QTextTable *table, int firstRow, int lastRow, int edge, qreal x);

Q_SIGNALS:
    // Raised when a word delimiter above code 31 is typed, before it enters
    // the text; the insertion point is still in front of it.
    void AfterCompleteWord(QChar delimiter);
    // Every key release, after the editor has handled it.
    void KeyReleased(int key, Qt::KeyboardModifiers modifiers);
    // Right mouse button pressed at a viewport position.
    void RightMouseDown(const QPoint &pos);
    void ZoomChanged(int percent);
    // The text got another file name (empty: a new text).
    void FileNameChanged(const QString &fileName);
    // A background picture that exists but cannot be read (Dutch message).
    void BackgroundFailed(const QString &message);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void applyPageLayout();
    void applyPageSize();
    void layoutDesk();
    void extendScrollRange();
    void paintDesk(QPainter &p);
    void paintPages(QPainter &p, const QRect &clip);
    void paintOverlay(QPainter &p);
    void ensureBackground(const QSize &pageSize);
    qreal scale() const;      // device pixels per document pixel
    qreal pageWidthPx() const;
    qreal pageHeightPx() const;
    int pictureAt(const QPoint &viewportPos) const;
    int handleAt(const QPoint &viewportPos) const;
    void selectedRowsAtEdge(QTextTable *table, int row, int edge, int *first, int *last) const;
    void keepTextFormatAfterPicture();
    void newParagraph();

    int m_margins[4] = {1000, 800, 1000, 800};
    int m_zoom = 100;
    QString m_fileName;
    std::unique_ptr<TZoomDevice> m_zoomDevice;
    TEditorPictures *m_pictures = nullptr;

    // background picture kept for m_backgroundPath
    QString m_backgroundPath;
    QPixmap m_background;
    QPixmap m_backgroundScaled;
    bool m_backgroundFailed = false;

    // mouse work on pictures and table edges
    enum class Drag { None, Resize, Move, Column };
    Drag m_drag = Drag::None;
    int m_selectedPicture = -1;
    int m_handle = -1;
    QPoint m_dragStart;
    QPoint m_dragNow;
    QPointer<QTextTable> m_dragTable;
    int m_dragColumn = -1;
    // rows whose edge alone moves (the selected cells); -1: the whole column
    int m_dragFirstRow = -1;
    int m_dragLastRow = -1;
};
