/*
 * Converts between the backslash paths kept in stored data and native absolute paths. On the way
 * in, quotes are stripped, an absolute path only gets native separators, and a path that is not
 * absolute is joined to the installation folder and matched against the disk. On the way out the
 * work is purely textual, so a path is shortened whether or not it exists. No state is kept
 * between calls, so an inward result follows what is on disk at that moment.
 */
#include "platform/storedpath.h"

#include "platform/installfolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withoutQuotes(const QString &s)
{
    if (!s.contains(u'"'))
        return s;
    QString out = s;
    out.remove(u'"');
    return out;
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString toNative(QString s)
{
    s.replace(u'\\', u'/');
    return QDir::toNativeSeparators(s);
}

} // namespace

bool IsStoredPathAbsolute(const QString &stored)
{
    if (stored.size() >= 2 && stored[1] == u':')
        return true;
    if (stored.startsWith(u'/'))
        return true;
    return stored.size() >= 2 && stored[0] == u'\\' && isSeparator(stored[1]);
}

QString MakeAbsolute(const QString &stored)
{
    const QString s = withoutQuotes(stored);
    if (s.isEmpty())
        return s;
    if (IsStoredPathAbsolute(s))
        return toNative(s);
    const bool leadingBackslash = s.startsWith(u'\\');
    // The leading backslash is dropped before the join, which supplies its own separator.
    const QString below = ResolveCaseInsensitive(
        toNative(InstallFolder() + u'/' + (leadingBackslash ? s.mid(1) : s)));
    if (!leadingBackslash || QFileInfo::exists(below))
        return below;
    const QString absolute = toNative(s);
    return QFileInfo::exists(absolute) ? absolute : below;
}

QString MakeRelative(const QString &path)
{
    QString p = withoutQuotes(path);
    p.replace(u'/', u'\\');
    QString base = InstallFolder();
    base.replace(u'/', u'\\');
    if (base.endsWith(u'\\'))
        base.chop(1);
    // The character after the folder must be a separator: with base "C:\App", "C:\Apples\x" is
    // left whole because position 6 holds "l". The folder itself, with nothing below it, also
    // stays as it is.
    if (!base.isEmpty() && p.size() > base.size() + 1 && p[base.size()] == u'\\'
        && p.startsWith(base, Qt::CaseInsensitive))
        return p.mid(base.size() + 1);
    return p;
}

QString ResolveCaseInsensitive(const QString &nativePath)
{
    if (nativePath.isEmpty() || QFileInfo::exists(nativePath))
        return nativePath;
    const QString path = QDir::fromNativeSeparators(nativePath);
    QStringList parts = path.split(u'/');
    // The root ("" before a leading "/", or "c:") is kept as written.
    QString current = parts.takeFirst();
    if (current.isEmpty() && !path.startsWith(u'/'))
        return nativePath;
    if (current.isEmpty())
        current = QStringLiteral("/");
    else if (current.size() == 2 && current[1] == u':')
        current += u'/';
    else
        return nativePath; // relative: nothing to anchor the search on
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        const QString joined = current.endsWith(u'/') ? current + part : current + u'/' + part;
        if (part == QLatin1String("..") || QFileInfo::exists(joined)) {
            current = joined;
            continue;
        }
        // Only a component that does not exist as written costs a directory listing.
        const QStringList entries = QDir(current).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString found;
        for (const QString &e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        // One component without a match gives back the whole input, never a half-corrected path.
        if (found.isEmpty())
            return nativePath;
        current = current.endsWith(u'/') ? current + found : current + u'/' + found;
    }
    return QDir::toNativeSeparators(current);
}
