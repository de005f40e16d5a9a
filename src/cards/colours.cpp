/*
 * Translates between "cl" names and QColor through one constant table that is scanned from the
 * top. Names are compared without regard to case, colours as packed 00BBGGRR numbers, and the
 * first matching row wins. Row order is therefore part of the behaviour: the basic colours must
 * stay in front, both for the count that limits BasicColourName and for the name ColourName picks
 * when several rows share a value.
 */
#include "cards/colours.h"

namespace {

// Windows colour values 00BBGGRR. The system colours carry the values of a
// standard Windows desktop.
const TNamedColour kColours[] = {
    // the sixteen basic colours
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    // extra named colours
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    // older spellings of two basic colours
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    // system colours
    {"clActiveBorder", 0xB4B4B4},
    {"clActiveCaption", 0xD1B499},
    {"clAppWorkSpace", 0xABABAB},
    {"clBackground", 0xA56E3A},
    {"clBtnFace", 0xF0F0F0},
    {"clBtnHighlight", 0xFFFFFF},
    {"clBtnShadow", 0xA0A0A0},
    {"clBtnText", 0x000000},
    {"clCaptionText", 0x000000},
    {"clGradientActiveCaption", 0xEAD1B9},
    {"clGradientInactiveCaption", 0xF2E4D7},
    {"clGrayText", 0x6D6D6D},
    {"clHighlight", 0xD77800},
    {"clHighlightText", 0xFFFFFF},
    {"clHotLight", 0xCC6600},
    {"clInactiveBorder", 0xFCF7F4},
    {"clInactiveCaption", 0xDBCDBF},
    {"clInactiveCaptionText", 0x000000},
    {"clInfoBk", 0xE1FFFF},
    {"clInfoText", 0x000000},
    {"clMenu", 0xF0F0F0},
    {"clMenuBar", 0xF0F0F0},
    {"clMenuHighlight", 0xFF9933},
    {"clMenuText", 0x000000},
    {"clScrollBar", 0xC8C8C8},
    {"cl3DDkShadow", 0x696969},
    {"cl3DLight", 0xE3E3E3},
    {"clWindow", 0xFFFFFF},
    {"clWindowFrame", 0x646464},
    {"clWindowText", 0x000000},
};
// Must equal the number of rows in the first block of kColours. A row added to that block without
// raising this count pushes clWhite out of BasicColourName's reach.
constexpr int kBasicCount = 16;

// Red sits in the lowest byte: clMaroon, 0x000080, gives red 128 with green and blue 0.
QColor fromWin(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Alpha is dropped, so a half-transparent red still matches clRed. An invalid QColor has 0 in its
// three channels and packs to the value of clBlack.
quint32 toWin(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace

bool ColourFromName(const QString &name, QColor *out)
{
    const QString n = name.trimmed();
    for (const TNamedColour &e : kColours) {
        if (n.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            // out may be null when just the existence of the name matters; for an unknown name it
            // is left untouched.
            if (out)
                *out = fromWin(e.win);
            return true;
        }
    }
    return false;
}

QString BasicColourName(const QColor &c)
{
    const quint32 v = toWin(c);
    for (int i = 0; i < kBasicCount; ++i)
        if (kColours[i].win == v)
            return QString::fromLatin1(kColours[i].name);
    return QString();
}

QString ColourName(const QColor &c)
{
    // Values repeat in the table: 0xC0C0C0 belongs to clSilver and clLtGray, and the scan stops at
    // clSilver.
    const quint32 v = toWin(c);
    for (const TNamedColour &e : kColours)
        if (e.win == v)
            return QString::fromLatin1(e.name);
    return QString();
}

QStringList ColourNames()
{
    QStringList names;
    for (const TNamedColour &e : kColours)
        names << QString::fromLatin1(e.name);
    return names;
}
