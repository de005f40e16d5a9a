/*
 * Keeps a few program values between runs as text in QSettings. Read turns the text into numbers
 * and flags through ParseRegistryInteger, and Write turns them back under the same names, each
 * with a settings object of its own.
 */
#include "core/registrysettings.h"

#include <QSettings>

#include <memory>

namespace {
// The caller owns the returned object; Read and Write hold it in a unique_ptr.
QSettings *openSettings()
{
    return new QSettings(QStringLiteral("Kwintor"), QStringLiteral("Taveno 3"));
}
} // namespace

// " 42 " gives 42 and "12a" gives def. A lone "-" or "99999999999" passes the character check, but
// toInt then fails, so these give def too.
int ParseRegistryInteger(const QString &text, int def)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return def;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+')))
            return def;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : def;
}

void TRegistrySettings::Read()
{
    std::unique_ptr<QSettings> s(openSettings());
    auto integer = [&](const char *name) {
        return ParseRegistryInteger(s->value(QLatin1String(name)).toString(), 0);
    };
    OpenPupilMap = integer("OpenPupilMap");
    LastPupilMap = integer("LastPupilMap");
    LastPupil = integer("LastPupil");
    LastWorked = integer("LastWorked");
    // Any number but 0 counts as on, so "2" is on too.
    SetPupilFilter = integer("SetPupilFilter") != 0;
    SetFilterOnCreate = integer("SetFilterOnCreate") != 0;
    PupilFilter = integer("PupilFilter");
    if (!SetFilterOnCreate)
        SetPupilFilter = false;
}

void TRegistrySettings::Write() const
{
    std::unique_ptr<QSettings> s(openSettings());
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    s->setValue(QStringLiteral("OpenPupilMap"), QString::number(OpenPupilMap));
    s->setValue(QStringLiteral("LastPupilMap"), QString::number(LastPupilMap));
    s->setValue(QStringLiteral("LastPupil"), QString::number(LastPupil));
    s->setValue(QStringLiteral("LastWorked"), QString::number(LastWorked));
    s->setValue(QStringLiteral("SetPupilFilter"), flag(SetPupilFilter));
    s->setValue(QStringLiteral("SetFilterOnCreate"), flag(SetFilterOnCreate));
    s->setValue(QStringLiteral("PupilFilter"), QString::number(PupilFilter));
    // Read doesn't load this value, so the member must be filled before Write or an empty text is
    // stored.
    s->setValue(QStringLiteral("LastOpenedTaalKaart"), LastOpenedTaalKaart.left(255));
    s->sync();
}
