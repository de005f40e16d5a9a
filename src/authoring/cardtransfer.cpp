/*
 * Takes the shown card or tab page out to an archive, and brings an archive or a board file into a
 * folder of the card library. Both commands first have the panel save its files, put their
 * questions through the host, work under an hourglass and a progress window, and end with a
 * summary of counts and skipped files. Export plans what goes before it writes anything; import
 * fills a stage, asks about files of the same name and only then commits. TCardTransferDialogs
 * answers the host's questions with real dialogs.
 */
#include "authoring/cardtransfer.h"

#include "authoring/boardimport.h"
#include "authoring/cardarchive.h"
#include "authoring/cardlibrary.h"
#include "cards/cardpanel.h"
#include "core/messages.h"
#include "media/pickmapform.h"
#include "platform/installfolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace cardtransfer {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The hourglass for the length of the work; lifted again for every question.
class TBusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set must be restored once. m_on starts
    // true to match this first one, and makes a second Acquire() or Release() do nothing.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { Release(); }
    // A copy would restore the same cursor a second time.
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
    void Acquire()
    {
        if (!m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_on = true;
    }
    void Release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

// The progress window, made at the start of the work and closed at its end.
class TProgress
{
public:
    // The host is told of the window before any work starts.
    TProgress(QWidget *owner, int showAfterMs, TCardTransferHost &host, const QString &caption)
        : m_form(new TTransferProgressForm(caption, owner))
    {
        // Closing the window must not delete it, since Close() does that here.
        m_form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_form->ShowAfterMs = showAfterMs;
        host.ProgressWindowMade(m_form);
    }
    ~TProgress() { Close(); }
    // Without a window the work gets an empty progress function.
    cardarchive::TProgressFn Function() { return m_form ? m_form->Function() : cardarchive::TProgressFn(); }
    TTransferProgressForm *Form() const { return m_form; }
    void Close()
    {
        // Deleting the form turns the guarded pointer null, so Close() may be called early and
        // again by the destructor. The early call matters: the window has to be gone before a
        // message or the summary opens.
        if (m_form) {
            m_form->hide();
            delete m_form;
        }
    }

private:
    QPointer<TTransferProgressForm> m_form;
};

// Only 1 takes the singular: "1 taalkaart", but "0 taalkaarten" and "2 taalkaarten".
QString plural(int n, const QString &one, const QString &more)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : more);
}

// Compares the text of the paths without looking at the disk: "kaarten/x/../A.tk" equals
// "Kaarten/a.tk". An empty path equals nothing, not even another empty one, so a panel without an
// open tab page never matches.
bool sameFile(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty()
           && QDir::cleanPath(QDir::fromNativeSeparators(a)).compare(QDir::cleanPath(QDir::fromNativeSeparators(b)),
                                                                     Qt::CaseInsensitive) == 0;
}

} // namespace

} // namespace cardtransfer

// ---------------------------------------------------------------- the program's dialogs

TCardTransferDialogs::TCardTransferDialogs(QWidget *owner, TSession *session, THelpHost &help)
    : m_owner(owner)
    , m_session(session)
    , m_help(help)
{
}

void TCardTransferDialogs::ShowHelp(const QString &topic)
{
    m_help.ShowHelp(topic);
}

void TCardTransferDialogs::ShowSummary(const TTransferSummary &summary)
{
    TTransferSummaryForm form(summary, m_owner);
    form.exec();
}

QString TCardTransferDialogs::ChooseArchive()
{
    // Starts in the downloads folder, or in the home folder when that one does not exist.
    // Cancelling gives an empty string, on which Import() stops without a message.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return QFileDialog::getOpenFileName(
        m_owner, QStringLiteral("Importeren taalkaart"), dir,
        QStringLiteral("Taalkaarten en borden (*.tkz *.obz *.obf);;Taalkaarten (*.tkz);;"
                       "Borden (Open Board Format) (*.obz *.obf)"));
}

QString TCardTransferDialogs::ChooseImportFolder()
{
    // The library folder is made first, so that the picker has a folder to show on a new
    // installation.
    QDir().mkpath(CardLibrary::Root());
    TPickMapForm form(CardLibrary::Root(), m_session, m_help, m_owner);
    // The title label is looked up by its object name; if that name changes in the form, the
    // picker silently keeps its own title.
    if (auto *title = form.findChild<QLabel *>(QStringLiteral("lbTitle")))
        title->setText(QStringLiteral("importeren in map"));
    if (form.exec() != QDialog::Accepted)
        return QString();
    return form.Result();
}

bool TCardTransferDialogs::ChooseExport(const QString &question, QList<cardarchive::TExportCard> &cards)
{
    // The list comes back with the teacher's ticks even after a cancel, so the caller must look at
    // the result before using it.
    TExportListForm form(question, cards, m_help, m_owner);
    const bool go = form.exec() == QDialog::Accepted;
    cards = form.Cards();
    return go;
}

void TCardTransferDialogs::ProgressWindowMade(TTransferProgressForm *)
{
}

namespace cardtransfer {

QString ExportQuestion(bool tabPage)
{
    return tabPage ? QStringLiteral("Wilt u deze tabpagina exporteren?")
                   : QStringLiteral("Wilt u deze taalkaart exporteren?");
}

QString ExportDoneMessage(const QString &archivePath, const QString &mail)
{
    // Put together with + and not with arg(), so a percent sign in the path or the mail address
    // stays as it is.
    return QStringLiteral("De taalkaart is geëxporteerd. U kunt de taalkaart vinden in:") + kCrLf + kCrLf
           + QDir::toNativeSeparators(archivePath) + QLatin1Char(' ') + kCrLf + kCrLf
           + QStringLiteral("Dit bestand kunt u op uw eigen website plaatsen. Geef de pagina van uw site door aan "
                            "Qov Software (")
           + mail
           + QStringLiteral(") zodat wij naar uw taalkaart kunnen verwijzen en andere scholen hiervan gebruik "
                            "kunnen maken.")
           + kCrLf + kCrLf + QStringLiteral("U kunt het bestand ook per e-mail opsturen naar Qov Software (") + mail
           + QStringLiteral("). Wij zetten de taalkaart dan op het Marktplein van Qov Software, zodat andere "
                            "scholen van uw kaart gebruik kunnen gaan maken. Vergeet niet de naam van de kaart en "
                            "de naam van uw school te vermelden.");
}

QString ImportDoneMessage()
{
    return QStringLiteral("De taalkaart is geïnstalleerd in Taveno en is nu beschikbaar voor alle gebruikers.");
}

QString NotInstalledMessage()
{
    return QStringLiteral("De taalkaart is niet geïnstalleerd.");
}

QString CannotOpenMessage(const QString &path)
{
    return QStringLiteral("Ik kan het bestand \"") + QDir::toNativeSeparators(path) + QStringLiteral("\" niet openen.");
}

QString CardNotFoundMessage(const QString &path)
{
    return QStringLiteral("Ik kan de kaart \"%1\" niet vinden.").arg(QDir::toNativeSeparators(path));
}

// ---------------------------------------------------------------- export

} // namespace cardtransfer

using namespace cardtransfer;

// panel may be null: ExportShown() then does nothing, and Import() runs without saving or showing
// a card again.
TCardTransfer::TCardTransfer(QWidget *owner, TCardPanel *panel, TCardTransferHost &host)
    : m_owner(owner)
    , m_panel(panel)
    , m_host(host)
{
}

void TCardTransfer::ExportShown()
{
    TCardPanel *panel = m_panel;
    if (!panel)
        return;
    // The archive holds what is on disk: the shown card and tab page first.
    if (!panel->SaveCardFiles())
        return;
    // What is on screen: the tab page only while its tabs show (the home
    // button hides them and shows the home card).
    const bool tabPage = panel->TabsVisible() && !panel->TabPageFileName().isEmpty();
    // The start is the file from which the reachable cards are gathered, and its path also decides
    // where the archive goes.
    const QString start = tabPage ? panel->TabPageFileName() : panel->CardFileName();
    if (start.isEmpty()) {
        Inform(QStringLiteral("Er is geen taalkaart om te exporteren."));
        return;
    }
    if (!QFileInfo(start).isFile()) {
        ShowError(CardNotFoundMessage(start));
        return;
    }
    // The teacher sees what will go, and may leave cards out.
    QList<cardarchive::TExportCard> cards = cardarchive::ReachableCards(start);
    const QString question = ExportQuestion(tabPage);
    if (!m_host.ChooseExport(question, cards))
        return;
    QSet<QString> leaveOut;
    QStringList leftOut, ticked;
    // Starts at 1: the tick of the first entry is not looked at, so that entry is never put in
    // leaveOut. The keys must come from ExportKey, as in the comparison of packed paths further
    // down.
    for (int i = 1; i < cards.size(); ++i) {
        if (!cards[i].ticked) {
            leaveOut.insert(cardarchive::ExportKey(cards[i].path));
            // An unticked card that does not exist is left out too, but not named under "Niet
            // meegegaan".
            if (cards[i].exists)
                leftOut << TExportListForm::ItemText(cards[i]);
        } else {
            ticked << cards[i].path;   // goes also when only a card left out leads to it
        }
    }

    TBusyCursor busy;
    TProgress progress(m_owner, ProgressAfterMs, m_host, QStringLiteral("Exporteren"));
    const cardarchive::TExportPlan plan = cardarchive::PlanExport(start, leaveOut, ticked);
    // With no card and no tab page in the plan there is nothing to pack, and no archive is begun.
    if (plan.cards + plan.tabPages == 0) {
        progress.Close();
        busy.Release();
        ShowError(CardNotFoundMessage(start));
        return;
    }
    const QString archive = cardarchive::ExportArchivePath(start);
    QString error;
    bool cancelled = false;
    const bool ok = cardarchive::WriteArchive(plan, archive, progress.Function(), &error, &cancelled);
    // Both are ended before the result is looked at, so no message below opens under an hourglass
    // or behind the progress window.
    progress.Close();
    busy.Release();
    // Tested before ok, so that breaking off is reported as the teacher's choice and not as an
    // error.
    if (cancelled) {
        Inform(QStringLiteral("Het exporteren is afgebroken; er is geen archief gemaakt."));
        return;
    }
    if (!ok) {
        // Both values go into one arg() call: with two calls, a "%2" inside the path would be
        // replaced by the error text.
        ShowError(QStringLiteral("Ik kan het archief \"%1\" niet maken. %2").arg(QDir::toNativeSeparators(archive), error));
        return;
    }

    TTransferSummary summary;
    summary.caption = QStringLiteral("Informatie");
    summary.message = ExportDoneMessage(archive, m_host.MakerMail());
    // Cards and pictures are counted even at zero; tab pages and other files only when there are
    // some. A plan with 3 cards, no tab pages and 1 picture gives "3 taalkaarten" and "1 plaatje".
    summary.counts << plural(plan.cards, QStringLiteral("taalkaart"), QStringLiteral("taalkaarten"));
    if (plan.tabPages)
        summary.counts << plural(plan.tabPages, QStringLiteral("tabblad"), QStringLiteral("tabbladen"));
    summary.counts << plural(plan.pictures, QStringLiteral("plaatje"), QStringLiteral("plaatjes"));
    if (plan.otherFiles)
        summary.counts << plural(plan.otherFiles, QStringLiteral("ander bestand"), QStringLiteral("andere bestanden"));
    // What went, by name, and what the teacher left out.
    QStringList packed;
    // The plan knows only paths; the names shown come from the teacher's list, matched by key. The
    // first match ends the search, so a path is named once, and a packed path that is not in the
    // list is not named.
    for (const QString &path : plan.packed) {
        for (const cardarchive::TExportCard &c : std::as_const(cards)) {
            if (cardarchive::ExportKey(c.path) == cardarchive::ExportKey(path)) {
                packed << TExportListForm::ItemText(c);
                break;
            }
        }
    }
    summary.details << QStringLiteral("Meegegaan: ") + packed.join(QStringLiteral(", "));
    if (!leftOut.isEmpty())
        summary.details << QStringLiteral("Niet meegegaan: ") + leftOut.join(QStringLiteral(", "));
    // Missing cards come first in the skipped list, then the other files the plan could not find.
    for (const QString &missing : plan.missingCards)
        summary.skipped.append({CardNotFoundMessage(missing), QString()});
    summary.skipped += plan.missingFiles;
    m_host.ShowSummary(summary);
}

// ---------------------------------------------------------------- import

void TCardTransfer::Import()
{
    // Up to the choice of a folder nothing has been unpacked, so each early return here has
    // nothing to undo.
    const QString archive = m_host.ChooseArchive();
    if (archive.isEmpty())
        return;
    if (!QFileInfo(archive).isFile()) {
        Inform(CannotOpenMessage(archive));
        return;
    }
    const QString folder = m_host.ChooseImportFolder();
    if (folder.isEmpty()) {
        Inform(NotInstalledMessage());
        return;
    }
    // Edits of the shown card reach the disk before anything may replace it.
    if (m_panel)
        m_panel->SaveCardFiles();

    TBusyCursor busy;
    TProgress progress(m_owner, ProgressAfterMs, m_host, QStringLiteral("Importeren"));
    // Freed before the summary shows, so the temporary folder is gone while
    // the teacher reads it.
    auto stagePtr = std::make_unique<cardarchive::TImportStage>();
    // Valid only until stagePtr is reset near the end.
    cardarchive::TImportStage &stage = *stagePtr;
    const QString suffix = QFileInfo(archive).suffix().toLower();
    // The extension alone chooses the route, whatever its letter case: "Bord.OBZ" goes to the
    // board import, and anything but obz and obf is unpacked as a card archive.
    const bool boards = suffix == QLatin1String("obz") || suffix == QLatin1String("obf");
    QString error;
    bool cancelled = false;
    bool ok;
    boardimport::TBoardImportResult boardResult;
    if (boards) {
        // Both routes fill the same stage, so the check for existing files and the commit below
        // serve either kind.
        ok = boardimport::ImportBoards(archive, folder, stage, progress.Function(), &boardResult, &error, &cancelled);
    } else {
        // Placeholders are completed only once unpacking has succeeded; error then holds the text
        // of the step that failed.
        ok = cardarchive::UnpackArchive(archive, stage, progress.Function(), &error, &cancelled)
             && cardarchive::CompletePlaceholders(stage, folder, &error);
    }
    // Nothing has been committed at this point. Breaking off gets the plain message, a failure
    // also its reason.
    if (!ok) {
        progress.Close();
        busy.Release();
        if (cancelled)
            Inform(NotInstalledMessage());
        else
            ShowError(QStringLiteral("Ik kan \"%1\" niet installeren. %2\r\n\r\n%3")
                          .arg(QFileInfo(archive).fileName(), error, NotInstalledMessage()));
        return;
    }

    // Files of the same name are replaced only when the teacher says so.
    const QStringList existing = cardarchive::ExistingFiles(stage, folder);
    if (!existing.isEmpty()) {
        progress.Form()->hide();
        busy.Release();
        // Cards and tab pages are listed before the other files, so they are the last to fall off
        // when the list is cut at ten.
        QStringList cards, others;
        for (const QString &rel : existing) {
            const QString s = QFileInfo(rel).suffix().toLower();
            (s == QLatin1String("tk") || s == QLatin1String("tb") ? cards : others) << QDir::toNativeSeparators(rel);
        }
        QStringList shown = cards + others;
        // With 13 files more is 3: ten names are shown, followed by "en nog 3 andere". With
        // exactly 10 it is 0 and all of them are shown.
        const int more = int(shown.size()) - 10;
        if (more > 0)
            shown = shown.mid(0, 10);
        QString question = QStringLiteral("In de map \"%1\" staan al bestanden met dezelfde naam:")
                               .arg(QFileInfo(QDir::cleanPath(folder)).fileName())
                           + kCrLf + kCrLf + shown.join(kCrLf);
        if (more > 0)
            question += kCrLf + QStringLiteral("en nog %1 andere").arg(more);
        question += kCrLf + kCrLf + QStringLiteral("Wilt u ze vervangen?");
        // A refusal returns before Commit(), and applies to the whole import: there is no choice
        // per file.
        if (!Confirm(question)) {
            progress.Close();
            Inform(NotInstalledMessage());
            return;
        }
        // Lifted for the question, and set again for the commit.
        busy.Acquire();
    }
    // Commit() takes no cancel flag, so from here on a cancel could no longer be obeyed.
    if (progress.Form())
        progress.Form()->SetCancelEnabled(false);
    QStringList installed, replaced;
    // Fills installed and replaced, from which the panel is refreshed and the summary counted.
    if (!cardarchive::Commit(stage, folder, &error, &installed, &replaced)) {
        progress.Close();
        busy.Release();
        ShowError(QStringLiteral("Ik kan \"%1\" niet installeren. %2\r\n\r\n%3")
                      .arg(QFileInfo(archive).fileName(), error, NotInstalledMessage()));
        return;
    }
    progress.Close();
    busy.Release();

    // A shown card or tab page that was replaced is shown as it is now.
    if (TCardPanel *panel = m_panel) {
        // Without this the panel would go on holding the old contents in memory. When both the tab
        // page and the card were replaced, only the tab page is opened again.
        bool tabReplaced = false, cardReplaced = false;
        for (const QString &r : replaced) {
            tabReplaced = tabReplaced || sameFile(r, panel->TabPageFileName());
            cardReplaced = cardReplaced || sameFile(r, panel->CardFileName());
        }
        if (tabReplaced)
            panel->OpenTabPage(panel->TabPageFileName());
        else if (cardReplaced)
            panel->LoadCard(panel->CardFileName());
    }

    TTransferSummary summary;
    summary.caption = QStringLiteral("Informatie");
    summary.message = ImportDoneMessage();
    int cards = 0, tabs = 0, pictures = 0, others = 0;
    // Sorted by name alone: tk is a card, tb a tab page, then whatever counts as a picture name;
    // the rest are other files.
    for (const QString &path : std::as_const(installed)) {
        const QString s = QFileInfo(path).suffix().toLower();
        if (s == QLatin1String("tk"))
            ++cards;
        else if (s == QLatin1String("tb"))
            ++tabs;
        else if (cardarchive::IsPictureName(path))
            ++pictures;
        else
            ++others;
    }
    summary.counts << QStringLiteral("In de map \"%1\": ").arg(QFileInfo(QDir::cleanPath(folder)).fileName())
                          + plural(cards, QStringLiteral("taalkaart"), QStringLiteral("taalkaarten"));
    if (tabs)
        summary.counts << plural(tabs, QStringLiteral("tabblad"), QStringLiteral("tabbladen"));
    summary.counts << plural(pictures, QStringLiteral("plaatje"), QStringLiteral("plaatjes"));
    // For a board import with sounds, the sounds are counted in place of the other files; the two
    // lines never appear together.
    if (boards && boardResult.sounds)
        summary.counts << plural(boardResult.sounds, QStringLiteral("geluid"), QStringLiteral("geluiden"));
    else if (others)
        summary.counts << plural(others, QStringLiteral("ander bestand"), QStringLiteral("andere bestanden"));
    if (!replaced.isEmpty())
        summary.counts << plural(int(replaced.size()), QStringLiteral("bestand vervangen"),
                                 QStringLiteral("bestanden vervangen"));
    // Copied out before reset() frees the stage; the stage reference must not be used after that.
    summary.skipped = stage.skipped;
    stagePtr.reset();
    m_host.ShowSummary(summary);
}

