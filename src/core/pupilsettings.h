#pragma once
// The pupils' settings records ("psettings" in the program's own database)
// and the settings new pupils start with. Apart from core/pupils.h so that
// the central pupils-database program, which has a pupil record of its own,
// can give a new pupil these settings.
#include <QString>

// One "psettings" record. A field without a value reads as false, 0 or
// empty; a new record gets Volume 8 and Speed 3 and nothing else.
struct TPSettingsRecord
{
    int PupilNo = 0;
    quint32 FontColor = 0;   // Windows colour 00BBGGRR
    int FontSize = 0;
    QString FontName;
    int FontPitch = 0;
    bool FontStyleBold = false;
    bool FontStyleItalic = false;
    bool FontStyleUnderLine = false;
    bool FontStyleStrikeOut = false;
    int SuggestWordsAtLength = 0;
    int MaxSuggestions = 0;
    bool CheckSpellingOnFly = false;
    bool SpeakEveryWord = false;
    bool SpeakEverySentence = false;
    bool SpeakRightMouse = false;
    QString LastOpenedTaalKaart;
    bool InsertImages = false;
    bool UseVoice = false;
    int Volume = 8;
    int Speed = 3;
    bool UseWinDialogs = false;

    static TPSettingsRecord NewRecord(int pupilNo);
    bool operator==(const TPSettingsRecord &) const = default;
};

namespace pupils {

// The settings record of a pupil; *found false (and *record the values of a
// new record) when there is none.
bool LoadSettings(int pupilNo, TPSettingsRecord *record, bool *found, QString *errorText = nullptr);
// Makes sure the pupil has a settings record: adds one when missing, with
// the settings for new pupils (below; the values of a new record when the
// teacher never set them). Another program adding it at the same moment is
// no fault.
bool EnsureSettings(int pupilNo, QString *errorText = nullptr);
// Writes every field of the record that the settings window edits (font,
// suggestions, spelling, speaking, the voice and picture switches, Windows
// dialogs), creating the record first when it is missing. The last card,
// speed and volume are left alone.
bool SaveSettings(const TPSettingsRecord &record, QString *errorText = nullptr);

// The settings new pupils start with ("Instellingen voor nieuwe
// leerlingen"): the "psettings" record with number kNewPupilSettingsNo,
// which no pupil ever has. Loading gives the values of a new record when
// the teacher never set them. Both programs use them when a pupil is added
// (and the login when a pupil still has no record).
inline constexpr int kNewPupilSettingsNo = 0;
bool LoadNewPupilSettings(TPSettingsRecord *record, QString *errorText = nullptr);
bool SaveNewPupilSettings(const TPSettingsRecord &record, QString *errorText = nullptr);

} // namespace pupils
