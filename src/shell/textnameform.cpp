/*
 * Turns a typed name into a file name and lets the pupil see problems while typing.
 * TextFileNameFor holds the rules; the form's check runs it on each change of the field and uses
 * only the reason, for the hint and the OK button. Name returns the text as typed, so the caller
 * still has to run TextFileNameFor to get the extension.
 */
#include "shell/textnameform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString TextFileNameFor(const QString &typed, QString *problem, const QString &ext)
{
    const QString name = typed.trimmed();
    QString reason;
    if (name.isEmpty()) {
        reason = QStringLiteral("Je moet de tekst een naam geven, probeer opnieuw.");
    } else if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':')) {
        reason = QStringLiteral("In een naam mag geen / of \\ of : staan. Kies een andere naam.");
    } else {
        // The extension replaced: what follows the last dot.
        const qsizetype dot = name.lastIndexOf(u'.');
        // "verhaal.doc" gives "verhaal" and "deel1.2" gives "deel1"; ".rtf" has its dot at 0, so
        // the base is empty and is refused below.
        const QString base = dot > 0 ? name.left(dot) : (dot == 0 ? QString() : name);
        // Starts true so that an empty base counts as dots only.
        bool onlyDots = true;
        for (QChar c : base)
            onlyDots = onlyDots && (c == u'.' || c == u' ');
        if (onlyDots)
            reason = QStringLiteral("Een naam moet letters of cijfers hebben. Kies een andere naam.");
        else
            return base + ext;
    }
    // Reached only on refusal: a good name returns earlier and leaves *problem untouched, so
    // callers pass in an empty string.
    if (problem)
        *problem = reason;
    return {};
}

TTextNameForm::TTextNameForm(const QString &proposed, QWidget *parent)
    : TAskPupilForm(parent)
{
    setObjectName(QStringLiteral("TTextNameForm"));
    setCaption(QStringLiteral("Opslaan tekst"));
    setPrompt(QStringLiteral("Geef de tekst een nieuwe naam"));
    lbHint = new QLabel(this);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    lbHint->setWordWrap(true);
    lbHint->setStyleSheet(QStringLiteral("QLabel { color: #b00020; font-size: 16px; }"));
    lbHint->hide();
    // Below the name field, above the buttons.
    if (auto *body = qobject_cast<QVBoxLayout *>(edText->parentWidget()->layout()->itemAt(1)->layout())) {
        const int at = body->indexOf(edText);
        body->insertWidget(at + 1, lbHint);
    }
    edText->setText(proposed);
    edText->selectAll();
    edText->setFocus();
    connect(edText, &QLineEdit::textChanged, this, &TTextNameForm::check);
    // The proposed name was set before the connection, so it needs this first check by hand.
    check();
}

QString TTextNameForm::Name() const
{
    return edText->text().trimmed();
}

void TTextNameForm::check()
{
    QString problem;
    // An empty name is answered by the caller after OK, as before.
    if (!Name().isEmpty())
        TextFileNameFor(Name(), &problem);
    lbHint->setText(problem);
    lbHint->setVisible(!problem.isEmpty());
    // An empty name leaves problem empty too, so OK stays on for it.
    btOk->setEnabled(problem.isEmpty());
}

QString TTextNameForm::Ask(QWidget *parent, const QString &proposed)
{
    TTextNameForm form(proposed, parent);
    if (form.exec() != QDialog::Accepted)
        return QStringLiteral("-");
    return form.Name();
}
