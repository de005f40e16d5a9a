#pragma once
// Language card files (.tk), tab page files (.tb) and the cell and card
// clipboard files: section and key names, defaults, the colour rule, the
// line-break marker, a cell section as a value (TCellValues) and the click
// actions a cell section counts.
//
// All four files are settings files held in a TXMemIniFile. Stored paths go
// through MakeAbsolute / MakeRelative (platform/storedpath.h).
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TXMemIniFile;

namespace card {

// Sections.
inline const QString General = QStringLiteral("algemeen");
inline const QString Tabs = QStringLiteral("tabs");

// Keys of section "algemeen".
inline const QString KeyTitle = QStringLiteral("titel");
inline const QString KeyBackColour = QStringLiteral("achtergrondkleur");
inline const QString KeyBackPicture = QStringLiteral("achtergrond taalkaart");
inline const QString KeyFill = QStringLiteral("uitvullen taalkaart");
inline const QString KeyHeight = QStringLiteral("hoogte taalkaart");
inline const QString KeyNoWordSpeech = QStringLiteral("niet ieder woord uitspreken deze kaart");
inline const QString KeyNoSentenceSpeech = QStringLiteral("niet iedere zin uitspreken deze kaart");
inline const QString KeyStartText = QStringLiteral("starttekst");
inline const QString KeyBrowseFolder = QStringLiteral("plaatjes bladeren in map");
inline const QString KeyInsertFolder = QStringLiteral("plaatjes invoegen uit map");

// Keys of a cell section, in the order the cell properties dialog writes them.
inline const QString KeyRole = QStringLiteral("rol");
inline const QString KeyText = QStringLiteral("tekst");
inline const QString KeySpeakText = QStringLiteral("tekst uitspreken");
inline const QString KeyHint = QStringLiteral("hint");
inline const QString KeyPicture = QStringLiteral("plaatje");
inline const QString KeySound = QStringLiteral("geluid");
inline const QString KeyOpenTemplate = QStringLiteral("openen sjabloon");
inline const QString KeyOpenCard = QStringLiteral("openen taalkaart");
inline const QString KeyOpenPictureFolder = QStringLiteral("openen plaatjesmap");
inline const QString KeyVideo = QStringLiteral("video");
inline const QString KeyNewText = QStringLiteral("nieuwe tekst");
inline const QString KeyInsertAtCursor = QStringLiteral("invoegen cursor");
inline const QString KeySpaceAfterWord = QStringLiteral("extra spatie na woord");
inline const QString KeySpaceAfterPicture = QStringLiteral("extra spatie na plaatje");
inline const QString KeyNewLineAfterWord = QStringLiteral("nieuwe regel na woord");
inline const QString KeyNewLineAfterPicture = QStringLiteral("nieuwe regel na plaatje");
inline const QString KeyAltText = QStringLiteral("alternatieve tekst");
inline const QString KeyHyperlink = QStringLiteral("hyperlink");
inline const QString KeyStretchPicture = QStringLiteral("plaatje aanpassen");
inline const QString KeyStretchCell = QStringLiteral("cel aanpassen");
inline const QString KeyImageAlign = QStringLiteral("uitlijnen plaatje");
inline const QString KeyInsertPicture = QStringLiteral("invoegen plaatje vanuit cel");
inline const QString KeyTextAlign = QStringLiteral("uitlijnen tekst");
inline const QString KeyTransparent = QStringLiteral("achtergrond doorzichtig");
inline const QString KeyCellColour = QStringLiteral("achtergrond cel");
inline const QString KeyLineStyle = QStringLiteral("lijnstijl");
inline const QString KeyFontName = QStringLiteral("celfont naam");
inline const QString KeyFontColour = QStringLiteral("celfont kleur");
inline const QString KeyFontSize = QStringLiteral("celfont grootte");
inline const QString KeyFontPitch = QStringLiteral("celfont pitch");
inline const QString KeyFontBold = QStringLiteral("celfont vet");
inline const QString KeyFontItalic = QStringLiteral("celfont schuin");
inline const QString KeyFontUnderline = QStringLiteral("celfont onderstreept");
inline const QString KeyFontStrikeOut = QStringLiteral("celfont doorgestreept");
inline const QString KeyInsertUnderline = QStringLiteral("tekenstijl tekst onderstreept");
inline const QString KeyInsertBold = QStringLiteral("tekenstijl tekst vet");
inline const QString KeyInsertItalic = QStringLiteral("tekenstijl tekst schuin");
inline const QString KeyLeftButton = QStringLiteral("linker muisknop");
inline const QString KeyRightButton = QStringLiteral("rechter muisknop");
inline const QString KeyLineWidth = QStringLiteral("lijndikte");
inline const QString KeyLineColour = QStringLiteral("lijnkleur");
inline const QString KeySpeakWordByWord = QStringLiteral("als losse woorden uitspreken");
inline const QString KeyTemplateInExample = QStringLiteral("tekst openen in voorbeeldvenster");
inline const QString KeyX = QStringLiteral("x");
inline const QString KeyY = QStringLiteral("y");
inline const QString KeyW = QStringLiteral("w");
inline const QString KeyH = QStringLiteral("h");

// Defaults.
inline constexpr int DefaultHeight = 209;
inline constexpr int DefaultX = 24, DefaultY = 24, DefaultW = 120, DefaultH = 48;
inline constexpr int DefaultFontSize = 14;
inline const QString DefaultFontName = QStringLiteral("arial");
inline const QString DefaultBackColourText = QStringLiteral("00FE9E83");
inline const QString DefaultTabColourText = QStringLiteral("00C08000");
inline const QString OldTransparentValue = QStringLiteral("[doorzichtig]");
// Only cells numbered 1 to MaxShownCell are shown; higher ones stay in the file.
inline constexpr int MaxShownCell = 150;

// The line-break marker inside stored texts.
inline const QString LineBreakMarker = QStringLiteral("@13");

// Home card, placeholder card and placeholder tab page, in stored form
// (below the installation folder).
inline const QString HomeCard = QStringLiteral("\\taalkaarten\\standaard\\standaard.tk");
inline const QString PlaceholderCard = QStringLiteral("\\standaard\\systeem\\naamloos.tk");
inline const QString PlaceholderTabPage = QStringLiteral("\\standaard\\systeem\\naamloos.tb");
inline const QString CardLibrary = QStringLiteral("\\taalkaarten");

} // namespace card

// ---- line breaks ----

// Every CR LF, then every lone CR or LF, becomes "@13".
QString EncodeLineBreaks(const QString &text);
// Every "@13" becomes lineBreak (CR LF unless another form is asked for).
QString DecodeLineBreaks(const QString &stored, const QString &lineBreak = QStringLiteral("\r\n"));

// ---- colours ----

// Windows colour value 00BBGGRR <-> QColor.
QColor ColourFromWin(quint32 value);
quint32 ColourToWin(const QColor &c);
// Eight upper-case hexadecimal digits 00BBGGRR (white is "00FFFFFF").
QString ColourToHex(const QColor &c);
// Reads hexadecimal digits (shorter values count as padded with zeros in
// front; a leading "$" is allowed). Returns false for anything else,
// including an empty text, and leaves *out alone.
bool ParseHexColour(const QString &text, QColor *out);
// The colour rule for hexadecimal-only keys ("achtergrondkleur", tab colours):
// def when the text is not hexadecimal.
QColor ReadHexColour(const QString &text, const QColor &def);
// The colour rule for the cell keys "lijnkleur", "achtergrond cel" and
// "celfont kleur": a "cl" colour name, or hexadecimal digits; def otherwise.
QColor ReadCellColour(const QString &stored, const QColor &def = Qt::black);
// Stored form for a cell colour: the name for the sixteen basic colours,
// otherwise eight hexadecimal digits (both read back by ReadCellColour).
QString CellColourToStored(const QColor &c);

// ---- fonts ----

// A cell font from the stored values: height in the Windows convention
// (negative = character height, positive = character-cell height, 0 = the
// default), pitch 0 default, 1 variable, 2 fixed.
QFont MakeCellFont(const QString &name, int height, int pitch,
                   bool bold, bool italic, bool underline, bool strikeOut);

// ---- cell sections ----

// "cel 7".
QString CellSectionName(int number);
// The number of a cell section name in any letter case ("Cel 12" -> 12);
// 0 when the name is not a cell section.
int CellNumberOfSection(const QString &section);
// The cell numbers of the card's cell sections that are shown (1..150),
// ascending, each once.
QList<int> ShownCellNumbers(const TXMemIniFile &cardFile);

// The picture file the loading rule finds for a stored "plaatje" value, or
// an empty text. The path goes through MakeAbsolute; when the file is
// missing, the same name with "_" in front is tried.
QString FindCellPicture(const QString &stored);

// ---- a cell section as a value ----

// Every key of a cell section. Texts hold line breaks as "\n" ("@13" in the
// file); paths are held as stored (see MakeAbsolute); colours as read by the
// colour rule. A default-constructed value is a section with no keys.
struct TCellValues
{
    int role = 0;
    QString text;
    bool speakText = false;
    QString hint;
    QString picture;
    QString sound;
    QString openTemplate;
    QString openCard;
    QString openPictureFolder;
    QString video;
    bool newText = false;
    bool insertAtCursor = false;
    bool spaceAfterWord = true;
    bool spaceAfterPicture = true;
    bool newLineAfterWord = false;
    bool newLineAfterPicture = false;
    QString altText;
    QString hyperlink;
    bool stretchPicture = false;
    bool stretchCell = true;
    int imageAlign = 5;                 // 1..9 as stored
    // Absent means: inserted on activation, but not counted as a click action.
    std::optional<bool> insertPicture;
    int textAlign = 1;                  // 1..9 as stored
    bool transparent = false;
    QColor cellColour = Qt::white;      // the older "[doorzichtig]" reads as white
    int lineStyle = 0;
    QString fontName = card::DefaultFontName;
    QColor fontColour = Qt::black;
    int fontSize = card::DefaultFontSize;   // Windows convention, see MakeCellFont
    int fontPitch = 0;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikeOut = false;
    bool insertUnderline = false;
    bool insertBold = false;
    bool insertItalic = false;
    int leftButton = 0;
    int rightButton = 1;
    int lineWidth = 1;
    QColor lineColour = Qt::black;
    bool speakWordByWord = false;
    bool templateInExample = false;
    int x = card::DefaultX, y = card::DefaultY, w = card::DefaultW, h = card::DefaultH;

    // The font the stored font keys give.
    QFont font() const;
    // Whether a click puts the cell's picture into the text: a picture is
    // named and "invoegen plaatje vanuit cel" is not "false" (absent is on).
    // The cell properties dialog shows this state.
    bool InsertsPicture() const { return !picture.trimmed().isEmpty() && insertPicture.value_or(true); }
    bool operator==(const TCellValues &) const = default;
};

// Section "cel <number>" as a value; absent keys and unreadable values give
// the defaults. Reads nothing but the card file.
TCellValues ReadCellValues(const TXMemIniFile &cardFile, int number);

enum class TCellWrite {
    // A key is written only when the value differs from what its stored text
    // reads as, or when it is absent and the value is not its default: a
    // section read and written back stays line for line as it was
    // (hand-written forms such as "TRUE", "clRed" or "FFFFFF" included).
    // "x", "y", "w" and "h" are always present afterwards, so the section
    // exists and the cell keeps its place.
    Changed,
    // Every key in its written form, in the order of the key table, as the
    // cell properties dialog writes them; "invoegen plaatje vanuit cel" only
    // when it is set.
    EveryKey,
};
// Writes the value into section "cel <number>". Keys of the section that are
// not cell keys are kept; new keys go after the existing ones.
void WriteCellValues(TXMemIniFile &cardFile, int number, const TCellValues &values,
                     TCellWrite mode = TCellWrite::Changed);

// The number of click actions of a cell section (an absent
// "invoegen plaatje vanuit cel" counts as none), and the mouse cursor it
// gives the cell: the arrow for none, the hand pointer otherwise.
int CountCellActions(const TCellValues &values);
int CountCellActions(const TXMemIniFile &cardFile, int number);
Qt::CursorShape CellCursor(int actions);

// ---- card settings ----

struct TCardSettings
{
    QString title;
    QColor backColour;           // default light blue 00FE9E83
    QString backPicture;         // full path, empty for none
    bool fill = false;
    int height = card::DefaultHeight;  // 0 is taken as 1
    bool noWordSpeech = false;
    bool noSentenceSpeech = false;
    QString startText;           // full path
    QString browseFolder;        // full path
    QString insertFolder;        // full path
};
TCardSettings ReadCardSettings(const TXMemIniFile &cardFile);

// "starttekst" of section "algemeen" of the card file, as stored, read from
// the file on disk by itself. Empty when the file or the key is missing.
QString ReadStartText(const QString &cardFileName);

// Writes a minimal valid card file: section "algemeen" with "titel" = path.
// Returns false with the reason in errorText when it cannot be written.
bool WriteEmptyCard(const QString &path, QString *errorText = nullptr);

// ---- tab pages ----

struct TTabLine
{
    QString id;       // three-digit identity, ignored by the card panel
    QString title;
    QString card;     // as stored (see MakeAbsolute)
    QString colour;   // as stored; read with ReadHexColour
    // Full path of the card, empty when the tab has none.
    QString cardPath() const;
    // The tab's colour; the new-tab colour when the stored one is unreadable.
    QColor tabColour() const;
};
// Splits a stored value at "|"; missing fields read as empty.
TTabLine ParseTabLine(const QString &value);
QString FormatTabLine(const TTabLine &tab);
// The tabs in line order of section "tabs".
QList<TTabLine> ReadTabLines(const TXMemIniFile &tabFile);
// The tab at position i (1-based) by its key "i"; empty when missing.
TTabLine ReadTabLine(const TXMemIniFile &tabFile, int i);
// Number of tabs: the number of lines in section "tabs".
int TabCount(const TXMemIniFile &tabFile);
// Replaces section "tabs" by keys "1".."n" in the given order.
void WriteTabLines(TXMemIniFile &tabFile, const QList<TTabLine> &tabs);
// Writes a new tab page file with an empty section "tabs".
bool WriteEmptyTabPage(const QString &path, QString *errorText = nullptr);

// ---- clipboard files ----

// "<temp>/cel.ini" and "<temp>/kaart.ini" in the system's temporary folder.
QString CellClipboardPath();
QString CardClipboardPath();
// Writes the lines of the given section (key=value, no header) to the cell
// clipboard file; an absent section gives an empty file.
bool WriteCellClipboard(const TXMemIniFile &cardFile, const QString &section,
                        QString *errorText = nullptr);
// Reads the cell clipboard file into the section (every line that holds "="
// split at its first "="). Returns the number of keys written; -1 when the
// file cannot be read.
int PasteCellClipboard(TXMemIniFile &cardFile, const QString &section);
