#pragma once
// The picture folder at the lower right of the main window: the header
// pnPlaatjes with its five buttons, the information panel pnPasteInfo
// ("Plaatjes van " and the name) and the picture list lbPlaatjes. It follows
// the session: whoever changes the current picture folder (the login,
// teacher mode, a card, a cell, the folder choice) changes what the list
// shows. Pupils paste pictures from the clipboard into the folder, delete
// them, and put them into the text by a double click or by dragging them
// onto the editor; teachers also cut, copy, paste and delete through a popup
// menu. Deleted pictures go to the desktop's trash.
#include "core/helphost.h"
#include "media/picturemodel.h"
#include "media/trash.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTextEdit;
class QToolButton;
class TSession;

// The generated name of a pasted picture without a name: the tick count as
// eight upper-case hexadecimal digits and ".bmp".
QString TickPictureName(quint32 ticks);

// The file a pasted picture is stored in: folder, separator and the typed
// name with its extension replaced by ".bmp" (added when it has none). The
// name is a file name: of a typed path only its last part counts, and
// characters no file name may hold become "_", so a name never points
// outside the folder.
QString PasteTarget(const QString &folder, const QString &typedName);

// What the picture list asks of the program: the manual (the folder
// picker's "Help") and the millisecond tick count that names unnamed pasted
// pictures.
class TPictureListHost : public THelpHost
{
public:
    virtual quint32 TickCount() = 0;
};

class TPictureList : public QObject
{
    Q_OBJECT
public:
    // The controls are the main window's; the header buttons and the
    // information text are added to pnPlaatjes and pnPasteInfo here.
    TPictureList(TPictureView *lbPlaatjes, QLabel *pnPlaatjes, QFrame *pnPasteInfo, QLabel *lbPlaatjesVan,
                 TSession *session, bool showAll, QTextEdit *editor, TPictureListHost &host,
                 QObject *parent = nullptr);

    // Shows the pictures of the folder (it need not exist).
    void ShowPictureFolder(const QString &folder);
    // Names the folder shown: "Plaatjes van leerkracht", "Plaatjes van " and
    // the pupil's first name for their own folder, otherwise "Plaatjes uit de
    // map " and the folder's name.
    void UpdateLabel();

    // The header buttons and popup items.
    void btHomePlaatjesmapClick();
    void btOpenPictureMapClick();
    void sbScannerClick();
    // Stores the clipboard's picture in the current folder.
    void PasteFromClipboard();
    // Delete through the header button (pupil's question) and the popup
    // (teacher's question).
    void sbCutPictureBookClick();
    void DeleteFromPopup();
    // Puts the selected picture on the clipboard; cut marks it to go when
    // the next paste succeeds.
    void CopyToClipboard(bool cut);
    void lbPlaatjesDblClick();
    void lbPlaatjesClick();
    // Double click on the header: the spelling notebook's list shrinks to a
    // pixel and the picture list gets the height of pnHelpWindows - 2 x the
    // height of the notebook's heading - 8 (as far as the panel holds it).
    void pnPlaatjesDblClick();
    // The right-hand panel and the spelling notebook's heading and list,
    // which the header's double click divides the panel with.
    void SetHelpWindows(QWidget *pnHelpWindows, QWidget *pnSpellingsSchrift, QWidget *lbSpellingschrift);

    // Puts the picture file into the text at the cursor; false (with an
    // error message) when it cannot be read.
    bool InsertPicture(const QString &path);

    QString CurrentFolder() const;
    QString CutPending() const { return m_cutPending; }
    TPictureModel *Model() const { return m_model; }
    TPictureView *View() const { return m_view; }

    QToolButton *btHomePlaatjesmap = nullptr;
    QToolButton *sbScanner = nullptr;
    QToolButton *sbPastePictureBook = nullptr;
    QToolButton *sbDeletePictureBook = nullptr;
    QToolButton *btOpenPictureMap = nullptr;
    QLabel *lbPasteInfoText = nullptr;
    QMenu *puPictures = nullptr;
    QAction *Knippen = nullptr, *Kopieren = nullptr, *Plakken = nullptr, *Verwijderen = nullptr;

    // Sets the enabled state of the popup items as when it opens.
    void puPicturesPopup();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(QLabel *pnPlaatjes, QFrame *pnPasteInfo);
    void deleteSelected(bool teacher);

    QPointer<TPictureView> m_view;
    TPictureModel *m_model = nullptr;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_header;
    QPointer<TSession> m_session;
    QPointer<QTextEdit> m_editor;
    TPictureListHost &m_host;
    QPointer<QWidget> m_helpWindows, m_spellingHeading, m_spellingList;
    bool m_showAll = false;
    QString m_cutPending;
};
