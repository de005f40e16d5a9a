#pragma once
// The main window of the central pupils-database program: groups at the
// left, the pupils of the selected group at the right, the buttons below
// each. The window only shows and asks; TPupilStore does the work.
#include "cdbqov/classlist.h"
#include "cdbqov/pupilstore.h"

#include <QDialog>
#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// Asks for a pupil's names (and, for a new pupil, the group).
class TPupilNameForm : public QDialog
{
    Q_OBJECT
public:
    TPupilNameForm(QWidget *parent, const QString &caption, const TNames &names);
    QLineEdit *edFirstName = nullptr;
    QLineEdit *edInBetween = nullptr;
    QLineEdit *edLastName = nullptr;
    TNames Names() const;

protected:
    void accept() override;
};

// Shows what a class list import will add before anything is written.
class TImportForm : public QDialog
{
    Q_OBJECT
public:
    TImportForm(QWidget *parent, const QString &fileName, const TClassList &list, const QList<TGroup> &groups,
                const TExistingPupils &existing, int defaultGroupNo);

    QComboBox *cbGroup = nullptr;
    QTableWidget *tbPreview = nullptr;
    QLabel *lbSummary = nullptr;
    QPushButton *btAdd = nullptr;

    const TImportPlan &Plan() const { return m_plan; }

private:
    void replan();

    TClassList m_list;
    QList<TGroup> m_groups;
    TExistingPupils m_existing;
    TImportPlan m_plan;
};

class TCdbqovForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TCdbqovForm(QWidget *parent = nullptr);

    QListWidget *lbGroups = nullptr;
    QListWidget *lbPupils = nullptr;
    QLabel *lbPupilsHeader = nullptr;
    QLabel *lbStatus = nullptr;
    QPushButton *btNewGroup = nullptr;
    QPushButton *btRenameGroup = nullptr;
    QPushButton *btDeleteGroup = nullptr;
    QPushButton *btNewPupil = nullptr;
    QPushButton *btEditPupil = nullptr;
    QPushButton *btMovePupils = nullptr;
    QPushButton *btDeletePupils = nullptr;
    QPushButton *btImport = nullptr;
    QPushButton *btClose = nullptr;

    // Reads groups and pupils again, keeping the selection where it can.
    void Reload();
    int SelectedGroup() const;
    QList<int> SelectedPupils() const;
    void SelectGroup(int groupNo);

    // The actions of the buttons; the questions go through the message
    // service, the names through the dialogs (tests answer them through
    // the hooks below).
    void NewGroup();
    void RenameGroup();
    void DeleteGroup();
    void NewPupil();
    void EditPupil();
    void MovePupils();
    void DeletePupils();
    void ImportClassList(const QString &fileName = QString());

    // Lets a test fill in the dialogs: called with the dialog before it is
    // shown; returning true accepts it without showing it.
    std::function<bool(QDialog *)> DialogHook;

protected:
    void changeEvent(QEvent *event) override;

private:
    bool runDialog(QDialog *dialog);
    QString askGroupName(const QString &caption, const QString &label, const QString &value);
    void fillPupils();
    void updateButtons();

    TPupilStore m_store;
    QList<TGroup> m_groups;
    QList<TPupilRecord> m_pupils;
};
