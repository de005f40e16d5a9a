#include "platform/fontsetup.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QStandardPaths>
#include <QStringList>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)

namespace {

struct FontAlias
{
    const char *family;
    const char *replacement;
};

const FontAlias kAliases[] = {
    {"Comic Sans MS", "Comic Neue"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
};

QString xmlEscaped(const QString &s)
{
    return s.toHtmlEscaped();
}

// The configuration fontconfig would read without us.
QString systemConfigFile()
{
    const QString named = qEnvironmentVariable("FONTCONFIG_FILE");
    if (!named.isEmpty()) {
        if (QDir::isAbsolutePath(named))
            return QFileInfo::exists(named) ? named : QString();
        // A relative name is looked up in FONTCONFIG_PATH and the usual folder.
        QStringList dirs = qEnvironmentVariable("FONTCONFIG_PATH").split(u':', Qt::SkipEmptyParts);
        dirs << QStringLiteral("/etc/fonts");
        for (const QString &d : dirs)
            if (QFileInfo::exists(d + u'/' + named))
                return d + u'/' + named;
        return QString();
    }
    QStringList dirs = qEnvironmentVariable("FONTCONFIG_PATH").split(u':', Qt::SkipEmptyParts);
    dirs << QStringLiteral("/etc/fonts") << QStringLiteral("/usr/local/etc/fonts")
         << QStringLiteral("/usr/pkg/etc/fonts");
    for (const QString &d : dirs)
        if (QFileInfo::exists(d + QStringLiteral("/fonts.conf")))
            return d + QStringLiteral("/fonts.conf");
    return QString();
}

// The aliases, then an include of systemConfig (an absolute path).
QString fontConfigText(const QString &systemConfig)
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Written by Taveno at start-up, named after its content. -->\n"
        "<fontconfig>\n");
    // Before the system's rules: the Windows family is replaced in the request
    // itself, so no later rule (a "cursive" default for Comic Sans MS, say)
    // sees it.
    for (const FontAlias &a : kAliases)
        text += QStringLiteral(
                    "  <match target=\"pattern\">\n"
                    "    <test name=\"family\" qual=\"any\"><string>%1</string></test>\n"
                    "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>%2</string></edit>\n"
                    "  </match>\n")
                    .arg(QLatin1String(a.family), QLatin1String(a.replacement));
    text += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n").arg(xmlEscaped(systemConfig));
    text += QStringLiteral("</fontconfig>\n");
    return text;
}

} // namespace

void SetUpFonts()
{
    const QString system = systemConfigFile();
    if (system.isEmpty())
        return; // no fontconfig configuration to build on
    if (QFileInfo(system).fileName().startsWith(QLatin1String("taveno-fonts-")))
        return; // set up already (a child of the program)
    const QByteArray text = fontConfigText(QFileInfo(system).absoluteFilePath()).toUtf8();
    // One file per content, so that programs started with other settings
    // never change a file another one is reading; a damaged file is written
    // anew (atomically).
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(12));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    folder += QStringLiteral("/taveno");
    const QString file = folder + QStringLiteral("/taveno-fonts-") + hash + QStringLiteral(".conf");
    QFile existing(file);
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != text) {
        existing.close();
        if (!QDir().mkpath(folder))
            return;
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            return;
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
}

#else

// Windows and macOS choose fonts without fontconfig.
void SetUpFonts() {}

#endif
