#pragma once
// Deleting pupils' pictures and folders without destroying work: they go to
// the desktop's trash, from where they can be put back.
#include <QString>

// Moves a file or a folder (with its contents) to the desktop's trash;
// where there is no trash it is deleted. True when it is gone (also when it
// was gone already); errorText gets a Dutch reason otherwise.
bool MoveToTrashOrDelete(const QString &path, QString *errorText = nullptr);
