/*
 * Starts a drawing program as a separate process, either the one in the setting or the first
 * candidate found on the search path, with the picture folder as its working folder. Both routes
 * end in the local start function, so a failed start gives the same log line and the same message
 * to the pupil.
 */
#include "media/paint.h"

#include "core/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList PaintProgramCandidates()
{
    return {QStringLiteral("tuxpaint"), QStringLiteral("kolourpaint"), QStringLiteral("pinta"),
            QStringLiteral("mtpaint")};
}

void RunPaintProgram(const QString &setting, const QString &pictureFolder,
                     const std::function<bool(const QString &, const QString &)> &starter)
{
    const auto start = [&](const QString &program) {
        const QString folder = QFileInfo(pictureFolder).isDir() ? pictureFolder : QDir::homePath();
        const bool started = starter ? starter(program, folder) : QProcess::startDetached(program, {}, folder);
        if (!started) {
            qWarning("Het tekenprogramma %s start niet", qPrintable(QDir::toNativeSeparators(program)));
            SayPupil(kNoPaintCaption, kNoPaintMessage);
        }
    };
    if (setting.trimmed().isEmpty()) {
        for (const QString &name : PaintProgramCandidates()) {
            const QString program = QStandardPaths::findExecutable(name);
            if (!program.isEmpty()) {
                start(program);
                return;
            }
        }
        // The teacher finds the details in the log; the pupil gets one line.
        qWarning("Geen tekenprogramma gevonden (gezocht: %s); stel er een in bij Opties, Tekenprogramma",
                 qPrintable(PaintProgramCandidates().join(QStringLiteral(", "))));
        SayPupil(kNoPaintCaption, kNoPaintMessage);
        return;
    }
    // Quotes go first, then outer spaces, so "/usr/bin/pinta " in double quotes becomes
    // /usr/bin/pinta. A setting of quotes alone passes the empty test above but ends here as no
    // file, with a warning.
    QString program = setting;
    program.remove(u'"');
    program = QDir::fromNativeSeparators(program.trimmed());
    if (!QFileInfo(program).isFile()) {
        ShowWarning(QStringLiteral("Ik kan %1 niet vinden.").arg(setting));
        return;
    }
    start(program);
}
