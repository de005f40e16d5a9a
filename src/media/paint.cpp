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
        if (starter)
            return starter(program, folder);
        // Started on its own; a program that fails to start is not reported.
        return QProcess::startDetached(program, {}, folder);
    };
    if (setting.trimmed().isEmpty()) {
        for (const QString &name : PaintProgramCandidates()) {
            const QString program = QStandardPaths::findExecutable(name);
            if (!program.isEmpty()) {
                start(program);
                return;
            }
        }
        ShowWarning(QStringLiteral("Er is geen tekenprogramma gevonden. Installeer Tux Paint, KolourPaint, Pinta of "
                                   "mtPaint, of vul bij \"Opties\" achter \"Tekenprogramma\" het tekenprogramma in "
                                   "dat je wilt gebruiken."));
        return;
    }
    QString program = setting;
    program.remove(u'"');
    program = QDir::fromNativeSeparators(program.trimmed());
    if (!QFileInfo(program).isFile()) {
        ShowWarning(QStringLiteral("Ik kan %1 niet vinden.").arg(setting));
        return;
    }
    start(program);
}
