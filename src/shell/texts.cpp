#include "shell/texts.h"

#include "cards/cardpanel.h"
#include "core/messages.h"
#include "core/session.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/rtf/rtf.h"
#include "platform/storedpath.h"
#include "writing/speechqueue.h"
#include "writing/spellingnotebook.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCharFormat>

namespace {

const QString kCardVar = QStringLiteral("taalkaart");
const QString kBackgroundVar = QStringLiteral("achtergrond");

} // namespace

TTexts::TTexts(QWidget *window, TEditor *editor, TSession *session, TCardPanel *panel,
               TSpeechQueue *speech, TSpellingNotebook *notebook, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_editor(editor)
    , m_session(session)
    , m_panel(panel)
    , m_speech(speech)
    , m_notebook(notebook)
{
}

QString TTexts::Caption() const
{
    const QString file = m_editor->FileName().isEmpty() ? QStringLiteral("nieuw") : m_editor->FileName();
    const QString name = m_session ? m_session->Pupil().FirstName : QString();
    return QStringLiteral("Taveno 3 | ") + name + QStringLiteral(" | ") + file;
}

void TTexts::UpdateCaption()
{
    if (m_window)
        m_window->setWindowTitle(Caption());
}

QString TTexts::TextsFolder() const
{
    QString dir = m_session && !m_session->Pupil().UserFolder.isEmpty()
        ? m_session->Pupil().UserFolder
        : InstallPath(QStringLiteral("\\gebruikers\\leerkracht"));
    if (QFileInfo(dir + QStringLiteral("/teksten")).isDir())
        dir += QStringLiteral("/teksten");
    if (!QFileInfo(dir).isDir())
        dir = QDir::homePath();
    return QDir::toNativeSeparators(dir);
}

void TTexts::NewText()
{
    if (m_speech)
        m_speech->ClearQueue();
    if (m_notebook)
        m_notebook->Clear();
    m_editor->SetDocVar(kBackgroundVar, QString());
    m_editor->SetPageColor(QColor());
    m_editor->clear();
    ClearRtfHeadersFooters(m_editor->document()); // a template's header stays with the template
    m_editor->document()->clearUndoRedoStacks();
    m_editor->SetFileName(QString());
    QTextCharFormat size;
    size.setFontPointSize(14);
    m_editor->mergeCurrentCharFormat(size);
    m_editor->document()->setModified(false);
    UpdateCaption();
}

bool TTexts::AskSaveText()
{
    if (!m_editor->document()->isModified())
        return true;
    switch (AskYesNo(QStringLiteral("Opslaan"), QStringLiteral("Je werk is gewijzigd. Wil je het opslaan?"))) {
    case TAskAnswer::Yes:
        return SaveText();
    case TAskAnswer::No:
        return true;
    case TAskAnswer::Cancel:
        break;
    }
    return false;
}

bool TTexts::SaveText(bool askName)
{
    QString path = m_editor->FileName();
    if (askName || path.isEmpty()) {
        path = QFileDialog::getSaveFileName(m_window, QStringLiteral("Opslaan als"),
                                            path.isEmpty() ? TextsFolder() : path,
                                            QStringLiteral("Teksten (*.rtf)"));
        if (path.isEmpty())
            return false;
        if (!path.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
            path += QStringLiteral(".rtf");
    }
    // The tab page when one is open, else the card linked to the text.
    QString card = m_panel ? m_panel->TabPageFileName() : QString();
    if (card.isEmpty() && m_panel)
        card = m_panel->CardLinkedToText();
    m_editor->SetDocVar(kCardVar, card.isEmpty() ? QString() : MakeRelative(card));
    QString error;
    if (!SaveRtfFile(path, m_editor->document(), &error)) {
        SayPupil(QStringLiteral("Opslaan"), error);
        return false;
    }
    m_editor->SetFileName(path);
    m_editor->document()->setModified(false);
    UpdateCaption();
    return true;
}

bool TTexts::OpenTextWithCard(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(path));
        return false;
    }
    if (m_speech)
        m_speech->ClearQueue();
    if (m_notebook)
        m_notebook->Clear();
    QString error;
    const bool whole = LoadRtfFile(path, m_editor->document(), &error);
    m_editor->ApplyDocumentPageSettings();
    m_editor->SetFileName(path);
    m_editor->document()->clearUndoRedoStacks();
    m_editor->document()->setModified(false);
    UpdateCaption();
    if (!whole)
        SayPupil(QStringLiteral("Openen"), error);
    const QString card = m_editor->DocVar(kCardVar);
    if (!card.isEmpty() && m_panel) {
        const QString full = MakeAbsolute(card);
        // A card closes the open tab page; a tab page replaces it.
        if (QFileInfo(full).isFile()
            && (full.endsWith(QStringLiteral(".tk")) || full.endsWith(QStringLiteral(".tb")))) {
            m_panel->OpenCardOrTabPage(full);
            m_panel->SetCurrentCell(nullptr);
        }
    }
    return whole;
}

void TTexts::OpenTextClick()
{
    if (AskSaveText())
        ChooseAndOpenText();
}

void TTexts::ChooseAndOpenText()
{
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("Openen"), TextsFolder(),
                                                      QStringLiteral("Teksten (*.rtf)"));
    if (path.isEmpty())
        return;
    OpenTextWithCard(path);
    m_editor->moveCursor(QTextCursor::Start);
}

void TTexts::NewTextClick()
{
    if (AskSaveText())
        NewText();
}

void TTexts::LoadStartText(const QString &path)
{
    QString error;
    if (!LoadRtfFile(path, m_editor->document(), &error))
        SayPupil(QStringLiteral("Openen"), error);
    m_editor->ApplyDocumentPageSettings();
    m_editor->SetFileName(QString());
    m_editor->document()->clearUndoRedoStacks();
    m_editor->document()->setModified(false);
    UpdateCaption();
}

void TTexts::Print()
{
    QPrinter printer;
    // The print job, and a file printer's proposal, are named after the
    // text: "verhaal" for verhaal.rtf, "nieuw" for a new text.
    const QString file = m_editor->FileName();
    printer.setDocName(file.isEmpty() ? QStringLiteral("nieuw") : QFileInfo(file).completeBaseName());
    // Without a printer the dialog can only write a PDF file: propose the
    // text's own name in the pupil's texts folder. With printers the dialog
    // proposes a PDF file in the current folder when that lies below the
    // home folder: let that be the texts folder.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(TextsFolder()).filePath(printer.docName() + QStringLiteral(".pdf")));
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(TextsFolder());
    QPrintDialog dialog(&printer, m_window);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QDir::setCurrent(previous);
    if (accepted)
        m_editor->document()->print(&printer);
}
