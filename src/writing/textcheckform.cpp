/*
 * Builds the whole window in the constructor from one run of the text check. The check runs in the
 * initialiser list, so its result is ready before any panel is made. Each remark then passes
 * through BreakLongWords and DisplayHtml into the label of its own panel, and a panel without a
 * remark is hidden. The panel at the bottom takes the height that is left and carries the
 * no-remarks text. Both buttons only close the dialog, with a different result code.
 */
#include "writing/textcheckform.h"

#include "core/toolicons.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QColor kPanel(128, 128, 255);
const QColor kSquare(113, 113, 255);
const QColor kHeader(0, 128, 192);

// The size is in pixels, so it does not follow the screen's resolution setting. In the remark
// labels the 12pt of DisplayHtml overrides it and only the family counts.
QFont verdana(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

// In HTML a FONT size is a level from 1 to 7, so size="12" would not mean 12 points; it becomes
// style="font-size:12pt". The pattern looks at the whole string, but quotes typed by the pupil
// arrive as &quot; and so do not match.
QString TTeacherCheckTextForm::DisplayHtml(const QString &remarkHtml)
{
    static const QRegularExpression size(QStringLiteral("size=\"(\\d+)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QString html = BreakLongWords(remarkHtml);
    html.replace(size, QStringLiteral("style=\"font-size:\\1pt\""));
    // Text after a closed FONT keeps the remark's size.
    return QStringLiteral("<div style=\"font-size:12pt\">") + html + QStringLiteral("</div>");
}

// With maxRun 3, "abcdefg" becomes "abc", "def" and "g" with a break between them. The break is
// put in only when a next letter follows, so a word of exactly maxRun letters stays as it is.
QString TTeacherCheckTextForm::BreakLongWords(const QString &html, int maxRun)
{
    // A label wraps only between words: a place to break (a zero-width
    // space) every maxRun letters of a longer word keeps the window on the
    // screen. Tags and entities are copied whole and not counted.
    QString out;
    // Room for about one break per maxRun characters; qMax prevents a division by zero.
    out.reserve(html.size() + html.size() / qMax(1, maxRun));
    int run = 0;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == u'<' || c == u'&') {
            const qsizetype end = html.indexOf(c == u'<' ? u'>' : u';', i);
            // A "<" or "&" that is never closed gives end = -1 and is handled below as an ordinary
            // character.
            if (end > i) {
                out += QStringView(html).mid(i, end - i + 1);
                // The loop's own ++i then steps past the closing character.
                i = end;
                if (c == u'<') {
                    run = 0; // a tag such as <br> ends the word as shown
                } else if (++run >= maxRun) {
                    // An entity shows as one character and counts as one in run. Its break comes
                    // directly behind it, because a break inside would destroy the entity.
                    out += QChar(0x200B);
                    run = 0;
                }
                continue;
            }
        }
        if (c.isSpace()) {
            run = 0;
        } else if (run >= maxRun) {
            out += QChar(0x200B);
            run = 0;
        }
        out += c;
        if (!c.isSpace())
            ++run;
    }
    return out;
}

// Returns the panel and hands its label back through the reference. The name must start with a
// two-letter prefix, which is replaced for the label: "pnIk" gives "lbIk". Both are children of
// the window, directly or through the panel, and are deleted with it.
QFrame *TTeacherCheckTextForm::makeRemarkPanel(const char *name, QLabel *&label)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QString::fromLatin1(name));
    // A child widget does not paint its Window colour by itself; without this the colour set below
    // would not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, kPanel);
    panel->setPalette(p);
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);
    auto *square = new QFrame(panel);
    square->setFixedSize(14, 14);
    square->setAutoFillBackground(true);
    QPalette sp = square->palette();
    sp.setColor(QPalette::Window, kSquare);
    square->setPalette(sp);
    h->addWidget(square, 0, Qt::AlignTop);
    label = new QLabel(panel);
    label->setObjectName(QStringLiteral("lb") + panel->objectName().mid(2));
    label->setFont(verdana(13));
    // Set explicitly, so that the label does not have to guess from the text whether it is HTML.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    h->addWidget(label, 1);
    return panel;
}

TTeacherCheckTextForm::TTeacherCheckTextForm(const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_result(CheckText(text))
{
    setObjectName(QStringLiteral("TeacherCheckTextForm"));
    setWindowTitle(QStringLiteral("Je werk nakijken"));
    setModal(true);
    resize(620, 520);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnHeader"));
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, kHeader);
    header->setPalette(hp);
    auto *hl = new QHBoxLayout(header);
    hl->setContentsMargins(10, 6, 10, 6);
    auto *headerPicture = new QLabel(header);
    headerPicture->setPixmap(ToolIcon(QStringLiteral("checktext"), 40).pixmap(40, 40));
    hl->addWidget(headerPicture);
    auto *headerText = new QLabel(QStringLiteral("Je werk nakijken..."), header);
    headerText->setFont(verdana(24, true));
    headerText->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    hl->addWidget(headerText, 1);
    outer->addWidget(header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *pictureColumn = new QLabel(this);
    pictureColumn->setObjectName(QStringLiteral("imColumn"));
    pictureColumn->setFixedWidth(90);
    pictureColumn->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pictureColumn->setContentsMargins(0, 16, 0, 0);
    pictureColumn->setPixmap(ToolIcon(QStringLiteral("checktext"), 64).pixmap(64, 64));
    pictureColumn->setAutoFillBackground(true);
    QPalette cp = pictureColumn->palette();
    cp.setColor(QPalette::Window, QColor(222, 236, 248));
    pictureColumn->setPalette(cp);
    body->addWidget(pictureColumn);

    auto *remarks = new QVBoxLayout;
    remarks->setContentsMargins(8, 8, 8, 8);
    remarks->setSpacing(6);
    // These calls also set the label pointers, so they must come before the table below, which
    // copies the pointers.
    pnZinsLengte = makeRemarkPanel("pnZinsLengte", lbZinsLengte);
    pnHoofdLetters = makeRemarkPanel("pnHoofdLetters", lbHoofdLetters);
    pnEnToen = makeRemarkPanel("pnEnToen", lbEnToen);
    pnIk = makeRemarkPanel("pnIk", lbIk);
    const std::pair<QFrame *, std::pair<QLabel *, QString>> filled[] = {
        {pnZinsLengte, {lbZinsLengte, m_result.ZinsLengte}},
        {pnHoofdLetters, {lbHoofdLetters, m_result.HoofdLetters}},
        {pnEnToen, {lbEnToen, m_result.EnToen}},
        {pnIk, {lbIk, m_result.Ik}},
    };
    for (const auto &[panel, content] : filled) {
        content.first->setText(DisplayHtml(content.second));
        // The remark itself is tested and not the label's text, since DisplayHtml returns a div
        // even for an empty remark. A hidden panel takes no room in the layout.
        panel->setVisible(!content.second.isEmpty());
        remarks->addWidget(panel);
    }
    pnFill = new QFrame(this);
    pnFill->setObjectName(QStringLiteral("pnFill"));
    // Coloured only when it has something to say.
    pnFill->setAutoFillBackground(m_result.Remarks == 0);
    QPalette fp = pnFill->palette();
    fp.setColor(QPalette::Window, kPanel);
    pnFill->setPalette(fp);
    auto *fl = new QVBoxLayout(pnFill);
    fl->setContentsMargins(12, 12, 12, 12);
    // NoRemarks is empty as soon as there is a remark; the panel then stays as an uncoloured
    // filler.
    lbNoRemarks = new QLabel(m_result.NoRemarks, pnFill);
    lbNoRemarks->setObjectName(QStringLiteral("lbNoRemarks"));
    lbNoRemarks->setFont(verdana(13));
    lbNoRemarks->setWordWrap(true);
    lbNoRemarks->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    fl->addWidget(lbNoRemarks, 0, Qt::AlignTop);
    fl->addStretch(1);
    // The only item with a stretch in this column: it takes the spare height, so the remark panels
    // keep to the top.
    remarks->addWidget(pnFill, 1);
    body->addLayout(remarks, 1);
    outer->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    // Enter presses OK.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    // Never wider or higher than the screen, whatever the pupil wrote.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars and the like. With 1024 by 500 available, the
        // window of 620 by 520 becomes 620 by 500.
        const QSize room = screen->availableGeometry().size();
        // The maximum also holds later, when long remarks would make the layout ask for more room.
        setMaximumSize(room);
        resize(width() > room.width() ? room.width() : width(), height() > room.height() ? room.height() : height());
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
