/*
 * Lists, names, creates, deletes and copies the entries of one folder tree, without widgets. The
 * calls that make a folder, delete an entry or paste a card first test their path with IsInside,
 * which compares it with the root both as written and with links followed. Cards travel through
 * one clipboard file on disk, so CopyToClipboard has to succeed before PasteFromClipboard has
 * anything to write. Failures come back as false, with a Dutch sentence if the caller passed an
 * error string.
 */
#include "authoring/cardlibrary.h"

#include "cards/cardformat.h"
#include "core/names.h"
#include "core/utils.h"
#include "platform/installfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace CardLibrary {

namespace {

// Works on the text alone: "a/./b/../c" becomes "a/c" and a trailing slash goes, which the
// comparisons below rely on. Links are not followed here.
QString clean(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// The path with links resolved as far as it exists; the part that does not
// exist yet is appended as written.
QString resolved(const QString &path)
{
    // Walks up until something exists. For "/lib/link/new/x.tk", where only "/lib/link" exists and
    // points to "/other", tail grows to "/new/x.tk" and the result is "/other/new/x.tk". This lets
    // a path be judged before it is created.
    QString p = clean(QFileInfo(path).absoluteFilePath());
    QString tail;
    while (!p.isEmpty()) {
        const QFileInfo fi(p);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to stop
        // at it instead of treating it as a name still to be made.
        if (fi.exists() || fi.isSymLink()) {
            const QString canonical = fi.canonicalFilePath();
            if (canonical.isEmpty())
                return QString(); // a dangling link: leads nowhere known
            return clean(canonical + tail);
        }
        const int slash = p.lastIndexOf(u'/');
        if (slash <= 0)
            break;
        tail.prepend(p.mid(slash));
        p.truncate(slash);
    }
    return clean(path);
}

// Both paths must be cleaned already. The added slash keeps a sibling such as "taalkaarten2" from
// passing as part of "taalkaarten".
bool below(const QString &path, const QString &root)
{
    return path.compare(root, Qt::CaseInsensitive) == 0
        || path.startsWith(root + u'/', Qt::CaseInsensitive);
}

QString outsideMessage()
{
    return QStringLiteral("Dit kan alleen in de map taalkaarten.");
}

} // namespace

QString Root()
{
    return InstallPath(card::CardLibrary);
}

bool SamePath(const QString &a, const QString &b)
{
    return clean(a).compare(clean(b), Qt::CaseInsensitive) == 0;
}

bool IsRoot(const QString &path)
{
    return SamePath(path, Root());
}

bool IsInside(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString root = resolved(Root());
    // Checked as written and with links resolved: both must stay inside.
    return below(clean(QFileInfo(path).absoluteFilePath()), clean(Root())) && below(resolved(path), root);
}

// Looks only at the text after the last dot, never at the disk, so a folder named "x.tk" counts as
// a card here.
TEntryKind KindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("tk"), Qt::CaseInsensitive) == 0)
        return TEntryKind::Card;
    if (suffix.compare(QLatin1String("tb"), Qt::CaseInsensitive) == 0)
        return TEntryKind::TabPage;
    return TEntryKind::Folder;
}

QStringList List(const QString &folder, bool teacher)
{
    QStringList list;
    ListFiles(folder, list, false, [teacher](const QString &name, const QFileInfo &info, TListStage stage, bool &) {
        if (stage != TListStage::Entry || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        // Applies to folders as well as files, as it comes before the two are told apart.
        if (!teacher && name.startsWith(u'_'))
            return false;
        if (info.isDir())
            return !name.endsWith(QLatin1String(".tkm"), Qt::CaseInsensitive)
                && !names::IsWorkingFolder(info.absoluteFilePath());
        // Exactly ".tk" or ".tb" in lower case: "KAART.TK" is not listed.
        return info.isFile() && (name.endsWith(QLatin1String(".tk")) || name.endsWith(QLatin1String(".tb")));
    });
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case fall back to the exact comparison, so their order is
        // fixed: "Kaart.tk" comes before "kaart.tk".
        return c != 0 ? c < 0 : a < b;
    });
    return list;
}

QString DisplayName(const QString &path)
{
    const QFileInfo fi(path);
    // The isDir() test keeps the full name of a folder called "dieren.tk". For files only the last
    // extension goes: "de.hond.tk" shows as "de.hond".
    if (fi.isDir() || KindOf(path) == TEntryKind::Folder)
        return fi.fileName();
    return fi.completeBaseName();
}

QString CheckName(const QString &name)
{
    return names::CheckName(name);
}

QString CardFileNameFor(const QString &name)
{
    return names::WithoutExtension(name) + QStringLiteral(".tk");
}

bool NameTaken(const QString &folder, const QString &fileName)
{
    return names::NameTaken(folder, fileName);
}

bool MakeFolder(const QString &path, QString *error)
{
    // IsInside accepts the root itself, hence the separate IsRoot test.
    if (!IsInside(path) || IsRoot(path)) {
        if (error)
            *error = outsideMessage();
        return false;
    }
    // mkdir makes one level only: it fails when the parent is absent or the folder already exists.
    if (!QDir().mkdir(path)) {
        if (error)
            *error = QStringLiteral("Ik kan de map \"%1\" niet maken. Misschien mag er in de map taalkaarten "
                                    "niet geschreven worden.")
                         .arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

bool DeleteEntry(const QString &path, QString *error)
{
    const QFileInfo fi(path);
    // A link is judged by where it stands, not by where it points.
    const bool inside = fi.isSymLink() ? IsInside(fi.absolutePath()) && !IsRoot(path) : IsInside(path);
    if (!inside || IsRoot(path)) {
        if (error)
            *error = outsideMessage();
        return false;
    }
    bool ok;
    // isDir() is also true for a link to a folder; without the second test the tree behind the
    // link would be emptied instead of the link removed.
    if (fi.isDir() && !fi.isSymLink())
        ok = DeleteFolderTree(path, true);
    else
        ok = QFile::remove(path);
    if (!ok && error)
        *error = QStringLiteral("Ik kan \"%1\" niet (helemaal) verwijderen. Misschien mag er in de map taalkaarten "
                                "niet geschreven worden.")
                     .arg(DisplayName(path));
    return ok;
}

bool CopyToClipboard(const QString &cardPath, QString *error)
{
    const QString target = CardClipboardPath();
    // The old copy goes first, so that after a failed read a later paste does not bring back the
    // previous card.
    QFile::remove(target);
    QFile in(cardPath);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Ik kan de taalkaart \"%1\" niet lezen.").arg(DisplayName(cardPath));
        return false;
    }
    const QByteArray bytes = in.readAll();
    // QSaveFile puts the target in place only at commit(), so a failed write leaves no half card
    // there.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("Ik kan de taalkaart niet kopiëren naar \"%1\".").arg(target);
        return false;
    }
    return true;
}

bool PasteFromClipboard(const QString &target, QString *error)
{
    if (!IsInside(target) || KindOf(target) != TEntryKind::Card) {
        if (error)
            *error = outsideMessage();
        return false;
    }
    // Tested before the clipboard, so a taken name is reported even when nothing has been copied.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        if (error)
            *error = QStringLiteral("Deze naam bestaat al, kies een andere naam.");
        return false;
    }
    if (!QFileInfo::exists(CardClipboardPath())) {
        if (error)
            *error = QStringLiteral("Er is nog geen taalkaart gekopieerd.");
        return false;
    }
    if (!CopyFileKeepDate(CardClipboardPath(), target)) {
        if (error)
            *error = QStringLiteral("Ik kan de taalkaart \"%1\" niet maken. Misschien mag er in deze map niet "
                                    "geschreven worden.")
                         .arg(DisplayName(target));
        return false;
    }
    return true;
}

} // namespace CardLibrary
