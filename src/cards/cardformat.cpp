/*
 * Translates between the text stored in card, tab page and clipboard files and the typed values
 * the rest of the program works with. A cell section goes through one key table: CellKeys() pairs
 * each key with a reader, a comparison and a writer, and both ReadCellValues and WriteCellValues
 * walk that table, so the two directions stay in step. Card settings and tab lines are converted
 * by direct calls instead. WriteCellValues, WriteTabLines and PasteCellClipboard change only the
 * TXMemIniFile passed in and do not call UpdateFile. WriteEmptyCard and WriteEmptyTabPage build an
 * instance of their own and save it themselves.
 */
#include "cards/cardformat.h"

#include "cards/colours.h"
#include "platform/cp1252.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

// ---------------------------------------------------------------- line breaks

QString EncodeLineBreaks(const QString &text)
{
    QString t = text;
    // The pair has to go first. With the lone CR and LF replaced before it, "a\r\nb" would become
    // "a@13@13b" and read back as two breaks instead of one.
    t.replace(QLatin1String("\r\n"), card::LineBreakMarker);
    t.replace(QLatin1Char('\r'), card::LineBreakMarker);
    t.replace(QLatin1Char('\n'), card::LineBreakMarker);
    return t;
}

QString DecodeLineBreaks(const QString &stored, const QString &lineBreak)
{
    QString t = stored;
    t.replace(card::LineBreakMarker, lineBreak);
    return t;
}

// ---------------------------------------------------------------- colours

QColor ColourFromWin(quint32 value)
{
    // Red sits in the lowest byte, the reverse of the usual RRGGBB: 0x00FE9E83 gives red 0x83,
    // green 0x9E, blue 0xFE. The top byte is ignored here; ParseHexColour deals with it before
    // calling.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ColourToWin(const QColor &c)
{
    // Alpha is dropped and the top byte stays zero, so the result can never be taken for a system
    // colour index when it is read back.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QString ColourToHex(const QColor &c)
{
    // Pure red is 0x000000FF and becomes "000000FF". arg() produces lower-case digits, hence the
    // toUpper().
    return QStringLiteral("%1").arg(ColourToWin(c), 8, 16, QLatin1Char('0')).toUpper();
}

namespace {

// System colour indexes (high byte 0x80) as the original colour values
// carry them; the names are looked up in the colour table.
const char *const kSystemColourByIndex[] = {
    "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu",
    "clWindow", "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText",
    "clActiveBorder", "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText",
    "clBtnFace", "clBtnShadow", "clGrayText", "clBtnText", "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk",
    nullptr, "clHotLight", "clGradientActiveCaption", "clGradientInactiveCaption",
    "clMenuHighlight", "clMenuBar",
};

} // namespace

bool ParseHexColour(const QString &text, QColor *out)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        t.remove(0, 1);
    // Checked after the "$" is gone, so "$" alone fails and "$00FFFFFF" passes. Eight digits are
    // the most that fit in 32 bits.
    if (t.isEmpty() || t.size() > 8)
        return false;
    // The digits are checked by hand because toUInt is more lenient, for instance about a "0x"
    // prefix, which must not count as a colour.
    for (const QChar ch : t) {
        if (!((ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
              || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
              || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'))))
            return false;
    }
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    // A high byte of exactly 0x80 marks a system colour whose index is the low byte; the two
    // middle bytes are ignored. "80000005" gives index 5, "clWindow", which ColourFromName turns
    // into a colour. An index past the table, the empty slot at 25, or a name ColourFromName does
    // not know makes the text unreadable rather than falling through to plain RGB.
    if ((v & 0xFF000000u) == 0x80000000u) {
        const quint32 index = v & 0xFFu;
        const int n = int(sizeof(kSystemColourByIndex) / sizeof(kSystemColourByIndex[0]));
        if (index < quint32(n) && kSystemColourByIndex[index]) {
            QColor c;
            if (ColourFromName(QLatin1String(kSystemColourByIndex[index]), &c)) {
                if (out)
                    *out = c;
                return true;
            }
        }
        return false;
    }
    // Any other high byte is masked off, so "02FF0000" reads as plain blue. out may be null when
    // only the validity of the text matters.
    if (out)
        *out = ColourFromWin(v & 0x00FFFFFFu);
    return true;
}

QColor ReadHexColour(const QString &text, const QColor &def)
{
    QColor c;
    return ParseHexColour(text, &c) ? c : def;
}

QColor ReadCellColour(const QString &stored, const QColor &def)
{
    const QString t = stored.trimmed();
    // No hexadecimal value can be caught by this test, since "l" is not a hexadecimal digit. The
    // order of the two forms is therefore free of overlap.
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        QColor c;
        if (ColourFromName(t, &c))
            return c;
        // clNone, clDefault and unknown names keep the key's default.
        return def;
    }
    return ReadHexColour(t, def);
}

// In the key table only the font colour is written through this function; the cell and line
// colours use ColourToHex and are written as digits even when they have a name.
QString CellColourToStored(const QColor &c)
{
    const QString name = BasicColourName(c);
    return name.isEmpty() ? ColourToHex(c) : name;
}

// ---------------------------------------------------------------- fonts

QFont MakeCellFont(const QString &name, int height, int pitch,
                   bool bold, bool italic, bool underline, bool strikeOut)
{
    // A card uses a few fonts for many cells; measuring each is the slow part.
    static QHash<QString, QFont> made;
    // Every argument that shapes the font must be part of the key, or two different cells would
    // share one font. The four flags need no separator because each is a single digit. The cache
    // has no lock, so calls must not overlap on several threads.
    const QString key = QStringLiteral("%1|%2|%3|%4%5%6%7").arg(name).arg(height).arg(pitch)
                            .arg(int(bold)).arg(int(italic)).arg(int(underline)).arg(int(strikeOut));
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return found.value();
    QFont f;
    if (!name.trimmed().isEmpty())
        f.setFamily(name.trimmed());
    // The style hint steers font matching towards a typewriter face when the named family is not
    // available. Pitches 0 and 1 leave the font as it is.
    if (pitch == 2) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    }
    // A height of 0 enters neither branch, so the font keeps Qt's default size. The limit is
    // compared before negating, so -height is computed only for -2000 to -1 and cannot overflow.
    if (height < 0) {
        // Character height: the em size.
        f.setPixelSize(height < -2000 ? 2000 : -height);
    } else if (height > 0) {
        // Character-cell height: ascent plus descent.
        const int h = std::min(height, 2000);
        // The font is first set to the wanted cell height as if that were its em size, then
        // measured and scaled down or up in proportion. If a font set to 20 pixels measures 25
        // high, the result is 20 * 20 / 25 = 16. The lower bound of 1 is there because
        // setPixelSize needs a positive size. Bold and italic are set later, so they play no part
        // in the measurement.
        f.setPixelSize(h);
        const int cell = QFontMetrics(f).height();
        if (cell > 0 && cell != h)
            f.setPixelSize(std::max(1, int(std::lround(double(h) * h / cell))));
    }
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // The whole cache is dropped once it has grown past 256 entries, which bounds its memory
    // without tracking use. Callers hold their own QFont values, so clearing it does not affect
    // them.
    if (made.size() > 256)
        made.clear();
    made.insert(key, f);
    return f;
}

// ---------------------------------------------------------------- cell sections

QString CellSectionName(int number)
{
    return QStringLiteral("cel %1").arg(number);
}

int CellNumberOfSection(const QString &section)
{
    // Five characters are "cel " plus at least one digit.
    if (section.size() < 5 || !section.startsWith(QLatin1String("cel "), Qt::CaseInsensitive))
        return 0;
    const QString digits = section.mid(4);
    // Nine digits always fit in an int. A leading zero is refused so that each number has one
    // spelling: "cel 07" would otherwise be read and written as "cel 7", a different section. This
    // also rejects "cel 0", leaving 0 free to mean "not a cell".
    if (digits.size() > 9 || digits.startsWith(QLatin1Char('0')))
        return 0;
    for (const QChar ch : digits)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return 0;
    return digits.toInt();
}

QList<int> ShownCellNumbers(const TXMemIniFile &cardFile)
{
    QStringList sections;
    cardFile.ReadSections(sections);
    QList<int> numbers;
    for (const QString &s : sections) {
        const int n = CellNumberOfSection(s);
        if (n >= 1 && n <= card::MaxShownCell)
            numbers << n;
    }
    // std::unique removes only neighbouring duplicates, so sorting comes first. Duplicates can
    // arise because letter case is ignored: "cel 3" and "Cel 3" both give 3.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

QString FindCellPicture(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return QString();
    const QString path = MakeAbsolute(stored);
    if (path.isEmpty())
        return QString();
    // isFile() rather than exists(), so a folder with this name does not count as the picture.
    QFileInfo fi(path);
    if (fi.isFile())
        return path;
    // Pictures hidden from the picture list carry "_" before their name.
    const QString hidden = ResolveCaseInsensitive(
        QDir(fi.path()).filePath(QLatin1Char('_') + fi.fileName()));
    // The resolved name is tested as well, so the caller gets either a path to a real file or an
    // empty text. For "boom.bmp" the second attempt is "_boom.bmp" in the same folder.
    if (QFileInfo(hidden).isFile())
        return hidden;
    return QString();
}

// ---------------------------------------------------------------- cell values

namespace {

// Passed as the default to ReadString to tell a missing key from one stored with an empty value.
// This works as long as no stored text consists of just this control character.
const QString Absent = QStringLiteral("\x01");

// One key of a cell section: how it is read into a value, whether two values
// agree on it, and its written form (none: the key is removed).
struct TCellKey
{
    // Only the address is kept, so it must point to a string that outlives the table, such as the
    // constants in namespace card.
    const QString *key;
    std::function<void(TCellValues &, const TXMemIniFile &, const QString &section)> read;
    // Compares the values, not their text, which is what lets WriteCellValues leave "TRUE" or
    // "clRed" alone when the meaning has not changed.
    std::function<bool(const TCellValues &, const TCellValues &)> same;
    std::function<std::optional<QString>(const TCellValues &)> written;
    bool always = false;    // written even when absent and at its default
};

template <class T>
using Member = T TCellValues::*;

template <class T>
std::function<bool(const TCellValues &, const TCellValues &)> Same(Member<T> m)
{
    return [m](const TCellValues &a, const TCellValues &b) { return a.*m == b.*m; };
}

// The lambda captures the key by reference and the entry stores its address, here and in the other
// key builders. Pass a named constant, never a temporary: the table would be left with a dangling
// reference.
TCellKey IntKey(const QString &key, Member<int> m, bool always = false)
{
    return {&key,
            [&key, m](TCellValues &v, const TXMemIniFile &ini, const QString &s) {
                // The member's current value serves as the default, so a missing key leaves it
                // unchanged. Start from a fresh TCellValues to get the real defaults; a reused one
                // would carry over old values.
                v.*m = ini.ReadInteger(s, key, v.*m);
            },
            Same(m), [m](const TCellValues &v) { return std::optional<QString>(QString::number(v.*m)); },
            always};
}

TCellKey BoolKey(const QString &key, Member<bool> m)
{
    return {&key,
            [&key, m](TCellValues &v, const TXMemIniFile &ini, const QString &s) {
                v.*m = ini.ReadBool(s, key, v.*m);
            },
            Same(m),
            [m](const TCellValues &v) {
                return std::optional<QString>(v.*m ? QStringLiteral("true") : QStringLiteral("false"));
            }};
}

// Plain text and paths: held as stored.
TCellKey TextKey(const QString &key, Member<QString> m)
{
    return {&key,
            [&key, m](TCellValues &v, const TXMemIniFile &ini, const QString &s) {
                v.*m = ini.ReadString(s, key, v.*m);
            },
            Same(m), [m](const TCellValues &v) { return std::optional<QString>(v.*m); }};
}

// Text with line breaks: "@13" in the file, "\n" in the value.
TCellKey LinesKey(const QString &key, Member<QString> m)
{
    return {&key,
            [&key, m](TCellValues &v, const TXMemIniFile &ini, const QString &s) {
                // A missing key gives an empty text rather than the member's current value. That
                // equals the default of the members that use this builder: text, hint and altText.
                v.*m = DecodeLineBreaks(ini.ReadString(s, key, QString()), QStringLiteral("\n"));
            },
            Same(m), [m](const TCellValues &v) { return std::optional<QString>(EncodeLineBreaks(v.*m)); }};
}

// absentText is what a missing key reads as and must match the member's default in TCellValues, as
// "FFFFFF" does for the white cell colour; otherwise a section without the key would not read as
// the default value. Colours are compared by rgb() because QColor's own equality also looks at how
// the colour was specified, not just at its red, green and blue.
TCellKey ColourKey(const QString &key, Member<QColor> m, const QString &absentText,
                   QString (*toStored)(const QColor &))
{
    return {&key,
            [&key, m, absentText](TCellValues &v, const TXMemIniFile &ini, const QString &s) {
                const QString stored = ini.ReadString(s, key, absentText);
                // Tested before ReadCellColour, which does not know this text and would just
                // return the member's current value.
                if (stored.trimmed().compare(card::OldTransparentValue, Qt::CaseInsensitive) == 0)
                    v.*m = Qt::white;
                else
                    v.*m = ReadCellColour(stored, v.*m);
            },
            [m](const TCellValues &a, const TCellValues &b) { return (a.*m).rgb() == (b.*m).rgb(); },
            [m, toStored](const TCellValues &v) { return std::optional<QString>(toStored(v.*m)); }};
}

// The keys in the order of the key table.
const QList<TCellKey> &CellKeys()
{
    using namespace card;
    using V = TCellValues;
    // Built once, on the first call, and shared from then on. The order of the entries is the
    // order in which WriteCellValues writes new keys. A member of TCellValues without an entry
    // here is neither read nor written, so a new member needs a new entry.
    static const QList<TCellKey> keys = [] {
        QList<TCellKey> k;
        k << IntKey(KeyRole, &V::role) << LinesKey(KeyText, &V::text) << BoolKey(KeySpeakText, &V::speakText)
          << LinesKey(KeyHint, &V::hint) << TextKey(KeyPicture, &V::picture) << TextKey(KeySound, &V::sound)
          << TextKey(KeyOpenTemplate, &V::openTemplate) << TextKey(KeyOpenCard, &V::openCard)
          << TextKey(KeyOpenPictureFolder, &V::openPictureFolder) << TextKey(KeyVideo, &V::video)
          << BoolKey(KeyNewText, &V::newText) << BoolKey(KeyInsertAtCursor, &V::insertAtCursor)
          << BoolKey(KeySpaceAfterWord, &V::spaceAfterWord) << BoolKey(KeySpaceAfterPicture, &V::spaceAfterPicture)
          << BoolKey(KeyNewLineAfterWord, &V::newLineAfterWord)
          << BoolKey(KeyNewLineAfterPicture, &V::newLineAfterPicture) << LinesKey(KeyAltText, &V::altText)
          << TextKey(KeyHyperlink, &V::hyperlink) << BoolKey(KeyStretchPicture, &V::stretchPicture)
          << BoolKey(KeyStretchCell, &V::stretchCell) << IntKey(KeyImageAlign, &V::imageAlign);
        // Written out by hand because this key has three states: "true", "false" and absent.
        // InsertsPicture() and CountCellActions treat absent differently, so it must survive
        // reading and writing.
        k << TCellKey{&KeyInsertPicture,
                      [](V &v, const TXMemIniFile &ini, const QString &s) {
                          // ReadBool alone would turn a missing key into false, so presence is
                          // checked first.
                          if (ini.ReadString(s, KeyInsertPicture, Absent) == Absent)
                              v.insertPicture.reset();
                          else
                              v.insertPicture = ini.ReadBool(s, KeyInsertPicture, false);
                      },
                      Same(&V::insertPicture),
                      [](const V &v) -> std::optional<QString> {
                          // No text makes WriteCellValues delete the key, which restores the
                          // absent state in the file.
                          if (!v.insertPicture)
                              return std::nullopt;
                          return *v.insertPicture ? QStringLiteral("true") : QStringLiteral("false");
                      }};
        k << IntKey(KeyTextAlign, &V::textAlign) << BoolKey(KeyTransparent, &V::transparent)
          << ColourKey(KeyCellColour, &V::cellColour, QStringLiteral("FFFFFF"), ColourToHex)
          << IntKey(KeyLineStyle, &V::lineStyle) << TextKey(KeyFontName, &V::fontName)
          << ColourKey(KeyFontColour, &V::fontColour, QStringLiteral("clBlack"), CellColourToStored)
          << IntKey(KeyFontSize, &V::fontSize) << IntKey(KeyFontPitch, &V::fontPitch)
          << BoolKey(KeyFontBold, &V::fontBold) << BoolKey(KeyFontItalic, &V::fontItalic)
          << BoolKey(KeyFontUnderline, &V::fontUnderline) << BoolKey(KeyFontStrikeOut, &V::fontStrikeOut)
          << BoolKey(KeyInsertUnderline, &V::insertUnderline) << BoolKey(KeyInsertBold, &V::insertBold)
          << BoolKey(KeyInsertItalic, &V::insertItalic) << IntKey(KeyLeftButton, &V::leftButton)
          << IntKey(KeyRightButton, &V::rightButton) << IntKey(KeyLineWidth, &V::lineWidth)
          << ColourKey(KeyLineColour, &V::lineColour, QStringLiteral("000000"), ColourToHex)
          << BoolKey(KeySpeakWordByWord, &V::speakWordByWord)
          << BoolKey(KeyTemplateInExample, &V::templateInExample)
          << IntKey(KeyX, &V::x, true) << IntKey(KeyY, &V::y, true) << IntKey(KeyW, &V::w, true)
          << IntKey(KeyH, &V::h, true);
        return k;
    }();
    return keys;
}

} // namespace

QFont TCellValues::font() const
{
    return MakeCellFont(fontName, fontSize, fontPitch, fontBold, fontItalic, fontUnderline, fontStrikeOut);
}

TCellValues ReadCellValues(const TXMemIniFile &ini, int number)
{
    const QString sec = CellSectionName(number);
    TCellValues v;
    // Each entry fills its own member of a value that starts at the defaults, so a section that
    // does not exist gives a default TCellValues, not an error.
    for (const TCellKey &k : CellKeys())
        k.read(v, ini, sec);
    return v;
}

void WriteCellValues(TXMemIniFile &ini, int number, const TCellValues &values, TCellWrite mode)
{
    const QString sec = CellSectionName(number);
    for (const TCellKey &k : CellKeys()) {
        const bool present = ini.ReadString(sec, *k.key, Absent) != Absent;
        // A missing "always" key skips the comparison and is written even at its default. Other
        // keys are compared by meaning: with "lijndikte" absent and lineWidth 1, nothing is
        // written; with lineWidth 2 the key is added as "2". Setting it back to 1 then writes "1"
        // and does not remove the key. Stored text that cannot be read stays as long as the value
        // equals what it reads as. EveryKey bypasses all of this.
        if (mode == TCellWrite::Changed && (present || !k.always)) {
            // What the stored text (or the key's absence) reads as.
            TCellValues stored;
            // Read into a fresh value for each key, because the readers fall back on what the
            // member already holds.
            k.read(stored, ini, sec);
            if (k.same(stored, values))
                continue;
        }
        // No text means the key should not exist. It is deleted only when present, so a section
        // that never had it is not touched.
        const std::optional<QString> text = k.written(values);
        if (text)
            ini.WriteString(sec, *k.key, *text);
        else if (present)
            ini.DeleteKey(sec, *k.key);
    }
}

// Adds one for each action that is set: a cell with openCard filled and newText true gives 2.
// Texts count when they are not empty, whether or not the file they name exists. Sound, speech and
// the right button do not count.
int CountCellActions(const TCellValues &v)
{
    int n = 0;
    n += !v.openTemplate.isEmpty();
    n += !v.openCard.isEmpty();
    n += !v.openPictureFolder.isEmpty();
    n += !v.video.isEmpty();
    n += v.newText;
    n += v.insertAtCursor;
    n += !v.hyperlink.isEmpty();
    // Absent counts as no action here, although InsertsPicture() treats absent as on. The two
    // defaults differ on purpose, so they cannot be merged.
    n += v.insertPicture.value_or(false);
    n += v.leftButton > 0;
    return n;
}

int CountCellActions(const TXMemIniFile &cardFile, int number)
{
    return CountCellActions(ReadCellValues(cardFile, number));
}

Qt::CursorShape CellCursor(int actions)
{
    return actions > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

// ---------------------------------------------------------------- card settings

TCardSettings ReadCardSettings(const TXMemIniFile &ini)
{
    using namespace card;
    TCardSettings s;
    s.title = ini.ReadString(General, KeyTitle, QString());
    // The default appears twice: as text for a missing key and as a colour for an unreadable one.
    // Both are 00FE9E83 and must be changed together.
    s.backColour = ReadHexColour(ini.ReadString(General, KeyBackColour, DefaultBackColourText),
                                 ColourFromWin(0x00FE9E83));
    // Paths are expanded here, unlike in TCellValues, which keeps them as stored. Writing these
    // fields back unchanged would replace the stored form by full paths.
    s.backPicture = MakeAbsolute(ini.ReadString(General, KeyBackPicture, QString()));
    s.fill = ini.ReadBool(General, KeyFill, false);
    s.height = ini.ReadInteger(General, KeyHeight, DefaultHeight);
    // Covers negative heights too: -5 becomes 1. A missing key has already become 209 by then.
    if (s.height <= 0)
        s.height = 1;
    s.noWordSpeech = ini.ReadBool(General, KeyNoWordSpeech, false);
    s.noSentenceSpeech = ini.ReadBool(General, KeyNoSentenceSpeech, false);
    s.startText = MakeAbsolute(ini.ReadString(General, KeyStartText, QString()));
    s.browseFolder = MakeAbsolute(ini.ReadString(General, KeyBrowseFolder, QString()));
    s.insertFolder = MakeAbsolute(ini.ReadString(General, KeyInsertFolder, QString()));
    return s;
}

QString ReadStartText(const QString &cardFileName)
{
    if (cardFileName.isEmpty() || !QFileInfo(cardFileName).isFile())
        return QString();
    // Loads its own copy of the file, so changes another TXMemIniFile holds but has not saved are
    // not seen. The result is the stored form; ReadCardSettings gives the same key as a full path.
    const TXMemIniFile ini(cardFileName);
    return ini.ReadString(card::General, card::KeyStartText, QString());
}

bool WriteEmptyCard(const QString &path, QString *errorText)
{
    // The folder has to exist before the file can be written. The result of mkpath is not used;
    // success or failure comes from UpdateFile alone.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TXMemIniFile ini;
    ini.Rename(path, false);
    ini.WriteString(card::General, card::KeyTitle, path);
    return ini.UpdateFile(errorText);
}

// ---------------------------------------------------------------- tab pages

QString TTabLine::cardPath() const
{
    return MakeAbsolute(card);
}

QColor TTabLine::tabColour() const
{
    // The same colour as DefaultTabColourText, given as a number: red 0x00, green 0x80, blue 0xC0.
    // Keep the two equal.
    return ReadHexColour(colour, ColourFromWin(0x00C08000));
}

TTabLine ParseTabLine(const QString &value)
{
    // value() returns an empty text for an index that does not exist, so "001|Thuis" gives an
    // empty card and colour. Fields after the fourth are ignored.
    const QStringList f = (value + QLatin1Char('|')).split(QLatin1Char('|'));
    TTabLine t;
    t.id = f.value(0);
    t.title = f.value(1);
    t.card = f.value(2);
    // The colour is the last field written back, where the settings file
    // drops blanks and control characters at the end of a line: dropped here
    // too, so a tab reads the same after a save.
    t.colour = f.value(3);
    while (!t.colour.isEmpty() && t.colour.back().unicode() <= u' ')
        t.colour.chop(1);
    return t;
}

QString FormatTabLine(const TTabLine &tab)
{
    // The fields are joined without escaping, so none of them may contain "|"; ParseTabLine would
    // split there and shift the fields behind it.
    return tab.id + QLatin1Char('|') + tab.title + QLatin1Char('|') + tab.card + QLatin1Char('|') + tab.colour;
}

QList<TTabLine> ReadTabLines(const TXMemIniFile &tabFile)
{
    QStringList lines;
    tabFile.ReadSectionValues(card::Tabs, lines);
    QList<TTabLine> tabs;
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // The key in front of "=" is ignored; only the order of the lines counts. A line without
        // "=" still adds an empty tab, so the tabs after it keep their positions.
        tabs << ParseTabLine(eq >= 0 ? line.mid(eq + 1) : QString());
    }
    return tabs;
}

// Looks the tab up by its key, whereas ReadTabLines goes by line order. The two agree when the
// keys run 1, 2, 3 from the top, as WriteTabLines leaves them.
TTabLine ReadTabLine(const TXMemIniFile &tabFile, int i)
{
    return ParseTabLine(tabFile.ReadString(card::Tabs, QString::number(i), QString()));
}

int TabCount(const TXMemIniFile &tabFile)
{
    return tabFile.SectionKeyCount(card::Tabs);
}

void WriteTabLines(TXMemIniFile &tabFile, const QList<TTabLine> &tabs)
{
    // A hand-edited page may hold the section twice: all of it goes, so the
    // page holds exactly these tabs.
    while (tabFile.SectionExists(card::Tabs))
        tabFile.EraseSection(card::Tabs);
    // Without tabs the loop below would write nothing and the section would be missing, so its
    // header line is appended by hand.
    if (tabs.isEmpty()) {
        QStringList lines = tabFile.GetStrings();
        lines << QLatin1Char('[') + card::Tabs + QLatin1Char(']');
        tabFile.SetStrings(lines);
        return;
    }
    for (int i = 0; i < tabs.size(); ++i)
        tabFile.WriteString(card::Tabs, QString::number(i + 1), FormatTabLine(tabs[i]));
}

bool WriteEmptyTabPage(const QString &path, QString *errorText)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TXMemIniFile ini;
    ini.Rename(path, false);
    // The header is set as the file's only line, because there is no key to write that could bring
    // the section into being.
    ini.SetStrings({QLatin1Char('[') + card::Tabs + QLatin1Char(']')});
    return ini.UpdateFile(errorText);
}

// ---------------------------------------------------------------- clipboard files

QString CellClipboardPath()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("cel.ini"));
}

QString CardClipboardPath()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kaart.ini"));
}

bool WriteCellClipboard(const TXMemIniFile &cardFile, const QString &section, QString *errorText)
{
    // The lines are copied as they stand, so keys that are not in the key table travel along. The
    // section name is left out, which lets the lines be pasted into a cell with another number.
    QStringList lines;
    cardFile.ReadSectionValues(section, lines);
    return cp1252::writeLines(CellClipboardPath(), lines, errorText);
}

int PasteCellClipboard(TXMemIniFile &cardFile, const QString &section)
{
    QStringList lines;
    // -1 keeps a failed read apart from a readable file without usable lines, which returns 0.
    if (!cp1252::readLines(CellClipboardPath(), lines))
        return -1;
    int n = 0;
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Keys of the target that the clipboard does not mention stay as they were. "x", "y", "w"
        // and "h" are pasted like any other key, so a caller that wants the cell to keep its place
        // has to set them again afterwards. Splitting at the first "=" keeps later ones in the
        // value: "tekst=a=b" stores "a=b".
        cardFile.WriteString(section, line.left(eq), line.mid(eq + 1));
        ++n;
    }
    return n;
}
