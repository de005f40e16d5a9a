#pragma once
// The picture list lbPlaatjes at the right of the editor: the pictures of the
// session's current picture folder, each drawn small with its name. It
// follows the session: whoever changes the current picture folder (the
// login, a card, a cell, the folder choice) changes what the list shows, and
// the label lbPlaatjesVan reads "Plaatjes van " and the pupil's first name
// ("leerkracht" in teacher mode).
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QListWidget;
class TSession;

// The picture files of a folder: its own files (no sub-folders, no hidden
// files) ending in ".bmp" or ".jpg" in any letter case; a name beginning
// with "_" only with showAll. Full native paths, sorted without regard to
// letter case. A folder that does not exist gives none.
QStringList PictureFilesOfFolder(const QString &folder, bool showAll);

class TPictureList : public QObject
{
    Q_OBJECT
public:
    TPictureList(QListWidget *lbPlaatjes, QLabel *lbPlaatjesVan, TSession *session, bool showAll,
                 QObject *parent = nullptr);

    // Fills the list with the pictures of the folder.
    void ShowPictureFolder(const QString &folder);
    // "Plaatjes van " and the first name, or "Plaatjes van leerkracht".
    void UpdateLabel();

    static constexpr int ThumbnailSize = 64;

private:
    QPointer<QListWidget> m_list;
    QPointer<QLabel> m_label;
    QPointer<TSession> m_session;
    bool m_showAll = false;
};
