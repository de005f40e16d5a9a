/*
 * Draws, places and drives a small floating window that controls speech for a text editor. Its
 * five picture buttons go straight to slots of the speech queue, while the two sliders pass their
 * positions to the SNR_ functions of the speech engine. The constructor builds and connects the
 * widgets; the sliders get their real values later, in ShowUnder, which also chooses a position
 * before showing the window. Placement works in global coordinates: PlaceAwayFromText measures
 * editor, text and cursor, and ChoosePlace computes the corner from those numbers alone. Most
 * paths that could take the keyboard end in focusEditor, so typing can go on.
 */
#include "writing/spraakform.h"

#include "writing/speechengine.h"
#include "writing/speechqueue.h"
#include "platform/editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIconSize = 40;

// A text line of the pictures: a rounded bar.
void bar(QPainter &p, qreal x, qreal y, qreal w, qreal h, const QColor &c)
{
    // Changes the painter's pen and brush and does not restore them. A drawing step after it that
    // needs an outline must set its own pen. The radius of h / 2 makes both ends half circles.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(x, y, w, h), h / 2, h / 2);
}

// Sound waves going out to the right from (x, y).
void waves(QPainter &p, qreal x, qreal y, qreal s, const QColor &c)
{
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from -50 to
    // +50 degrees, open to the left. At s = 40 the two radii are 4 and 8.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, s * 0.06, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 2; ++i) {
        const qreal r = s * 0.1 * i;
        p.drawArc(QRectF(x - r, y - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
}

// The range 0 to 10 matches the clamping in ShowUnder. NoFocus keeps a click or a drag on the
// slider from taking the keyboard out of the editor.
QSlider *makeSlider(QWidget *parent, const QString &name)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, 10);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    s->setFocusPolicy(Qt::NoFocus);
    s->setMinimumWidth(180);
    return s;
}

} // namespace

// Every measure is a fraction of size, so the picture scales with it. A kind that matches none of
// the names still gives an icon: the sheet with grey lines and the waves.
QIcon TSpraakForm::ButtonIcon(const QString &kind, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor ink(40, 70, 140);
    const QColor mark(255, 200, 40);
    const QColor wave(30, 150, 90);

    if (kind == QLatin1String("stop")) {
        // A red stop sign.
        QPainterPath octagon;
        // At size 40 the octagon lies between 4.8 and 35.2, with its corners cut at 13.2 and 26.8.
        // The path walks clockwise from the top left, two points to a side.
        const qreal a = s * 0.12, b = s * 0.88, c1 = s * 0.33, c2 = s * 0.67;
        octagon.moveTo(c1, a);
        octagon.lineTo(c2, a);
        octagon.lineTo(b, c1);
        octagon.lineTo(b, c2);
        octagon.lineTo(c2, b);
        octagon.lineTo(c1, b);
        octagon.lineTo(a, c2);
        octagon.lineTo(a, c1);
        octagon.closeSubpath();
        p.setPen(QPen(Qt::white, s * 0.04));
        p.setBrush(QColor(210, 40, 40));
        p.drawPath(octagon);
        bar(p, s * 0.28, s * 0.45, s * 0.44, s * 0.1, Qt::white);
        return QIcon(pm);
    }

    // A sheet of paper with lines of text; the part that is spoken is shown
    // in the marking colour, with sound waves beside it.
    p.setPen(QPen(QColor(120, 120, 120), s * 0.03));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.08, s * 0.64, s * 0.84), s * 0.06, s * 0.06);
    const qreal x = s * 0.14, w = s * 0.48, h = s * 0.08;
    const qreal rows[4] = {s * 0.2, s * 0.36, s * 0.52, s * 0.68};
    // Grey lines come first for each remaining kind; the branches below paint over those that are
    // spoken. The order matters, because later drawing covers earlier drawing.
    for (int i = 0; i < 4; ++i)
        bar(p, x, rows[i], w, h, QColor(170, 180, 200));
    if (kind == QLatin1String("text")) {
        for (int i = 0; i < 4; ++i)
            bar(p, x, rows[i], w, h, ink);
    } else if (kind == QLatin1String("word")) {
        // The highlight is twice as high as the line and centred on it. At size 40 it runs from
        // 12.8 to 19.2 around a line from 14.4 to 17.6, and the ink goes on top so that it stays
        // readable.
        bar(p, x + w * 0.35, rows[1] - h * 0.5, w * 0.4, h * 2, mark);
        bar(p, x + w * 0.38, rows[1], w * 0.34, h, ink);
    } else if (kind == QLatin1String("sentence")) {
        // A shortened line with a dot after it: the full stop of a sentence. The dot has no
        // outline because bar has just switched the pen off.
        bar(p, x, rows[1], w * 0.8, h, ink);
        p.setBrush(ink);
        p.drawEllipse(QPointF(x + w * 0.95, rows[1] + h * 0.5), h * 0.6, h * 0.6);
    } else if (kind == QLatin1String("fromhere")) {
        for (int i = 1; i < 4; ++i)
            bar(p, x, rows[i], w, h, ink);
        // The starting point: an arrow at the second line.
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        QPainterPath arrow;
        // The tip lies at half the height of the second line. At size 40 that is (7.2, 16), with
        // the base on the left edge from 10.56 to 21.44.
        arrow.moveTo(s * 0.0, rows[1] - h * 1.2);
        arrow.lineTo(x + h * 0.5, rows[1] + h * 0.5);
        arrow.lineTo(s * 0.0, rows[1] + h * 2.2);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(150, 110, 0), s * 0.02));
        p.drawPath(arrow);
    }
    waves(p, s * 0.74, s * 0.5, s, wave);
    return QIcon(pm);
}

// Both pointers are kept as QPointer and become null when their object is destroyed, which is why
// later methods test m_editor each time. Either may also be null from the start.
TSpraakForm::TSpraakForm(TSpeechQueue *queue, QTextEdit *editor, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_queue(queue), m_editor(editor)
{
    setObjectName(QStringLiteral("SpraakForm"));
    setWindowTitle(QStringLiteral("Spraak"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // It is never the active window, and Qt shows hints only in the active
    // window unless asked to show them always.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    layout->addLayout(buttons);
    // Adds each button to the row as it is made, so the order of the calls below is the order from
    // left to right.
    const auto makeButton = [&](const char *name, const char *kind, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(ButtonIcon(QString::fromLatin1(kind), kIconSize));
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    btSpeakText = makeButton("btSpeakText", "text", QStringLiteral("Tekst"));
    btSpeakWord = makeButton("btSpeakWord", "word", QStringLiteral("Woord"));
    btSpeakSentence = makeButton("btSpeakSentence", "sentence", QStringLiteral("Zin"));
    btSpeakFromHere = makeButton("btSpeakFromHere", "fromhere", QStringLiteral("Vanaf hier"));
    btStopSpeech = makeButton("btStopSpeech", "stop", QStringLiteral("Stop"));

    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    tbVolume = makeSlider(this, QStringLiteral("tbVolume"));
    tbTempo = makeSlider(this, QStringLiteral("tbTempo"));
    grid->addWidget(new QLabel(QStringLiteral("Volume"), this), 0, 0);
    grid->addWidget(tbVolume, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Snelheid"), this), 2, 0);
    grid->addWidget(tbTempo, 3, 0);

    // Without a queue the buttons are still shown, but a click on them does nothing.
    if (m_queue) {
        connect(btSpeakText, &QToolButton::clicked, m_queue, &TSpeechQueue::Tekst1Click);
        connect(btSpeakWord, &QToolButton::clicked, m_queue, &TSpeechQueue::Ditwoord1Click);
        connect(btSpeakSentence, &QToolButton::clicked, m_queue, &TSpeechQueue::Dezezin1Click);
        connect(btSpeakFromHere, &QToolButton::clicked, m_queue, &TSpeechQueue::Vanafhier1Click);
        connect(btStopSpeech, &QToolButton::clicked, m_queue, &TSpeechQueue::Stop1Click);
    }
    connect(tbVolume, &QSlider::valueChanged, this, &TSpraakForm::tbVolumeChange);
    // Typing on into the window's corner moves it out of the way.
    if (m_editor) {
        // Runs at each move of the insertion point. cursorRect is in viewport coordinates and must
        // be mapped to global ones before it can be compared with the window's frame. The window
        // moves when the cursor comes within about 6 pixels, before it is really covered.
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] {
            if (!isVisible() || !m_editor)
                return;
            const QRect c = m_editor->cursorRect();
            const QRect cursor(m_editor->viewport()->mapToGlobal(c.topLeft()), c.size());
            if (frameGeometry().intersects(cursor.adjusted(-6, -6, 6, 6)))
                PlaceAwayFromText();
        });
    }
    connect(tbTempo, &QSlider::valueChanged, this, &TSpraakForm::tbTempoChange);
    // Must come after the last widget is added, since the size hint is computed from the filled
    // layout.
    setFixedSize(sizeHint());
}

// Reached when the slider's value changes by hand or from code. ShowUnder blocks the signal while
// it fills the slider, so reading the engine's setting does not write it back.
void TSpraakForm::tbVolumeChange(int position)
{
    SNR_SetVolume(position);
    focusEditor();
}

void TSpraakForm::tbTempoChange(int position)
{
    SNR_SetTempo(position);
    focusEditor();
}

// Uses nothing but its arguments, so it can be tried with plain numbers. The places are tested in
// order of preference: right of the text, left of it, then the corners; the screen limits are
// applied last and can shift any of them.
QPoint TSpraakForm::ChoosePlace(const QSize &size, const QRect &editorArea, int textLeft, int textRight,
                                const QRect &cursor, const QRect &screen)
{
    constexpr int m = 6;
    const int w = size.width(), h = size.height();
    const int top = editorArea.top() + m;
    QPoint place;
    // Needs the window's width plus a gap of 6 on both sides. With the editor's right edge at 999
    // and a width of 200, text ending at 780 fits (986 <= 993) and gives x = 786; text ending at
    // 800 does not (1006).
    if (textRight + m + w <= editorArea.right() - m) {
        place = QPoint(textRight + m, top);                    // the desk at the right
    } else if (textLeft - m - w >= editorArea.left() + m) {
        place = QPoint(textLeft - m - w, top);                 // the desk at the left
    } else {
        // Lower corners first: a young pupil's text fills the page from the
        // top. The line of the insertion point and the lines around it stay
        // free.
        const QRect reading = cursor.adjusted(-m, -cursor.height() - m, m, cursor.height() + m);
        // right() and bottom() are the last pixels inside a QRect, hence the + 1. With right() =
        // 999 and w = 200, x becomes 794 and the window covers 794 to 993, leaving 6 pixels free.
        const QPoint corners[] = {{editorArea.right() - m - w + 1, editorArea.bottom() - m - h + 1},
                                  {editorArea.left() + m, editorArea.bottom() - m - h + 1},
                                  {editorArea.right() - m - w + 1, top}};
        // The upper right corner is set beforehand, so it is also the answer when all three
        // corners touch the reading area.
        place = corners[2];
        for (const QPoint &c : corners) {
            if (!QRect(c, size).intersects(reading)) {
                place = c;
                break;
            }
        }
    }
    if (screen.isValid()) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. A window 900 wide on a screen from 0 to 799 would have the limit -100;
        // it becomes 0 and the left edge stays visible.
        place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() - w + 1)));
        place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.bottom() - h + 1)));
    }
    return place;
}

void TSpraakForm::PlaceAwayFromText()
{
    if (!m_editor || !m_editor->isVisible())
        return;
    QWidget *viewport = m_editor->viewport();
    const QRect area(m_editor->mapToGlobal(QPoint(0, 0)), m_editor->size());
    QRect text(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    // For any other QTextEdit the full width of the viewport counts as text.
    if (const auto *editor = qobject_cast<const TEditor *>(m_editor.data())) {
        // The page between its side margins; the margins hold no text.
        const QRect page = editor->PageRect(0);
        // Turns the margins into screen pixels at the current page size. A page 794 pixels wide
        // gives about 0.0667 pixels per twip, so a margin of 1440 twips takes off 96 pixels.
        const qreal perTwip = page.width() / 11906.0; // A4 width in twips
        text.setLeft(viewport->mapToGlobal(QPoint(page.left(), 0)).x() + int(editor->MarginLeft() * perTwip));
        text.setRight(viewport->mapToGlobal(QPoint(page.right(), 0)).x() - int(editor->MarginRight() * perTwip));
    }
    const QRect cursor(viewport->mapToGlobal(m_editor->cursorRect().topLeft()), m_editor->cursorRect().size());
    const QScreen *screen = m_editor->screen();
    // The frame's size: the window system adds a title bar.
    const QSize frame = frameGeometry().size().expandedTo(size());
    const QPoint place = ChoosePlace(frame, area, text.left(), text.right(), cursor,
                                     screen ? screen->availableGeometry() : QRect());
    // ChoosePlace returns the corner of the frame, while move sets pos(). The difference between
    // the two is added so that the frame, title bar included, lands on the chosen spot.
    move(place + (pos() - frameGeometry().topLeft()));
}

void TSpraakForm::ShowUnder(QWidget *button, QWidget *toolBar)
{
    if (m_editor && m_editor->isVisible()) {
        PlaceAwayFromText();
    } else if (button && toolBar) {
        const QPoint centre = button->mapToGlobal(QPoint(button->width() / 2, 0));
        const int top = toolBar->mapToGlobal(QPoint(0, toolBar->height())).y();
        move(centre.x() - frameGeometry().width() / 2, top + 4);
    }
    // voice and pitch are read because the call fills four values, but they are not used here. If
    // the result is not 0, the sliders keep the positions they had.
    int voice = 0, tempo = 0, pitch = 0, volume = 0;
    if (SNR_GetSettings(&voice, &tempo, &pitch, &volume) == 0) {
        // Without the blockers setValue would call the change handlers and send the clamped number
        // to the engine. A volume of 12 is shown as 10 and left at 12.
        const QSignalBlocker volumeBlocker(tbVolume);
        const QSignalBlocker tempoBlocker(tbTempo);
        tbVolume->setValue(std::clamp(volume, 0, 10));
        tbTempo->setValue(std::clamp(tempo, 0, 10));
    }
    show();
    raise();
    focusEditor();
}

// The window is activated before the focus is set, because key presses reach the focus widget of
// the active window. A hidden main window is not activated.
void TSpraakForm::focusEditor()
{
    if (!m_editor)
        return;
    if (QWidget *w = m_editor->window(); w && !w->isActiveWindow() && w->isVisible())
        w->activateWindow();
    m_editor->setFocus(Qt::OtherFocusReason);
}

// Covers a plain show() that does not go through ShowUnder.
void TSpraakForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    focusEditor();
}

void TSpraakForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    focusEditor();
}

// Cannot loop: when the editor's window becomes active, this window gets another ActivationChange,
// but isActiveWindow() is then false and nothing is queued.
void TSpraakForm::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // A window system that activates the tool window anyway: hand the
    // keyboard back to the editor once the activation is done.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TSpraakForm::focusEditor, Qt::QueuedConnection);
}
