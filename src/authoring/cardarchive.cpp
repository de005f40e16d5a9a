/*
 * Packs a card together with the cards and files it links to into one zip archive, and installs
 * such an archive into the card library again. On export, the link walk offers a list to choose
 * from, PlanExport rewrites the chosen cards in memory as archive entries, and WriteArchive writes
 * that plan to disk. On import, a TImportStage owns a temporary folder that UnpackArchive fills,
 * CompletePlaceholders then puts the real folder name into the staged cards, and Commit moves the
 * files into place. That order matters: the placeholders have to be filled in while the files are
 * still staged, and the stage must live until Commit has returned.
 */
#include "authoring/cardarchive.h"

#include "authoring/cardlibrary.h"
#include "cards/cardformat.h"
#include "core/utils.h"
#include "platform/cp1252.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/ziparchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace cardarchive {

namespace {

// The "@p" stands for the folder the archive gets installed in, which is unknown at export time.
// CompletePlaceholders fills it in: installed in folder "boerderij", "taalkaarten\@p\dier.tk"
// becomes "taalkaarten\boerderij\dier.tk".
const QString kLibraryPrefix = QStringLiteral("taalkaarten\\@p\\");

// Key for comparing paths: forward slashes, "." and ".." steps resolved as text, lower case. The
// disk is not consulted, so a relative and an absolute spelling of one file give different keys.
QString fold(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).toLower();
}

QString lowerFileName(const QString &path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).fileName().toLower();
}

// The entries of an export by their name in the archive.
class TEntries
{
public:
    // A name that is put again replaces the earlier entry at its old position: a, b, a gives two
    // entries, the newer a and then b. Entries are not removed one by one, so the positions in
    // m_index stay right.
    void put(TExportEntry e)
    {
        const auto it = m_index.constFind(e.name);
        if (it != m_index.constEnd()) {
            m_list[it.value()] = std::move(e);
            return;
        }
        // The index takes its copy of the name first, because the move on the next step empties e.
        m_index.insert(e.name, m_list.size());
        m_list.append(std::move(e));
    }
    // Hands over the list and leaves m_index behind with positions that no longer exist, so this
    // has to be the last call on the object.
    QList<TExportEntry> take() { return std::move(m_list); }

private:
    QList<TExportEntry> m_list;
    QHash<QString, int> m_index;
};

// The last line gets its CR LF as well; no lines at all give empty data.
QByteArray linesToBytes(const QStringList &lines)
{
    QString text;
    for (const QString &l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return cp1252::encode(text);
}

// Keys whose value names one single file to pack. Links to cards and picture folders need other
// treatment and have their own branches in PlanExport. Callers look up a lower-cased key, so the
// constants have to be lower case too.
const QStringList &mediaKeys()
{
    static const QStringList keys = {card::KeyStartText, card::KeyPicture, card::KeyBackPicture,
                                     card::KeyVideo, card::KeySound, card::KeyOpenTemplate};
    return keys;
}

} // namespace

// "C:/x/Dieren.tk" gives "_Dieren.tkm", and "_Dieren.tk" gives the same, since an underscore
// already there is not doubled.
QString MediaFolderName(const QString &cardFileName)
{
    QString name = QFileInfo(QDir::fromNativeSeparators(cardFileName)).fileName();
    // The last dot counts, so "a.b.tk" keeps "a.b". A dot at position 0 is part of the name and is
    // not cut off.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    if (!name.startsWith(QLatin1Char('_')))
        name.prepend(QLatin1Char('_'));
    return name + QStringLiteral(".tkm");
}

// Goes by the extension alone, in any letter case; the file is not opened.
bool IsPictureName(const QString &name)
{
    static const QStringList exts = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                     QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("svg")};
    return exts.contains(QFileInfo(name).suffix().toLower());
}

// ---------------------------------------------------------------- export

namespace {

// The cards and tab pages a card or tab page file links to (full paths), in
// file order; empty when it cannot be read.
QStringList linksOf(const QString &path, bool *readable = nullptr)
{
    QStringList lines;
    const bool ok = QFileInfo(path).isFile() && cp1252::readLines(path, lines);
    if (readable)
        *readable = ok;
    QStringList links;
    if (!ok)
        return links;
    // The extension decides how the lines are read: a tab page has its links in a field of the
    // lines under one section, a card has them in key=value lines.
    const bool tabPage = QFileInfo(path).suffix().compare(QLatin1String("tb"), Qt::CaseInsensitive) == 0;
    bool inTabs = false;
    for (const QString &line : std::as_const(lines)) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            inTabs = t.mid(1, t.size() - 2).trimmed().compare(card::Tabs, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (tabPage) {
            // In "1=a|b|c" the card is field 2, "c". Fewer than three fields or a blank third one
            // means a tab without a card.
            const QStringList fields = line.mid(eq + 1).split(QLatin1Char('|'));
            if (inTabs && fields.size() >= 3 && !fields[2].trimmed().isEmpty())
                links << MakeAbsolute(fields[2]);
        } else if (line.left(eq).toLower() == card::KeyOpenCard
                   && !QString(line.mid(eq + 1)).remove(QLatin1Char('"')).trimmed().isEmpty()) {
            // The test above drops the quotes so that a value of just "" counts as no link;
            // MakeAbsolute gets the value as it stands in the file.
            links << MakeAbsolute(line.mid(eq + 1));
        }
    }
    return links;
}

// Every path reached from start, start first; "avoid" is not entered.
QStringList reach(const QString &start, const QString &avoid)
{
    // The list is result and work queue at once: links are appended while the loop walks it by
    // index, which gives breadth-first order. A path that cannot be read stays in the list and
    // simply adds no links.
    QStringList order{start};
    // Keeps cards that link to each other, such as A to B and back to A, from going round for
    // ever.
    QSet<QString> seen{fold(start)};
    for (int i = 0; i < order.size(); ++i) {
        // The avoided card is itself listed, but its links are not followed from here. The start
        // is exempt, so it is expanded even when it is the avoided card.
        if (i > 0 && !avoid.isEmpty() && fold(order[i]) == fold(avoid))
            continue;
        for (const QString &link : linksOf(order[i])) {
            if (seen.contains(fold(link)))
                continue;
            seen.insert(fold(link));
            order << link;
        }
    }
    return order;
}

} // namespace

// The set leaveOut of PlanExport is tested with this same key, so its members have to be made with
// this function.
QString ExportKey(const QString &path)
{
    return fold(path);
}

// Walks the links twice: once without limits for the full list, once stopping at the home card for
// the default ticks. With start to home to X, X is listed but not ticked, unless another route
// leads to it as well.
QList<TExportCard> ReachableCards(const QString &start)
{
    const QString home = InstallPath(card::HomeCard);
    const QStringList all = reach(start, QString());
    // Reached without entering the home card (unless the export starts there).
    QSet<QString> proposed;
    for (const QString &p : reach(start, fold(start) == fold(home) ? QString() : home))
        proposed.insert(fold(p));
    QList<TExportCard> cards;
    const QString library = QDir::cleanPath(QDir::fromNativeSeparators(InstallPath(card::CardLibrary)));
    for (const QString &path : all) {
        TExportCard c;
        c.path = QDir::toNativeSeparators(path);
        const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
        // The added slash keeps a neighbouring folder whose name merely begins the same from
        // matching. With library "C:/tk", 5 characters long, mid(6) of "C:/tk/dier/a.tk" leaves
        // "dier/a.tk". A card outside the library shows its full path.
        c.name = clean.startsWith(library + QLatin1Char('/'), Qt::CaseInsensitive)
                     ? QDir::toNativeSeparators(clean.mid(library.size() + 1))
                     : c.path;
        c.tabPage = QFileInfo(clean).suffix().compare(QLatin1String("tb"), Qt::CaseInsensitive) == 0;
        c.exists = QFileInfo(clean).isFile();
        // Needs its own test, because reach lists the avoided card and so the home card can be in
        // proposed.
        const bool isHome = fold(path) == fold(home) && fold(path) != fold(start);
        c.ticked = !isHome && proposed.contains(fold(path));
        cards << c;
    }
    return cards;
}

// Follows the links much like reach does, but rewrites each card as it goes. The lines change in
// memory only; the card files on disk stay as they are. Cards become entries with data, media
// become entries with a source path that is read when the archive is written.
TExportPlan PlanExport(const QString &start, const QSet<QString> &leaveOut, const QStringList &alsoPack)
{
    TExportPlan plan;
    plan.start = start;
    TEntries entries;
    // Holds archive names, so a picture used in four cells of one card counts once. Used by two
    // cards it sits in two media folders and counts twice.
    QSet<QString> countedFiles;
    auto countFile = [&](const QString &name) {
        if (countedFiles.contains(name))
            return;
        countedFiles.insert(name);
        if (IsPictureName(name))
            ++plan.pictures;
        else
            ++plan.otherFiles;
    };

    // Grows while the loop below runs, as each packed card adds its links.
    QStringList queue = QStringList{start} + alsoPack;
    QSet<QString> done;
    for (int q = 0; q < queue.size(); ++q) {
        const QString path = queue[q];
        const QString key = fold(path);
        // The start is packed even when leaveOut names it; the cards of alsoPack do have to pass
        // that test.
        if (done.contains(key) || (q > 0 && leaveOut.contains(key)))
            continue;
        // Marked before the file is read, so a missing card that several cards link to is reported
        // once.
        done.insert(key);
        const QString fileName = lowerFileName(path);
        const bool tabPage = QFileInfo(path).suffix().compare(QLatin1String("tb"), Qt::CaseInsensitive) == 0;

        QStringList lines;
        if (!QFileInfo(path).isFile() || !cp1252::readLines(path, lines)) {
            plan.missingCards << QDir::toNativeSeparators(path);
            continue;
        }

        if (tabPage) {
            // Every line of section "tabs" with a card field.
            bool inTabs = false;
            for (QString &line : lines) {
                const QString t = line.trimmed();
                if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
                    inTabs = t.mid(1, t.size() - 2).trimmed().compare(card::Tabs, Qt::CaseInsensitive) == 0;
                    continue;
                }
                const int eq = line.indexOf(QLatin1Char('='));
                if (!inTabs || eq < 0)
                    continue;
                QStringList fields = line.mid(eq + 1).split(QLatin1Char('|'));
                if (fields.size() < 3 || fields[2].trimmed().isEmpty())
                    continue; // a tab without a card stays as it is
                const QString linked = MakeAbsolute(fields[2]);
                if (leaveOut.contains(fold(linked)))
                    continue; // left out: the tab keeps its path
                queue << linked;
                // Cards lie side by side at the top of the archive, so the old folder is dropped:
                // "1=a|b|C:\x\Dier.tk|d" becomes "1=a|b|taalkaarten\@p\dier.tk|d". The other
                // fields go back unchanged.
                fields[2] = kLibraryPrefix + lowerFileName(linked);
                line = line.left(eq + 1) + fields.join(QLatin1Char('|'));
            }
            entries.put({fileName, QString(), linesToBytes(lines)});
            plan.packed << QDir::toNativeSeparators(path);
            ++plan.tabPages;
            continue;
        }

        // Each card has its own media folder, so pictures of the same name used by different cards
        // do not collide.
        const QString media = MediaFolderName(fileName).toLower();
        for (QString &line : lines) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString k = line.left(eq).toLower();
            // A key without a value, or with just a pair of quotes, is no reference and its line
            // stays as it is.
            if (QString(line.mid(eq + 1)).remove(QLatin1Char('"')).trimmed().isEmpty())
                continue;
            const QString stored = line.mid(eq + 1);
            if (k == card::KeyOpenPictureFolder) {
                const QString folder = MakeAbsolute(stored);
                if (!QFileInfo(folder).isDir()) {
                    plan.missingFiles.append({QDir::toNativeSeparators(folder),
                                              QStringLiteral("plaatjesmap niet gevonden (kaart %1)").arg(fileName)});
                    continue;
                }
                // The folder goes in under its own name, not inside the card's media folder:
                // "Fruit" with "A.png" gives entry "fruit/a.png". Files directly in it are packed,
                // subfolders are not.
                const QString folderName = QFileInfo(QDir::cleanPath(folder)).fileName().toLower();
                const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
                for (const QFileInfo &fi : files) {
                    const QString name = folderName + QLatin1Char('/') + fi.fileName().toLower();
                    entries.put({name, fi.absoluteFilePath(), QByteArray()});
                    countFile(name);
                }
                line = k + QLatin1Char('=') + QuoteText(kLibraryPrefix + folderName);
            } else if (k == card::KeyOpenCard) {
                const QString linked = MakeAbsolute(stored);
                if (leaveOut.contains(fold(linked)))
                    continue; // left out: the link keeps its path
                // May queue a card more than once; the done set drops the repeats when their turn
                // comes.
                queue << linked;
                line = k + QLatin1Char('=') + QuoteText(kLibraryPrefix + lowerFileName(linked));
            } else if (mediaKeys().contains(k)) {
                // A picture is found as the card shows it: with "_" in front
                // of its name when only that file exists.
                const QString file = k == card::KeyPicture ? FindCellPicture(stored) : MakeAbsolute(stored);
                if (file.isEmpty() || !QFileInfo(file).isFile()) {
                    plan.missingFiles.append({stored.trimmed(),
                                              QStringLiteral("bestand niet gevonden (kaart %1)").arg(fileName)});
                    continue; // the line keeps its old path
                }
                // The entry name and the path in the card must point to the same place, with "/"
                // in the archive and a backslash in the card. "Koe.jpg" in dier.tk is packed as
                // "_dier.tkm/koe.jpg" and stored as "taalkaarten\@p\_dier.tkm\koe.jpg".
                const QString name = media + QLatin1Char('/') + lowerFileName(file);
                entries.put({name, file, QByteArray()});
                countFile(name);
                line = k + QLatin1Char('=') + QuoteText(kLibraryPrefix + media + QLatin1Char('\\') + lowerFileName(file));
            }
        }
        entries.put({fileName, QString(), linesToBytes(lines)});
        plan.packed << QDir::toNativeSeparators(path);
        ++plan.cards;
    }
    plan.entries = entries.take();
    // Cards of the same name in different folders went in as one.
    plan.cards = plan.tabPages = 0;
    for (const TExportEntry &e : std::as_const(plan.entries)) {
        // Cards and tab pages are the entries at the top level; whatever has a slash is media or
        // comes from a picture folder.
        if (e.name.contains(QLatin1Char('/')))
            continue;
        if (e.name.endsWith(QLatin1String(".tb")))
            ++plan.tabPages;
        else if (e.name.endsWith(QLatin1String(".tk")))
            ++plan.cards;
    }
    return plan;
}

// For "C:\x\Dier.tk" this is "dier.tkz" in the export folder of the installation. Only the path is
// made here; WriteArchive creates the folder.
QString ExportArchivePath(const QString &start)
{
    QString name = lowerFileName(start);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return InstallPath(QStringLiteral("\\export\\") + name + QStringLiteral(".tkz"));
}

// Adds all entries first and reports progress during Close. A false result with cancelled set
// means that the progress callback asked to stop; otherwise it is a failure.
bool WriteArchive(const TExportPlan &plan, const QString &path, const TProgressFn &progress,
                  QString *error, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (plan.entries.isEmpty()) {
        if (error)
            *error = QStringLiteral("Er is niets om in te pakken.");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Ik kan de map \"%1\" niet maken.")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return false;
    }
    ziparchive::TZipWriter zip;
    if (!zip.Open(path, error))
        return false;
    qint64 total = 0;
    for (const TExportEntry &e : plan.entries) {
        bool ok;
        // An empty source marks an entry whose content was made in memory, even if that content is
        // empty.
        if (e.source.isEmpty()) {
            ok = zip.AddData(e.name, e.data, QDateTime::currentDateTime(), error);
            total += e.data.size();
        } else {
            ok = zip.AddFile(e.name, e.source, error);
            total += QFileInfo(e.source).size();
        }
        if (!ok) {
            zip.Discard();
            return false;
        }
    }
    bool wasCancelled = false;
    const bool ok = zip.Close([&](double part) {
        // The part is used as a fraction of the unpacked size: with a total of 2000, part 0.25
        // reports 500.
        if (progress && !progress(qint64(part * double(total)), total, QStringLiteral("Inpakken...")))
            wasCancelled = true;
        // Returning false tells Close to stop; the flag remembers that this was a choice and not
        // an error.
        return !wasCancelled;
    }, error);
    if (cancelled)
        *cancelled = wasCancelled;
    return ok;
}

// ---------------------------------------------------------------- import stage

TImportStage::TImportStage()
{
    // Beside the folders of the card library, so the files move into place
    // by renaming; the name ends in ".tkm", which the card picker never lists.
    const QString root = CardLibrary::Root();
    QDir().mkpath(root);
    m_dir = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("_import-XXXXXX.tkm")));
    // Falls back to the system's temporary folder when none can be made in the library. That may
    // be on another disk, which moveFile copes with by copying.
    if (!m_dir->isValid())
        m_dir = std::make_unique<QTemporaryDir>();
    if (m_dir->isValid())
        QDir(m_dir->path()).mkdir(QStringLiteral("inhoud"));
}

// QTemporaryDir deletes its folder here, with whatever is still staged and with the backups of
// replaced files.
TImportStage::~TImportStage() = default;

bool TImportStage::IsValid() const
{
    return m_dir && m_dir->isValid();
}

QString TImportStage::Dir() const
{
    // Staged files have a subfolder of their own, so that the backups beside it can never clash
    // with a name from the archive.
    return m_dir ? m_dir->path() + QStringLiteral("/inhoud") : QString();
}

QString TImportStage::BackupDir() const
{
    return m_dir ? m_dir->path() + QStringLiteral("/vervangen") : QString();
}

// Registers a name and returns the path to write to, making the folder but not the file. Names
// that differ only in letter case are one file under the first spelling: after "A.png", adding
// "a.png" returns the path of "A.png". The name should be a plain relative one with "/", as
// UnpackArchive gets from SafeRelativePath.
QString TImportStage::Add(const QString &relative)
{
    const QString folded = relative.toCaseFolded();
    const auto it = m_index.constFind(folded);
    if (it != m_index.constEnd())
        return Dir() + QLatin1Char('/') + m_files[it.value()];
    m_index.insert(folded, int(m_files.size()));
    m_files << relative;
    const QString path = Dir() + QLatin1Char('/') + relative;
    const int slash = relative.lastIndexOf(QLatin1Char('/'));
    // Remembers the folders already made, so that a folder with many files is created once.
    if (slash > 0 && !m_folders.contains(relative.left(slash))) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_folders.insert(relative.left(slash));
    }
    return path;
}

// Writing a name again overwrites the staged file, which CompletePlaceholders relies on. The name
// is registered before the write, so after a failure it is in the list even though its content is
// incomplete.
bool TImportStage::Write(const QString &relative, const QByteArray &data, QString *error)
{
    const QString path = Add(relative);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        if (error)
            *error = QStringLiteral("Ik kan het bestand \"%1\" niet schrijven: %2.")
                         .arg(ziparchive::ShortName(relative), ziparchive::FileErrorText(f.error()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- unpacking

bool UnpackArchive(const QString &archive, TImportStage &stage, const TProgressFn &progress,
                   QString *error, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (!stage.IsValid()) {
        if (error)
            *error = QStringLiteral("Ik kan geen tijdelijke map maken om het archief uit te pakken.");
        return false;
    }
    ziparchive::TZipReader zip;
    if (!zip.Open(archive, error))
        return false;
    const QList<ziparchive::TZipEntry> &entries = zip.Entries();
    if (entries.size() > MaxEntries) {
        if (error)
            *error = QStringLiteral("Het archief bevat meer dan %1 bestanden; dat pak ik niet uit.").arg(MaxEntries);
        return false;
    }
    // This first pass reads only the sizes the archive states and writes nothing, so a refusal
    // leaves the stage untouched. One encrypted entry is enough to refuse the whole archive.
    quint64 total = 0;
    for (const ziparchive::TZipEntry &e : entries) {
        if (e.encrypted) {
            if (error)
                *error = ziparchive::ErrorText(26 /* no password */);
            return false;
        }
        total += e.size;
        // At least 1, so that an entry with a packed size of 0 does not cause a division by zero.
        const quint64 packed = qMax<quint64>(e.compressedSize, 1);
        // The ratio is tested only above 1 MiB, because small files of repeated data can shrink
        // enormously. An entry of 10 MiB packed into 10 KiB has ratio 1024.
        if (total > MaxUnpackedBytes || (e.size > 1024 * 1024 && e.size / packed > MaxEntryRatio)) {
            if (error)
                *error = QStringLiteral("Het archief zou uitgepakt onredelijk groot worden (een \"zip-bom\"); "
                                        "ik pak het niet uit.");
            return false;
        }
    }
    // Measured where the stage lies, with 1 MiB to spare. When the system cannot tell the free
    // space, the check is passed over and a full disk shows up as a failed extraction.
    const QStorageInfo disk(stage.Dir());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && quint64(disk.bytesAvailable()) < total + 1024 * 1024) {
        if (error)
            *error = QStringLiteral("Er is niet genoeg ruimte op de schijf om het archief uit te pakken.");
        return false;
    }

    qint64 done = 0;
    // Kept apart from the stage's own list, since Add would return the first file's path for a
    // repeated name and the second would overwrite it.
    QSet<QString> unpacked;   // folded relative names
    for (int i = 0; i < entries.size(); ++i) {
        const ziparchive::TZipEntry &e = entries[i];
        // Names in the summary are shortened; a name can be 64 KB long.
        const QString shown = ziparchive::ShortName(e.name);
        if (e.folder) {
            // Folder entries are not created; folders come into being with the files in them, so
            // empty ones disappear. An unusable folder name is noted, but an empty name or a bare
            // "/" is passed over silently.
            QString reason;
            if (ziparchive::SafeRelativePath(e.name, &reason).isEmpty() && !e.name.isEmpty()
                && e.name != QLatin1String("/"))
                stage.skipped.append({shown, reason});
            continue;
        }
        if (e.symlink) {
            stage.skipped.append({shown, QStringLiteral("een symbolische koppeling")});
            continue;
        }
        QString reason;
        const QString rel = ziparchive::SafeRelativePath(e.name, &reason);
        if (rel.isEmpty()) {
            stage.skipped.append({shown, reason});
            continue;
        }
        // A name that occurs twice (letter case aside): the first one counts,
        // as unzip tools that do not overwrite keep it.
        if (unpacked.contains(rel.toCaseFolded())) {
            stage.skipped.append({shown, QStringLiteral("staat twee keer in het archief; het eerste is genomen")});
            continue;
        }
        unpacked.insert(rel.toCaseFolded());
        const QString target = stage.Add(rel);
        // Progress within an entry counts from its own start: with 3000 bytes done before it and
        // 500 written, 3500 is reported.
        const qint64 before = done;
        bool entryCancelled = false;
        if (!zip.Extract(i, target, [&](qint64 written) {
                return !progress || progress(before + written, qint64(total), rel);
            }, error, &entryCancelled)) {
            // Tells a stop by the user from a real error. Files extracted so far remain in the
            // stage.
            if (cancelled)
                *cancelled = entryCancelled;
            // Every reason names the entry it is about.
            if (error && !entryCancelled && !error->contains(shown))
                *error = QStringLiteral("Bij \"%1\": %2").arg(shown, *error);
            return false;
        }
        // Skipped entries are part of total but are not added here, so done can end below total.
        done += qint64(e.size);
        if (progress && !progress(done, qint64(total), rel)) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
    }
    // Reached when the archive is empty or holds nothing but folders and skipped entries.
    if (stage.Files().isEmpty()) {
        if (error)
            *error = QStringLiteral("Het archief bevat geen bestanden die ik kan installeren.");
        return false;
    }
    return true;
}

bool CompletePlaceholders(TImportStage &stage, const QString &folder, QString *error)
{
    QString name = QDir(CardLibrary::Root()).relativeFilePath(folder);
    // A folder below the library root keeps its whole relative path, so "sub/dier" becomes
    // "sub\dier". A folder elsewhere, or on another drive, is reduced to its last name.
    if (name.isEmpty() || name.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(name))
        name = QFileInfo(QDir::cleanPath(folder)).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Encoded beforehand because the replacement is done on the raw bytes of the file, which
    // leaves all other bytes as they were.
    const QByteArray replacement = cp1252::encode(name);
    for (const QString &rel : stage.Files()) {
        const QString suffix = QFileInfo(rel).suffix().toLower();
        // Only cards and tab pages hold paths; in a picture or sound the same two bytes could
        // occur by chance.
        if (suffix != QLatin1String("tk") && suffix != QLatin1String("tb"))
            continue;
        const QString path = QDir(stage.Dir()).filePath(rel);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Ik kan het bestand \"%1\" niet lezen.").arg(rel);
            return false;
        }
        QByteArray data = f.readAll();
        f.close();
        if (!data.contains("@p"))
            continue;
        data.replace("@p", replacement);
        // The name is already registered, so this adds nothing to the list the loop is walking.
        if (!stage.Write(rel, data, error))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- moving into place

namespace {

// The place of a relative name below a folder: each step that exists in
// another letter case is taken as it exists. Folder listings are read once.
class TTargets
{
public:
    // Use a fresh object for each round: the listings are kept and do not notice files that are
    // moved or made later.
    explicit TTargets(const QString &folder) : m_folder(QDir::cleanPath(folder)) {}

    QString path(const QString &rel)
    {
        // With an existing folder "Foto", "foto/koe.jpg" leads to "Foto/koe.jpg", so no second
        // folder arises on a disk that tells letter case apart. After the first step that does not
        // exist, the rest is taken as written without looking.
        QString path = m_folder;
        bool exists = true;
        for (const QString &step : rel.split(QLatin1Char('/'))) {
            QString name = step;
            if (exists) {
                const TListing &l = listing(path);
                if (!l.exact.contains(step)) {
                    // A name as written wins over one that differs only in case.
                    const auto it = l.folded.constFind(step.toCaseFolded());
                    if (it != l.folded.constEnd())
                        name = it.value();
                    else
                        exists = false;
                }
            }
            path += QLatin1Char('/') + name;
        }
        return path;
    }

private:
    struct TListing
    {
        QSet<QString> exact;
        QHash<QString, QString> folded;
    };
    // The reference points into m_listings and can become invalid at the next call that adds a
    // folder, so finish with it before asking for another.
    const TListing &listing(const QString &dir)
    {
        auto it = m_listings.find(dir);
        if (it == m_listings.end()) {
            TListing l;
            // Hidden and system files are listed too, because they occupy a name just as well.
            const QStringList entries =
                QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            for (const QString &n : entries) {
                l.exact.insert(n);
                if (!l.folded.contains(n.toCaseFolded()))
                    l.folded.insert(n.toCaseFolded(), n);
            }
            it = m_listings.insert(dir, l);
        }
        return it.value();
    }

    QString m_folder;
    QHash<QString, TListing> m_listings;
};

// Whether the way from folder to path passes a link, or a file where a folder
// is needed. Returns the Dutch reason.
QString blockedWay(const QString &folder, const QString &path)
{
    const QString base = QDir::cleanPath(folder);
    // Expects path to lie below folder. For "C:/tk" and "C:/tk/a/b.jpg" the steps checked are
    // "C:/tk/a" and then the file itself; the folder at the top is left to the caller.
    const QString rest = path.mid(base.size() + 1);
    QString p = base;
    const QStringList steps = rest.split(QLatin1Char('/'));
    for (int i = 0; i < steps.size(); ++i) {
        p += QLatin1Char('/') + steps[i];
        const QFileInfo fi(p);
        // Comes before the other tests, because isDir follows a link and would report on what it
        // points to. Steps that do not exist yet pass all three tests.
        if (fi.isSymLink())
            return QStringLiteral("\"%1\" is een koppeling naar een andere plek; daar schrijf ik niets in.")
                .arg(QDir::toNativeSeparators(p));
        if (i + 1 < steps.size() && fi.exists() && !fi.isDir())
            return QStringLiteral("\"%1\" is een bestand, geen map.").arg(QDir::toNativeSeparators(p));
        if (i + 1 == steps.size() && fi.isDir())
            return QStringLiteral("\"%1\" is een map, geen bestand.").arg(QDir::toNativeSeparators(p));
    }
    return QString();
}

// The place "to" has to be free: neither QFile::rename nor QFile::copy overwrites a file. Commit
// therefore moves an existing file away first.
bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    // Another file system: copy, then remove the source.
    if (!QFile::copy(from, to))
        return false;
    QFile::remove(from);
    return true;
}

} // namespace

// Returns the names as staged, not as found on disk, and changes nothing. It looks up places just
// as Commit does, so both agree on which files get replaced.
QStringList ExistingFiles(const TImportStage &stage, const QString &folder)
{
    QStringList out;
    TTargets targets(folder);
    for (const QString &rel : stage.Files())
        if (QFileInfo(targets.path(rel)).isFile())
            out << rel;
    return out;
}

// Installs all staged files or none: first every place is checked, then the files are moved one by
// one, and a failure undoes the earlier moves. The folder must already exist. Installed files
// leave the stage, so after an undone attempt the archive has to be staged anew.
bool Commit(TImportStage &stage, const QString &folder, QString *error, QStringList *installed,
            QStringList *replaced)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(folder).isDir() || !CardLibrary::IsInside(folder) || QFileInfo(folder).isSymLink())
        return fail(QStringLiteral("De map \"%1\" ligt niet in de kaartenbibliotheek.")
                        .arg(QDir::toNativeSeparators(folder)));

    // Check every place first; nothing has changed yet.
    QStringList targets;
    // All places are worked out before the first move, while the kept listings still match the
    // disk.
    TTargets places(folder);
    for (const QString &rel : stage.Files()) {
        const QString target = places.path(rel);
        const QString why = blockedWay(folder, target);
        if (!why.isEmpty())
            return fail(why);
        targets << target;
    }

    struct TMoved
    {
        QString target;
        QString backup;   // where the replaced file waits; empty when there was none
    };
    QList<TMoved> moved;
    QStringList madeFolders;
    const QString backupDir = stage.BackupDir();
    // Works backwards: new files go and old ones return first, so that the new folders are empty
    // when rmdir, which removes only empty folders, reaches them from the deepest up.
    auto rollback = [&] {
        for (int i = moved.size() - 1; i >= 0; --i) {
            QFile::remove(moved[i].target);
            if (!moved[i].backup.isEmpty())
                moveFile(moved[i].backup, moved[i].target);
        }
        for (int i = madeFolders.size() - 1; i >= 0; --i)
            QDir().rmdir(madeFolders[i]);
    };

    const QStringList &files = stage.Files();
    for (int i = 0; i < files.size(); ++i) {
        const QString source = QDir(stage.Dir()).filePath(files[i]);
        const QString target = targets[i];
        // Folders on the way, from the top down, noting the new ones.
        QStringList missing;
        // Climbs to the first folder that exists. For "C:/tk/a/b/c.jpg" with only "C:/tk" present
        // it visits "a/b" and then "a", and prepending turns that into the order in which they
        // must be made.
        for (QString d = QFileInfo(target).absolutePath(); !QFileInfo(d).exists(); d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        for (const QString &d : missing) {
            if (!QDir().mkdir(d)) {
                rollback();
                return fail(QStringLiteral("Ik kan de map \"%1\" niet maken.").arg(QDir::toNativeSeparators(d)));
            }
            // Noted one at a time, so that a failure halfway also removes the folders made just
            // before it.
            madeFolders << d;
        }
        TMoved m{target, QString()};
        if (QFileInfo(target).exists()) {
            QDir().mkpath(backupDir);
            // The index serves as a flat, unique name, so files of the same name from different
            // folders cannot clash among the backups.
            m.backup = QDir(backupDir).filePath(QString::number(i));
            // A read-only file could otherwise refuse to be moved on Windows.
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
            if (!moveFile(target, m.backup)) {
                rollback();
                return fail(QStringLiteral("Ik kan het bestand \"%1\" niet vervangen.")
                                .arg(QDir::toNativeSeparators(target)));
            }
        }
        if (!moveFile(source, target)) {
            // This file is not in moved yet, so rollback does not know of it and its old version
            // has to be put back here.
            if (!m.backup.isEmpty())
                moveFile(m.backup, target);
            rollback();
            return fail(QStringLiteral("Ik kan het bestand \"%1\" niet schrijven.")
                            .arg(QDir::toNativeSeparators(target)));
        }
        // Added only once the new file is in place, as rollback deletes the target of each item in
        // this list.
        moved.append(m);
    }
    // The caller's lists are touched only after success; a failed attempt leaves them as they
    // were.
    if (installed)
        installed->clear();
    if (replaced)
        replaced->clear();
    for (const TMoved &m : std::as_const(moved)) {
        if (installed)
            *installed << QDir::toNativeSeparators(m.target);
        if (replaced && !m.backup.isEmpty())
            *replaced << QDir::toNativeSeparators(m.target);
    }
    return true;
}

} // namespace cardarchive
