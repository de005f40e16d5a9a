#pragma once
// Starting a paint program from the main tool bar. The setting
// "PaintApplication" names one (a full path, possibly in double quotes);
// when it is empty the first installed of a short list of child-friendly
// and common paint programs is started. The program does not wait for it;
// it starts in the pupil's picture folder, so what is saved lands there.
#include <QString>
#include <QStringList>

#include <functional>

// What a pupil is told when no paint program can be started.
inline const QString kNoPaintCaption = QStringLiteral("Tekenen");
inline const QString kNoPaintMessage =
    QStringLiteral("Er is geen tekenprogramma op deze computer. Vraag het aan je juf of meester.");

// The paint programs looked for when none is set, in order.
QStringList PaintProgramCandidates();

// Starts the paint program. A set program that is gone is told with its
// name; no program at all, or one that does not start, is told to the pupil
// in one short line (the details go to the log). starter starts a program in a working folder and
// says whether it started (tests replace it); by default a detached process.
void RunPaintProgram(const QString &setting, const QString &pictureFolder,
                     const std::function<bool(const QString &program, const QString &workingFolder)> &starter = {});
