#pragma once
// Starting a paint program from the main tool bar. The setting
// "PaintApplication" names one (a full path, possibly in double quotes);
// when it is empty the first installed of a short list of child-friendly
// and common paint programs is started. The program does not wait for it;
// it starts in the pupil's picture folder, so what is saved lands there.
#include <QString>
#include <QStringList>

#include <functional>

// The paint programs looked for when none is set, in order.
QStringList PaintProgramCandidates();

// Starts the paint program. A set program that is gone, or no program at
// all, is told in Dutch. starter starts a program in a working folder and
// says whether it started (tests replace it); by default a detached process.
void RunPaintProgram(const QString &setting, const QString &pictureFolder,
                     const std::function<bool(const QString &program, const QString &workingFolder)> &starter = {});
