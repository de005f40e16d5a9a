#pragma once
// A fresh card library for each input of the import targets: an
// installation folder with "taalkaarten\school" and a temporary folder of its
// own, below one base folder that holds nothing else. After the import the
// sandbox must hold files only in those two places, and nothing may have
// appeared beside the base folder.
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
        m_root = m_base + QStringLiteral("/s");
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root + QStringLiteral("/tmp"));
        QDir().mkpath(m_root + QStringLiteral("/inst/taalkaarten/school"));
        qputenv("TMPDIR", (m_root + QStringLiteral("/tmp")).toUtf8());
        qputenv("TAVENO_INSTALLATIEMAP", (m_root + QStringLiteral("/inst")).toUtf8());
        ResetInstallFolder();
        m_beside = QDir(QFileInfo(m_base).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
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
        const QStringList base = QDir(m_base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (base != QStringList{QStringLiteral("s")})
            fail("written beside the sandbox", base.join(u' '));
        const QStringList beside = QDir(QFileInfo(m_base).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &n : beside)
            if (!m_beside.contains(n) && !n.startsWith(QStringLiteral("taveno-fuzz-")))
                fail("written beside the base folder", n);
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
    QStringList m_beside;
};

} // namespace fuzz
