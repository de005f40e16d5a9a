/*
 * Keeps a password in an ini file as a libsodium hash and checks entries against it. A check reads
 * the stored value, compares it by hash or as plain text depending on its prefix, and after a
 * right entry for a plain value writes the hash back. Storing hashes first and opens the file only
 * when that worked. Hashing and comparing share one case folding.
 */
#include "core/teacherpassword.h"

#include "platform/installfolder.h"
#include "platform/xmeminifile.h"

#include <sodium.h>

namespace {

const QString kSection = QStringLiteral("setup");
const QString kKey = QStringLiteral("password");
const QLatin1String kMarker("$argon2id$");

bool sodiumReady()
{
    // sodium_init gives 1 when the library was already set up and -1 on failure. The static keeps
    // the first answer, so a failure lasts until the program ends.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Folds A-Z (only those) to lower case.
QString foldAsciiLetters(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

QString SetupFilePath()
{
    return InstallPath(QStringLiteral("\\setup.ini"));
}

bool IsHashedTeacherPassword(const QString &stored)
{
    return stored.startsWith(kMarker);
}

QString HashTeacherPassword(const QString &password)
{
    if (password.isEmpty() || !sodiumReady())
        return QString();
    // Values already stored were hashed from this folded UTF-8 form; a change in the folding or
    // encoding would stop them matching.
    const QByteArray folded = foldAsciiLetters(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, folded.constData(), quint64(folded.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool TeacherPasswordMatches(const QString &stored, const QString &entered)
{
    if (stored.isEmpty())
        return false;
    if (IsHashedTeacherPassword(stored)) {
        if (!sodiumReady())
            return false;
        const QByteArray hash = stored.toLatin1();
        const QByteArray folded = foldAsciiLetters(entered).toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), folded.constData(), quint64(folded.size())) == 0;
    }
    return foldAsciiLetters(stored) == foldAsciiLetters(entered);
}

QString StoredTeacherPassword(const QString &setupPath)
{
    return TXMemIniFile(setupPath).ReadString(kSection, kKey, QString());
}

bool TeacherPasswordSet(const QString &setupPath)
{
    return !StoredTeacherPassword(setupPath).isEmpty();
}

bool CheckTeacherPassword(const QString &entered, const QString &setupPath)
{
    TXMemIniFile ini(setupPath);
    const QString stored = ini.ReadString(kSection, kKey, QString());
    // This must come before the comparison, which rejects an empty stored value.
    if (stored.isEmpty())
        return true;
    if (!TeacherPasswordMatches(stored, entered))
        return false;
    if (!IsHashedTeacherPassword(stored)) {
        // An old plain value is replaced by its hash now that it is known.
        // The stored value is hashed (not the entry) so a different A-Z case
        // gives the same result.
        const QString hash = HashTeacherPassword(stored);
        if (!hash.isEmpty()) {
            ini.WriteString(kSection, kKey, hash);
            ini.UpdateFile();
        }
    }
    return true;
}

bool SetTeacherPassword(const QString &password, QString *errorText, const QString &setupPath)
{
    QString value;
    if (!password.isEmpty()) {
        value = HashTeacherPassword(password);
        // An empty result here means failure. Writing it would remove the password, so the file
        // stays untouched.
        if (value.isEmpty()) {
            if (errorText)
                *errorText = QStringLiteral("Het wachtwoord kan niet versleuteld worden.");
            return false;
        }
    }
    TXMemIniFile ini(setupPath);
    ini.WriteString(kSection, kKey, value);
    return ini.UpdateFile(errorText);
}
