#pragma once
// The options of \options.ini, section "setup".
#include <QString>

// Page the internet button opens when options.ini names none.
inline constexpr char kDefaultStartURL[] = "https://www.kennisnet.nl";

struct TOptions
{
    QString StartURL = QString::fromLatin1(kDefaultStartURL);
    QString PaintApplication;          // empty: the system's paint program
    int GridStep = 8;                  // offset of a pasted cell, in pixels
    bool AnimateResizeTaalkaart = false;
};

// Native path of \options.ini in the installation folder.
QString OptionsFilePath();

// Reads the options; missing keys (or a missing file) give the defaults.
TOptions LoadOptions(const QString &path = OptionsFilePath());

// Writes the four keys into the file, keeping everything else in it.
// False when the file cannot be written; errorText gets the reason.
bool SaveOptions(const TOptions &options, QString *errorText = nullptr,
                 const QString &path = OptionsFilePath());
