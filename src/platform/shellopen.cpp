#include "platform/shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool looksLikeAddress(const QString &file)
{
    static const char *const schemes[] = {"http:", "https:", "mailto:", "ftp:", "file:"};
    for (const char *s : schemes)
        if (file.startsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return file.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

} // namespace

bool RunProgram(const QString &file, const QString &parameters, const QString &workFolder, int showMode)
{
    // Window show modes are left to the started program; the desktop has no
    // portable way to ask for them.
    Q_UNUSED(showMode);
    const QString f = file.trimmed();
    if (f.isEmpty())
        return false;
    if (looksLikeAddress(f)) {
        QUrl url = QUrl::fromUserInput(f);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    QFileInfo fi(f);
    if (!fi.exists() && !f.contains(u'/') && !f.contains(u'\\')) {
        // A bare program name is looked up on the search path.
        const QString found = QStandardPaths::findExecutable(f);
        if (!found.isEmpty())
            fi = QFileInfo(found);
    }
    if (!fi.exists())
        return false;
    if (fi.isFile() && fi.isExecutable()) {
        const QStringList args = QProcess::splitCommand(parameters);
        return QProcess::startDetached(fi.absoluteFilePath(), args,
                                       workFolder.isEmpty() ? fi.absolutePath() : workFolder);
    }
    // A document or folder opens in the desktop's program for it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool OpenDocument(const QString &file, const QString &parameters, const QString &folder, int showMode)
{
    return RunProgram(file, parameters, folder, showMode);
}

