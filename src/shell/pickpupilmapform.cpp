/*
 * Lists the given groups in the order of the form's own copy of them, so a row number in the list
 * is also an index into m_maps. ChosenMapNo relies on that to turn the selected row into a group
 * number.
 */
#include "shell/pickpupilmapform.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TPickPupilMapForm::TPickPupilMapForm(const QList<TPupilMap> &maps, int currentMapNo, QWidget *parent)
    : QDialog(parent)
    , m_maps(maps)
{
    setObjectName(QStringLiteral("PickPupilMapForm"));
    setWindowTitle(QStringLiteral("Openen groep"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Kies een andere groep."), this);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    f.setBold(true);
    label->setFont(f);
    v->addWidget(label);
    PupilMapsGrid = new QListWidget(this);
    PupilMapsGrid->setObjectName(QStringLiteral("PupilMapsGrid"));
    QFont lf = PupilMapsGrid->font();
    lf.setPointSizeF(lf.pointSizeF() * 1.3);
    PupilMapsGrid->setFont(lf);
    PupilMapsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row 0 stands when no group matches. With groups 3, 7 and 9 and currentMapNo 7, row becomes
    // 1.
    int row = 0;
    for (int i = 0; i < maps.size(); ++i) {
        PupilMapsGrid->addItem(maps.at(i).Name);
        if (maps.at(i).PupilMapNo == currentMapNo)
            row = i;
    }
    if (!maps.isEmpty())
        PupilMapsGrid->setCurrentRow(row);
    v->addWidget(PupilMapsGrid, 1);
    auto *buttons = new QDialogButtonBox(this);
    btOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btCancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    btOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click counts as OK, since it has already made that row the current one.
    connect(PupilMapsGrid, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    v->addWidget(buttons);
    resize(320, 360);
}

int TPickPupilMapForm::ChosenMapNo() const
{
    const int row = PupilMapsGrid->currentRow();
    // An empty list has current row -1, which gives 0 instead of an index outside m_maps.
    return row >= 0 && row < m_maps.size() ? m_maps.at(row).PupilMapNo : 0;
}
