#pragma once
// The pupil's rich-text editor: a QTextEdit laid out as an A4 page, with the
// operations the program needs (word completion event, typed input, document
// variables, page colour, zoom).
#include <QColor>
#include <QMap>
#include <QTextEdit>

class TEditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit TEditor(QWidget *parent = nullptr);

    // A character above code 31 that ends a word: every character below 'A'
    // except the digits, and '[', '\\', ']', '{', '}' and the euro sign
    // (U+20AC, byte 0x80 in Windows-1252).
    static bool IsWordDelimiter(QChar c);

    // Page margins in twips (1/1440 inch); the text area is an A4 page width.
    void SetPageMargins(int left, int top, int right, int bottom);
    int MarginLeft() const { return m_margins[0]; }
    int MarginTop() const { return m_margins[1]; }
    int MarginRight() const { return m_margins[2]; }
    int MarginBottom() const { return m_margins[3]; }
    // Takes margins and page colour from the document (after loading a text).
    void ApplyDocumentPageSettings();
    static constexpr int kA4WidthTwips = 11906;
    static constexpr int kA4HeightTwips = 16838;

    // Inserts text at the insertion point as if it were typed: it takes the
    // current character format and replaces a selection.
    void InsertAsTyped(const QString &text);

    // Document variables ("taalkaart", "achtergrond", ...), kept on the
    // document and saved with it in the RTF file.
    QString DocVar(const QString &name) const;
    void SetDocVar(const QString &name, const QString &value);

    // Page colour; an invalid colour means white paper.
    QColor PageColor() const;
    void SetPageColor(const QColor &c);

    // Zoom in percent of the normal size (25..500); sets the page width.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);

    // The file shown in the caption; empty for a new text.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &f) { m_fileName = f; }

Q_SIGNALS:
    // Raised when a word delimiter above code 31 is typed, before it enters
    // the text; the insertion point is still in front of it.
    void AfterCompleteWord(QChar delimiter);
    // Every key release, after the editor has handled it.
    void KeyReleased(int key, Qt::KeyboardModifiers modifiers);
    // Right mouse button pressed at a viewport position.
    void RightMouseDown(const QPoint &pos);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void applyPageLayout();
    int m_margins[4] = {1000, 800, 1000, 800};
    int m_zoom = 100;
    QString m_fileName;
};
