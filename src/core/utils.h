#pragma once
// File, folder, program, picture and text utilities used throughout the
// program. Free functions without state. Paths are native unless a name says
// otherwise; stored (Windows-form) paths go through platform/storedpath.h.
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

#include "platform/shellopen.h"
#include "platform/shortcut.h"
#include "platform/storedpath.h"

class QWidget;

// Raised by ListFiles and MyDocumentsFolder; message() is the text to show.
class TUtilsError : public std::runtime_error
{
public:
    explicit TUtilsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ---- Files and folders ----------------------------------------------------

// True when the path names an existing, accessible folder. Shows nothing.
bool FolderExists(const QString &path);

// Deletes every plain file matching the mask (folder and wildcard, e.g.
// ".../updates/*.*"); names beginning with "." and folders are skipped.
// Stops at the first file that cannot be deleted. False also when nothing matched.
bool DeleteFilesByMask(const QString &mask);

// Copies source to target (replacing it) and gives the target the source's
// modification date and permissions. A failed copy leaves no partial target.
// Does nothing when the source does not exist. True when the copy is complete.
bool CopyFileKeepDate(const QString &source, const QString &target);

// Copies every plain, non-hidden file of sourceFolder matching the wildcard
// into targetFolder under the same name, with CopyFileKeepDate. True when all
// copies succeeded.
bool CopyFilesByMask(const QString &sourceFolder, const QString &wildcard, const QString &targetFolder);

// Deletes everything in the folder except names beginning with "." (and, in
// sub-folders, the same); read-only files lose that flag first. With
// removeFolder the folder itself is removed when everything went well. False
// when the folder does not exist or anything could not be deleted; a failure
// does not stop the walk.
bool DeleteFolderTree(const QString &folder, bool removeFolder);

enum class TListStage { Entry, Descend };
// Filter for ListFiles: gets the entry's name and info and the stage; returns
// whether to take (Entry) or enter (Descend) it; may set stop to end the walk.
using TListFilter = std::function<bool(const QString &name, const QFileInfo &info,
                                       TListStage stage, bool &stop)>;

// Adds to list the full path of every entry of startFolder ("." and ".."
// included) that the filter accepts; with recurse also of sub-folders the
// filter lets the walk enter. Throws TUtilsError("Ik kan de startdirectory
// niet vinden") when the folder does not exist.
void ListFiles(const QString &startFolder, QStringList &list, bool recurse,
               const TListFilter &filter = TListFilter());

// The system's folder for temporary files, no trailing separator.
QString TempFolder();

// The user's documents folder; throws TUtilsError when there is none.
QString MyDocumentsFolder();

// A path that is empty or ends in a separator or ":" is returned unchanged;
// on Windows a single drive letter gets ":\"; any other path gets a separator.
QString IncludeSeparator(const QString &path);

// Writes the clipboard's picture, if any, as a Windows bitmap file.
// True when a picture was written.
bool SaveClipboardBitmap(const QString &path);

// ---- Pictures -------------------------------------------------------------

// Reads a picture by its content, whatever its extension (see ReadPicture):
// opaque pictures such as JPEG as opaque 32-bit images. False when it cannot
// be read, leaving picture alone; errorText gets a Dutch reason.
bool LoadPicture(const QString &path, QImage &picture, QString *errorText = nullptr);

// ---- Keyboard, timing, widgets, geometry ----------------------------------

// Blocks (without handling events) for the given time.
void WaitMilliseconds(int milliseconds);
// Whether a Shift key is held down now.
bool ShiftDown();
// Enables or disables every widget placed directly on the panel.
void EnableChildren(QWidget *panel, bool enabled);
// Area of the intersection of two rectangles; 0 when they only touch or are apart.
int OverlapArea(const QRect &a, const QRect &b);

// ---- Text helpers ---------------------------------------------------------

// Every occurrence of oldText replaced by newText, case counted.
QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText);

// Position (1-based) of the first separator, 0 when absent. When found,
// before and after get the text in front of and behind it; otherwise they
// are left as they were.
int SplitAtFirst(const QString &text, const QString &separator, QString &before, QString &after);

// Appends every field of text (empty ones included) to list; nothing for an
// empty text. Returns 0.
int SplitFields(const QString &text, const QString &separator, QStringList &list);

// Field number index (0-based), or empty when there are fewer fields.
QString GetField(const QString &text, const QString &separator, int index);

// The text with field index replaced; unchanged when there are fewer fields.
QString SetField(const QString &text, const QString &separator, int index, const QString &value);

// The count-th field (1-based) separated by sep; all but the first field are
// trimmed of spaces and control characters.
QString NthField(const QString &text, int count, QChar sep);

// Text between the first occurrence of open and the first occurrence of
// close; empty when either is missing or close comes first.
QString TextBetween(const QString &text, QChar open, QChar close);

// Replaces what lies between the opening marker and the first closing marker
// after it (withMarkers: the markers too) by newText; unchanged when either is missing.
QString ReplaceBetween(const QString &text, const QString &open, const QString &close,
                       const QString &newText, bool withMarkers);

// Text in front of the first occurrence of part, or the whole text.
QString TextBefore(const QString &text, const QString &part);
// The last n characters (all when shorter).
QString RightChars(const QString &text, int n);
QString DropLastChar(const QString &text);
// The last character as a text, or empty.
QString LastChar(const QString &text);
// A double quote added in front and behind where missing; empty stays empty.
QString QuoteText(const QString &text);
