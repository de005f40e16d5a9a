#pragma once
// A fresh card library for each input of the import targets: an
// installation folder with "taalkaarten\school" and a temporary folder of its
// own, six folders deep below a base folder that holds nothing else. After
// the import the sandbox must hold files only in those two places, and each
// folder on the way up must hold only the next one down: a name that climbs
// out of the library by up to nine steps is caught.
#include "platform/installfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

class Sandbox
{
public:
    Sandbox()
    {
        static QTemporaryDir base(QDir::tempPath() + QStringLiteral("/taveno-fuzz-XXXXXX"));
        m_base = base.path();
        m_root = m_base + QStringLiteral("/1/2/3/4/5/s");
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root + QStringLiteral("/tmp"));
        QDir().mkpath(m_root + QStringLiteral("/inst/taalkaarten/school"));
        qputenv("TMPDIR", (m_root + QStringLiteral("/tmp")).toUtf8());
        qputenv("TAVENO_INSTALLATIEMAP", (m_root + QStringLiteral("/inst")).toUtf8());
        ResetInstallFolder();
    }
    ~Sandbox()
    {
        check();
        QDir(m_root).removeRecursively();
    }

    QString root() const { return m_root; }
    QString library() const { return m_root + QStringLiteral("/inst/taalkaarten/school"); }
    // A file for the input itself, outside the places checked.
    QString input(const QString &name) const { return m_root + u'/' + name; }

    // Aborts when anything was written outside the library and the temporary folder.
    void check() const
    {
        QString dir = m_base;
        for (const char *next : {"1", "2", "3", "4", "5", "s"}) {
            const QStringList there = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            if (there != QStringList{QString::fromLatin1(next)})
                fail("written outside the sandbox", dir + u':' + there.join(u' '));
            dir += u'/' + QString::fromLatin1(next);
        }
        QDirIterator it(m_root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QString rel = QDir(m_root).relativeFilePath(p);
            if (rel.startsWith(QStringLiteral("tmp")) || rel.startsWith(QStringLiteral("inst/taalkaarten/school"))
                || rel == QStringLiteral("inst") || rel == QStringLiteral("inst/taalkaarten")
                || QFileInfo(p).absolutePath() == m_root)
                continue;
            fail("written outside the library", rel);
        }
    }

private:
    [[noreturn]] static void fail(const char *what, const QString &where)
    {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(where));
        std::abort();
    }
    QString m_base, m_root;
};

} // namespace fuzz
