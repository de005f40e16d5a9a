/*
 * Finds the manual and the maker's addresses and opens them. A topic becomes the path of an HTML
 * page, which goes to the desktop's opener or, over a modal dialog or when the opener refuses, to
 * one reused help window. An event filter on the dialog that owns this window frees it before the
 * dialog ends. The addresses derive from MakerSite(), which reads the options file at each call,
 * so a changed setting counts at once.
 */
#include "shell/help.h"

#include "core/messages.h"
#include "platform/installfolder.h"
#include "platform/shellopen.h"
#include "platform/xmeminifile.h"
#include "core/settingsstores.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Whether the desktop names a program for documents of this MIME type.
bool desktopHandles(const QString &mime)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mime});
    // A query that hangs would block the program, so after 3 seconds it is killed and counts as no
    // program. The second wait lets the process end before the QProcess is destroyed.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // An empty answer means no program, even with exit code 0.
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool TSystemOpener::OpenDocument(const QString &target)
{
    QString mime;
    // Web addresses, https too, are asked for by their scheme. Other targets go by file extension
    // alone, without reading the file: index.html gives text/html.
    if (target.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        mime = QStringLiteral("x-scheme-handler/http");
    else
        mime = QMimeDatabase().mimeTypeForFile(target, QMimeDatabase::MatchExtension).name();
    if (!desktopHandles(mime))
        return false;
    return ::OpenDocument(target);
}

// Asks for no handler first, unlike OpenDocument; the result is what the platform's call reports.
bool TSystemOpener::OpenLink(const QString &target)
{
    return ::OpenDocument(target);
}

namespace {

// Keeps the help window usable over a modal dialog: it becomes a window of
// that dialog (a modal dialog blocks every other window) and, when the
// dialog goes, a window of its own again.
class THelpWindowKeeper : public QObject
{
public:
    // Takes the address of the QPointer, not the window: the window is made later, and can be
    // deleted and made again.
    explicit THelpWindowKeeper(QPointer<QTextBrowser> *window)
        : m_window(window)
    {
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        QTextBrowser *window = *m_window;
        // A closing dialog sends Hide, one deleted with deleteLater() DeferredDelete. The window
        // must leave at either, or it would be destroyed as the dialog's child. The parent test
        // skips dialogs it has already left.
        if ((e->type() == QEvent::Hide || e->type() == QEvent::DeferredDelete) && window
            && window->parent() == watched) {
            // setParent() hides a widget, so its place and visibility are noted first and restored
            // after.
            const QRect place = window->geometry();
            const bool shown = window->isVisible();
            window->setParent(nullptr, Qt::Window);
            window->setGeometry(place);
            if (shown)
                window->show();
        }
        // The event still goes to the dialog, which must handle it as usual.
        return false;
    }

private:
    QPointer<QTextBrowser> *m_window;
};

} // namespace

THelp::THelp(TDesktopOpener &opener)
    : m_opener(opener)
    , m_keeper(std::make_unique<THelpWindowKeeper>(&m_window))
{
}

THelp::~THelp()
{
    // A window the user closed has deleted itself (WA_DeleteOnClose) and left the QPointer null,
    // so nothing is deleted twice.
    delete m_window;
}

QWidget *THelp::Window() const
{
    return m_window;
}

void THelp::showInOwnWindow(const QString &page, const QString &anchor)
{
    // Made at the first need, and again after each closing, because closing deletes it.
    if (!m_window) {
        m_window = new QTextBrowser;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setObjectName(QStringLiteral("HelpWindow"));
        m_window->setWindowTitle(QStringLiteral("Handleiding Taveno 3"));
        m_window->setAccessibleName(QStringLiteral("Handleiding"));
        m_window->setOpenExternalLinks(true);
        m_window->resize(820, 700);
        // Escape closes it, as it closes the dialogs it is read beside.
        auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
        QObject::connect(close, &QShortcut::activated, m_window.data(), &QWidget::close);
    }
    // In front of the window the help was asked from, and usable while a
    // modal dialog is open.
    QWidget *owner = QApplication::activeModalWidget();
    if (owner != m_window->parentWidget()) {
        const QRect place = m_window->geometry();
        // A window not yet shown has no place worth keeping; only a visible one gets its geometry
        // back.
        const bool placed = m_window->isVisible();
        m_window->setParent(owner, Qt::Window);
        if (placed)
            m_window->setGeometry(place);
        // Installing the same filter again does not add it twice, so a dialog may become the owner
        // repeatedly.
        if (owner)
            owner->installEventFilter(m_keeper.get());
    }
    QUrl url = QUrl::fromLocalFile(page);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_window->setSearchPaths({QFileInfo(page).absolutePath()});
    // The pages' own style sheet (the browser reads it from the link).
    QFile css(QDir(QFileInfo(page).absolutePath()).filePath(QStringLiteral("stijl.css")));
    // Must come before setSource(): a default style sheet has no effect on content already loaded.
    // Without the file the page is shown all the same.
    if (css.open(QIODevice::ReadOnly))
        m_window->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    m_window->setSource(url);
    if (!anchor.isEmpty())
        m_window->scrollToAnchor(anchor);
    // A window already open may lie behind others, so showing alone is not enough.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

namespace {

class THintFollower : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::ToolTipChange)
            copy(static_cast<QWidget *>(watched));
        return false;
    }
    static void copy(QWidget *w)
    {
        // An empty hint leaves the last name in place, so the control keeps one for screen
        // readers; the description is emptied.
        if (!w->toolTip().isEmpty())
            w->setAccessibleName(w->toolTip());
        w->setAccessibleDescription(w->toolTip());
    }
};

} // namespace

void NameFromHint(QWidget *control)
{
    THintFollower::copy(control);
    // The follower is the control's child and is deleted with it.
    control->installEventFilter(new THintFollower(control));
}

QString MakerSite()
{
    const TXMemIniFile ini(OptionsFilePath());
    QString site = ini.ReadString(QStringLiteral("internet"), QStringLiteral("Website"),
                                  QString::fromLatin1(kDefaultMakerSite))
                       .trimmed();
    // A setting that is present but blank counts as not set.
    if (site.isEmpty())
        site = QString::fromLatin1(kDefaultMakerSite);
    site = WithWebScheme(site);
    while (site.endsWith(u'/'))
        site.chop(1);
    return site;
}

QString MakerPage(const QString &path)
{
    return MakerSite() + path;
}

QString MakerMail(const QString &user)
{
    QString host = QUrl(MakerSite()).host();
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        host = host.mid(4);
    if (host.isEmpty())
        host = QUrl(QString::fromLatin1(kDefaultMakerSite)).host().mid(4);
    return user + u'@' + host;
}

QString HelpdeskMailto()
{
    // The subject is part of a URL, so its spaces are written as %20.
    return QStringLiteral("mailto:") + MakerMail(QStringLiteral("helpdesk"))
        + QStringLiteral("?subject=Vraag%20over%20Taveno%203");
}

QString WithWebScheme(const QString &address)
{
    const QString a = address.trimmed();
    if (a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return a;
    return QStringLiteral("http://") + a;
}

QString ManualPdfPath()
{
    return InstallPath(QStringLiteral("\\Handleiding Taveno 3.pdf"));
}

QString ManualHtmlFolder()
{
    return InstallPath(QStringLiteral("\\handleiding"));
}

QString ManualHtmlPage(const QString &topic)
{
    // "page#part": the part is a place on the page.
    const QString pageName = topic.section(QLatin1Char('#'), 0, 0);
    const QString name = pageName.isEmpty() ? QStringLiteral("index") : pageName;
    const QString page = QDir(ManualHtmlFolder()).filePath(name + QStringLiteral(".html"));
    // The contents page is returned without a check, as is the fallback below, so the caller must
    // test that the file exists.
    if (pageName.isEmpty() || QFileInfo::exists(page))
        return QDir::toNativeSeparators(page);
    return QDir::toNativeSeparators(QDir(ManualHtmlFolder()).filePath(QStringLiteral("index.html")));
}

void THelp::ShowHelp(const QString &topic)
{
    const QString page = ManualHtmlPage(topic);
    // An unknown topic has already become the contents page, so this is reached only when that
    // page is missing too.
    if (!QFileInfo::exists(page)) {
        ShowError(QStringLiteral("De handleiding is niet gevonden (%1). Installeer Taveno 3 opnieuw om haar terug "
                                 "te zetten.")
                      .arg(page));
        return;
    }
    // Everything after the first "#", empty without one. Only the program's own window uses it;
    // the opener gets the page alone.
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    // The desktop's browser while no dialog waits for the teacher; over a
    // modal dialog the program's own window, which can stand in front of
    // it (a browser opened from a modal dialog may come up behind it).
    if (QApplication::activeModalWidget() || !m_opener.OpenDocument(page))
        showInOwnWindow(page, anchor);
}

void THelp::OpenManual()
{
    const QString pdf = ManualPdfPath();
    if (QFileInfo::exists(pdf) && m_opener.OpenDocument(pdf))
        return;
    ShowHelp();
}

bool THelp::OpenLink(const QString &target)
{
    return m_opener.OpenLink(target);
}
