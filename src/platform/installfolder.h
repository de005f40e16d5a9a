#pragma once
#include <QString>

// The installation folder: the folder of the program file, or the folder named
// by the environment variable TAVENO_INSTALLATIEMAP. Native separators, no
// trailing separator, real letter case kept (compare without regard to case).
QString InstallFolder();

// Recomputes the installation folder (start-up and tests that change the
// environment variable).
void ResetInstallFolder();

// Fixed path below the installation folder: InstallPath("\\options.ini").
// The tail is written in the stored Windows form and converted to native.
QString InstallPath(const QString &storedTail);

// True when the installation folder contains "demo" in any letter case.
bool IsDemoInstallation();
