#include "media/picturelist.h"

#include "core/session.h"
#include "platform/pictureloader.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

QStringList PictureFilesOfFolder(const QString &folder, bool showAll)
{
    QStringList files;
    QString path = folder;
    while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
        path.chop(1);
    const QDir dir(path);
    if (path.isEmpty() || !dir.exists())
        return files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &fi : entries) {
        const QString suffix = fi.suffix().toLower();
        if (suffix != QLatin1String("bmp") && suffix != QLatin1String("jpg"))
            continue;
        if (!showAll && fi.fileName().startsWith(u'_'))
            continue;
        files << QDir::toNativeSeparators(fi.absoluteFilePath());
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return files;
}

TPictureList::TPictureList(QListWidget *lbPlaatjes, QLabel *lbPlaatjesVan, TSession *session, bool showAll,
                           QObject *parent)
    : QObject(parent)
    , m_list(lbPlaatjes)
    , m_label(lbPlaatjesVan)
    , m_session(session)
    , m_showAll(showAll)
{
    if (m_list)
        m_list->setToolTip(QStringLiteral("Je eigen plaatjesmap"));
    if (m_session) {
        connect(m_session, &TSession::pictureFolderChanged, this, [this](const QString &folder) {
            ShowPictureFolder(folder);
            UpdateLabel();
        });
        connect(m_session, &TSession::pupilChanged, this, &TPictureList::UpdateLabel);
        connect(m_session, &TSession::teacherModeChanged, this, &TPictureList::UpdateLabel);
    }
    UpdateLabel();
}

void TPictureList::UpdateLabel()
{
    if (!m_label)
        return;
    const bool teacher = m_session && m_session->TeacherMode();
    const QString name = teacher ? QStringLiteral("leerkracht")
                                 : (m_session ? m_session->Pupil().FirstName : QString());
    m_label->setText(QStringLiteral("Plaatjes van ") + name);
}

void TPictureList::ShowPictureFolder(const QString &folder)
{
    if (!m_list)
        return;
    m_list->clear();
    const int s = ThumbnailSize;
    for (const QString &file : PictureFilesOfFolder(folder, m_showAll)) {
        auto *item = new QListWidgetItem(QFileInfo(file).completeBaseName(), m_list);
        item->setData(Qt::UserRole, file);
        item->setToolTip(QString());
        // Decoded at the size it is shown, whatever the file's extension says.
        const QImage picture = ReadPicture(file, QSize(s, s), TPictureFit::Inside).image;
        if (!picture.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
}
