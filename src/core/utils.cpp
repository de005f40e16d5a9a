/*
 * Free functions for files, clipboard pictures, widgets and text, each working only from its
 * arguments and the system. The mask functions share splitMask, filesMatching and join, so a
 * wildcard means the same when deleting and copying, and names with a leading dot stay out of
 * both. Files are written through QSaveFile, which puts the new content in place only at commit.
 * The field functions rest on fields, which keeps empty parts, so that field numbers stay stable;
 * NthField does its own counting. Most failures come back as a return value, but ListFiles and
 * MyDocumentsFolder throw TUtilsError.
 */
#include "core/utils.h"

#include "platform/pictureloader.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <new>

// ---- Files and folders ----------------------------------------------------

bool FolderExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
#ifdef Q_OS_WIN
    return fi.isDir();
#else
    return fi.isDir() && fi.isExecutable();   // search permission: it can be entered
#endif
}

namespace {

// Splits a mask such as "/a/b/*.rtf" into folder and wildcard.
void splitMask(const QString &mask, QString &folder, QString &wildcard)
{
    const QString m = QDir::fromNativeSeparators(mask);
    const qsizetype slash = m.lastIndexOf(u'/');
    if (slash < 0) {
        folder = QStringLiteral(".");
        wildcard = m;
    } else {
        folder = slash == 0 ? QStringLiteral("/") : m.left(slash);
        wildcard = m.mid(slash + 1);
    }
    // "*.*" matches every name, also one without a dot.
    if (wildcard.isEmpty() || wildcard == QLatin1String("*.*"))
        wildcard = QStringLiteral("*");
}

// Returns bare names, not paths. The list is complete before the caller starts, so files can be
// deleted while looping over it. QDir compares name filters without regard to case: "*.rtf" also
// finds "A.RTF".
QStringList filesMatching(const QString &folder, const QString &wildcard, QDir::Filters extra)
{
    QDir dir(folder);
    dir.setNameFilters({wildcard});
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot | extra);
    dir.setSorting(QDir::Name);
    QStringList names = dir.entryList();
    // QDir::Hidden lets dot names into the list on Unix-like systems; they are taken out here so
    // that DeleteFilesByMask cannot remove them.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) { return n.startsWith(u'.'); }),
                names.end());
    return names;
}

QString join(const QString &folder, const QString &name)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return QDir::toNativeSeparators(f + name);
}

} // namespace

bool DeleteFilesByMask(const QString &mask)
{
    QString folder, wildcard;
    splitMask(mask, folder, wildcard);
    const QStringList names = filesMatching(folder, wildcard, QDir::Hidden | QDir::System);
    if (names.isEmpty())
        return false;
    // Files removed before a failure stay removed; nothing is put back.
    for (const QString &n : names) {
        if (!QFile::remove(join(folder, n)))
            return false;
    }
    return true;
}

bool CopyFileKeepDate(const QString &source, const QString &target)
{
    const QFileInfo srcInfo(source);
    if (!srcInfo.exists() || !srcInfo.isFile())
        return false;
    // The date is read before copying, and a source without a valid one is refused before the
    // target is touched.
    const QDateTime modified = srcInfo.lastModified();
    if (!modified.isValid())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written through a save file: a failed copy leaves no partial target
    // and an existing target stays whole until the copy is complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char block[4096];
    // A block that is not full ends the copy: 10000 bytes are read as 4096, 4096 and 1808. With
    // exactly 8192 bytes a third read gives 0, which skips the write and ends the loop.
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        if (got < 0) {
            out.cancelWriting();
            return false;
        }
        if (got > 0 && out.write(block, got) != got) {
            out.cancelWriting();
            return false;
        }
        if (got < qint64(sizeof block))
            break;
    }
    if (!out.commit())
        return false;
    // The date can only be set once commit has put the file under its final name, and setFileTime
    // needs an open file. ExistingOnly keeps this step from creating one. A date that cannot be
    // set does not change the result.
    QFile done(target);
    if (done.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        done.setFileTime(modified, QFileDevice::FileModificationTime);
        done.close();
    }
    // Permissions come last: those of a read-only source would keep the target from being opened
    // for writing above.
    QFile::setPermissions(target, srcInfo.permissions());
    return true;
}

bool CopyFilesByMask(const QString &sourceFolder, const QString &wildcard, const QString &targetFolder)
{
    QString w = wildcard;
    if (w.isEmpty() || w == QLatin1String("*.*"))
        w = QStringLiteral("*");
    bool ok = true;
    // No matching file counts as success here, unlike in DeleteFilesByMask. One failed copy does
    // not stop the others. Nothing here makes targetFolder, so it must already exist.
    for (const QString &n : filesMatching(sourceFolder, w, {})) {
        if (!CopyFileKeepDate(join(sourceFolder, n), join(targetFolder, n)))
            ok = false;
    }
    return ok;
}

bool DeleteFolderTree(const QString &folder, bool removeFolder)
{
    const QFileInfo fi(folder);
    // A link to a folder is refused, because listing it would show, and then delete, the contents
    // of the folder it points to.
    if (!fi.isDir() || fi.isSymLink())
        return false;
    bool ok = true;
    QDir dir(folder);
    // QDir::System also lists broken links, which would otherwise stay behind and keep the folder
    // from being removed.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        if (e.fileName().startsWith(u'.'))
            continue; // kept; the folder then cannot be removed
        if (e.isDir() && !e.isSymLink()) {
            // The flag goes down unchanged: with removeFolder false, sub-folders are emptied of
            // files but stay themselves. A failure below makes ok false here too, so no folder
            // above it is removed.
            if (!DeleteFolderTree(e.filePath(), removeFolder))
                ok = false;
        } else {
            // A link is removed itself, never what it points to.
            if (!e.isSymLink() && !e.isWritable())
                QFile::setPermissions(e.filePath(), e.permissions() | QFileDevice::WriteOwner);
            if (!QFile::remove(e.filePath()))
                ok = false;
        }
    }
    if (removeFolder && ok) {
        // A drive such as "C:" or a root folder is emptied but not removed, and that still counts
        // as success. rmdir only takes an empty folder, so a kept dot name makes it fail and the
        // result false.
        const QString path = QDir::fromNativeSeparators(folder);
        const bool driveRoot = path.size() == 2 && path[1] == u':';
        if (!driveRoot && !dir.isRoot() && !QDir().rmdir(fi.absoluteFilePath()))
            ok = false;
    }
    return ok;
}

namespace {

// Handles all entries of one folder first and only then enters its sub-folders, so the filter sees
// a whole level before anything deeper. Returns false once stop is set; as stop is passed by
// reference, that ends every level of the recursion.
bool walk(const QString &folder, QStringList &list, bool recurse, const TListFilter &filter, bool &stop)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    QFileInfoList subFolders;
    for (const QFileInfo &e : entries) {
        const QString name = e.fileName();
        // An entry is added even when the same filter call sets stop. Refusing an entry does not
        // keep the walk out of it; that is asked separately with TListStage::Descend.
        if (!filter || filter(name, e, TListStage::Entry, stop))
            list.append(join(folder, name));
        if (stop)
            return false;
        // "." and ".." may be listed, but entering them would walk the same folder again or climb
        // out of startFolder.
        if (recurse && e.isDir() && name != QLatin1String(".") && name != QLatin1String(".."))
            subFolders.append(e);
    }
    for (const QFileInfo &sub : subFolders) {
        if (!filter || filter(sub.fileName(), sub, TListStage::Descend, stop)) {
            if (stop)
                return false;
            if (!walk(join(folder, sub.fileName()), list, recurse, filter, stop))
                return false;
        }
        if (stop)
            return false;
    }
    return true;
}

} // namespace

void ListFiles(const QString &startFolder, QStringList &list, bool recurse, const TListFilter &filter)
{
    if (!FolderExists(startFolder))
        throw TUtilsError(QStringLiteral("Ik kan de startdirectory niet vinden"));
    bool stop = false;
    // Running out of memory reaches the caller as the same exception type as a missing folder, so
    // one handler does for both. Paths already added stay in list.
    try {
        walk(QDir::toNativeSeparators(startFolder), list, recurse, filter, stop);
    } catch (const std::bad_alloc &) {
        throw TUtilsError(QStringLiteral("De lijst is vol"));
    }
}

QString TempFolder()
{
    QString t = QDir::toNativeSeparators(QDir::tempPath());
    // The size test keeps a lone "/" whole; "/tmp/" becomes "/tmp".
    while (t.size() > 1 && (t.endsWith(u'/') || t.endsWith(u'\\')))
        t.chop(1);
    return t;
}

QString MyDocumentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        throw TUtilsError(QStringLiteral("Could not find your default documents folder"));
    return QDir::toNativeSeparators(docs);
}

QString IncludeSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u':') || path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
#ifdef Q_OS_WIN
    if (path.size() == 1) {
        const char16_t c = path[0].unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return path + QStringLiteral(":\\");
    }
#endif
    return path + QDir::separator();
}

bool SaveClipboardBitmap(const QString &path)
{
    const QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    const QImage img = cb->image();
    if (img.isNull())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The format is named because the writer gets a device and not a file name from which to take
    // it. Format_RGB32 drops any transparency of the clipboard picture.
    QImageWriter w(&f, "bmp");
    if (!w.write(img.convertToFormat(QImage::Format_RGB32))) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// ---- Pictures -------------------------------------------------------------

bool LoadPicture(const QString &path, QImage &picture, QString *errorText)
{
    const TPicture read = ReadPicture(path);
    if (!read.ok()) {
        if (errorText)
            *errorText = read.errorText;
        return false;
    }
    picture = read.image;
    return true;
}

// ---- Keyboard, timing, widgets, geometry ----------------------------------

void WaitMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QElapsedTimer t;
    t.start();
    // A single sleep may last longer or shorter than asked, so the clock decides when to end and
    // the sleeps only keep the processor free.
    while (t.elapsed() < milliseconds)
        QThread::msleep(1);
}

bool ShiftDown()
{
    // queryKeyboardModifiers asks the window system for the present state; keyboardModifiers would
    // give the state as of the last event handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void EnableChildren(QWidget *panel, bool enabled)
{
    if (!panel)
        return;
    // Direct children are enough: Qt disables whatever lies inside a disabled widget. The panel
    // itself keeps its own state.
    const auto children = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        w->setEnabled(enabled);
}

int OverlapArea(const QRect &a, const QRect &b)
{
    // For example, 10 by 10 rectangles at (0,0) and (6,8) share 4 by 2 pixels, so the result is 8.
    const QRect r = a.intersected(b);
    if (r.isEmpty())
        return 0;
    return r.width() * r.height();
}

// ---- Text helpers ---------------------------------------------------------

QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText)
{
    // QString::replace with an empty search text would insert newText around every character.
    if (oldText.isEmpty())
        return text;
    QString out = text;
    out.replace(oldText, newText, Qt::CaseSensitive);
    return out;
}

int SplitAtFirst(const QString &text, const QString &separator, QString &before, QString &after)
{
    if (separator.isEmpty())
        return 0;
    // For "a=b" and "=", p is 1: before is "a", after is "b" and the result is 2. before is
    // written while text is still needed, so the two must not be the same variable.
    const qsizetype p = text.indexOf(separator);
    if (p < 0)
        return 0;
    before = text.left(p);
    after = text.mid(p + separator.size());
    return int(p) + 1;
}

namespace {

// The one place that decides what a field is: "a;;b" has three fields, ";" has two empty ones and
// an empty text has none. An empty separator makes the whole text one field.
QStringList fields(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// Strips everything up to and including the space character at both ends, so tabs and line ends go
// too, while a no-break space stays.
QString trimControls(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= u' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

int SplitFields(const QString &text, const QString &separator, QStringList &list)
{
    list.append(fields(text, separator));
    return 0;
}

QString GetField(const QString &text, const QString &separator, int index)
{
    const QStringList f = fields(text, separator);
    return index >= 0 && index < f.size() ? f[index] : QString();
}

QString SetField(const QString &text, const QString &separator, int index, const QString &value)
{
    // Because empty fields are kept, join gives back the rest of the text exactly: "a;;c" with
    // index 1 and "x" becomes "a;x;c". An empty text has no field 0 to set. A value that holds the
    // separator shifts the numbers of later fields.
    QStringList f = fields(text, separator);
    if (index < 0 || index >= f.size())
        return text;
    f[index] = value;
    return f.join(separator);
}

QString NthField(const QString &text, int count, QChar sep)
{
    if (count <= 0)
        return QString();
    // Extra separators are added so that every search below finds one. For "a; b" and count 2 the
    // text becomes "a; b;;": start is 2, end is 4, and " b" is trimmed to "b". A count past the
    // last field falls among the added separators and gives an empty text.
    QString t = text;
    if (t.count(sep) < count)
        t += QString(count, sep);
    qsizetype start = 0;
    for (int i = 1; i < count; ++i)
        start = t.indexOf(sep, start) + 1;
    const qsizetype end = t.indexOf(sep, start);
    const QString field = t.mid(start, end - start);
    return count == 1 ? field : trimControls(field);
}

QString TextBetween(const QString &text, QChar open, QChar close)
{
    // Both characters are searched from the start of the text, so a close in front of open gives
    // an empty result even when another close follows. The same character for both also gives
    // empty, as a equals b.
    const qsizetype a = text.indexOf(open);
    const qsizetype b = text.indexOf(close);
    if (a < 0 || b < 0 || b <= a)
        return QString();
    return text.mid(a + 1, b - a - 1);
}

QString ReplaceBetween(const QString &text, const QString &open, const QString &close,
                       const QString &newText, bool withMarkers)
{
    if (open.isEmpty() || close.isEmpty())
        return text;
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return text;
    // The search starts behind the opening marker, so both markers may be the same text. "a[b]c"
    // with "[", "]" and "x" gives "a[x]c", or "axc" with withMarkers.
    const qsizetype b = text.indexOf(close, a + open.size());
    if (b < 0)
        return text;
    if (withMarkers)
        return text.left(a) + newText + text.mid(b + close.size());
    return text.left(a + open.size()) + newText + text.mid(b);
}

QString TextBefore(const QString &text, const QString &part)
{
    // An empty part would be found at position 0 and give an empty result instead of the whole
    // text.
    if (part.isEmpty())
        return text;
    const qsizetype p = text.indexOf(part);
    return p < 0 ? text : text.left(p);
}

QString RightChars(const QString &text, int n)
{
    // QString::right returns the whole text for a negative n, so that case is caught here.
    if (n <= 0)
        return QString();
    return text.right(n);
}

QString DropLastChar(const QString &text)
{
    return text.isEmpty() ? text : text.left(text.size() - 1);
}

QString LastChar(const QString &text)
{
    return text.isEmpty() ? QString() : text.right(1);
}

QString QuoteText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    if (!out.startsWith(u'"'))
        out.prepend(u'"');
    // In a text of one quote, the same character is both start and end; the size test adds the
    // second one. Quotes inside the text are left as they are.
    if (out.size() == 1 || !out.endsWith(u'"'))
        out.append(u'"');
    return out;
}
