#pragma once
// The text picker: a borderless window with the title strip "teksten van "
// and the user's first name, the list of texts and folders of the current
// folder (rows of 24 pixels), "Start", "Vorige map", "Verwijder", "OK" and
// "Annuleren". A pupil moves only into sub-folders of the start folder; in
// teacher mode (or card edit mode) the picker may go up to the users'
// folder. Shortcuts (".lnk") stand for the text they point to.
#include "core/askforms.h"

#include <QPixmap>

class QListWidget;
class QPushButton;

class TPickTextForm : public TPupilDialog
{
    Q_OBJECT
public:
    // teacher: teacher mode or card edit mode is on.
    TPickTextForm(const QString &firstName, bool teacher, QWidget *parent = nullptr);

    QPushButton *btHome = nullptr;
    QPushButton *btBack = nullptr;
    QPushButton *btDelete = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
    QListWidget *lbTexts = nullptr;

    // The start folder becomes the current folder too; the list is filled.
    // False (the pupil told) when it does not exist.
    bool SetStartFolder(const QString &folder);
    QString StartFolder() const { return m_startFolder; }
    QString CurrentFolder() const { return m_currentFolder; }
    // After OK: the text to open (the target of a shortcut).
    QString ChosenFile() const { return m_chosenFile; }

    // The full paths in the list, in order.
    QStringList Items() const;
    // Selects the entry with this name (as shown); false when absent.
    bool SelectName(const QString &shownName);

    // The handlers of the buttons and of a double click.
    void Choose();
    void GoHome();
    void GoBack();
    void DeleteSelected();

    // The name an entry shows: without folder and without ".lnk".
    static QString ShownName(const QString &path);

private:
    void fill(int selectRow = 0);
    void setCurrentFolder(const QString &folder);
    bool mayEnter(const QString &folder) const;
    QString m_startFolder;
    QString m_currentFolder;
    QString m_chosenFile;
    QString m_usersFolder;
    bool m_teacher = false;
    QPixmap m_textIcon;
    QPixmap m_folderIcon;
};
