#include "media/film.h"

#include "core/messages.h"
#include "platform/shellopen.h"

#include <QDir>
#include <QFileInfo>

void PlayFilm(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        ShowError(QStringLiteral("Ik kan het bestand %1 niet vinden.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!OpenDocument(path))
        ShowError(QStringLiteral("Ik kan de film %1 niet afspelen.").arg(QDir::toNativeSeparators(path)));
}
