#include "media/trash.h"

#include "core/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool MoveToTrashOrDelete(const QString &path, QString *errorText)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (QFile::moveToTrash(path))
        return true;
    // No trash on this system or this disk: delete.
    bool gone = false;
    if (fi.isDir() && !fi.isSymLink())
        gone = DeleteFolderTree(path, true) && !QFileInfo::exists(path);
    else
        gone = QFile::remove(path);
    if (!gone && errorText)
        *errorText = QStringLiteral("Ik kan %1 niet verwijderen.").arg(QDir::toNativeSeparators(path));
    return gone;
}

