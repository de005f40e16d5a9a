#pragma once
// The folder picker "kies een map": the sub-folders of a start folder in a
// list, with "Nieuw" and "Verwijder" for teachers (teacher mode or card edit
// mode), "Help", "OK" and "Annuleren". Its result is the chosen folder's
// full path. A deleted folder goes to the desktop's trash.
#include "core/helphost.h"

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class TSession;

class TPickMapForm : public QDialog
{
    Q_OBJECT
public:
    // "Help" opens the topic "OpenMap".
    TPickMapForm(const QString &startFolder, TSession *session, THelpHost &help, QWidget *parent = nullptr);

    // The chosen folder (native full path) after OK.
    QString Result() const { return m_result; }
    QString StartFolder() const { return m_start; }

    // Refills the list with the start folder's sub-folders.
    void FillList();
    // The buttons' enabled state after a click in the list or OK.
    void UpdateButtons();
    void btNewMapClick();
    void btDeleteClick();
    void btOKClick();

    QListWidget *lbFolders = nullptr;
    QPushButton *btNewMap = nullptr, *btDelete = nullptr, *btHelp = nullptr, *btOK = nullptr, *btCancel = nullptr;

private:
    QString m_start;
    QString m_result;
    QPointer<TSession> m_session;
    THelpHost &m_help;
};

// What a pupil may reach of the picture folders: their own picture folder
// and the shared picture folders below the installation's \plaatjes; never
// other pupils' folders, \data or \temp. Teachers (teacher mode, or the
// teacher account with no pupil logged in) are not held to this.
QStringList PupilPictureRoots(const QString &pupilPictures);
// Whether path is one of the folders or lies below one (links resolved).
bool IsInsideFolders(const QString &path, const QStringList &folders);

// The file dialog of "Invoegen plaatje" for a pupil: it starts in
// startFolder when the pupil may go there, else in the own picture folder;
// its side bar holds the roots and going elsewhere brings it back to the
// own picture folder. Not shown; the caller runs it.
class QFileDialog;
QFileDialog *MakePupilPictureDialog(QWidget *parent, const QString &caption, const QString &startFolder,
                                    const QString &pupilPictures, const QString &filter);
// Runs that dialog; the chosen file, or empty. A file outside the roots
// (typed as a path) is refused with a message.
QString AskPupilPictureFile(QWidget *parent, const QString &caption, const QString &startFolder,
                            const QString &pupilPictures, const QString &filter);
