/*
 * Decides which path a tab or a history step stands for and what happens to edits before a card is
 * left. Both ways of saving first settle a conflict with the disk through ResolveChangedOnDisk, so
 * a file is renamed or reloaded before the document writes it. A save that succeeds either way
 * empties m_toldSaveErrors, so an error that comes back later is told again. The host is called
 * for what has to change on the screen.
 */
#include "cards/cardnavigator.h"

#include "cards/cardformat.h"
#include "core/messages.h"
#include "core/session.h"

#include <QFileInfo>

TCardNavigatorHost::~TCardNavigatorHost() = default;

namespace {

bool HasSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

TCardNavigator::TCardNavigator(TCardDocument &document, TSession &session, TCardNavigatorHost &host)
    : m_document(document), m_session(session), m_host(host)
{
}

bool TCardNavigator::IsCard(const QString &path)
{
    return HasSuffix(path, QStringLiteral("tk"));
}

bool TCardNavigator::IsTabPage(const QString &path)
{
    return HasSuffix(path, QStringLiteral("tb"));
}

bool TCardNavigator::HasTab(int index) const
{
    return index >= 0 && index < TabCount(m_document.TabFile());
}

QString TCardNavigator::TabCard(int index) const
{
    if (!HasTab(index))
        return QString();
    const QString path = ReadTabLine(m_document.TabFile(), index + 1).cardPath();
    return FileExists(path) ? path : QString();
}

QString TCardNavigator::FirstTabCard(const QString &placeholder) const
{
    if (TabCount(m_document.TabFile()) < 1)
        return QString();
    const QString path = ReadTabLine(m_document.TabFile(), 1).cardPath();
    return FileExists(path) ? path : placeholder;
}

QString TCardNavigator::CardBeingLeft(bool tabsVisible) const
{
    // The tab row can stay visible after the home card was loaded from the
    // top bar, with no tab page open: then the card itself is remembered.
    if (tabsVisible && !m_document.TabPageFileName().isEmpty())
        return m_document.TabPageFileName();
    return m_document.CardFileName();
}

QString TCardNavigator::ChangedOnDiskQuestion(const QString &path, const QString &copy)
{
    return QStringLiteral("\"%1\" is veranderd op een andere computer sinds u het hier opende.\n\n"
                          "Ja: uw versie bewaren als \"%2\" (de andere versie blijft zoals ze is).\n"
                          "Nee: de andere versie laden; uw wijzigingen vervallen.")
        .arg(QFileInfo(path).fileName(), QFileInfo(copy).fileName());
}

void TCardNavigator::ResolveChangedOnDisk(bool showReloaded)
{
    if (m_document.CardChanged() && m_document.CardChangedOnDisk()) {
        const QString path = m_document.CardFileName();
        const QString copy = TCardDocument::FreeCopyName(path);
        if (::Confirm(ChangedOnDiskQuestion(path, copy))) {
            m_document.RenameCard(copy);
            // The text follows the card to its new name only if it was linked to this card; the
            // paths are compared without regard to case.
            if (m_session.CardLinkedToText().compare(path, Qt::CaseInsensitive) == 0)
                m_session.SetCardLinkedToText(copy);
        } else {
            m_document.ReloadCard();
            if (showReloaded)
                m_host.ShowReloadedCard();
        }
        // Called after both answers, once the document holds its new name or content, because the
        // host reads the name from it.
        m_host.CardRenamedOrReloaded();
    }
    if (m_document.TabPageChanged() && m_document.TabPageChangedOnDisk()) {
        const QString path = m_document.TabPageFileName();
        const QString copy = TCardDocument::FreeCopyName(path);
        if (::Confirm(ChangedOnDiskQuestion(path, copy))) {
            m_document.RenameTabPage(copy);
            m_host.TabPageRenamed();
        } else {
            m_document.ReloadTabPage();
            if (showReloaded)
                m_host.ShowReloadedTabPage();
        }
    }
}

bool TCardNavigator::SaveCardFiles()
{
    // The card stays on the screen after this save, so a reloaded version has to be shown.
    ResolveChangedOnDisk(true);
    QStringList errors;
    const bool ok = m_document.SaveCardFiles(&errors);
    // A file that cannot be written (a read-only share) is reported once,
    // not at every later moment of writing; the edits stay in memory.
    for (const QString &e : errors) {
        // Messages are compared as whole texts, so a different error for the same file is still
        // shown.
        if (m_toldSaveErrors.contains(e))
            continue;
        m_toldSaveErrors << e;
        m_host.ShowSaveError(e);
    }
    if (ok)
        m_toldSaveErrors.clear();
    return ok;
}

// Unlike SaveCardFiles, this puts the errors into the question itself and does not look them up in
// the told list, so a repeated failure asks again. After Yes the unsaved edits are still in the
// document; nothing here drops them.
bool TCardNavigator::SaveBeforeLeaving()
{
    ResolveChangedOnDisk(false);
    QStringList errors;
    if (m_document.SaveCardFiles(&errors)) {
        m_toldSaveErrors.clear();
        return true;
    }
    return ::Confirm(errors.join(QLatin1Char('\n'))
                     + QStringLiteral("\n\nDe wijzigingen aan deze taalkaart zijn niet opgeslagen. Wilt u toch "
                                      "verder gaan? Dan gaan de wijzigingen verloren. Kies Nee om op deze "
                                      "taalkaart te blijven."));
}
