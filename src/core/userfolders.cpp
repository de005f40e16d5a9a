/*
 * Derives the user folder paths from InstallPath and makes the folders on disk. MakePupilFolder
 * joins the pieces: PupilFolder gives the target, while FreeShortcutPath, through
 * SafeShortcutBaseName, gives the shortcut its name. Folders are keyed by number, so pupils with
 * the same name differ only in the "(n)" of their shortcuts. The sub-folders are a separate step,
 * MakeUserSubFolders, which MakePupilFolder does not call.
 */
#include "core/userfolders.h"

#include "platform/installfolder.h"
#include "platform/shortcut.h"

#include <QDir>
#include <QFileInfo>

QString UsersFolder()
{
    return InstallPath(QStringLiteral("\\gebruikers"));
}

QString PupilFolder(int pupilNo)
{
    return InstallPath(QStringLiteral("\\gebruikers\\") + QString::number(pupilNo));
}

QString TeacherFolder()
{
    return InstallPath(QStringLiteral("\\gebruikers\\leerkracht"));
}

// Characters are replaced first, then the end is trimmed: "A/B. " becomes "A_B. " and then "A_B".
// Length is measured in UTF-8 bytes, so 150 times "é" (300 bytes) is cut to 100 letters.
QString SafeShortcutBaseName(const QString &fullName)
{
    QString name;
    name.reserve(fullName.size());
    for (const QChar c : fullName) {
        const bool bad = c.unicode() < 32 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?'
            || c == u'"' || c == u'<' || c == u'>' || c == u'|';
        name += bad ? QChar(u'_') : c;
    }
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' ')))
        name.chop(1);
    name = name.trimmed();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("leerling");
    // A file name has room for 255 bytes; keep well below with ".lnk" and "(n)".
    while (name.toUtf8().size() > 200)
        name.chop(1);
    return name;
}

QString FreeShortcutPath(const QString &folder, const QString &fullName)
{
    const QString base = SafeShortcutBaseName(fullName);
    const QDir dir(folder);
    auto taken = [](const QString &path) {
        const QFileInfo fi(path);
        return fi.exists() || fi.isSymLink();   // a link to a removed folder counts
    };
    QString path = dir.filePath(base + QStringLiteral(".lnk"));
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(base + QStringLiteral("(%1).lnk").arg(n));
    return QDir::toNativeSeparators(path);
}

bool MakeUserSubFolders(const QString &userFolder, QString *errorText)
{
    // mkpath also succeeds for a folder that is already there, so this can be called again at no
    // cost.
    for (const char *sub : {"plaatjes", "teksten"}) {
        const QString path = QDir(userFolder).filePath(QLatin1String(sub));
        if (!QDir().mkpath(path)) {
            if (errorText)
                *errorText = QStringLiteral("De map \"%1\" kan niet worden gemaakt.")
                                 .arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    return true;
}

bool MakePupilFolder(int pupilNo, const QString &fullName, bool *created, QString *errorText)
{
    if (created)
        *created = false;
    const QString folder = PupilFolder(pupilNo);
    // An existing folder ends the work here: its shortcut is neither checked nor made again, and
    // *created stays false.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("De map \"%1\" kan niet worden gemaakt. Controleer of de map"
                                        " \"gebruikers\" van Taveno 3 beschreven mag worden.")
                             .arg(folder);
        return false;
    }
    if (created)
        *created = true;
    CreateShortcut(FreeShortcutPath(UsersFolder(), fullName), folder);
    return true;
}
