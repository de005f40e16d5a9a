#include "authoring/cardsetup.h"

#include "authoring/setuptabsform.h"
#include "authoring/setuptaalkaartform.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/picturecache.h"
#include "cards/tabbar.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/session.h"
#include "media/pickmapform.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace {

const QString PlaceholderRefusal = QStringLiteral(
    "Deze taalkaart kunt u niet aanpassen, maak een nieuwe taalkaart en koppel deze aan één van de tabs.");

bool samePath(const QString &a, const QString &b)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive)
        == 0;
}

// The card area shows the card file's background colour and picture as the
// file holds them now.
void applyCardBackground(TCardPanel *panel)
{
    const TXMemIniFile &file = panel->CardFile();
    const QColor colour = ReadHexColour(file.ReadString(card::General, card::KeyBackColour, card::DefaultBackColourText),
                                        ColourFromWin(0x00FE9E83));
    panel->pnWordBanksBottom()->SetColour(colour);

    const QString stored = file.ReadString(card::General, card::KeyBackPicture, QString()).remove(QLatin1Char('"')).trimmed();
    const QString path = stored.isEmpty() ? QString() : MakeAbsolute(stored);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        panel->pnWordBanksBottom()->SetPicture(QPixmap());
        return;
    }
    const QImage image = PictureCache::Load(path);
    panel->pnWordBanksBottom()->SetPicture(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    if (image.isNull())
        ShowError(QStringLiteral("De achtergrondfiguur \"%1\" kan niet worden gelezen.")
                      .arg(QDir::toNativeSeparators(path)));
}

} // namespace

bool cardsetup::IsPlaceholderCard(const QString &path)
{
    return !path.isEmpty()
        && QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().compare(QLatin1String("naamloos.tk"),
                                                                          Qt::CaseInsensitive)
        == 0;
}

TCardSetup::TCardSetup(QWidget *owner, TCardPanel *panel, TSession *session, TCardSetupHost &host)
    : m_owner(owner)
    , m_panel(panel)
    , m_session(session)
    , m_host(host)
{
}

void TCardSetup::EditCardProperties()
{
    TCardPanel *panel = m_panel;
    if (!panel || !m_session || !m_session->CardEditMode() || panel->CardFileName().isEmpty())
        return;
    if (cardsetup::IsPlaceholderCard(panel->CardFileName())) {
        Inform(PlaceholderRefusal);
        return;
    }

    TSetUpTaalKaartForm form(&panel->CardFile(), m_session, m_host, m_owner);
    if (form.exec() == QDialog::Accepted) {
        // The card's settings as written: the speaking of typed words and
        // sentences follows the new flags at once.
        const TCardSettings &settings = panel->Document().ReadSettings();
        m_session->SetCardSpeechFlags(settings.noWordSpeech, settings.noSentenceSpeech);
        m_host.RefreshPictureList();
    }
    applyCardBackground(panel);
}

void TCardSetup::EditTabs()
{
    TCardPanel *panel = m_panel;
    if (!panel || !m_session || !m_session->CardEditMode() || !panel->TabsVisible())
        return;
    // Without an open tab page nothing could be saved.
    if (panel->TabPageFileName().isEmpty()) {
        Inform(QStringLiteral("Er is geen tabpagina geopend. Open eerst een tabpagina of maak een nieuwe "
                              "tabpagina."));
        return;
    }

    {
        TSetUpTabsForm form(&panel->TabFile(), m_session, m_host, &panel->Document(), m_owner);
        if (panel->nbTabPage()->count() > 0)
            form.Select(panel->nbTabPage()->currentIndex());
        form.exec();
    }
    panel->ShowTabs();
    panel->nbTabPageChange(panel->nbTabPage()->currentIndex());
    panel->UpdateEditStatus();
}

void TCardSetup::NewTabPage()
{
    TCardPanel *panel = m_panel;
    if (!panel || !m_session || !m_session->CardEditMode())
        return;
    // The open card and tab page are written first; when that fails their
    // edits are still only in memory, and the new tab page would replace them.
    if (!panel->SaveCardFiles())
        return;

    QString path;
    for (;;) {
        TPickMapForm picker(InstallPath(card::CardLibrary), m_session, m_host, m_owner);
        if (picker.exec() != QDialog::Accepted || picker.Result().isEmpty())
            return;
        QString name;
        QString problem;
        for (;;) {
            const QString answer = AskPupil(QStringLiteral("Naam tabpagina"),
                                            QStringLiteral("Wat wordt de naam voor de tabpagina?"), QString());
            if (answer == QLatin1String("-"))
                return;
            // The name rule of every typed name; a typed extension goes.
            name = names::WithoutExtension(answer);
            if (name.isEmpty())
                return;
            problem = names::CheckName(name);
            if (problem.isEmpty())
                break;
            SayPupil(QStringLiteral("Nieuwe tabpagina"), problem);
        }
        const QString fileName = name + QStringLiteral(".tb");
        path = QDir::toNativeSeparators(QDir(picker.Result()).filePath(fileName));
        problem = names::CheckNewPath(picker.Result(), fileName, false);
        // Also a name that differs only in letter case: the library moves
        // between file systems that do and do not tell them apart.
        if (problem.isEmpty() && names::NameTaken(picker.Result(), fileName))
            problem = names::TakenMessage();
        if (!problem.isEmpty()) {
            SayPupil(QStringLiteral("Nieuwe tabpagina"), problem);
            continue;
        }
        break;
    }

    // On disk before it is shown: a tab page that cannot be written is
    // never the one the teacher goes on editing.
    QString error;
    if (!WriteEmptyTabPage(path, &error)) {
        ShowError(QStringLiteral("Ik kan de tabpagina \"%1\" niet maken. Misschien mag er in deze map niet "
                                 "geschreven worden.")
                      .arg(QFileInfo(path).completeBaseName()));
        return;
    }
    panel->HideTabs();
    // The tab page is empty, with its section "tabs".
    panel->Document().OpenTabPage(path);
    WriteTabLines(panel->TabFile(), {});
    // The tab bar without tabs shows the placeholder card.
    panel->ShowTabs();
    const QString placeholder = TCardPanel::PlaceholderCardPath();
    if (!samePath(panel->CardFileName(), placeholder) && QFileInfo(placeholder).isFile())
        panel->LoadCard(placeholder);
    if (samePath(panel->CardFileName(), placeholder))
        panel->SetCardLinkedToText(panel->CardFileName());
    panel->UpdateEditStatus();
}
