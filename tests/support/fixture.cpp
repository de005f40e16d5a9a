/*
 * Gives a test its own installation folder in a temporary directory and steers the program to it
 * through environment variables and QSettings paths. The constructor saves the old variables, sets
 * new ones, settles m_root and then writes the files, since the writers build their paths on
 * m_root. The server database comes last because its settings go into setup.ini below that root,
 * and m_ok turns true after that. The destructor drops the database and puts the variables back
 * before the temporary directory itself goes.
 */
#include "support/fixture.h"

#include "core/database.h"
#include "platform/cp1252.h"
#include "platform/installfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
const QString kAdminConnection = QStringLiteral("taveno-test-admin");

// The server's maintenance database, reached with the libpq variables.
QSqlDatabase adminDatabase(QString *error)
{
    // The connection is reused by name, because adding the same name again would replace the
    // existing one. The false keeps Qt from opening it before the name and options are set.
    QSqlDatabase d = QSqlDatabase::contains(kAdminConnection)
        ? QSqlDatabase::database(kAdminConnection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdminConnection);
    d.setDatabaseName(QStringLiteral("postgres"));
    d.setConnectOptions(QStringLiteral("connect_timeout=10"));
    // The error is written on failure and left alone on success, so callers pass in an empty
    // string and test it for emptiness.
    if (!d.isOpen() && !d.open())
        *error = d.lastError().text();
    return d;
}
} // namespace

TestInstallation::TestInstallation(bool minimal, const QString &folderName)
{
    if (!m_tmp.isValid())
        return;
    m_root = QDir::toNativeSeparators(m_tmp.path() + u'/' + folderName);
    QDir().mkpath(m_root);
    // The old value must be read before it is overwritten. An unset variable gives a null array,
    // which the destructor turns into qunsetenv instead of an empty value.
    m_oldInstall = qgetenv("TAVENO_INSTALLATIEMAP");
    m_oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("TAVENO_INSTALLATIEMAP", m_root.toLocal8Bit());
    const QString config = m_tmp.path() + QStringLiteral("/config");
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(m_tmp.path() + QStringLiteral("/cache"));
    qputenv("XDG_CACHE_HOME", (m_tmp.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_tmp.path() + QStringLiteral("/data")).toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Both formats get the path, so QSettings objects that ask for the native format land in the
    // temporary directory too. It applies to objects made after this call.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    ResetInstallFolder();
    // The root is read back so that path() builds on the same spelling of the folder as the
    // program.
    m_root = InstallFolder();

    if (minimal) {
        writeText("woorden.txt", {"00000kat", "00000hond", "00000huis"});
        writeText("standaard/systeem/naamloos.tk", {"[algemeen]", "kleur=00FFFFFF", ""});
        writeText("standaard/systeem/naamloos.tb", {"[tabbladen]", ""});
        writeText("taalkaarten/standaard/standaard.tk", {"[algemeen]", "kleur=00FFFFFF", ""});
        makeDir("plaatjes/standaard");
        makeDir("achtergrond");
    }
    if (OnPostgres() && !createServerDatabase())
        return;
    m_ok = true;
}

bool TestInstallation::OnPostgres()
{
    // An unset variable gives a null string, which does not match, so the default is no server.
    return qEnvironmentVariable("TAVENO_TEST_DATABASE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive)
        == 0;
}

bool TestInstallation::createServerDatabase()
{
    QString error;
    QSqlDatabase admin = adminDatabase(&error);
    // The name is 12 characters plus 16 hex digits, 28 in all, within PostgreSQL's limit of 63
    // bytes. It is all lower case, so it can stand unquoted in the SQL, where a name cannot be
    // bound as a value.
    const QString name = QStringLiteral("taveno_test_")
        + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (error.isEmpty()) {
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
            error = q.lastError().text();
    }
    if (!error.isEmpty()) {
        // Fails the test loudly: a PostgreSQL pass without a server is no pass.
        qFatal("TestInstallation: no database on the PostgreSQL server: %s", qPrintable(error));
    }
    // Set once the database exists, so the destructor drops it even when writing setup.ini fails
    // afterwards.
    m_serverDb = name;
    db::TServerSettings s;
    s.backend = db::TBackend::PostgreSQL;
    s.host = qEnvironmentVariable("PGHOST");
    s.port = qEnvironmentVariableIsSet("PGPORT") ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    s.user = qEnvironmentVariable("PGUSER");
    s.name = name;
    return db::WriteServerSettings(s, path("setup.ini"));
}

void TestInstallation::dropServerDatabase()
{
    if (m_serverDb.isEmpty())
        return;
    // The program's own connections close first; FORCE ends sessions that are still left. The drop
    // runs from the maintenance database, as PostgreSQL refuses to drop the one a session is
    // connected to.
    db::Disconnect();
    QString error;
    QSqlDatabase admin = adminDatabase(&error);
    if (error.isEmpty())
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDb));
}

TestInstallation::~TestInstallation()
{
    dropServerDatabase();
    if (m_oldInstall.isNull())
        qunsetenv("TAVENO_INSTALLATIEMAP");
    else
        qputenv("TAVENO_INSTALLATIEMAP", m_oldInstall);
    if (m_oldXdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
    for (const auto &[name, old] : {std::pair{"XDG_CACHE_HOME", m_oldCache}, std::pair{"XDG_DATA_HOME", m_oldData}}) {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }
    ResetInstallFolder();
}

QString TestInstallation::base() const
{
    return QDir::toNativeSeparators(m_tmp.path());
}

QString TestInstallation::path(const QString &rel) const
{
    QString r = rel;
    // toNativeSeparators leaves backslashes alone outside Windows, so "a\b" is made "a/b" first.
    r.replace(u'\\', u'/');
    return QDir::toNativeSeparators(m_root + u'/' + r);
}

void TestInstallation::makeDir(const QString &rel) const
{
    QDir().mkpath(path(rel));
}

void TestInstallation::writeText(const QString &rel, const QStringList &lines) const
{
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).absolutePath());
    cp1252::writeLines(p, lines);
}

void TestInstallation::writeBytes(const QString &rel, const QByteArray &bytes) const
{
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void TestInstallation::writePicture(const QString &rel, int w, int h, unsigned rgb) const
{
    const QString p = path(rel);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(rgb));
    const QString suffix = QFileInfo(p).suffix().toLower();
    // The suffix is lowered first, so "x.JPG" is saved as JPEG; a suffix other than jpg or bmp
    // gives PNG.
    img.save(p, suffix == "jpg" ? "JPG" : suffix == "bmp" ? "BMP" : "PNG");
}
