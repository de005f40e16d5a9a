#pragma once
// The pupil's window for naming a text: "Opslaan tekst" with the name field
// and a hint that says at once when a name cannot be used (a folder sign or
// a name of dots only); OK stays off until the name is usable.
#include "core/askforms.h"

class QLabel;

// The file name for a text name typed by the pupil: its extension replaced
// by ext (".rtf"), added when it has none. Empty, with a Dutch reason in
// *problem, when the name cannot be a file in the texts folder: it holds
// "/", "\" or ":" or has nothing but dots before its extension.
QString TextFileNameFor(const QString &typed, QString *problem, const QString &ext = QStringLiteral(".rtf"));

class TTextNameForm : public TAskPupilForm
{
    Q_OBJECT
public:
    explicit TTextNameForm(const QString &proposed, QWidget *parent = nullptr);

    QLabel *lbHint = nullptr;

    // The name typed (trimmed).
    QString Name() const;

    // Shows the window; the name typed, or "-" when cancelled.
    static QString Ask(QWidget *parent, const QString &proposed);

private:
    void check();
};
