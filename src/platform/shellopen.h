#pragma once
// Opening programs, documents, folders and internet or mail addresses the
// way the desktop does.
#include <QString>

// Show modes for RunProgram/OpenDocument.
enum TShowMode { smNormal = 0, smMinimized = 1, smMaximized = 2, smHidden = 3 };

// Opens a program, document, folder or internet/mail address. Programs are
// started detached with the parameters split into an argument list (never
// through a shell); documents and addresses go to the desktop's handler.
// Returns whether starting succeeded; callers may ignore it.
bool RunProgram(const QString &file, const QString &parameters = QString(),
                const QString &workFolder = QString(), int showMode = smNormal);
bool OpenDocument(const QString &file, const QString &parameters = QString(),
                  const QString &folder = QString(), int showMode = smNormal);

