#pragma once
// What happens around a pupil's work: the pupil login (settings record,
// user folder and shortcut, the pupil's settings applied to the session,
// the editor's start font, the speech settings, the picture folder and the
// last opened card), the teacher account's login, storing the pupil's
// settings when the work stops, and closing the work.
#include "core/pupils.h"
#include "shell/userhost.h"

#include <QString>

class TTeacherMode;

class TUserSetup
{
public:
    TUserSetup(const TUserHost &host, TUserSetupHost &calls, TTeacherMode *teacher);

    const TUserHost &Host() const { return m_host; }
    TUserSetupHost &Calls() const { return m_calls; }

    // The whole pupil login: CheckPupilSettings, teacher mode left,
    // SetUpUser, password-given cleared, the picture folder shown, the
    // Windows dialogs set. False (with the reason shown) when the pupil's
    // folder cannot be made; nothing is stored then.
    bool LoginPupil(const TPupilRecord &pupil);
    // The teacher account: asks the password when one is set and not given
    // yet. True when the login may go on.
    bool LoginTeacherAccount();

    // Makes sure the pupil has a settings record (a new one has the defaults).
    bool CheckPupilSettings(int pupilNo);
    // Sets the user up from the pupil and their settings record.
    bool SetUpUser(const TPupilRecord &pupil);
    // The editor's current writing attributes get the pupil's start font.
    void SetEditorFont();
    // After the login window closed: start font, and the user folder's
    // "plaatjes" and "teksten" made when missing.
    void AfterLogin();
    // Stores the last card, the two switches and the speech speed and volume
    // in the logged-in pupil's record. Nothing when no pupil is logged in, or
    // when the pupil (or their record) was deleted meanwhile or their number
    // now names another pupil.
    void SavePupilSettings();
    // Puts a settings record's values into the session (the pupil's
    // speaking, suggestions, switches and dialogs) and keeps its start font.
    void ApplySettings(const TPSettingsRecord &record);
    // Reads the logged-in pupil's record again and applies it (after the
    // teacher changed it).
    void ReloadSettings();
    // The teacher changed the logged-in pupil's record from before to
    // after: exactly the fields that differ change in the session and the
    // start font; what the pupil switched since the login stays.
    void ApplyTeacherChanges(const TPSettingsRecord &before, const TPSettingsRecord &after);
    // btCloseUserClick: stops the pupil's work and shows the login again.
    void CloseUser();
    // Sets the speech engine from the installation's speech settings
    // (ApplyStoredSpeechSettings). A pupil's login does; the main window does
    // after a login that did not, when nothing did so before.
    void ApplyStoredSpeechSettings();
    bool SpeechSettingsApplied() const { return m_speechSettingsApplied; }

    // The pupil logged in last (PupilNo 0 when none) and their record as
    // read at login.
    const TPupilRecord &LoggedInPupil() const { return m_pupil; }
    const TPSettingsRecord &PupilSettings() const { return m_settings; }

    // The last opened card for a stored "LastOpenedTaalKaart" value.
    static QString LastOpenedCardFor(const QString &stored);
    // The stored form of the card linked to the text.
    static QString StoredCard(const QString &card);

private:
    TUserHost m_host;
    TUserSetupHost &m_calls;
    TTeacherMode *m_teacher;
    TPupilRecord m_pupil;
    TPSettingsRecord m_settings;
    bool m_speechSettingsApplied = false;
};
