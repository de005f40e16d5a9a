/*
 * Makes the small widgets the property windows share; they belong to the given parent, and the
 * buttons come back unconnected, so the window wires them itself.
 */
#include "authoring/dialogparts.h"

#include <QBoxLayout>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

QLabel *GreyNote(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(110, 110, 110));
    l->setPalette(pal);
    return l;
}

// An ampersand in the caption makes a shortcut key that moves the focus to buddy.
QLabel *FieldLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

THelpOkCancel AddHelpOkCancelRow(QBoxLayout *outer, QWidget *parent)
{
    THelpOkCancel b;
    auto *row = new QHBoxLayout;
    b.help = new QPushButton(QStringLiteral("&Help"), parent);
    b.help->setObjectName(QStringLiteral("btHelp"));
    b.ok = new QPushButton(QStringLiteral("OK"), parent);
    b.ok->setObjectName(QStringLiteral("btOk"));
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("Annuleren"), parent);
    b.cancel->setObjectName(QStringLiteral("btCancel"));
    row->addWidget(b.help);
    // The stretch takes the spare width, which keeps Help at the left and the other two at the
    // right.
    row->addStretch(1);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    outer->addLayout(row);
    return b;
}
