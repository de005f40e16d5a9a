#pragma once
// "Openen groep": the list of groups to pick the login window's group from.
#include "core/pupils.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class TPickPupilMapForm : public QDialog
{
    Q_OBJECT
public:
    // Shows the groups with the one numbered currentMapNo selected (the
    // first when it is not among them).
    TPickPupilMapForm(const QList<TPupilMap> &maps, int currentMapNo, QWidget *parent = nullptr);

    // The selected group's number; 0 when the list is empty.
    int ChosenMapNo() const;

    QListWidget *PupilMapsGrid = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btCancel = nullptr;

private:
    QList<TPupilMap> m_maps;
};
