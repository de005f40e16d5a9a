#include "platform/editor.h"

#include "platform/rtf/rtf.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QTextDocument>

namespace {
int twipsToPixels(int twips, double dpi)
{
    return qRound(twips * dpi / 1440.0);
}
} // namespace

TEditor::TEditor(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(14);
    document()->setDefaultFont(f);
    applyPageLayout();
}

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

void TEditor::SetPageMargins(int left, int top, int right, int bottom)
{
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
    RtfPageSettings page = PageSettings(document());
    page.marginLeft = left;
    page.marginTop = top;
    page.marginRight = right;
    page.marginBottom = bottom;
    SetPageSettings(document(), page);
    applyPageLayout();
}

void TEditor::ApplyDocumentPageSettings()
{
    const RtfPageSettings page = PageSettings(document());
    m_margins[0] = page.marginLeft;
    m_margins[1] = page.marginTop;
    m_margins[2] = page.marginRight;
    m_margins[3] = page.marginBottom;
    QPalette p = palette();
    p.setColor(QPalette::Base, page.pageColor.isValid() ? page.pageColor : QColor(Qt::white));
    setPalette(p);
    applyPageLayout();
}

void TEditor::applyPageLayout()
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    const double scale = m_zoom / 100.0;
    const int textWidth = twipsToPixels(kA4WidthTwips - m_margins[0] - m_margins[2], dpi * scale);
    setLineWrapColumnOrWidth(qMax(50, textWidth));
    // The side margins are shown as viewport margins so the page sits left
    // aligned with its own margin, like a sheet of paper.
    const int left = twipsToPixels(m_margins[0], dpi * scale);
    const int top = twipsToPixels(m_margins[1], dpi * scale);
    setViewportMargins(0, 0, 0, 0);
    // The margin is how the page is shown, not a change of the text.
    const bool modified = document()->isModified();
    document()->setDocumentMargin(qMax(4, qMin(left, top)));
    document()->setModified(modified);
}

void TEditor::InsertAsTyped(const QString &text)
{
    QTextCursor c = textCursor();
    c.insertText(text, currentCharFormat());
    setTextCursor(c);
}

QString TEditor::DocVar(const QString &name) const
{
    return ::DocVar(document(), name);
}

void TEditor::SetDocVar(const QString &name, const QString &value)
{
    ::SetDocVar(document(), name, value);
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
    QPalette p = palette();
    p.setColor(QPalette::Base, c.isValid() ? c : QColor(Qt::white));
    setPalette(p);
}

void TEditor::SetZoom(int percent)
{
    const int z = qBound(25, percent, 500);
    if (z == m_zoom)
        return;
    m_zoom = z;
    applyPageLayout();
}

void TEditor::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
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

void TEditor::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton)
        Q_EMIT RightMouseDown(e->position().toPoint());
    QTextEdit::mousePressEvent(e);
}
