#include "authoring/newcard.h"

#include "authoring/cardselection.h"
#include "authoring/cardundo.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/names.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

bool ShowsPlaceholderCard(const TCardPanel &panel)
{
    return QFileInfo(panel.CardFileName()).fileName().compare(QLatin1String("naamloos.tk"), Qt::CaseInsensitive) == 0;
}

TNewCard::TNewCard(TCardPanel *panel, TCardSelection &selection, TCardUndoRecorder &undo)
    : m_panel(panel)
    , m_selection(selection)
    , m_undo(undo)
{
}

QString TNewCard::AskName(const FolderPicker &pickFolder)
{
    m_panel->SaveCardFiles();
    const QString start = InstallPath(QStringLiteral("\\taalkaarten"));
    for (;;) {
        const QString folder = pickFolder(start);
        if (folder.isEmpty())
            return QString();
        QString name = AskPupil(QStringLiteral("Naam taalkaart"), QStringLiteral("Wat wordt de naam voor de taalkaart?"),
                                QString());
        if (name == QLatin1String("-"))
            return QString();
        // The name rule of every typed name; an extension typed with it is
        // not kept ("dieren.tk", "dieren.txt" make "dieren.tk").
        name = names::WithoutExtension(name);
        if (name.isEmpty())
            return QString();
        const QString fileName = name + QStringLiteral(".tk");
        QString problem = names::CheckName(name);
        if (problem.isEmpty())
            problem = names::CheckNewPath(folder, fileName, false);
        if (problem.isEmpty() && names::NameTaken(folder, fileName))
            problem = names::TakenMessage();
        if (!problem.isEmpty()) {
            SayPupil(QStringLiteral("Nieuwe taalkaart"), problem);
            continue;
        }
        return QDir::toNativeSeparators(QDir(folder).filePath(fileName));
    }
}

bool TNewCard::Start(const QString &path)
{
    // The card is on disk before it is shown: a card that cannot be written
    // is never the one the teacher goes on editing.
    QString error;
    if (!WriteEmptyCard(path, &error)) {
        ShowError(QStringLiteral("Ik kan de taalkaart \"%1\" niet maken. Misschien mag er in deze map niet "
                                 "geschreven worden.")
                      .arg(QFileInfo(path).completeBaseName()));
        return false;
    }
    m_selection.Clear();
    m_panel->ClearCard();
    m_panel->Document().OpenCard(path);
    m_panel->CardFile().WriteString(card::General, card::KeyTitle, path);
    m_panel->SetCardLinkedToText(path);
    m_panel->SaveCardFiles();
    // The empty card shows as it will load: its colour and height.
    m_panel->BuildCard();
    m_panel->SetCurrentCell(nullptr);
    m_undo.StartCard(path);
    // The new card is the card shown now: what follows the card (its speech
    // flags, its automatic picture folder, the recovery record) takes its
    // settings, not those of the card before.
    Q_EMIT m_panel->cardLoaded(path);
    return true;
}

void TNewCard::MakeNew(const FolderPicker &pickFolder)
{
    const QString path = AskName(pickFolder);
    if (!path.isEmpty())
        Start(path);
    m_panel->UpdateEditStatus();
}

void TNewCard::LinkCurrentCell(const FolderPicker &pickFolder)
{
    QPointer<TWordBankCell> cell = m_selection.Current();
    if (!cell || ShowsPlaceholderCard(*m_panel))
        return;
    const QString path = AskName(pickFolder);
    if (path.isEmpty() || !cell) {
        m_panel->UpdateEditStatus();
        return;
    }
    const QString section = CellSectionName(cell->Tag());
    const QStringList before = m_panel->CardFile().GetStrings();
    m_panel->CardFile().WriteString(section, card::KeyOpenCard, MakeRelative(path));
    m_panel->SaveCardFiles();
    if (!Start(path)) {
        // No new card: no link to it either.
        m_panel->CardFile().SetStrings(before);
        m_panel->SaveCardFiles();
        m_panel->UpdateEditStatus();
        return;
    }
    m_panel->OpenCardOrTabPage(path);
    m_panel->UpdateEditStatus();
}
