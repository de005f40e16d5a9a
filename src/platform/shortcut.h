#pragma once
// Shortcuts to files and folders: a shell link on Windows, a symbolic link
// elsewhere.
#include <QString>

// Creates (replacing any existing file of that name) a shortcut at
// shortcutPath pointing to target. Arguments and working folder are kept
// only where the platform's links can carry them. True on success.
bool CreateShortcut(const QString &shortcutPath, const QString &target,
                    const QString &arguments = QString(), const QString &workFolder = QString());

// For a name ending in ".lnk" (any case): the target stored in the shortcut,
// or empty when it cannot be read. Any other name is returned unchanged.
QString ResolveShortcut(const QString &path);
