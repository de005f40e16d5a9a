/*
 * Builds a small on-top window with six drawn icon buttons that change the look of the page in a
 * TEditor. The constructor puts the buttons in one row and connects each to its own slot. The
 * slots work straight on the editor: they read its present colour, zoom or picture where that
 * matters, then set a new value. Only picking a paper colour goes through the host. The window
 * keeps no page state of its own.
 */
#include "writing/pagesetupform.h"

#include "platform/editor.h"

#include <QColorDialog>
#include <functional>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kIcon = 24;

// The icon is painted in code on a transparent square of kIcon pixels. draw runs before this
// returns, so a temporary lambda can be passed.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    QPixmap pm(kIcon, kIcon);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    draw(g);
    return QIcon(pm);
}

void page(QPainter &g, const QColor &fill)
{
    // The half coordinates put the one-pixel pen exactly on a row of pixels: a line at 5.5 covers
    // 5 to 6. On whole numbers antialiasing would smear it over two.
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(fill);
    g.drawRect(QRectF(5.5, 2.5, 13, 19));
}

void redCross(QPainter &g)
{
    g.setPen(QPen(QColor(210, 0, 0), 2.5));
    g.drawLine(QPointF(12, 12), QPointF(21, 21));
    g.drawLine(QPointF(21, 12), QPointF(12, 21));
}

void magnifier(QPainter &g, int sign)
{
    g.setPen(QPen(Qt::black, 2));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(3, 3, 13, 13));
    g.setPen(QPen(QColor(90, 60, 20), 3.5));
    g.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
    g.setPen(QPen(Qt::black, 2));
    // This bar alone is the minus; a positive sign adds the upright bar that makes it a plus.
    g.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (sign > 0)
        g.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

QToolButton *button(QWidget *parent, QHBoxLayout *l, const char *name, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(icon);
    b->setIconSize(QSize(kIcon, kIcon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
}

} // namespace

QColor TSetUpPageDialogs::AskColour(QWidget *parent, const QColor &current)
{
    return QColorDialog::getColor(current, parent, QStringLiteral("Achtergrondkleur"));
}

// host is held by reference and must outlive the window. The editor may go first: m_editor then
// turns null and the slots do nothing.
TSetUpPageForm::TSetUpPageForm(TEditor *editor, TSetUpPageHost &host, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_editor(editor)
    , m_host(host)
{
    setObjectName(QStringLiteral("SetUpPageForm"));
    setWindowTitle(QStringLiteral("Instellingen"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(2);
    // The object name differs from the member's name here and for btPaperWhite; a lookup by object
    // name needs the quoted one.
    btPaperColour = button(this, l, "SpeedButton1", drawnIcon([](QPainter &g) {
        page(g, QColor(255, 236, 140));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(80, 160, 255));
        g.drawEllipse(QRectF(12, 12, 10, 10));
    }), QStringLiteral("Achtergrondkleur"));
    btZoomIn = button(this, l, "btZoomIn", drawnIcon([](QPainter &g) { magnifier(g, 1); }), QStringLiteral("Groter"));
    btZoomOut = button(this, l, "btZoomOut", drawnIcon([](QPainter &g) { magnifier(g, -1); }), QStringLiteral("Kleiner"));
    btNormaal = button(this, l, "btNormaal", drawnIcon([](QPainter &g) {
        page(g, Qt::white);
        QFont f = g.font();
        // Set in pixels, not points, so the text fits the icon at every screen resolution.
        f.setPixelSize(8);
        f.setBold(true);
        g.setFont(f);
        g.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("100"));
    }), QStringLiteral("Normaal"));
    btDeleteBackGround = button(this, l, "btDeleteBackGround", drawnIcon([](QPainter &g) {
        page(g, Qt::white);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(70, 150, 60));
        g.drawPolygon(QPolygonF({QPointF(6, 20), QPointF(11, 11), QPointF(18, 20)}));
        g.setBrush(QColor(250, 200, 0));
        g.drawEllipse(QRectF(12, 4, 5, 5));
        redCross(g);
    }), QStringLiteral("Verwijder achtergrond"));
    btPaperWhite = button(this, l, "SpeedButton2", drawnIcon([](QPainter &g) {
        page(g, QColor(255, 236, 140));
        redCross(g);
    }), QStringLiteral("Verwijder achtergrondkleur"));
    l->addStretch(1);
    connect(btPaperColour, &QToolButton::clicked, this, &TSetUpPageForm::btPaperColourClick);
    connect(btZoomIn, &QToolButton::clicked, this, &TSetUpPageForm::btZoomInClick);
    connect(btZoomOut, &QToolButton::clicked, this, &TSetUpPageForm::btZoomOutClick);
    connect(btNormaal, &QToolButton::clicked, this, &TSetUpPageForm::btNormaalClick);
    connect(btDeleteBackGround, &QToolButton::clicked, this, &TSetUpPageForm::btDeleteBackGroundClick);
    connect(btPaperWhite, &QToolButton::clicked, this, &TSetUpPageForm::btPaperWhiteClick);
    adjustSize();
}

void TSetUpPageForm::btPaperColourClick()
{
    if (!m_editor)
        return;
    const QColor current = m_editor->PageColor().isValid() ? m_editor->PageColor() : QColor(Qt::white);
    const QColor c = m_host.AskColour(this, current);
    // Compared with the editor's own colour, not with current: on a page without a colour, picking
    // white still counts as a change and is stored.
    if (c.isValid() && c != m_editor->PageColor()) {
        m_editor->SetPageColor(c);
        m_editor->document()->setModified(true);
    }
    m_editor->setFocus();
}

void TSetUpPageForm::btZoomInClick()
{
    // Stops at kMaxZoom: 490 + 25 gives 500, not 515.
    if (m_editor)
        m_editor->SetZoom(qMin(kMaxZoom, m_editor->Zoom() + kZoomStep));
}

void TSetUpPageForm::btZoomOutClick()
{
    // 100 becomes 75 and 30 becomes 5; from 25 down the result is 0, never negative.
    if (m_editor)
        m_editor->SetZoom(m_editor->Zoom() > kZoomStep ? m_editor->Zoom() - kZoomStep : 0);
}

void TSetUpPageForm::btNormaalClick()
{
    if (m_editor)
        m_editor->SetZoom(100);
}

void TSetUpPageForm::btDeleteBackGroundClick()
{
    if (!m_editor)
        return;
    if (!m_editor->BackgroundPicture().isEmpty())
        m_editor->SetBackgroundPicture(QString());
    m_editor->setFocus();
}

void TSetUpPageForm::btPaperWhiteClick()
{
    if (!m_editor)
        return;
    // An invalid colour stands for no paper colour. The text is marked as changed only when there
    // was one to remove.
    if (m_editor->PageColor().isValid()) {
        m_editor->SetPageColor(QColor());
        m_editor->document()->setModified(true);
    }
    m_editor->setFocus();
}
