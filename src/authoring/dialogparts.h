#pragma once
// Small pieces the teacher's property windows share: the grey explanatory
// note under a field, a caption with its keyboard buddy, and the row of
// Help / OK / Annuleren at the bottom.
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

QLabel *GreyNote(const QString &text, QWidget *parent);
QLabel *FieldLabel(const QString &caption, QWidget *buddy, QWidget *parent);

struct THelpOkCancel {
    QPushButton *help = nullptr;
    QPushButton *ok = nullptr;   // the default button
    QPushButton *cancel = nullptr;
};
// Adds "&Help" on the left and "OK", "Annuleren" on the right to the layout,
// named btHelp, btOk and btCancel.
THelpOkCancel AddHelpOkCancelRow(QBoxLayout *outer, QWidget *parent);
