// The message service of the program, silenced: a fuzz target reads what the
// readers return, not what they would show.
#include "core/messages.h"

void ShowError(const QString &) {}
void ShowWarning(const QString &) {}
void ShowInformation(const QString &, const QString &) {}
bool Confirm(const QString &) { return false; }
void Inform(const QString &) {}
