/*
 * Makes symbolic links and reads link targets back, straight from the file system with no state
 * kept between calls.
 */
#include "platform/shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CreateShortcut(const QString &shortcutPath, const QString &target,
                    const QString &arguments, const QString &workFolder)
{
    // Symbolic links carry neither arguments nor a working folder; the
    // program's shortcuts need only the target.
    Q_UNUSED(arguments);
    Q_UNUSED(workFolder);
    if (shortcutPath.isEmpty() || target.isEmpty())
        return false;
    const QFileInfo existing(shortcutPath);
    // exists() follows links, so a dangling link shows up only through isSymLink(); left in place,
    // it would make link() fail.
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isDir() && !existing.isSymLink())
            return false; // never replace a real folder
        if (!QFile::remove(shortcutPath))
            return false;
    }
    // Made absolute from the current directory, because a relative link is read from the link's
    // own folder.
    return QFile::link(QFileInfo(QDir::fromNativeSeparators(target)).absoluteFilePath(), shortcutPath);
}

QString ResolveShortcut(const QString &path)
{
    if (!path.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        return path;
    const QFileInfo fi(path);
    // On Linux a plain file named "x.lnk" is no link and gives an empty result.
    if (!fi.isSymLink() && !fi.isShortcut())
        return QString();
    const QString target = fi.symLinkTarget();
    return target.isEmpty() ? QString() : QDir::toNativeSeparators(target);
}
