/*
 * Builds the windows that ask or tell the user something and returns the answers as plain values.
 * TPupilDialog supplies the look, the dragging and the centring, and creates the caption and
 * prompt labels. Each derived constructor places those labels with frame() and adds its own
 * picture, field and buttons. The Show functions create a window on the stack, fill in its texts,
 * block in exec() and read the result before the window is destroyed. ShowMessageBox and
 * ShowConfirmBox use QMessageBox instead of the pupil windows.
 */
#include "core/askforms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QColor kStrip(0x2f, 0x7d, 0xd1);     // title strip
const QColor kBody(0xff, 0xf8, 0xe6);      // warm paper
const QColor kBorder(0x1f, 0x5a, 0x99);
const QColor kButton(0xff, 0xd2, 0x4d);    // sunny yellow
const QColor kButtonDefault(0x7c, 0xcf, 0x5b);

// A round badge with a sign, painted instead of a stock icon.
class TPictureWidget : public QWidget
{
public:
    // The kind chooses both colour and sign: orange with "?" for a question, blue with "i"
    // otherwise. The size is fixed, so layouts cannot stretch the circle into an ellipse.
    TPictureWidget(TAskPicture kind, QWidget *parent)
        : QWidget(parent), m_kind(kind)
    {
        setFixedSize(72, 72);
        setObjectName(QStringLiteral("imPicture"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 4 leaves room for the outline, whose pen is 3 wide and straddles the edge
        // of the circle.
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        const QColor fill = m_kind == TAskPicture::Question ? QColor(0xff, 0x9f, 0x1c)
                                                            : QColor(0x3f, 0xa9, 0xf5);
        p.setPen(QPen(fill.darker(140), 3));
        p.setBrush(fill);
        p.drawEllipse(r);
        QFont f = font();
        // The sign scales with the circle: 72 minus two insets of 4 gives a height of 64, and 64 *
        // 0.62 is cut to 39 pixels.
        f.setPixelSize(int(r.height() * 0.62));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter,
                   m_kind == TAskPicture::Question ? QStringLiteral("?") : QStringLiteral("i"));
    }

private:
    TAskPicture m_kind;
};

// A modal window goes first, so that a question raised from an open dialog belongs to that dialog
// and not to the window behind it. The result is null when no window of the program is active;
// showEvent then centres on the primary screen.
QWidget *parentWindow()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}

} // namespace

// ---- TPupilDialog ---------------------------------------------------------

TPupilDialog::TPupilDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The labels are only created here, not laid out. A derived constructor has to pass lbCaption
    // to frame() and add lbPrompt to the body itself.
    setModal(true);
    setFont(friendlyFont(15));
    setMinimumWidth(420);

    lbCaption = new QLabel(this);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->setMinimumHeight(40);

    lbPrompt = new QLabel(this);
    lbPrompt->setObjectName(QStringLiteral("lbPrompt"));
    lbPrompt->setWordWrap(true);
    // Plain text keeps a prompt that contains characters such as "<" from being read as markup.
    lbPrompt->setTextFormat(Qt::PlainText);
    lbPrompt->setMinimumWidth(300);

    // Sizes are set here: a style sheet on the window overrides widget fonts.
    setStyleSheet(QStringLiteral(
        "QLabel#lbCaption { color: white; padding: 8px 14px; font-size: 22px; font-weight: bold; }"
        "QLabel#lbPrompt { color: #222; font-size: 20px; }"
        "QPushButton { font-size: 18px; font-weight: bold; background: %1; border: 2px solid %3; border-radius: 12px;"
        " padding: 8px 22px; min-width: 90px; color: #222; }"
        "QPushButton:default { background: %2; }"
        "QPushButton:hover { border-color: #000; }"
        "QPushButton:focus { border-width: 3px; }"
        "QLineEdit { border: 2px solid %3; border-radius: 8px; padding: 6px; background: white;"
        " font-size: 20px; }")
                      .arg(kButton.name(), kButtonDefault.name(), kBorder.name()));
}

QFont TPupilDialog::friendlyFont(int pointSize, bool bold) const
{
    QFont f = QApplication::font();
    // Qt takes the first family in this list that is installed, so the order is the order of
    // preference.
    f.setFamilies({QStringLiteral("Comic Neue"), QStringLiteral("Comic Sans MS"),
                   QStringLiteral("Andika"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

QPushButton *TPupilDialog::makeButton(const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void TPupilDialog::setCaption(const QString &caption)
{
    // The window has no system title bar, so the label shows the caption; the window title still
    // serves the desktop, for instance in a task list.
    lbCaption->setText(caption);
    setWindowTitle(caption);
}

void TPupilDialog::setPrompt(const QString &prompt)
{
    lbPrompt->setText(prompt);
}

void TPupilDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.fillRect(rect(), kBody);
    // The strip follows the real height of the label, which may exceed its minimum of 40.
    // QRect::bottom() is the last row inside, so a label from row 0 to row 39 needs the + 1 to
    // give 40.
    const int stripH = lbCaption->geometry().bottom() + 1;
    p.fillRect(QRect(0, 0, width(), stripH), kStrip);
    p.setPen(QPen(kBorder, 2));
    p.setBrush(Qt::NoBrush);
    // The border is drawn last, over both fills. The rectangle is inset by 1 because half of the
    // pen's width of 2 falls outside the line and would be clipped at the window's edge.
    p.drawRect(r);
}

void TPupilDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && lbCaption->geometry().contains(event->position().toPoint())) {
        m_dragging = true;
        // Keeps the distance from the window's corner to the pointer. Pressing at (500, 300) with
        // the corner at (400, 280) stores (100, 20); moving the pointer to (520, 310) then puts
        // the corner at (420, 290).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void TPupilDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        m_dragging = false;
    QDialog::mouseMoveEvent(event);
}

void TPupilDialog::showEvent(QShowEvent *event)
{
    // The size must be settled before centring, because it depends on the texts set after
    // construction.
    adjustSize();
    QScreen *screen = nullptr;
    if (parentWidget())
        screen = parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect g = geometry();
        // availableGeometry() leaves out panels and task bars, so the window is centred in the
        // part of the screen that is free.
        g.moveCenter(screen->availableGeometry().center());
        move(g.topLeft());
    }
    QDialog::showEvent(event);
}

namespace {

// Title strip on top, then the body with margins.
QVBoxLayout *frame(TPupilDialog *d, QLabel *caption)
{
    auto *outer = new QVBoxLayout(d);
    // Without outer margins the caption touches the window's edges and lines up with the strip
    // that paintEvent fills across the full width.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(caption);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 16);
    body->setSpacing(14);
    outer->addLayout(body);
    return body;
}

} // namespace

// ---- TAskYesNoForm --------------------------------------------------------

TAskYesNoForm::TAskYesNoForm(QWidget *parent)
    : TPupilDialog(parent)
{
    setObjectName(QStringLiteral("TAskYesNoForm"));
    QVBoxLayout *body = frame(this, lbCaption);
    imPicture = new TPictureWidget(TAskPicture::Question, this);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(imPicture, 0, Qt::AlignTop);
    // The stretch of 1 gives spare width to the prompt, while the picture keeps its fixed size.
    row->addWidget(lbPrompt, 1);
    body->addLayout(row);

    btYes = makeButton(QStringLiteral("&Ja"));
    btYes->setObjectName(QStringLiteral("btYes"));
    btNo = makeButton(QStringLiteral("&Nee"));
    btNo->setObjectName(QStringLiteral("btNo"));
    btCancel = makeButton(QStringLiteral("&Annuleer"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Enter chooses Ja as long as the focus has not moved to another button.
    btYes->setDefault(true);
    btYes->setAutoDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btYes);
    buttons->addWidget(btNo);
    buttons->addWidget(btCancel);
    body->addLayout(buttons);

    // The answer is stored before the window closes. Ja and Nee both end with Accepted, so the
    // result of exec() cannot tell them apart; callers must read answer().
    connect(btYes, &QPushButton::clicked, this, [this] { m_answer = TAskAnswer::Yes; accept(); });
    connect(btNo, &QPushButton::clicked, this, [this] { m_answer = TAskAnswer::No; done(QDialog::Accepted); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
    btYes->setFocus();
}

// QDialog also comes here for Escape and for closing the window, so those count as Cancel just
// like the button does.
void TAskYesNoForm::reject()
{
    m_answer = TAskAnswer::Cancel;
    QDialog::reject();
}

// ---- TAskPupilForm --------------------------------------------------------

TAskPupilForm::TAskPupilForm(QWidget *parent)
    : TPupilDialog(parent)
{
    setObjectName(QStringLiteral("TAskPupilForm"));
    QVBoxLayout *body = frame(this, lbCaption);
    body->addWidget(lbPrompt);
    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    body->addWidget(edText);

    btOk = makeButton(QStringLiteral("OK"));
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = makeButton(QStringLiteral("Annuleren"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Lets Enter in the text field press OK.
    btOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    body->addLayout(buttons);

    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    edText->setFocus();
}

// ---- TSayPupilForm --------------------------------------------------------

TSayPupilForm::TSayPupilForm(QWidget *parent)
    : TPupilDialog(parent)
{
    setObjectName(QStringLiteral("TSayPupilForm"));
    QVBoxLayout *body = frame(this, lbCaption);
    imPicture = new TPictureWidget(TAskPicture::Information, this);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(imPicture, 0, Qt::AlignTop);
    row->addWidget(lbPrompt, 1);
    body->addLayout(row);

    btOk = makeButton(QStringLiteral("OK"));
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    // A stretch on both sides centres the single button; the other windows stretch on the left
    // only and so push their buttons to the right.
    buttons->addStretch(1);
    body->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    btOk->setFocus();
}

// ---- The windows for the message service ----------------------------------

void ShowMessageBox(int icon, const QString &caption, const QString &text)
{
    // Values other than 1 and 2 fall back to the information icon.
    const QMessageBox::Icon i = icon == 2 ? QMessageBox::Critical
        : icon == 1                      ? QMessageBox::Warning
                                         : QMessageBox::Information;
    QMessageBox box(i, caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

TAskAnswer ShowAskYesNo(const QString &caption, const QString &prompt)
{
    TAskYesNoForm f(parentWindow());
    f.setCaption(caption);
    f.setPrompt(prompt);
    f.exec();
    return f.answer();
}

// Returns "-" when the window is cancelled and the text, untrimmed, when it is accepted. An empty
// string therefore means OK on an empty field, not a cancel.
QString ShowAskPupil(const QString &caption, const QString &prompt, const QString &def)
{
    TAskPupilForm f(parentWindow());
    f.setCaption(caption);
    f.setPrompt(prompt);
    f.edText->setText(def);
    // With the default text selected, the first key typed replaces it.
    f.edText->selectAll();
    if (f.exec() != QDialog::Accepted)
        return QStringLiteral("-");
    return f.edText->text();
}

void ShowSayPupil(const QString &caption, const QString &message)
{
    TSayPupilForm f(parentWindow());
    f.setCaption(caption);
    f.setPrompt(message);
    f.exec();
}

bool ShowConfirmBox(const QString &message)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bevestig"), message,
                    QMessageBox::NoButton, parentWindow());
    QPushButton *yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nee"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape and closing the box count as Nee, so they yield false.
    box.setEscapeButton(no);
    box.exec();
    // The buttons are custom ones, so the result of exec() is no standard button code; comparing
    // the clicked button is the dependable test.
    return box.clickedButton() == yes;
}
