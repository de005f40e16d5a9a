#pragma once
// A small installation folder of a test's own in a temporary directory, with
// the user's settings kept out of reach.
//
// With TAVENO_TEST_DATABASE=postgresql in the environment (scripts/test-postgres
// sets it), each installation also gets a fresh database of its own on the
// PostgreSQL server that the libpq variables (PGHOST, PGPORT, PGUSER,
// PGPASSWORD) point at, named in its setup.ini, so every test that opens the
// databases through db::Open runs against that server; the database is
// dropped again with the installation. A test source with a line
// "// Labels: db" gets the CTest label "db" and runs in that second pass.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestInstallation
{
public:
    // Creates <tmp>/taveno (the installation folder) and points
    // TAVENO_INSTALLATIEMAP, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME
    // (the trash) and QSettings at the temp dir.
    // With minimal, also writes the files a start-up needs: woorden.txt,
    // the untitled card and tab page, and the home card.
    explicit TestInstallation(bool minimal = true, const QString &folderName = QStringLiteral("taveno"));
    ~TestInstallation();

    bool isValid() const { return m_ok; }
    // The installation folder (native separators).
    QString root() const { return m_root; }
    // The temporary directory that holds the installation folder.
    QString base() const;
    // Native path below the installation folder; rel uses '/' or '\\'.
    QString path(const QString &rel) const;

    // Writes text as Windows-1252 with CR LF line ends, creating folders.
    void writeText(const QString &rel, const QStringList &lines) const;
    void writeBytes(const QString &rel, const QByteArray &bytes) const;
    // Writes a small picture (PNG, JPEG or BMP by the suffix).
    void writePicture(const QString &rel, int w = 32, int h = 32, unsigned rgb = 0xff0000) const;
    void makeDir(const QString &rel) const;

    // True when this test run puts the databases on a PostgreSQL server.
    static bool OnPostgres();
    // The server database of this installation (empty on SQLite).
    QString serverDatabase() const { return m_serverDb; }

private:
    bool createServerDatabase();
    void dropServerDatabase();

    QTemporaryDir m_tmp;
    QString m_root;
    QByteArray m_oldInstall, m_oldXdg;
    QByteArray m_oldCache, m_oldData;   // thumbnails and the trash stay in the temp dir
    bool m_ok = false;
    QString m_serverDb;
};
