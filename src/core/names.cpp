/*
 * Decides whether a typed name may be used for a new file or folder, without creating anything or
 * keeping state between calls. The checks return an empty string for "allowed" and otherwise the
 * text to show. WithoutExtension() comes before CheckName(), which judges the bare name;
 * CheckNewPath() and NameTaken() then need the final file name, extension included, because they
 * look at the whole path and at existing entries.
 */
#include "core/names.h"

#include "platform/installfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace names {

// Takes off one extension at most: "a.b.txt" becomes "a.b". The second trim turns "dieren .txt"
// into "dieren".
QString WithoutExtension(const QString &typed)
{
    QString name = typed.trimmed();
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z]{1,4}$"));
    const QRegularExpressionMatch m = extension.match(name);
    // A match at position 0 is left alone, so ".txt" does not become an empty name; CheckName()
    // then refuses it for its leading dot.
    if (m.hasMatch() && m.capturedStart() > 0)
        name = name.left(m.capturedStart()).trimmed();
    return name;
}

QString CheckName(const QString &name)
{
    // Tested before the spaces rule, so that a name of only spaces is answered with "type a name".
    if (name.trimmed().isEmpty())
        return QStringLiteral("Typ een naam.");
    if (name != name.trimmed())
        return QStringLiteral("Een naam mag niet met een spatie beginnen of eindigen.");
    for (QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return QStringLiteral("Een naam mag geen \\ / : * ? \" < > | bevatten.");
    }
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("Een naam mag geen twee punten achter elkaar bevatten.");
    if (name.endsWith(u'.') || name.startsWith(u'.'))
        return QStringLiteral("Een naam mag niet met een punt beginnen of eindigen.");
    if (name.size() > MaxNameLength)
        return QStringLiteral("Deze naam is te lang, kies een kortere naam.");
    // The optional tail also catches "con.txt", since Windows reserves these names with an
    // extension too. "console" and "com10" pass.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        return QStringLiteral("Deze naam kan niet gebruikt worden, kies een andere naam.");
    return QString();
}

QString CheckNewPath(const QString &folder, const QString &fileName, bool isFolder)
{
    if (isFolder && fileName.endsWith(QLatin1String(".tkm"), Qt::CaseInsensitive))
        return QStringLiteral("Een mapnaam mag niet op \".tkm\" eindigen, kies een andere naam.");
    // Measured after cleaning, so doubled separators and ".." steps do not count towards the
    // limit; exactly 240 characters still pass.
    const QString path = QDir::cleanPath(QDir(QDir::fromNativeSeparators(folder)).filePath(fileName));
    if (path.size() > MaxPathLength)
        return QStringLiteral("Deze naam is te lang voor deze map, kies een kortere naam.");
    return QString();
}

bool NameTaken(const QString &folder, const QString &fileName)
{
    const QDir dir(QDir::fromNativeSeparators(folder));
    // exists() follows links and is false for one whose target is gone; isSymLink() still finds
    // that entry.
    if (QFileInfo::exists(dir.filePath(fileName)) || QFileInfo(dir.filePath(fileName)).isSymLink())
        return true;
    // Listing the folder finds "Dieren" for "dieren" on case-sensitive file systems too. Hidden
    // and system entries count because they also occupy a name.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&fileName](const QString &n) { return n.compare(fileName, Qt::CaseInsensitive) == 0; });
}

bool IsWorkingFolder(const QString &path)
{
    // Cleaning drops a trailing slash, which would otherwise leave fileName() empty.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString name = QFileInfo(clean).fileName();
    if (name.startsWith(QLatin1String("_import-"), Qt::CaseInsensitive)
        && name.endsWith(QLatin1String(".tkm"), Qt::CaseInsensitive))
        return true;
    for (const char *own : {"\\temp", "\\taalkaarten\\temp", "\\updates", "\\html", "\\data"}) {
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(InstallPath(QString::fromLatin1(own))));
        // Only the folder itself matches; a folder inside "\data" gives false.
        if (clean.compare(folder, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TakenMessage()
{
    return QStringLiteral("Die naam bestaat al, kies een andere naam.");
}

} // namespace names
