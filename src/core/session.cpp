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
    if (!on)
        SetCardEditMode(false);
    if (m_teacherMode == on)
        return;
    m_teacherMode = on;
    Q_EMIT teacherModeChanged(on);
}

void TSession::SetCardEditMode(bool on)
{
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
    m_pupil = pupil;
    Q_EMIT pupilChanged();
}

void TSession::SetSettings(const TPupilSettings &settings)
{
    if (m_settings == settings)
        return;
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
