#pragma once
// Card archives (.tkz): packing the shown card or tab page with every card
// reached through its links and tabs and every file they use, and unpacking
// an archive into a folder of the card library. No widgets: the commands in
// cardtransfer.h show the questions, the progress and the summary.
//
// Inside an archive every name is in lower case and relative to the card
// library folder the archive will be unpacked into; the packed card and tab
// page files point there through the placeholder "@p", which the import
// replaces by the name of that folder. A card's own files go into its media
// folder ("_dieren.tkm" for dieren.tk), which the card library does not list.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace cardarchive {

// Called now and then with the work done so far; returning false cancels.
using TProgressFn = std::function<bool(qint64 done, qint64 total, const QString &what)>;

// Something that was left out, with the Dutch reason.
struct TSkipped
{
    QString name;
    QString reason;
};

// "dieren.tk" -> "_dieren.tkm"; "_oud.tk" -> "_oud.tkm".
QString MediaFolderName(const QString &cardFileName);
// "@p".
inline const QString Placeholder = QStringLiteral("@p");
// True for the file names a picture has (by extension).
bool IsPictureName(const QString &name);

// ---------------------------------------------------------------- export

struct TExportEntry
{
    QString name;        // in the archive: lower case, "/" between folders
    QString source;      // a file copied as it is, or
    QByteArray data;     // a rewritten card or tab page
};

struct TExportPlan
{
    QString start;                   // the card or tab page the export began with
    QList<TExportEntry> entries;     // in the order they were first added
    QStringList packed;              // full paths of the cards and tab pages packed, in order
    QStringList missingCards;        // full paths of linked cards that do not exist
    QList<TSkipped> missingFiles;    // files and picture folders a card names but that do not exist
    int cards = 0;
    int tabPages = 0;
    int pictures = 0;
    int otherFiles = 0;
};

// One card or tab page an export from a start reaches through links and
// tabs, as the teacher sees it before packing.
struct TExportCard
{
    QString path;        // full path
    QString name;        // below the card library (or the full path outside it)
    bool tabPage = false;
    bool exists = true;
    // Proposed to go: the start, and what is reached without passing the
    // home card. The home card and what only it leads to are left out, as
    // every installation has them.
    bool ticked = true;
};

// The cards and tab pages reached from start, start first, then in the order
// they are reached.
QList<TExportCard> ReachableCards(const QString &start);

// The folded form of a path that leaveOut below holds.
QString ExportKey(const QString &path);

// Walks the card or tab page at start (a full path) and every card it
// reaches; reads files but writes nothing. A card or file reached twice is
// packed once; a later one of the same name replaces an earlier one.
// Cards and tab pages in leaveOut (ExportKey of their paths) are not packed
// and not followed; links to them keep their stored path, so they lead to
// the card of that name at the school that imports the archive. alsoPack
// names cards (full paths) packed besides what start reaches, with what
// they reach.
TExportPlan PlanExport(const QString &start, const QSet<QString> &leaveOut = {},
                       const QStringList &alsoPack = {});

// "\export\<name of start in lower case>.tkz" below the installation folder.
QString ExportArchivePath(const QString &start);

// Writes the plan as a zip archive at path (replacing a file there only
// when the new archive is complete). False with a Dutch reason; a cancel
// leaves no archive.
bool WriteArchive(const TExportPlan &plan, const QString &path, const TProgressFn &progress,
                  QString *error, bool *cancelled = nullptr);

// ---------------------------------------------------------------- import

// Files gathered for an import in a temporary folder of their own, moved into
// the chosen folder only at the end (Commit), so a failure or a cancel leaves
// the card library as it was.
class TImportStage
{
public:
    TImportStage();
    ~TImportStage();
    TImportStage(const TImportStage &) = delete;
    TImportStage &operator=(const TImportStage &) = delete;

    bool IsValid() const;
    // The staged files, below their relative names.
    QString Dir() const;
    // Where files that are replaced wait until the import is complete.
    QString BackupDir() const;
    // The staged path for a relative name ("/" between folders); a name that
    // differs only in letter case from one staged before gives that one.
    // Creates the folders on the way.
    QString Add(const QString &relative);
    // Writes data under a relative name.
    bool Write(const QString &relative, const QByteArray &data, QString *error);
    // Relative names of the staged files, in the order they were added.
    const QStringList &Files() const { return m_files; }

    QList<TSkipped> skipped;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_files;
    QHash<QString, int> m_index;   // folded name -> position in m_files
    QSet<QString> m_folders;       // folders made so far
};

// Limits against archives that expand beyond reason.
inline constexpr quint64 MaxUnpackedBytes = quint64(2) * 1024 * 1024 * 1024;
inline constexpr int MaxEntries = 50000;
inline constexpr quint64 MaxEntryRatio = 1000;   // uncompressed / compressed

// Unpacks a card archive into the stage. Entries whose names lead outside the
// folder (absolute, a drive, "..", a link) are left out and noted in
// stage.skipped. An archive that is not zip, is damaged or truncated,
// encrypted, states false sizes or would expand beyond the limits stops the
// whole import with a Dutch reason.
bool UnpackArchive(const QString &archive, TImportStage &stage, const TProgressFn &progress,
                   QString *error, bool *cancelled = nullptr);

// Replaces every "@p" in the staged card and tab page files by the folder's
// path below the card library (for a folder directly below it, its name).
bool CompletePlaceholders(TImportStage &stage, const QString &folder, QString *error);

// The relative names of staged files that already exist in folder (letter
// case aside).
QStringList ExistingFiles(const TImportStage &stage, const QString &folder);

// Moves the staged files into folder, replacing files of the same name. The
// folder must lie inside the card library; nothing is written through a
// link. On a failure every file is put back as it was. replaced gets the
// full paths of the files that were replaced, installed those of all files.
bool Commit(TImportStage &stage, const QString &folder, QString *error,
            QStringList *installed = nullptr, QStringList *replaced = nullptr);

} // namespace cardarchive
