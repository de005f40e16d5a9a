#include "shell/help.h"

#include "core/messages.h"
#include "platform/installfolder.h"
#include "platform/shellopen.h"
#include "platform/xmeminifile.h"
#include "core/settingsstores.h"

#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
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
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

bool desktopOpen(const QString &target)
{
    QString mime;
    if (target.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        mime = QStringLiteral("x-scheme-handler/http");
    else
        mime = QMimeDatabase().mimeTypeForFile(target, QMimeDatabase::MatchExtension).name();
    if (!desktopHandles(mime))
        return false;
    return OpenDocument(target);
}

TDocumentOpener g_opener = &desktopOpen;
bool openDocument(const QString &target)
{
    return OpenDocument(target);
}
TDocumentOpener g_linkOpener = &openDocument;
QPointer<QTextBrowser> g_window;

void showInOwnWindow(const QString &page)
{
    if (!g_window) {
        g_window = new QTextBrowser;
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        g_window->setObjectName(QStringLiteral("HelpWindow"));
        g_window->setWindowTitle(QStringLiteral("Handleiding Taveno 3"));
        g_window->setAccessibleName(QStringLiteral("Handleiding"));
        g_window->setOpenExternalLinks(true);
        g_window->resize(820, 700);
    }
    const QUrl url = QUrl::fromLocalFile(page);
    g_window->setSearchPaths({QFileInfo(page).absolutePath()});
    // The pages' own style sheet (the browser reads it from the link).
    QFile css(QDir(QFileInfo(page).absolutePath()).filePath(QStringLiteral("stijl.css")));
    if (css.open(QIODevice::ReadOnly))
        g_window->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    g_window->setSource(url);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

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
        if (!w->toolTip().isEmpty())
            w->setAccessibleName(w->toolTip());
        w->setAccessibleDescription(w->toolTip());
    }
};

} // namespace

void NameFromHint(QWidget *control)
{
    THintFollower::copy(control);
    control->installEventFilter(new THintFollower(control));
}

QString MakerSite()
{
    const TXMemIniFile ini(OptionsFilePath());
    QString site = ini.ReadString(QStringLiteral("internet"), QStringLiteral("Website"),
                                  QString::fromLatin1(kDefaultMakerSite))
                       .trimmed();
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
    const QString name = topic.isEmpty() ? QStringLiteral("index") : topic;
    const QString page = QDir(ManualHtmlFolder()).filePath(name + QStringLiteral(".html"));
    if (topic.isEmpty() || QFileInfo::exists(page))
        return QDir::toNativeSeparators(page);
    return QDir::toNativeSeparators(QDir(ManualHtmlFolder()).filePath(QStringLiteral("index.html")));
}

void OpenHelp(const QString &topic)
{
    const QString page = ManualHtmlPage(topic);
    if (!QFileInfo::exists(page)) {
        ShowError(QStringLiteral("De handleiding is niet gevonden (%1). Installeer Taveno 3 opnieuw om haar terug "
                                 "te zetten.")
                      .arg(page));
        return;
    }
    if (!g_opener(page))
        showInOwnWindow(page);
}

void OpenManual()
{
    const QString pdf = ManualPdfPath();
    if (QFileInfo::exists(pdf) && g_opener(pdf))
        return;
    OpenHelp();
}

void SetDocumentOpener(TDocumentOpener opener)
{
    g_opener = opener ? opener : &desktopOpen;
}

QWidget *HelpWindow()
{
    return g_window;
}

bool OpenLink(const QString &target)
{
    return g_linkOpener(target);
}

void SetLinkOpener(TDocumentOpener opener)
{
    g_linkOpener = opener ? opener : &openDocument;
}
