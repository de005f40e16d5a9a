/*
 * Shows the About window and reads the version number in it from a small settings file that
 * carries its own check. VersionFileContents and ReadVersionFile are each other's reverse and
 * share checkOf and reversed, so a change to the format has to be made in both. The window reads
 * the file each time it is constructed and reports a fault before its labels are built. Clicks on
 * the links and on the program path come together in open, which announces the target and passes
 * it to THelp.
 */
#include "shell/aboutform.h"

#include "core/messages.h"
#include "platform/installfolder.h"
#include "platform/shellopen.h"
#include "platform/xmeminifile.h"
#include "shell/help.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

// VersionFileContents writes this name as a literal, so the two must stay the same.
const QString kSection = QStringLiteral("versie");

// The first 16 hexadecimal digits, 64 bits, of the SHA-256 of the version as UTF-8. A changed
// digit in the file is noticed this way.
QString checkOf(const QString &version)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(version.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// A version text as people write them: digits, letters, dots, dashes, plus
// signs and spaces, at most 40 characters.
bool plausible(const QString &v)
{
    if (v.isEmpty() || v.size() > 40)
        return false;
    // The test below 128 is needed because isLetterOrNumber also accepts letters such as "é". "3.1
    // beta-2" passes, "3_1" does not.
    for (QChar c : v)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'+' && c != u' ')
            return false;
    return true;
}

QString reversed(const QString &s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

} // namespace

QString VersionFilePath()
{
    return InstallPath(QStringLiteral("\\updates.cfg"));
}

// For "3.1" the reversed text is "1.3" and the code line "code=312e33". The version is not checked
// here: one that plausible refuses gives a file that ReadVersionFile calls damaged.
QByteArray VersionFileContents(const QString &version)
{
    return "[versie]\r\ncode=" + reversed(version).toLatin1().toHex() + "\r\ncontrole=" + checkOf(version).toLatin1()
        + "\r\n";
}

QString ReadVersionFile(const QString &path, TVersionFault *fault)
{
    // Each failure returns the same kNoVersion text, which can be shown as it is; the kind of
    // fault goes out separately and may be left out with a null pointer.
    auto fail = [&](TVersionFault f) {
        if (fault)
            *fault = f;
        return QString::fromLatin1(kNoVersion);
    };
    if (!QFileInfo(path).isFile())
        return fail(TVersionFault::Missing);
    const TXMemIniFile ini(path);
    // Trimming touches the hexadecimal text only; spaces inside the version itself are coded as 20
    // and survive.
    const QString code = ini.ReadString(kSection, QStringLiteral("code"), QString()).trimmed();
    const QString check = ini.ReadString(kSection, QStringLiteral("controle"), QString()).trimmed();
    // Two digits make one byte, so an odd length means that something was lost.
    if (code.isEmpty() || check.isEmpty() || code.size() % 2 != 0)
        return fail(TVersionFault::Damaged);
    // QByteArray::fromHex skips characters that are not hexadecimal, so they have to be caught
    // beforehand.
    for (QChar c : code)
        if (!isxdigit(c.toLatin1()))
            return fail(TVersionFault::Damaged);
    const QString version = reversed(QString::fromLatin1(QByteArray::fromHex(code.toLatin1())));
    // The check is computed again from the decoded version, and its letters may be in either case.
    if (!plausible(version) || checkOf(version).compare(check, Qt::CaseInsensitive) != 0)
        return fail(TVersionFault::Damaged);
    if (fault)
        *fault = TVersionFault::None;
    return version;
}

// Keeps a reference to help, which must therefore outlive the window. The window flags leave a
// title bar without a close button; OK and Escape close it.
TAboutVukForm::TAboutVukForm(THelp &help, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_help(help)
{
    setObjectName(QStringLiteral("AboutVukForm"));
    setWindowTitle(QStringLiteral("Over Taveno"));

    TVersionFault fault = TVersionFault::None;
    // After a fault m_version holds the kNoVersion text, so the window still opens with a filled
    // version label.
    m_version = ReadVersionFile(VersionFilePath(), &fault);
    if (fault == TVersionFault::Missing)
        ShowError(QStringLiteral("Ik kan geen informatie over het versienummer vinden."));
    else if (fault == TVersionFault::Damaged)
        ShowError(QStringLiteral("Het bestand met het versienummer (%1) is beschadigd. Installeer Taveno 3 opnieuw "
                                 "om het te herstellen.")
                      .arg(VersionFilePath()));

    auto *v = new QVBoxLayout(this);
    v->setSpacing(10);
    lbTitle = new QLabel(QStringLiteral("Taveno 3"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont tf = lbTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 2.2);
    lbTitle->setFont(tf);
    lbTitle->setAlignment(Qt::AlignCenter);
    v->addWidget(lbTitle);

    lbVersion = new QLabel(QStringLiteral("Versie: ") + m_version, this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignCenter);
    v->addWidget(lbVersion);

    lbText = new QLabel(QStringLiteral("Voor de helpdesk en informatie over Taveno klikt u op onderstaand internetadres."),
                        this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setWordWrap(true);
    v->addWidget(lbText);

    auto *g = new QGridLayout;
    const QString site = MakerSite();
    const QString mail = MakerMail(QStringLiteral("info"));
    // Makes a label with one link. Shown text and target are escaped because both go into HTML.
    // QLabel does not open links itself by default but emits linkActivated, which leads to open.
    auto link = [this](const QString &shown, const QString &target, const char *name) {
        auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown.toHtmlEscaped()),
                             this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l->setFocusPolicy(Qt::StrongFocus);
        l->setAccessibleName(shown);
        connect(l, &QLabel::linkActivated, this, [this](const QString &t) { open(t); });
        return l;
    };
    lbHomepage = link(site, site, "lbHomepage");
    lbMail = link(mail, QStringLiteral("mailto:") + mail, "lbMail");
    g->addWidget(new QLabel(QStringLiteral("Homepage:"), this), 0, 0);
    g->addWidget(lbHomepage, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("E-mail:"), this), 1, 0);
    g->addWidget(lbMail, 1, 1);
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    // Lower case is for display alone; a click opens InstallFolder(), not this text.
    const QString program = QDir::toNativeSeparators(QApplication::applicationFilePath()).toLower();
    lbProgram = new QLabel(program, this);
    lbProgram->setObjectName(QStringLiteral("lbProgram"));
    lbProgram->setToolTip(program);
    lbProgram->setAccessibleName(QStringLiteral("Programmabestand"));
    lbProgram->setAccessibleDescription(QStringLiteral("Klik om de installatiemap te openen"));
    lbProgram->setCursor(Qt::PointingHandCursor);
    QFont pf = lbProgram->font();
    pf.setPointSizeF(pf.pointSizeF() * 0.85);
    lbProgram->setFont(pf);
    lbProgram->setWordWrap(true);
    // A QLabel has no signal for a click, so eventFilter watches for the mouse button instead.
    lbProgram->installEventFilter(this);
    v->addWidget(lbProgram);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btOK);
    row->addStretch(1);
    v->addLayout(row);

    setMinimumWidth(420);
    // Gives the window its final size first, as the centring below uses rect(). On a free area of
    // 1920 by 1040 a window of 420 by 300 goes to (959 - 209, 519 - 149) = (750, 370).
    adjustSize();
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

bool TAboutVukForm::eventFilter(QObject *watched, QEvent *e)
{
    // Reacts to the release of the left button and returns true, so the label does not handle that
    // event any more; everything else goes to QDialog.
    if (watched == lbProgram && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        open(InstallFolder());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The signal goes out first, so a directly connected listener knows the target before anything is
// opened.
void TAboutVukForm::open(const QString &target)
{
    Q_EMIT opening(target);
    m_help.OpenLink(target);
}

// exec() returns when the window is closed, so the form can live on the stack.
void Info2Click(THelp &help, QWidget *parent)
{
    TAboutVukForm form(help, parent);
    form.exec();
}
