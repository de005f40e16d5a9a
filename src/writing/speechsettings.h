#pragma once
// The installation's speech settings: voice, volume, pitch and speed, kept
// in the one record of table "options" of the central pupils database and
// applied to the speech engine at every login. The dialog
// "Spraakinstellingen" edits that record and lets the teacher hear it.
#include "core/helphost.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;

struct TSpeechSettings
{
    int VoiceNo = 0;   // position in SpeechVoiceNames(), 0..3
    int Volume = 8;    // 0..10
    int Pitch = 5;     // 0..10
    int Speed = 3;     // 0..10

    bool operator==(const TSpeechSettings &) const = default;
};

// The voices as the dialog lists them; the position is the engine's voice
// number. The speech module maps them to two male and two female Dutch
// voices.
QStringList SpeechVoiceNames();

// Reads the record. A missing record, a missing value or a value outside
// its range gives the safe value of that field, and *sound (when given) is
// set false. False with a Dutch reason when the database cannot be read;
// *settings then holds the safe values.
bool LoadSpeechSettings(TSpeechSettings *settings, QString *errorText = nullptr, bool *sound = nullptr);
// Stores the record (created when missing), values limited to their range,
// in one transaction. False with a Dutch reason on failure.
bool SaveSpeechSettings(const TSpeechSettings &settings, QString *errorText = nullptr);
// Sets the engine: voice, tempo, pitch, volume.
void ApplySpeechSettings(const TSpeechSettings &settings);
// What a login runs: reads the record and sets the engine from it. A record
// that is missing or out of range is written back sound. An unreadable
// database is told through the message service and the engine keeps its
// settings. Returns whether the engine was set from the database.
bool ApplyStoredSpeechSettings();

class TSetSpeechForm : public QDialog
{
    Q_OBJECT
public:
    // "Help" opens the topic "spraakinstellingen".
    explicit TSetSpeechForm(THelpHost &help, QWidget *parent = nullptr);
    ~TSetSpeechForm() override;

    // The settings shown when the dialog opened (safe values where the
    // record had none).
    TSpeechSettings Loaded() const { return m_loaded; }
    // What the controls hold now.
    TSpeechSettings Current() const;

    QLabel *lbNote = nullptr;
    QSlider *tbVolume = nullptr;
    QSlider *tbPitch = nullptr;
    QSlider *tbSpeed = nullptr;
    QLabel *lbVolumeValue = nullptr;
    QLabel *lbPitchValue = nullptr;
    QLabel *lbSpeedValue = nullptr;
    QListWidget *lbVoices = nullptr;
    QLineEdit *edTestText = nullptr;
    QToolButton *btSayTest = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btCancel = nullptr;

public Q_SLOTS:
    void accept() override;
    // Closes without storing and gives the engine back what it had before.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    // The engine's notifications for the test sentence are not used.
    bool event(QEvent *e) override;

private:
    void sliderChanged(QSlider *slider, QLabel *label, int position);
    void SayTestText();

    THelpHost &m_help;
    TSpeechSettings m_loaded;
    bool m_shown = false;
    TSpeechSettings m_engineBefore;
    bool m_engineSaved = false;
};

// Opens the dialog modally ("Instellingen" -> "Spraak...").
void ShowSpeechSettings(THelpHost &help, QWidget *parent);
