#pragma once
// The pupils tables as the program uses them: the groups ("pmaps") and
// pupils ("pupils") of the central pupils database, read only, and each
// pupil's settings record ("psettings") in the program's own database. Every
// query binds its values; the SQL runs on SQLite and PostgreSQL alike.
#include <QColor>
#include <QList>
#include <QString>

struct TPupilMap
{
    int PupilMapNo = 0;
    QString Name;
};

struct TPupilRecord
{
    int PupilNo = 0;
    int PupilMapNo = 0;
    QString FirstName;
    QString InBetween;
    QString LastName;

    // "First InBetween Last", or "First Last" when InBetween is empty.
    QString FullName() const;
    // The teacher account: first name "leerkracht", case of A-Z ignored.
    bool IsTeacherAccount() const;
};

QString PupilFullName(const QString &first, const QString &inBetween, const QString &last);
bool IsTeacherFirstName(const QString &firstName);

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

// All groups by name; false with a Dutch reason when the database fails.
bool LoadMaps(QList<TPupilMap> *maps, QString *errorText = nullptr);
// The pupils of one group by full name.
bool LoadPupils(int pupilMapNo, QList<TPupilRecord> *list, QString *errorText = nullptr);
// One pupil by number; *found says whether it exists.
bool FindPupil(int pupilNo, TPupilRecord *pupil, bool *found, QString *errorText = nullptr);

// The settings record of a pupil; *found false (and *record the values of a
// new record) when there is none.
bool LoadSettings(int pupilNo, TPSettingsRecord *record, bool *found, QString *errorText = nullptr);
// Makes sure the pupil has a settings record: adds one with the values of a
// new record when missing. Another program adding it at the same moment is
// no fault.
bool EnsureSettings(int pupilNo, QString *errorText = nullptr);
// Writes every field of the record that the settings window edits (font,
// suggestions, spelling, speaking, the voice and picture switches, Windows
// dialogs), creating the record first when it is missing. The last card,
// speed and volume are left alone.
bool SaveSettings(const TPSettingsRecord &record, QString *errorText = nullptr);

// True when the pupil number still belongs to the same pupil (same first,
// in-between and last name) as at login: a pupil deleted meanwhile, or
// whose number now names somebody else, gives false.
bool SamePupil(const TPupilRecord &atLogin, QString *errorText = nullptr);

} // namespace pupils
