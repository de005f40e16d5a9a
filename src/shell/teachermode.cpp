#include "shell/teachermode.h"

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/teacherpassword.h"
#include "core/userfolders.h"
#include "media/picturelist.h"
#include "platform/installfolder.h"
#include "platform/shellopen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>

TPasswordPrompt::~TPasswordPrompt() = default;

QString TPasswordBox::AskPassword(const QString &caption, const QString &prompt)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuleren"));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // An empty entry is an answer too: keep it apart from "cancelled".
    QString text = dialog.textValue();
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

const QString TTeacherMode::HintOpen =
    QStringLiteral("Open het leerkrachtmenu om taalkaarten te wijzigen en Taveno in te stellen");
const QString TTeacherMode::HintClose = QStringLiteral("Sluit leerkrachtmenu");

TTeacherMode::TTeacherMode(const TUserHost &host, TPasswordPrompt &passwords, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_passwords(passwords)
{
}

bool TTeacherMode::CheckPassword()
{
    TSession *session = m_host.Session;
    if (!TeacherPasswordSet()) {
        session->SetTeacherPasswordGiven(true);
        return true;
    }
    if (session->TeacherPasswordGiven())
        return true;
    const QString entered = m_passwords.AskPassword(QStringLiteral("Invullen wachtwoord"),
                                        QStringLiteral("Vul het wachtwoord in en klik op OK"));
    if (entered.isNull())
        return false;   // cancelled: nothing changes
    if (!CheckTeacherPassword(entered)) {
        ShowError(QStringLiteral("Dat is niet het juiste wachtwoord"));
        return false;
    }
    session->SetTeacherPasswordGiven(true);
    return true;
}

void TTeacherMode::Toggle()
{
    if (m_host.Session->TeacherMode())
        Leave();
    else
        Enter();
}

bool TTeacherMode::Enter()
{
    TSession *session = m_host.Session;
    TCardPanel *panel = m_host.CardPanel;
    if (session->TeacherMode())
        return true;
    // The password, when one is set.
    if (!CheckPassword())
        return false;
    // Teacher mode and card edit mode on; the menu bar, card panel and card editor follow.
    session->SetTeacherMode(true);
    session->SetCardEditMode(true);
    // The status line and height label for the new mode.
    panel->UpdateEditStatus();
    // The key button now closes teacher mode.
    m_host.btTeacher->setToolTip(HintClose);
    // The teacher's folder for texts and pictures; the pupil's record stays.
    m_savedUserFolder = session->UserFolder();
    QString error;
    if (!MakeUserSubFolders(TeacherFolder(), &error))
        ShowError(error);
    session->SetUserFolder(TeacherFolder());
    const QString pictures = QDir(TeacherFolder()).filePath(QStringLiteral("plaatjes"));
    session->SetPictureFolder(QDir::toNativeSeparators(pictures));
    if (m_host.Pictures)
        m_host.Pictures->UpdateLabel();
    return true;
}

void TTeacherMode::Leave()
{
    TSession *session = m_host.Session;
    TCardPanel *panel = m_host.CardPanel;
    if (!session->TeacherMode())
        return;
    // The current cell gets the cursor a pupil sees on it.
    if (TWordBankCell *cell = panel->CurrentCell())
        cell->setCursor(CellCursor(CountCellActions(panel->CardFile(), cell->Tag())));
    // The card and tab page written.
    panel->SaveCardFiles();
    // Teacher mode off; card edit mode, the menu bar and the card tools go
    // with it.
    session->SetTeacherMode(false);
    panel->UpdateEditStatus();
    // The key button opens teacher mode again.
    m_host.btTeacher->setToolTip(HintOpen);
    // Back to the folder the pupil worked in.
    const QString userFolder = m_savedUserFolder;
    session->SetUserFolder(userFolder);
    const QString pictures = userFolder.isEmpty()
        ? InstallPath(QStringLiteral("\\plaatjes\\standaard"))
        : QDir::toNativeSeparators(QDir(userFolder).filePath(QStringLiteral("plaatjes")));
    session->SetPictureFolder(pictures);
    if (m_host.Pictures)
        m_host.Pictures->UpdateLabel();
}

void TTeacherMode::SetPassword()
{
    const QString first = m_passwords.AskPassword(QStringLiteral("Invullen wachtwoord"),
                                      QStringLiteral("Vul het wachtwoord in en klik op OK"));
    if (first.isNull())
        return;
    const QString second = m_passwords.AskPassword(QStringLiteral("Bevestiging wachtwoord"),
                                       QStringLiteral("Vul het wachtwoord nogmaals in als controle en klik op OK"));
    if (second.isNull())
        return;
    if (first != second) {
        ShowInformation(QStringLiteral("Informatie"), QStringLiteral("Het wachtwoord komt niet overeen."));
        return;
    }
    QString error;
    if (!SetTeacherPassword(first, &error))
        ShowError(error);
}

QString TTeacherMode::CentralDatabaseProgram()
{
    // The program sits beside the folder of the pupils database.
    const QString dir = QFileInfo(db::CdbqovDirectory()).absolutePath();
    return QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("cdbqov")));
}

bool TTeacherMode::StartCentralDatabase()
{
    const QString program = CentralDatabaseProgram();
    if (!QFileInfo(program).isFile() && !QFileInfo(program + QStringLiteral(".exe")).isFile())
        return false;
    // Its one argument: this installation's folder, quoted for blanks.
    return RunProgram(program, QLatin1Char('"') + InstallFolder() + QLatin1Char('"'));
}
