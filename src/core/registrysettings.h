#pragma once
// The program's values under "\Software\Kwintor\Taveno 3" (QSettings:
// organisation "Kwintor", application "Taveno 3"). Every value is stored as a
// string: integers in decimal, flags as "1" and "0".
#include <QString>

struct TRegistrySettings
{
    int OpenPupilMap = 0;
    int LastPupilMap = 0;
    int LastPupil = 0;
    int LastWorked = 0;
    bool SetPupilFilter = false;
    bool SetFilterOnCreate = false;
    int PupilFilter = 0;
    QString LastOpenedTaalKaart; // written only, at most 255 characters

    // Reads the first seven values; a missing or malformed value gives its
    // default; "SetPupilFilter" is forced off when "SetFilterOnCreate" is off.
    void Read();
    // Writes all eight values; errors are not reported.
    void Write() const;
};

// A registry integer: decimal digits with an optional sign, else the default.
int ParseRegistryInteger(const QString &text, int def);
