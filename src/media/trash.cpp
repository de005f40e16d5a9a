#include "media/trash.h"

#include "core/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool MoveToTrashOrDelete(const QString &path, QString *errorText)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    // The desktop's trash lives in the user's data folder, which a fresh
    // account may not have yet; without it Qt finds no trash at all.
    // Without a data folder Qt may fall back to a trash relative to the
    // working folder; then the file is deleted instead, after the question.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (QDir::isAbsolutePath(dataFolder) && QDir().mkpath(dataFolder) && QFile::moveToTrash(path))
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

