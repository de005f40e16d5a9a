// Writes the demo installation: folders, settings files, the word list (the
// words of Debian's Dutch list that a child writes, see wordfilter.h), the
// pictures (rendered from Debian's Noto Color Emoji font or drawn here), the
// card library copied from demo/, and the pupils database beside it.
//
// Usage: taveno_makedemo <demo sources folder> <target folder>
// The installation goes to <target>/demotaveno3, its pupils database to
// <target>/demotaveno3_cdbqov/data.
#include "platform/cp1252.h"
#include "platform/installfolder.h"
#include "core/database.h"
#include "core/pupils.h"
#include "wordfilter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

struct PictureWord
{
    // Also the file name of the picture and the text on the word card that stands in for it. It
    // has to be in lower case, because main looks the words of the themed cards up in lower case.
    const char *word;
    // A string and not one character: "juf" and "meester" are each several code points joined into
    // one picture.
    const char *emoji; // UTF-8
};

// The pictures of the standard picture folder, named after the Dutch word.
const PictureWord kPictures[] = {
    {"kat", "🐈"}, {"hond", "🐕"}, {"koe", "🐄"}, {"paard", "🐎"}, {"varken", "🐖"},
    {"schaap", "🐑"}, {"kip", "🐔"}, {"eend", "🦆"}, {"vis", "🐟"}, {"vogel", "🐦"},
    {"konijn", "🐇"}, {"muis", "🐁"}, {"olifant", "🐘"}, {"leeuw", "🦁"}, {"aap", "🐒"},
    {"appel", "🍎"}, {"banaan", "🍌"}, {"peer", "🍐"}, {"brood", "🍞"}, {"kaas", "🧀"},
    {"melk", "🥛"}, {"ei", "🥚"}, {"taart", "🎂"}, {"ijs", "🍦"}, {"soep", "🍲"},
    {"wortel", "🥕"}, {"aardbei", "🍓"}, {"druif", "🍇"}, {"pizza", "🍕"}, {"koekje", "🍪"},
    {"school", "🏫"}, {"boek", "📖"}, {"pen", "🖊"}, {"potlood", "✏"}, {"schaar", "✂"},
    {"tas", "🎒"}, {"juf", "👩‍🏫"}, {"meester", "👨‍🏫"}, {"klok", "🕰"}, {"schrift", "📓"},
    {"stoel", "🪑"}, {"huis", "🏠"}, {"zon", "☀"}, {"maan", "🌙"}, {"boom", "🌳"},
    {"bloem", "🌷"}, {"auto", "🚗"}, {"fiets", "🚲"}, {"bal", "⚽"}, {"regen", "🌧"},
    {"sneeuw", "❄"}, {"ster", "⭐"},
};

// Words a young writer reaches for most; they go at the end of the word
// list, which the spelling notebook reads from the end.
const char *kCommonWords[] = {
    "de", "het", "een", "en", "ik", "je", "jij", "hij", "zij", "ze", "wij", "we", "jullie",
    "mijn", "jouw", "zijn", "haar", "ons", "onze", "is", "was", "ben", "bent", "heb", "hebt",
    "heeft", "had", "hadden", "waren", "wil", "wilde", "kan", "kon", "mag", "moet", "ga",
    "gaat", "gaan", "ging", "gingen", "kom", "komt", "komen", "kwam", "zie", "ziet", "zag",
    "doe", "doet", "deed", "speel", "speelt", "spelen", "speelde", "eet", "eten", "at",
    "drink", "drinkt", "drinken", "loop", "loopt", "lopen", "liep", "ren", "rent", "rennen",
    "lees", "leest", "lezen", "schrijf", "schrijft", "schrijven", "slaap", "slapen", "sliep",
    "zwem", "zwemmen", "zwom", "fiets", "fietsen", "fietste", "maak", "maakt", "maken",
    "maakte", "vind", "vindt", "vinden", "vond", "leuk", "leuke", "mooi", "mooie", "groot",
    "grote", "klein", "kleine", "lief", "lieve", "blij", "boos", "bang", "moe", "ziek",
    "koud", "warm", "nat", "snel", "langzaam", "veel", "weinig", "alle", "alles", "niets",
    "niet", "geen", "wel", "ja", "nee", "ook", "nog", "al", "maar", "want", "omdat", "als",
    "dan", "toen", "daarna", "eerst", "later", "vandaag", "morgen", "gisteren", "straks",
    "nu", "altijd", "nooit", "soms", "weer", "hier", "daar", "waar", "wat", "wie", "hoe",
    "waarom", "wanneer", "met", "van", "voor", "naar", "op", "in", "uit", "aan", "bij",
    "onder", "boven", "naast", "achter", "tussen", "door", "over", "om", "tot", "zonder",
    "mama", "papa", "moeder", "vader", "opa", "oma", "broer", "zus", "baby", "vriend",
    "vriendin", "kind", "kinderen", "jongen", "meisje", "man", "vrouw", "juf", "meester",
    "klas", "school", "huis", "kamer", "bed", "tuin", "straat", "park", "bos", "zee", "strand",
    "water", "lucht", "zon", "maan", "ster", "regen", "sneeuw", "wind", "boom", "bloem",
    "gras", "dag", "nacht", "ochtend", "middag", "avond", "week", "weekend", "jaar",
    "verjaardag", "feest", "cadeau", "taart", "snoep", "ijs", "appel", "banaan", "brood",
    "kaas", "melk", "ei", "soep", "pizza", "patat", "koekje", "hond", "kat", "konijn",
    "paard", "koe", "varken", "schaap", "kip", "eend", "vis", "vogel", "muis", "olifant",
    "leeuw", "aap", "auto", "fiets", "bus", "trein", "boot", "vliegtuig", "bal", "pop",
    "spel", "spelletje", "boek", "pen", "potlood", "schaar", "tas", "schrift", "tekening",
    "verhaal", "sinterklaas", "kerst", "vakantie", "zwembad", "voetbal", "dansen", "zingen",
    "lachen", "huilen", "samen", "allemaal", "heel", "erg", "echt", "goed", "fijn", "gezellig",
};

// Copies the files below from into to, each at the same relative path. Files already there are
// replaced and others in the target stay. Folders without files are not made. The first failure
// returns false and leaves the earlier copies in place.
bool copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString rel = src.relativeFilePath(f);
        const QString target = to + u'/' + rel;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite, so an older copy has to go first. On a first run there
        // is nothing to remove, and the false that gives is ignored.
        QFile::remove(target);
        if (!QFile::copy(f, target))
            return false;
    }
    return true;
}

// Draws one emoji on a white square. If the font draws nothing for it the square stays white,
// which main finds out with glyphIsBlank.
QImage renderEmoji(const QString &emoji, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Color emoji fonts hold bitmaps of one size; draw large and let the
    // painter scale the glyph into the picture.
    QFont f(QStringLiteral("Noto Color Emoji"));
    f.setPixelSize(109);
    QImage glyph(136, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Transparent ones also let the white ground show around
    // the glyph.
    glyph.fill(Qt::transparent);
    {
        // In a block of its own, so that this painter has ended before p reads the glyph image.
        QPainter g(&glyph);
        g.setFont(f);
        g.drawText(glyph.rect(), Qt::AlignCenter, emoji);
    }
    // A margin of a tenth on each side: size 200 gives a square of 160 pixels that starts at (20,
    // 20).
    const QRect target(size / 10, size / 10, size * 8 / 10, size * 8 / 10);
    p.drawImage(target, glyph);
    return img;
}

// Looks at every fourth pixel in both directions, 50 by 50 for a picture of 200, and stops at the
// first that is not pure white. This fits the white ground of renderEmoji; an image without pixels
// counts as blank.
bool glyphIsBlank(const QImage &img)
{
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

QImage drawWordCard(const QString &word, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(0xFF, 0xF4, 0xD6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(size / 5);
    p.setFont(f);
    p.setPen(QColor(0x30, 0x30, 0x80));
    p.drawText(img.rect(), Qt::AlignCenter, word);
    return img;
}

// Draws a 32 by 32 icon and writes it as BMP. A kind that none of the tests knows gives the
// language card, so a new icon needs a branch before the last else.
void drawIcon(const QString &path, const QString &kind)
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    if (kind == "map") {
        p.setBrush(QColor(0xF4, 0xC4, 0x30));
        p.drawRect(3, 9, 26, 19);
        p.drawRect(3, 6, 10, 4);
    } else if (kind == "harddisk") {
        p.setBrush(QColor(0xA0, 0xA0, 0xA8));
        p.drawRoundedRect(3, 9, 26, 14, 3, 3);
        p.setBrush(QColor(0x20, 0xC0, 0x20));
        p.drawEllipse(22, 14, 4, 4);
    } else if (kind == "tabblad") {
        p.setBrush(QColor(0x80, 0xC0, 0xFF));
        p.drawRect(3, 10, 26, 18);
        p.drawRect(3, 5, 9, 5);
        p.setBrush(QColor(0xFF, 0xD0, 0x80));
        p.drawRect(13, 5, 9, 5);
    } else if (kind == "terug") {
        p.setBrush(QColor(0x2E, 0x8B, 0x57));
        QPolygon arrow({QPoint(4, 16), QPoint(16, 5), QPoint(16, 11), QPoint(28, 11),
                        QPoint(28, 21), QPoint(16, 21), QPoint(16, 27)});
        p.drawPolygon(arrow);
    } else { // werkkaart1: a language card
        p.setBrush(QColor(0xFF, 0xFF, 0xE0));
        p.drawRect(3, 5, 26, 22);
        p.setBrush(QColor(0x80, 0xC0, 0xFF));
        // Three columns at x 6, 14 and 22 and two rows at y 8 and 17: six fields of 6 by 7 that
        // stay inside the card's edge.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                p.drawRect(6 + i * 8, 8 + j * 9, 6, 7);
    }
    p.end();
    img.save(path, "BMP");
}

// Paints a page background and writes it as JPEG; a variant other than 0 and 1 gives the lined
// paper. Positions come from fixed sums and not from random numbers, so each run paints the same
// picture.
void drawBackground(const QString &path, int variant)
{
    QImage img(800, 1100, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, img.height());
    if (variant == 0) { // sky with clouds
        g.setColorAt(0, QColor(0xCF, 0xEB, 0xFF));
        g.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        for (int i = 0; i < 6; ++i) {
            // The remainders scatter the clouds: i = 4 gives x = 80 + 920 % 700 = 300 and y = 80 +
            // 680 = 760.
            const int x = 80 + (i * 230) % 700, y = 80 + (i * 170) % 900;
            p.drawEllipse(x, y, 120, 50);
            p.drawEllipse(x + 40, y - 25, 90, 60);
        }
    } else if (variant == 1) { // meadow
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xF0));
        g.setColorAt(1, QColor(0xD8, 0xF5, 0xD0));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::NoPen);
        const QColor flowers[] = {QColor(0xFF, 0xB0, 0xC0), QColor(0xFF, 0xE0, 0x80), QColor(0xC0, 0xB0, 0xFF)};
        for (int i = 0; i < 40; ++i) {
            p.setBrush(flowers[i % 3]);
            // x stays below 780 and y between 700 and 1079, so a flower of 18 pixels falls wholly
            // inside the picture, in its lower part.
            p.drawEllipse((i * 97) % 780, 700 + (i * 53) % 380, 18, 18);
        }
    } else { // lined paper
        p.fillRect(img.rect(), QColor(0xFF, 0xFD, 0xF5));
        p.setPen(QPen(QColor(0xC8, 0xDC, 0xF0), 2));
        for (int y = 120; y < img.height(); y += 40)
            p.drawLine(0, y, img.width(), y);
        p.setPen(QPen(QColor(0xF0, 0xA0, 0xA0), 2));
        p.drawLine(90, 0, 90, img.height());
    }
    p.end();
    img.save(path, "JPG", 85);
}

// Builds the list in two parts: the filtered and sorted dictionary, then kCommonWords. Each line
// is five zeros with the word behind them, as in 00000kat. Returns false with a message in error
// when the dictionary cannot be opened; otherwise the result is that of writeLines.
bool writeWordList(const QString &path, QString *error)
{
    QFile f(QStringLiteral("/usr/share/dict/dutch"));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("De Nederlandse woordenlijst /usr/share/dict/dutch ontbreekt (pakket wdutch).");
        return false;
    }
    const QStringList all = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Words of the table are held back from the dictionary part, because they are added at the end
    // and would otherwise be listed twice.
    QSet<QString> common;
    for (const char *w : kCommonWords)
        common.insert(QString::fromUtf8(w));
    QStringList words;
    words.reserve(all.size());
    QSet<QString> seen;
    for (QString w : all) {
        w = w.trimmed();
        // Trimming may leave nothing of a line of spaces, so emptiness is tested again after the
        // split.
        if (w.isEmpty() || w.size() > 50 || common.contains(w) || seen.contains(w))
            continue;
        // No abbreviations, codes, names of several parts or stray letters.
        if (!IsDemoWord(w))
            continue;
        // Only words that survive the Windows-1252 word list unchanged.
        if (cp1252::decode(cp1252::encode(w)) != w)
            continue;
        seen.insert(w);
        words.append(w);
    }
    // Long words first and short ones last; within a length in reverse
    // alphabetical order, so that reading from the end gives short, common
    // words first and each length alphabetically.
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
        // A longer word sorts first, equal lengths by the reversed alphabet: the file has "stoel",
        // "mes", "arm", and from the end that reads arm, mes, stoel.
        if (a.size() != b.size())
            return a.size() > b.size();
        return QString::localeAwareCompare(a, b) > 0;
    });
    QStringList lines;
    lines.reserve(words.size() + int(std::size(kCommonWords)));
    for (const QString &w : words)
        lines.append(QStringLiteral("00000") + w);
    // The common words last of all, in reverse order of the table so the
    // table's first words are offered first.
    QSet<QString> added;
    // Built back to front by prepend: the table's de, het, een becomes een, het, de, and "de" ends
    // up as the last line of the file.
    QStringList tail;
    for (const char *w : kCommonWords) {
        const QString s = QString::fromUtf8(w);
        // A word may stand in the table twice, as "fiets" does; its first place counts and the
        // later one is skipped.
        if (!added.contains(s)) {
            added.insert(s);
            tail.prepend(QStringLiteral("00000") + s);
        }
    }
    lines += tail;
    return cp1252::writeLines(path, lines, error);
}

// Empties the tables of groups and pupils and fills them again. The numbers are given here and not
// by the database, so each run yields the same ones, and fillPupilSettings relies on them.
bool fillPupils(QString *error)
{
    QSqlDatabase d = db::Open(db::kCdbqov, error);
    if (!d.isOpen())
        return false;
    QSqlQuery q(d);
    d.transaction();
    q.exec(QStringLiteral("DELETE FROM pupils"));
    q.exec(QStringLiteral("DELETE FROM pmaps"));
    struct Group { int no; const char *name; };
    const Group groups[] = {{1, "Groep 3"}, {2, "Groep 4"}};
    for (const Group &g : groups) {
        q.prepare(QStringLiteral("INSERT INTO pmaps (PupilMapNo, Name, OrderNo) VALUES (?, ?, ?)"));
        q.addBindValue(g.no);
        q.addBindValue(QString::fromUtf8(g.name));
        q.addBindValue(g.no);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    struct Pupil { int map; const char *first; const char *between; const char *last; };
    const Pupil pupils[] = {
        {1, "Anouk", "", "Jansen"},  {1, "Bram", "de", "Vries"},    {1, "Daan", "van", "Dijk"},
        {1, "Emma", "", "Bakker"},   {1, "Fleur", "", "Visser"},    {1, "Jesse", "", "Smit"},
        {2, "Lotte", "", "Meijer"},  {2, "Milan", "de", "Boer"},    {2, "Noor", "", "Mulder"},
        {2, "Sem", "de", "Groot"},   {2, "Tess", "", "Bos"},        {2, "Yusuf", "", "Kaya"},
        {1, "Leerkracht", "", ""},
    };
    // Pupils are numbered in table order: the first is 1 and the last, "Leerkracht", is 13. The
    // settings below refer to these numbers, so a row put in or moved here shifts the settings of
    // the pupils after it.
    int no = 1;
    for (const Pupil &p : pupils) {
        q.prepare(QStringLiteral("INSERT INTO pupils (PupilNo, PupilMapNo, FirstName, InBetween, LastName)"
                                 " VALUES (?, ?, ?, ?, ?)"));
        q.addBindValue(no++);
        q.addBindValue(p.map);
        q.addBindValue(QString::fromUtf8(p.first));
        q.addBindValue(QString::fromUtf8(p.between));
        q.addBindValue(QString::fromUtf8(p.last));
        if (!q.exec()) {
            *error = q.lastError().text();
            // Takes back the deletes and the rows added so far, so the database keeps the pupils
            // it had.
            d.rollback();
            return false;
        }
    }
    return d.commit();
}

// The demonstration's pupils show what the settings change: most speak
// every word and sentence, speak on the right mouse button, put pictures in
// and suggest words from the first letter; some only speak whole sentences
// or get no pictures, and two start with a font of their own.
bool fillPupilSettings(QString *error)
{
    QSqlDatabase d = db::Open(db::kKyv, error);
    if (!d.isOpen())
        return false;
    // Clears the rows of all pupils, also of those without a line in the table below, such as
    // number 13.
    QSqlQuery(d).exec(QStringLiteral("DELETE FROM psettings"));
    // pupil is a number given out by fillPupils. from is the word length at which suggestions
    // start and max the most that are offered: 2, 20 starts at two letters and offers up to 20.
    struct Settings { int pupil; bool word, sentence, right, voice, images; int from, max; const char *font; int size; quint32 colour; };
    const Settings all[] = {
        {1, true, true, true, true, true, 1, 20, "", 0, 0},
        {2, true, true, true, true, false, 1, 15, "", 0, 0},
        {3, true, true, true, true, true, 2, 20, "DejaVu Sans", 16, 0x00C00000},
        {4, false, true, true, true, true, 1, 10, "", 0, 0},
        {5, true, true, false, true, true, 1, 20, "", 0, 0},
        {6, true, true, true, false, true, 3, 8, "", 0, 0},
        {7, false, true, true, true, true, 2, 12, "", 0, 0},
        {8, true, true, true, true, true, 1, 20, "DejaVu Serif", 14, 0x00006000},
        {9, false, true, true, true, false, 2, 10, "", 0, 0},
        {10, true, true, true, true, true, 1, 20, "", 0, 0},
        {11, false, true, false, true, true, 3, 6, "", 0, 0},
        {12, true, false, true, true, true, 1, 20, "", 0, 0},
    };
    for (const Settings &a : all) {
        TPSettingsRecord r = TPSettingsRecord::NewRecord(a.pupil);
        r.SpeakEveryWord = a.word;
        r.SpeakEverySentence = a.sentence;
        r.SpeakRightMouse = a.right;
        r.UseVoice = a.voice;
        r.InsertImages = a.images;
        r.SuggestWordsAtLength = a.from;
        r.MaxSuggestions = a.max;
        r.FontName = QString::fromUtf8(a.font);
        r.FontSize = a.size;
        r.FontColor = a.colour;
        if (!pupils::SaveSettings(r, error))
            return false;
    }
    return true;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

// Builds the installation in an order that matters: folders before the files in them, the standard
// pictures before the themed folders that copy from them, the pupils before their settings. A step
// that calls fail ends the run with code 1 and leaves what was made so far.
int main(int argc, char *argv[])
{
    // Has to be set before the application object, which loads the platform plugin. The tool needs
    // QGuiApplication for fonts and text, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("Gebruik: taveno_makedemo <demo-bronnen> <doelmap>"));
    const QString sources = QDir(args.at(1)).absolutePath();
    const QString target = QDir(args.at(2)).absolutePath();
    const QString inst = target + QStringLiteral("/demotaveno3");
    QDir().mkpath(inst);
    // The fill functions at the end are not handed inst, so the installation has to be chosen
    // here, before a database is opened.
    qputenv("TAVENO_INSTALLATIEMAP", inst.toLocal8Bit());
    ResetInstallFolder();

    // mkpath makes missing parents and accepts a folder that exists. Folders that receive pictures
    // or icons below have to be made beforehand, because QImage::save makes none.
    const char *folders[] = {
        "data", "gebruikers", "gebruikers/leerkracht/plaatjes", "gebruikers/leerkracht/teksten",
        "taalkaarten/leerkracht", "taalkaarten/temp", "standaard/systeem",
        "standaard/geluidseffecten", "standaard/video", "plaatjes/standaard", "achtergrond",
        "updates", "html", "export", "temp",
    };
    for (const char *f : folders)
        if (!QDir().mkpath(inst + u'/' + QLatin1String(f)))
            return fail(QStringLiteral("De map %1 kan niet worden gemaakt.").arg(inst + u'/' + QLatin1String(f)));

    // Card library and system cards.
    if (!copyTree(sources + QStringLiteral("/taalkaarten"), inst + QStringLiteral("/taalkaarten")))
        return fail(QStringLiteral("De taalkaarten in %1/taalkaarten kunnen niet worden gekopieerd.").arg(sources));
    // Unlike the card library this may fail without ending the run. It comes before drawIcon,
    // whose files in standaard/systeem replace copied ones of the same name.
    copyTree(sources + QStringLiteral("/standaard"), inst + QStringLiteral("/standaard"));

    // Pictures named after words.
    const bool haveEmoji = QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"));
    for (const PictureWord &pw : kPictures) {
        const QString word = QString::fromUtf8(pw.word);
        // Without the font the image stays null and the word card takes its place, so no word is
        // left without a picture.
        QImage img = haveEmoji ? renderEmoji(QString::fromUtf8(pw.emoji), 200) : QImage();
        if (img.isNull() || glyphIsBlank(img))
            img = drawWordCard(word, 200);
        if (!img.save(inst + QStringLiteral("/plaatjes/standaard/") + word + QStringLiteral(".jpg"), "JPG", 90))
            return fail(QStringLiteral("Het plaatje voor \"%1\" kan niet worden bewaard.").arg(word));
    }
    // Each themed card browses a picture folder of its own: the pictures of
    // the words on the card.
    for (const char *theme : {"dieren", "eten", "school"}) {
        const QString folder = inst + QStringLiteral("/plaatjes/") + QLatin1String(theme);
        QDir().mkpath(folder);
        QStringList lines;
        // One arg fills both places: dieren gives /taalkaarten/dieren/dieren.tk. The file comes
        // from the card library, which therefore has to be copied before.
        cp1252::readLines(inst + QStringLiteral("/taalkaarten/%1/%1.tk").arg(QLatin1String(theme)), lines);
        for (const QString &line : lines) {
            if (!line.startsWith(QStringLiteral("tekst=")))
                continue;
            // "tekst=" is six characters long: "tekst=Hond" gives "hond" and so the picture
            // hond.jpg.
            const QString word = line.mid(6).toLower();
            const QString picture = inst + QStringLiteral("/plaatjes/standaard/") + word + QStringLiteral(".jpg");
            // Texts without a picture are passed over. A word that is on the card twice is copied
            // once, since QFile::copy leaves an existing file alone.
            if (!word.isEmpty() && QFileInfo::exists(picture))
                QFile::copy(picture, folder + u'/' + word + QStringLiteral(".jpg"));
        }
    }
    for (const char *icon : {"map", "harddisk", "tabblad", "terug", "werkkaart1"})
        drawIcon(inst + QStringLiteral("/standaard/systeem/") + QLatin1String(icon) + QStringLiteral(".bmp"),
                 QLatin1String(icon));
    drawBackground(inst + QStringLiteral("/achtergrond/lucht.jpg"), 0);
    drawBackground(inst + QStringLiteral("/achtergrond/weide.jpg"), 1);
    drawBackground(inst + QStringLiteral("/achtergrond/lijntjes.jpg"), 2);

    // Settings and word lists.
    QString error;
    cp1252::writeLines(inst + QStringLiteral("/options.ini"),
                       {"[setup]", "StartURL=https://www.kennisnet.nl", "PaintApplication=",
                        "GridStep=8", "AnimateResizeTaalkaart=false", ""});
    cp1252::writeLines(inst + QStringLiteral("/setup.ini"), {"[setup]", "password=", ""});
    if (!writeWordList(inst + QStringLiteral("/woorden.txt"), &error))
        return fail(error);
    // Each line has the misspelling on the left and the right spelling behind the equals sign.
    cp1252::writeLines(inst + QStringLiteral("/exceptions.txt"),
                       {"kado=cadeau", "kadoo=cadeau", "pannekoek=pannenkoek", "fanavond=vanavond",
                        "sgool=school", "vandaach=vandaag", "gister=gisteren", "egt=echt",
                        "sjokola=chocola", "meschien=misschien", "eigelijk=eigenlijk"});

    // Pupils database beside the installation.
    if (!fillPupils(&error))
        return fail(QStringLiteral("De leerlingendatabase kan niet worden gevuld: %1").arg(error));
    if (!fillPupilSettings(&error))
        return fail(QStringLiteral("De instellingen van de leerlingen kunnen niet worden bewaard: %1").arg(error));
    // The fill functions leave their connections open. This comes after the last write and while
    // the application object still exists, which Qt's SQL drivers need.
    db::Disconnect();
    std::printf("Demo-installatie klaar: %s\n", qPrintable(inst));
    return 0;
}
