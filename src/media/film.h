#pragma once
// Playing a film file for the pupil: the one routine cells and buttons call.
// It opens the film in the desktop's film player; a file that cannot be
// opened is told to the pupil.
#include <QString>

void PlayFilm(const QString &path);
