#pragma once
// "Leerlingen": the teacher sets each pupil's preferences. Groups and their
// pupils at the left; at the right three tab sheets over the selected
// pupil's settings record: "Algemeen" (start font, Windows dialogs),
// "Spellingschrift" (suggestions, spelling check) and "Spraak" (speaking).
// Every change is written to the record at once. The button "Instellingen
// voor nieuwe leerlingen" puts the same tab sheets over the settings that
// pupils added later start with.
#include "core/helphost.h"
#include "core/pupils.h"

#include <QDialog>
#include <QHash>
#include <QTabBar>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TRegistrySettings;
class TWordBankCell;

// A tab row that draws its own tabs: filled, with a white caption.
class TDrawnTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TDrawnTabBar(QWidget *parent = nullptr);
    static QColor TabColour();

protected:
    void paintEvent(QPaintEvent *e) override;
    QSize tabSizeHint(int index) const override;
};

class TBrPupilsForm : public QDialog
{
    Q_OBJECT
public:
    // Opens on the group and pupil given (the logged-in pupil's).
    TBrPupilsForm(TRegistrySettings *registry, int pupilMapNo, int pupilNo, THelpHost &help,
                  QWidget *parent = nullptr);

    void SelectGroup(int pupilMapNo);
    void SelectPupil(int pupilNo);
    // The shown group's and pupil's numbers (0 when none).
    int ShownMapNo() const;
    int ShownPupilNo() const;
    const TPSettingsRecord &Record() const { return m_record; }
    // Whether the record of the shown pupil exists.
    bool RecordExists() const { return m_recordExists; }
    // The start font of the record, as the sample shows it.
    static QFont RecordFont(const TPSettingsRecord &r, const QFont &base);
    // Puts a chosen font and colour into the record and writes it.
    void ApplyFont(const QFont &font, const QColor &colour);
    // "Afsluiten".
    void btCloseClick();
    // Edits the settings for new pupils (on) or the selected pupil's (off).
    void EditNewPupilSettings(bool on);
    bool EditingNewPupilSettings() const { return m_editingDefaults; }
    // Whether the teacher changed the pupil's record in this window; the
    // record as it was when first shown here and as it was written last.
    bool ChangedFor(int pupilNo, TPSettingsRecord *before, TPSettingsRecord *after) const;

    TWordBankCell *TitleCell = nullptr;
    QListWidget *lbGroups = nullptr;
    QListWidget *lbPupils = nullptr;
    QTabWidget *pcSettings = nullptr;
    // "Algemeen"
    QLabel *pnFontSample = nullptr;
    QToolButton *sbFontCell = nullptr;
    QToolButton *sbFontColour = nullptr;
    QCheckBox *cbUseWinDialogs = nullptr;
    // "Spellingschrift"
    QSpinBox *edSuggestWordsAtLength = nullptr;
    QSpinBox *edMaxSuggestions = nullptr;
    QCheckBox *cbCheckSpellingOnFly = nullptr;
    // "Spraak"
    QCheckBox *cbSpeakEveryWord = nullptr;
    QCheckBox *cbSpeakEverySentence = nullptr;
    QCheckBox *cbSpeakRightMouse = nullptr;
    QCheckBox *cbUseVoice = nullptr;
    QCheckBox *cbInsertImages = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btClose = nullptr;
    QPushButton *btNewPupilSettings = nullptr;
    // Whose settings the tab sheets show.
    QLabel *lbSettingsOf = nullptr;

private:
    void loadGroups();
    void groupChanged();
    void pupilChanged();
    void showRecord();
    void editRecord();
    void writeRecord();
    void chooseFont();
    void chooseColour();
    QWidget *buildGeneral();
    QWidget *buildSpelling();
    QWidget *buildSpeech();

    THelpHost &m_help;
    TRegistrySettings *m_registry;
    QList<TPupilMap> m_maps;
    QList<TPupilRecord> m_pupils;
    TPSettingsRecord m_record;
    bool m_recordExists = false;
    bool m_showing = false;
    bool m_editingDefaults = false;
    QHash<int, TPSettingsRecord> m_firstShown;
    QHash<int, TPSettingsRecord> m_written;
};
