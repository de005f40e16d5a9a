/*
 * Finds the installation folder on first use, keeps it in a file-level cache and derives fixed
 * paths and the demo test from it. The cache has no lock, so callers on several threads must not
 * overlap with its filling or resetting.
 */
#include "platform/installfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_installFolder;
bool g_known = false;

QString compute()
{
    QString dir = qEnvironmentVariable("TAVENO_INSTALLATIEMAP");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    QFileInfo fi(dir);
    QString path = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    path = QDir::toNativeSeparators(path);
    // Keeps a bare drive root: "C:\" has three characters with a colon second, while "C:\Taveno\"
    // loses its last separator.
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))
           && !(path.size() == 3 && path[1] == u':'))
        path.chop(1);
    return path;
}
} // namespace

QString InstallFolder()
{
    if (!g_known) {
        g_installFolder = compute();
        g_known = true;
    }
    return g_installFolder;
}

void ResetInstallFolder()
{
    g_known = false;
}

QString InstallPath(const QString &storedTail)
{
    QString tail = storedTail;
    tail.replace(u'\\', u'/');
    QString base = InstallFolder();
    base.replace(u'\\', u'/');
    if (base.endsWith(u'/'))
        base.chop(1);
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return QDir::toNativeSeparators(base + tail);
}

bool IsDemoInstallation()
{
    return InstallFolder().contains(QLatin1String("demo"), Qt::CaseInsensitive);
}
