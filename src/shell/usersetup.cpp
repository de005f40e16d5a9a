#include "shell/usersetup.h"
#include "writing/speechsettings.h"

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/registrysettings.h"
#include "core/session.h"
#include "core/userfolders.h"
#include "media/picturelist.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "shell/teachermode.h"
#include "shell/texts.h"
#include "writing/speechengine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextCharFormat>

TUserSetupHost::~TUserSetupHost() = default;

TUserSetup::TUserSetup(const TUserHost &host, TUserSetupHost &calls, TTeacherMode *teacher)
    : m_host(host)
    , m_calls(calls)
    , m_teacher(teacher)
{
}

QString TUserSetup::LastOpenedCardFor(const QString &stored)
{
    QString value = stored;
    value.remove(u'"');
    if (!value.isEmpty()) {
        const QString path = MakeAbsolute(value);
        if (QFileInfo(path).fileName().compare(QLatin1String("standaard.tk"), Qt::CaseInsensitive) != 0)
            return path;
    }
    return InstallPath(QStringLiteral("\\taalkaarten\\*.tk"));
}

QString TUserSetup::StoredCard(const QString &card)
{
    QString value = card;
    value.remove(u'"');
    return value.isEmpty() ? QString() : MakeRelative(value);
}

bool TUserSetup::CheckPupilSettings(int pupilNo)
{
    QString error;
    if (!pupils::EnsureSettings(pupilNo, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TUserSetup::SetUpUser(const TPupilRecord &pupil)
{
    TSession *session = m_host.Session;
    // The login window is gone from the screen
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The user folder, with its shortcut when it is new
    QString error;
    if (!MakePupilFolder(pupil.PupilNo, pupil.FullName(), nullptr, &error)
        || !MakeUserSubFolders(PupilFolder(pupil.PupilNo), &error)) {
        ShowError(error);
        return false;
    }
    TPSettingsRecord record;
    bool found = false;
    if (!pupils::LoadSettings(pupil.PupilNo, &record, &found, &error))
        ShowError(error);   // the pupil works on with the settings of a new record
    m_pupil = pupil;
    m_settings = record;
    // The pupil, with their own folder, in the session.
    TPupil p;
    p.PupilNo = pupil.PupilNo;
    p.PupilMapNo = pupil.PupilMapNo;
    p.FirstName = pupil.FirstName;
    p.UserFolder = PupilFolder(pupil.PupilNo);
    session->SetPupil(p);
    // Where the card picker starts
    session->SetLastOpenedCard(LastOpenedCardFor(record.LastOpenedTaalKaart));
    // And the Windows dialogs of the login's last step
    ApplySettings(record);
    // The installation's speech settings
    ApplyStoredSpeechSettings();
    return true;
}

void TUserSetup::ApplyStoredSpeechSettings()
{
    m_speechSettingsApplied = true;
    ::ApplyStoredSpeechSettings();
}

void TUserSetup::ApplySettings(const TPSettingsRecord &record)
{
    m_settings = record;
    TPupilSettings s;
    s.UseVoice = record.UseVoice;
    s.InsertImages = record.InsertImages;
    s.SpeakEveryWord = record.SpeakEveryWord;
    s.SpeakEverySentence = record.SpeakEverySentence;
    s.SpeakRightMouse = record.SpeakRightMouse;
    s.SuggestWordsAtLength = record.SuggestWordsAtLength;
    s.MaxSuggestions = record.MaxSuggestions;
    s.UseWindowsDialogs = record.UseWinDialogs;
    m_host.Session->SetSettings(s);
}

void TUserSetup::ReloadSettings()
{
    const int no = m_host.Session->Pupil().PupilNo;
    if (no == 0 || no != m_pupil.PupilNo)
        return;
    TPSettingsRecord record;
    bool found = false;
    QString error;
    if (!pupils::LoadSettings(no, &record, &found, &error))
        ShowError(error);
    else if (found)
        ApplySettings(record);
}

void TUserSetup::ApplyTeacherChanges(const TPSettingsRecord &before, const TPSettingsRecord &after)
{
    const int no = m_host.Session->Pupil().PupilNo;
    if (no == 0 || no != m_pupil.PupilNo || after.PupilNo != no)
        return;
    TPupilSettings s = m_host.Session->Settings();
    const auto take = [](auto &field, const auto &was, const auto &now) {
        if (!(was == now))
            field = now;
    };
    take(s.UseVoice, before.UseVoice, after.UseVoice);
    take(s.InsertImages, before.InsertImages, after.InsertImages);
    take(s.SpeakEveryWord, before.SpeakEveryWord, after.SpeakEveryWord);
    take(s.SpeakEverySentence, before.SpeakEverySentence, after.SpeakEverySentence);
    take(s.SpeakRightMouse, before.SpeakRightMouse, after.SpeakRightMouse);
    take(s.SuggestWordsAtLength, before.SuggestWordsAtLength, after.SuggestWordsAtLength);
    take(s.MaxSuggestions, before.MaxSuggestions, after.MaxSuggestions);
    take(s.UseWindowsDialogs, before.UseWinDialogs, after.UseWinDialogs);
    TPSettingsRecord &r = m_settings;
    take(r.FontColor, before.FontColor, after.FontColor);
    take(r.FontSize, before.FontSize, after.FontSize);
    take(r.FontName, before.FontName, after.FontName);
    take(r.FontPitch, before.FontPitch, after.FontPitch);
    take(r.FontStyleBold, before.FontStyleBold, after.FontStyleBold);
    take(r.FontStyleItalic, before.FontStyleItalic, after.FontStyleItalic);
    take(r.FontStyleUnderLine, before.FontStyleUnderLine, after.FontStyleUnderLine);
    take(r.FontStyleStrikeOut, before.FontStyleStrikeOut, after.FontStyleStrikeOut);
    take(r.CheckSpellingOnFly, before.CheckSpellingOnFly, after.CheckSpellingOnFly);
    m_host.Session->SetSettings(s);
}

bool TUserSetup::LoginPupil(const TPupilRecord &pupil)
{
    TSession *session = m_host.Session;
    // The list may be older than the pupils table: the central program can
    // have deleted the pupil, or given the number to somebody else.
    QString error;
    if (!pupils::SamePupil(pupil, &error)) {
        ShowError(error.isEmpty() ? QStringLiteral("%1 staat niet meer in de leerlingenlijst.").arg(pupil.FullName())
                                  : error);
        return false;
    }
    // The pupil's settings record, made when missing.
    if (!CheckPupilSettings(pupil.PupilNo))
        return false;
    // The saved user folder comes back before the new one is set
    if (session->TeacherMode())
        m_teacher->Leave();
    // The user set up from the pupil and that record.
    if (!SetUpUser(pupil))
        return false;
    // The password is asked again; the registry keeps this pupil.
    session->SetTeacherPasswordGiven(false);
    TRegistrySettings registry = session->Registry();
    registry.LastWorked = pupil.PupilNo;
    registry.LastPupilMap = pupil.PupilMapNo;
    session->SetRegistry(registry);
    // The pupil's own pictures
    const QString pictures = QDir(session->Pupil().UserFolder).filePath(QStringLiteral("plaatjes"));
    if (session->PictureFolder() == QDir::toNativeSeparators(pictures))
        m_host.Pictures->ShowPictureFolder(session->PictureFolder());
    else
        session->SetPictureFolder(QDir::toNativeSeparators(pictures));
    m_host.Pictures->UpdateLabel();
    // The card the pupil had open when they stopped.
    const QString card = session->LastOpenedCard();
    if (!card.contains(u'*') && QFileInfo(card).isFile()
        && (card.endsWith(QLatin1String(".tk"), Qt::CaseInsensitive)
            || card.endsWith(QLatin1String(".tb"), Qt::CaseInsensitive))
        && card.compare(m_host.CardPanel->CardFileName(), Qt::CaseInsensitive) != 0)
        m_host.CardPanel->OpenCardOrTabPage(card);
    return true;
}

bool TUserSetup::LoginTeacherAccount()
{
    TSession *session = m_host.Session;
    if (!session->TeacherPasswordGiven() && !m_teacher->CheckPassword())
        return false;
    session->SetTeacherPasswordGiven(true);
    return true;
}

void TUserSetup::SetEditorFont()
{
    if (m_pupil.PupilNo == 0 || !m_host.Session->Pupil().PupilNo)
        return;
    QTextCharFormat f;
    if (!m_settings.FontName.isEmpty())
        f.setFontFamilies({m_settings.FontName});
    if (m_settings.FontSize > 0)
        f.setFontPointSize(m_settings.FontSize);
    f.setForeground(ColourFromWin(m_settings.FontColor));
    f.setFontWeight(m_settings.FontStyleBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(m_settings.FontStyleItalic);
    f.setFontUnderline(m_settings.FontStyleUnderLine);
    f.setFontStrikeOut(m_settings.FontStyleStrikeOut);
    m_host.Editor->mergeCurrentCharFormat(f);
}

void TUserSetup::AfterLogin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetEditorFont();
    const QString folder = m_host.Session->UserFolder();
    QString error;
    if (!folder.isEmpty() && !MakeUserSubFolders(folder, &error))
        ShowError(error);
    QApplication::restoreOverrideCursor();
}

void TUserSetup::SavePupilSettings()
{
    const TPupil &pupil = m_host.Session->Pupil();
    if (pupil.FirstName.isEmpty() || pupil.PupilNo == 0)
        return;
    // The record written must still be this pupil's: the central program
    // may have deleted the pupil, or given the number to somebody else.
    QString error;
    bool same = false;
    if (m_pupil.PupilNo == pupil.PupilNo) {
        same = pupils::SamePupil(m_pupil, &error);
    } else {
        TPupilRecord now;
        bool found = false;
        same = pupils::FindPupil(pupil.PupilNo, &now, &found, &error) && found && now.FirstName == pupil.FirstName;
    }
    if (!same) {
        if (!error.isEmpty())
            ShowError(error);
        return;
    }
    int voice = 0, tempo = -1, pitch = 0, volume = -1;
    if (SNR_GetSettings(&voice, &tempo, &pitch, &volume) != 0)
        tempo = volume = -1;
    if (!db::SavePupilSettings(pupil.PupilNo, StoredCard(m_host.CardPanel->CardLinkedToText()),
                               m_host.Session->UseVoice(), m_host.Session->InsertImages(), tempo, volume,
                               &error))
        db::ReportError(error);
}

void TUserSetup::CloseUser()
{
    TCardPanel *panel = m_host.CardPanel;
    TSession *session = m_host.Session;
    // The card being edited is written first.
    if (session->CardEditMode())
        panel->SaveCardFiles();
    // The save question; "Annuleer" keeps the work going.
    if (!m_host.Texts->AskSaveText())
        return;
    // The pupil's settings stored.
    SavePupilSettings();
    // Teacher mode ends with the work: whoever logs in next needs the
    // password again for it.
    if (session->TeacherMode())
        m_teacher->Leave();
    session->SetTeacherPasswordGiven(false);
    // A new text, and no tab page open.
    m_host.Texts->NewText();
    panel->HideTabs();
    panel->SetTabPageFileName(QString());
    // The start card and the standard pictures, at the panel's height.
    const bool frozen = panel->CardHeightFrozen();
    panel->SetCardHeightFrozen(true);
    panel->LoadCard(TCardPanel::HomeCardPath());
    panel->SetCardLinkedToText(panel->CardFileName());
    session->SetPictureFolder(InstallPath(QStringLiteral("\\plaatjes\\standaard")));
    if (m_host.Pictures)
        m_host.Pictures->UpdateLabel();
    panel->SetCardHeightFrozen(frozen);
    // The login again.
    m_calls.StartLogin();
}
