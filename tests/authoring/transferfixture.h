#pragma once
// What the card transfer tests share: a card panel with a host of its own,
// a context whose choices are answered by the test, and a look at files.
#include "authoring/cardtransfer.h"
#include "cards/cardpanel.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/ziparchive.h"
#include "support/recordinghelp.h"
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

// The program's side of the commands: each choice the test fills is
// answered by the test, one left empty by the program's own dialog.
class TransferHost : public TCardTransferDialogs
{
public:
    TransferHost(TSession *session, THelpHost &help)
        : TCardTransferDialogs(nullptr, session, help)
    {
    }
    QString MakerMail() override { return MakerMailFn ? MakerMailFn() : QString(); }
    QString ChooseArchive() override
    {
        return ChooseArchiveFn ? ChooseArchiveFn() : TCardTransferDialogs::ChooseArchive();
    }
    QString ChooseImportFolder() override
    {
        return ChooseImportFolderFn ? ChooseImportFolderFn() : TCardTransferDialogs::ChooseImportFolder();
    }
    void ShowSummary(const TTransferSummary &summary) override
    {
        if (ShowSummaryFn)
            ShowSummaryFn(summary);
        else
            TCardTransferDialogs::ShowSummary(summary);
    }
    bool ChooseExport(const QString &question, QList<cardarchive::TExportCard> &cards) override
    {
        return ChooseExportFn ? ChooseExportFn(question, cards) : TCardTransferDialogs::ChooseExport(question, cards);
    }
    void ProgressWindowMade(TTransferProgressForm *form) override
    {
        if (OnProgressWindow)
            OnProgressWindow(form);
    }

    std::function<QString()> MakerMailFn;
    std::function<QString()> ChooseArchiveFn;
    std::function<QString()> ChooseImportFolderFn;
    std::function<void(const TTransferSummary &summary)> ShowSummaryFn;
    std::function<bool(const QString &question, QList<cardarchive::TExportCard> &cards)> ChooseExportFn;
    // Called with the progress window when it is made (screenshots in tests).
    std::function<void(TTransferProgressForm *form)> OnProgressWindow;
};

// The commands with a host that records the summary and answers the two
// choices.
struct Context
{
    TRecordingHelp help;
    TransferHost host;
    TCardTransfer transfer;
    QList<TTransferSummary> summaries;
    QString archive;
    QString folder;
    // The export list as it was offered; untick changes the ticks before
    // the answer, which the message service gives (Confirm of the question).
    QList<cardarchive::TExportCard> offered;
    std::function<void(QList<cardarchive::TExportCard> &)> untick;
    explicit Context(Panel *p = nullptr)
        : host(p ? &p->session : nullptr, help)
        , transfer(nullptr, p ? &p->panel : nullptr, host)
    {
        host.MakerMailFn = [] { return QStringLiteral("kaarten@example.nl"); };
        host.ChooseArchiveFn = [this] { return archive; };
        host.ChooseImportFolderFn = [this] { return folder; };
        host.ShowSummaryFn = [this](const TTransferSummary &s) { summaries << s; };
        host.ChooseExportFn = [this](const QString &question, QList<cardarchive::TExportCard> &cards) {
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
