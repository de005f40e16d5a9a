/*
 * Loads and saves the program options in one section of an ini file. Both directions use the same
 * key names, so a key renamed in one must be renamed in the other.
 */
#include "core/settingsstores.h"

#include "platform/installfolder.h"
#include "platform/xmeminifile.h"

namespace {
const QString kSection = QStringLiteral("setup");
}

QString OptionsFilePath()
{
    return InstallPath(QStringLiteral("\\options.ini"));
}

TOptions LoadOptions(const QString &path)
{
    const TXMemIniFile ini(path);
    // A fresh TOptions supplies the default passed with each read, so the defaults are kept in
    // that type and not repeated here.
    TOptions o;
    o.StartURL = ini.ReadString(kSection, QStringLiteral("StartURL"), o.StartURL);
    o.PaintApplication = ini.ReadString(kSection, QStringLiteral("PaintApplication"), o.PaintApplication);
    o.GridStep = ini.ReadInteger(kSection, QStringLiteral("GridStep"), o.GridStep);
    o.AnimateResizeTaalkaart = ini.ReadBool(kSection, QStringLiteral("AnimateResizeTaalkaart"),
                                            o.AnimateResizeTaalkaart);
    return o;
}

bool SaveOptions(const TOptions &options, QString *errorText, const QString &path)
{
    TXMemIniFile ini(path);
    ini.WriteString(kSection, QStringLiteral("StartURL"), options.StartURL);
    ini.WriteString(kSection, QStringLiteral("PaintApplication"), options.PaintApplication);
    ini.WriteInteger(kSection, QStringLiteral("GridStep"), options.GridStep);
    ini.WriteBool(kSection, QStringLiteral("AnimateResizeTaalkaart"), options.AnimateResizeTaalkaart);
    // The result of UpdateFile decides whether the save succeeded; the writes before it report
    // nothing here.
    return ini.UpdateFile(errorText);
}
