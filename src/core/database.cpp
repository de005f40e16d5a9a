#include "core/database.h"

#include "platform/installfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace db {
namespace {

const char *const kKyvTables[] = {
    "CREATE TABLE IF NOT EXISTS gp (Id INTEGER PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS psettings ("
    " PupilNo INTEGER PRIMARY KEY AUTOINCREMENT,"
    " FontColor INTEGER, FontSize INTEGER, FontName VARCHAR(40), FontPitch INTEGER,"
    " FontStyleBold BOOLEAN, FontStyleItalic BOOLEAN, FontStyleUnderLine BOOLEAN,"
    " FontStyleStrikeOut BOOLEAN, SuggestWordsAtLength INTEGER, MaxSuggestions INTEGER,"
    " CheckSpellingOnFly BOOLEAN, SpeakEveryWord BOOLEAN, SpeakEverySentence BOOLEAN,"
    " SpeakRightMouse BOOLEAN, LastOpenedTaalKaart VARCHAR(200), InsertImages BOOLEAN,"
    " UseVoice BOOLEAN, Volume INTEGER DEFAULT 8, Speed INTEGER DEFAULT 3,"
    " UseWinDialogs BOOLEAN, SpellingsControle BOOLEAN, MemoMailAddresses TEXT,"
    " Tag INTEGER, LastMailAddress VARCHAR(150), LastReplyAddress VARCHAR(150))",
};

const char *const kCdbqovTables[] = {
    "CREATE TABLE IF NOT EXISTS pmaps ("
    " PupilMapNo INTEGER PRIMARY KEY, Name VARCHAR(50), OrderNo INTEGER,"
    " EMailAddress VARCHAR(100))",
    "CREATE TABLE IF NOT EXISTS pupils ("
    " PupilNo INTEGER PRIMARY KEY, PupilMapNo INTEGER, FirstName VARCHAR(50),"
    " InBetween VARCHAR(50), LastName VARCHAR(50), BornDate DATE, Address VARCHAR(100),"
    " PostCode VARCHAR(7), City VARCHAR(60), Telephone VARCHAR(10))",
    "CREATE INDEX IF NOT EXISTS pupils_by_map ON pupils (PupilMapNo)",
    "CREATE TABLE IF NOT EXISTS options ("
    " Id INTEGER PRIMARY KEY, VoiceNo INTEGER DEFAULT 0, Volume INTEGER DEFAULT 8,"
    " Pitch INTEGER DEFAULT 5, Speed INTEGER DEFAULT 3)",
};

QString connectionName(const char *alias)
{
    return QStringLiteral("taveno-") + QLatin1String(alias);
}

} // namespace

QString KyvDirectory()
{
    return InstallPath(QStringLiteral("\\data"));
}

QString CdbqovDirectory()
{
    const QString rel = IsDemoInstallation() ? QStringLiteral("/../demotaveno3_cdbqov/data")
                                             : QStringLiteral("/../cdbqov/data");
    QString base = InstallFolder();
    base.replace(u'\\', u'/');
    return QDir::toNativeSeparators(QDir::cleanPath(base + rel));
}

QString KyvFile()
{
    return QDir(KyvDirectory()).filePath(QStringLiteral("kyv.db"));
}

QString CdbqovFile()
{
    return QDir(CdbqovDirectory()).filePath(QStringLiteral("cdbqov.db"));
}

bool CreateTables(QSqlDatabase &d, const char *alias, QString *errorText)
{
    const bool kyv = qstrcmp(alias, kKyv) == 0;
    QSqlQuery q(d);
    auto run = [&](const char *sql) {
        if (!q.exec(QLatin1String(sql))) {
            if (errorText)
                *errorText = QStringLiteral("De database \"%1\" kan niet worden ingericht: %2")
                                 .arg(QLatin1String(alias), q.lastError().text());
            return false;
        }
        return true;
    };
    const bool inTransaction = d.transaction();
    bool ok = true;
    if (kyv) {
        for (const char *sql : kKyvTables)
            ok = ok && run(sql);
    } else {
        for (const char *sql : kCdbqovTables)
            ok = ok && run(sql);
        // The speech settings live in one record.
        ok = ok && run("INSERT INTO options (Id, VoiceNo, Volume, Pitch, Speed)"
                       " SELECT 1, 0, 8, 5, 3 WHERE NOT EXISTS (SELECT 1 FROM options)");
    }
    if (!inTransaction)
        return ok;
    if (ok && d.commit())
        return true;
    if (ok && errorText)
        *errorText = QStringLiteral("De database \"%1\" kan niet worden ingericht: %2")
                         .arg(QLatin1String(alias), d.lastError().text());
    d.rollback();
    return false;
}

QSqlDatabase Open(const char *alias, QString *errorText)
{
    const QString name = connectionName(alias);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase d = QSqlDatabase::database(name);
        if (d.isOpen())
            return d;
    }
    const bool kyv = qstrcmp(alias, kKyv) == 0;
    const QString dir = kyv ? KyvDirectory() : CdbqovDirectory();
    if (!QDir().mkpath(dir)) {
        if (errorText)
            *errorText = QStringLiteral("De map \"%1\" voor de database kan niet worden gemaakt.").arg(dir);
        return QSqlDatabase();
    }
    QSqlDatabase d = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(kyv ? KyvFile() : CdbqovFile());
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!d.open()) {
        if (errorText)
            *errorText = QStringLiteral("De database in \"%1\" kan niet worden geopend: %2")
                             .arg(dir, d.lastError().text());
        return QSqlDatabase();
    }
    {
        QSqlQuery q(d);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.finish();
    }
    QString err;
    if (!CreateTables(d, alias, &err)) {
        if (errorText)
            *errorText = err.isEmpty()
                ? QStringLiteral("De database in \"%1\" is beschadigd of onleesbaar.").arg(dir)
                : err;
        d.close();
        return QSqlDatabase();
    }
    return d;
}

void Disconnect()
{
    for (const char *alias : {kKyv, kCdbqov}) {
        const QString name = connectionName(alias);
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase d = QSqlDatabase::database(name, false);
                d.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
}

int CountPupils(QString *errorText)
{
    QSqlDatabase d = Open(kCdbqov, errorText);
    if (!d.isOpen())
        return -1;
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pupils")) || !q.next()) {
        if (errorText)
            *errorText = QStringLiteral("De leerlingen kunnen niet worden gelezen: %1").arg(q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

} // namespace db

Tdm::Tdm()
{
    const QString dir = db::KyvDirectory();
    if (!QDir().mkpath(dir)) {
        m_gpError = QStringLiteral("De map \"%1\" voor de database kan niet worden gemaakt.").arg(dir);
        return;
    }
    QString err;
    db::Open(db::kKyv, &err);
    m_gpLock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("gp.lock")));
    m_gpLock->setStaleLockTime(0);
    if (m_gpLock->tryLock(0)) {
        m_gpHeld = true;
    } else {
        m_gpError = QStringLiteral(
            "Taveno 3 is op deze computer al gestart (de tabel \"gp\" is in gebruik).\n"
            "Dit tweede programma werkt gewoon verder.");
    }
    if (!err.isEmpty() && m_gpError.isEmpty())
        m_gpError = err;
}

Tdm::~Tdm()
{
    if (m_gpHeld)
        m_gpLock->unlock();
}

bool db::SavePupilSettings(int pupilNo, const QString &lastOpenedCard, bool useVoice, bool insertImages,
                           int speed, int volume, QString *errorText)
{
    QSqlDatabase d = Open(kKyv, errorText);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    q.prepare(QStringLiteral("UPDATE psettings SET LastOpenedTaalKaart = ?, UseVoice = ?, InsertImages = ?,"
                             " Speed = CASE WHEN ? < 0 THEN Speed ELSE ? END,"
                             " Volume = CASE WHEN ? < 0 THEN Volume ELSE ? END WHERE PupilNo = ?"));
    q.addBindValue(lastOpenedCard.left(200));
    q.addBindValue(useVoice);
    q.addBindValue(insertImages);
    q.addBindValue(speed);
    q.addBindValue(speed);
    q.addBindValue(volume);
    q.addBindValue(volume);
    q.addBindValue(pupilNo);
    if (!q.exec()) {
        if (errorText)
            *errorText = QStringLiteral("De instellingen van de leerling kunnen niet worden opgeslagen: %1")
                             .arg(q.lastError().text());
        return false;
    }
    return true;
}
