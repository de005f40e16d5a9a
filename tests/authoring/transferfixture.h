#pragma once
// What the card transfer tests share: a card panel with a host of its own,
// a context whose choices are answered by the test, and a look at files.
#include "authoring/cardtransfer.h"
#include "cards/cardpanel.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/ziparchive.h"
#include "support/testcardhost.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

namespace transfertest {

class Host : public TTestCardHost
{
public:
    Host() { editMode = true; }
};

struct Panel
{
    TSession session;
    Host host;
    TCardPanel panel{host, session};
    Panel()
    {
        host.panel = &panel;
        panel.resize(640, 480);
    }
};

// A context that records the summary and answers the two choices.
struct Context
{
    TCardTransferContext c;
    QList<TTransferSummary> summaries;
    QString archive;
    QString folder;
    // The export list as it was offered; untick changes the ticks before
    // the answer, which the message service gives (Confirm of the question).
    QList<cardarchive::TExportCard> offered;
    std::function<void(QList<cardarchive::TExportCard> &)> untick;
    explicit Context(Panel *p = nullptr)
    {
        if (p) {
            c.panel = &p->panel;
            c.session = &p->session;
        }
        c.MakerMail = [] { return QStringLiteral("kaarten@example.nl"); };
        c.ChooseArchive = [this] { return archive; };
        c.ChooseImportFolder = [this] { return folder; };
        c.ShowSummary = [this](const TTransferSummary &s) { summaries << s; };
        c.ChooseExport = [this](const QString &question, QList<cardarchive::TExportCard> &cards) {
            offered = cards;
            if (untick)
                untick(cards);
            return Confirm(question);
        };
    }
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder with its bytes, for checking that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(p, QFileInfo(p).isFile() ? readAll(p) : QByteArray("<map>"));
    }
    return out;
}

// The entries of an archive by name, with their bytes.
inline QMap<QString, QByteArray> archiveContent(const QString &path)
{
    QMap<QString, QByteArray> out;
    ziparchive::TZipReader r;
    QString error;
    if (!r.Open(path, &error))
        return out;
    for (int i = 0; i < r.Entries().size(); ++i) {
        QByteArray data;
        r.Read(i, &data, 1 << 26, &error);
        out.insert(r.Entries()[i].name, data);
    }
    return out;
}

inline QStringList lines(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace transfertest
