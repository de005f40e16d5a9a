/*
 * Holds the shared state and announces changes by signal. Most setters compare first, store next
 * and emit last, so listeners already read the new value and setting an equal value stays silent.
 * Some setters lead into others: teacher mode into card edit mode, the pupil into the user folder,
 * and the single switches into SetSettings.
 */
#include "core/session.h"

TPupilSettings TPupilSettings::StartDefaults()
{
    TPupilSettings s;
    s.UseVoice = true;
    s.InsertImages = true;
    return s;
}

TSession::TSession(QObject *parent)
    : QObject(parent)
{
}

void TSession::SetTeacherMode(bool on)
{
    // Comes before the comparison and before m_teacherMode changes, so listeners to
    // cardEditModeChanged still find teacher mode on.
    if (!on)
        SetCardEditMode(false);
    if (m_teacherMode == on)
        return;
    m_teacherMode = on;
    Q_EMIT teacherModeChanged(on);
}

void TSession::SetCardEditMode(bool on)
{
    // Outside teacher mode a request for on becomes off, which then normally equals the current
    // state and ends without a signal.
    on = on && m_teacherMode;
    if (m_cardEditMode == on)
        return;
    m_cardEditMode = on;
    Q_EMIT cardEditModeChanged(on);
}

void TSession::SetPupil(const TPupil &pupil)
{
    if (m_pupil == pupil)
        return;
    // Stored before the folder, so a listener to userFolderChanged already sees the new pupil;
    // pupilChanged follows when both are in place. An equal pupil returns earlier and leaves the
    // user folder as it is.
    m_pupil = pupil;
    SetUserFolder(pupil.UserFolder);
    Q_EMIT pupilChanged();
}

void TSession::SetSettings(const TPupilSettings &settings)
{
    if (m_settings == settings)
        return;
    // Both differences must be taken before m_settings is overwritten. If only the voice changes,
    // useVoiceChanged comes first, then settingsChanged.
    const bool voice = m_settings.UseVoice != settings.UseVoice;
    const bool images = m_settings.InsertImages != settings.InsertImages;
    m_settings = settings;
    if (voice)
        Q_EMIT useVoiceChanged(settings.UseVoice);
    if (images)
        Q_EMIT insertImagesChanged(settings.InsertImages);
    Q_EMIT settingsChanged();
}

void TSession::SetUseVoice(bool on)
{
    // Changes a copy, because SetSettings needs the old values in m_settings to detect the
    // difference.
    TPupilSettings s = m_settings;
    s.UseVoice = on;
    SetSettings(s);
}

void TSession::SetInsertImages(bool on)
{
    TPupilSettings s = m_settings;
    s.InsertImages = on;
    SetSettings(s);
}

// This switch has no signal of its own; listeners get settingsChanged.
void TSession::SetUseWindowsDialogs(bool on)
{
    TPupilSettings s = m_settings;
    s.UseWindowsDialogs = on;
    SetSettings(s);
}

void TSession::SetPictureFolder(const QString &folder)
{
    if (m_pictureFolder == folder)
        return;
    m_pictureFolder = folder;
    Q_EMIT pictureFolderChanged(folder);
}

void TSession::SetLastOpenedCard(const QString &path)
{
    if (m_lastOpenedCard == path)
        return;
    m_lastOpenedCard = path;
    Q_EMIT lastOpenedCardChanged(path);
}

namespace {
// Sets a field and tells when it changed.
template <typename T, typename Signal>
void change(TSession *session, T &field, const T &value, Signal signal)
{
    // Stops here on an equal value, so a widget that sets the value again in answer to the signal
    // starts no endless loop.
    if (field == value)
        return;
    field = value;
    Q_EMIT(session->*signal)(value);
}
} // namespace

void TSession::SetUserFolder(const QString &folder)
{
    change(this, m_userFolder, folder, &TSession::userFolderChanged);
}

void TSession::SetTextFile(const QString &path)
{
    change(this, m_textFile, path, &TSession::textFileChanged);
}

void TSession::SetShownCard(const QString &card, const QString &tabPage)
{
    // Card and tab page are compared and stored as a pair, so listeners get one signal and never a
    // new card with the old tab page.
    if (m_cardFile == card && m_tabPageFile == tabPage)
        return;
    m_cardFile = card;
    m_tabPageFile = tabPage;
    Q_EMIT shownCardChanged(card, tabPage);
}

void TSession::SetCardLinkedToText(const QString &path)
{
    change(this, m_cardLinkedToText, path, &TSession::cardLinkedToTextChanged);
}

void TSession::SetCurrentCell(int number)
{
    change(this, m_currentCell, number, &TSession::currentCellChanged);
}

void TSession::SetCardSpeechFlags(bool noWordSpeech, bool noSentenceSpeech)
{
    if (m_cardNoWordSpeech == noWordSpeech && m_cardNoSentenceSpeech == noSentenceSpeech)
        return;
    m_cardNoWordSpeech = noWordSpeech;
    m_cardNoSentenceSpeech = noSentenceSpeech;
    Q_EMIT cardSpeechFlagsChanged(noWordSpeech, noSentenceSpeech);
}

void TSession::SetAutoPictureFolder(const QString &folder)
{
    change(this, m_autoPictureFolder, folder, &TSession::autoPictureFolderChanged);
}

void TSession::SetOptions(const TOptions &options)
{
    // Not compared with the old options: each call emits, even when nothing changed.
    m_options = options;
    Q_EMIT optionsChanged();
}
