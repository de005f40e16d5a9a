#pragma once
// TSetUpTaalKaartForm "Instellingen taalkaart": the teacher's dialog for
// section "algemeen" of the shown language card, on three pages: Mappen (the
// folder of the automatic pictures and the folder the picture list shows),
// Extra (start text, background picture, filling the card panel, background
// colour) and Spraak (not speaking typed words and sentences with this card).
//
// The dialog reads the section when it is shown and writes every one of its
// keys on OK; "Annuleren" writes nothing. Paths are shown in full and stored
// relative to the installation folder where they lie below it; a path field
// the teacher left as it was read keeps its stored text.
//
// Use: see TCardSetup::EditCardProperties (authoring/cardsetup.h).
#include "core/helphost.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFileField;
class TSession;
class TXMemIniFile;

// What the dialog asks of the program: its text picker (given the start
// folder, the chosen text or an empty text) for the start text, and the
// manual.
class TSetUpTaalKaartFormHost : public THelpHost
{
public:
    virtual QString PickText(const QString &startDir) = 0;
};

class TSetUpTaalKaartForm : public QDialog
{
    Q_OBJECT
public:
    // cardFile: the shown card's settings file (not owned).
    TSetUpTaalKaartForm(TXMemIniFile *cardFile, TSession *session, TSetUpTaalKaartFormHost &host,
                        QWidget *parent = nullptr);
    ~TSetUpTaalKaartForm() override;

    // The page that was active when the dialog last closed; the dialog opens
    // on it. Lives for the whole run of the program.
    static int ActivePage;
    enum Page { pgMappen, pgExtra, pgSpraak };

    // Fills the controls from section "algemeen" (the defaults where keys
    // are absent). Done on show.
    void ReadCardSettings();
    // Writes every key of the dialog into section "algemeen".
    void WriteCardSettings();

    QColor BackColour() const { return m_backColour; }
    void SetBackColour(const QColor &colour);

    // Where the field buttons start.
    QString PictureFolderStart() const;
    QString StartTextStart() const;

    // ---- controls
    QTabWidget *pcPages = nullptr;
    TFileField *deInsertImagesDir = nullptr;
    TFileField *deOpenImagesDir = nullptr;
    TFileField *feStartText2 = nullptr;
    TFileField *feBackGroundWordBank2 = nullptr;
    QCheckBox *cbTaalKaartUitVullen = nullptr;
    QLabel *pnBackColor = nullptr;
    QToolButton *btBackColour = nullptr;
    QCheckBox *cbNotSpeakEveryWord = nullptr;
    QCheckBox *cbNotSpeakEverySentence = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;

    // The field buttons (public so that the program's keyboard and tests
    // reach them as the buttons do).
    void BrowseFolder(TFileField *field);
    void BrowseStartText();
    void BrowseBackground();
    void ChooseColour();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildPages();
    QString StoredPath(const TFileField *field, const QString &key) const;

    TSetUpTaalKaartFormHost &m_host;
    TXMemIniFile *m_file;
    QPointer<TSession> m_session;
    QColor m_backColour;
    bool m_readDone = false;
    // What each path field showed after reading, with the stored text it
    // came from.
    QString m_shownInsert, m_shownBrowse, m_shownStartText, m_shownBackground;
};
