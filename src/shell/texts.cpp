#include "shell/texts.h"

#include "cards/cardpanel.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/utils.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/rtf/rtf.h"
#include "platform/storedpath.h"
#include "platform/textlock.h"
#include "shell/picktextform.h"
#include "shell/textnameform.h"
#include "writing/pdfexport.h"
#include "writing/speechqueue.h"
#include "writing/spellingnotebook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCharFormat>

namespace {

const QString kCardVar = QStringLiteral("taalkaart");
const QString kBackgroundVar = QStringLiteral("achtergrond");
const QString kRtfFilter = QStringLiteral("Word RTF (*.rtf)");

// The hourglass for as long as it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool looksLikeRtf(const QByteArray &data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

bool isNewName(const QString &fileName)
{
    return fileName.isEmpty() || fileName.compare(QStringLiteral("nieuw"), Qt::CaseInsensitive) == 0;
}

} // namespace

TTextDialogs::TTextDialogs(QWidget *window, TSession *session)
    : m_window(window)
    , m_session(session)
{
}

QString TTextDialogs::AskTextName(const QString &caption, const QString &proposed)
{
    TTextNameForm form(proposed, m_window);
    form.setCaption(caption);
    if (form.exec() != QDialog::Accepted)
        return QStringLiteral("-");
    return form.Name();
}

QString TTextDialogs::PickText(const QString &startFolder)
{
    const bool teacher = m_session && (m_session->TeacherMode() || m_session->CardEditMode());
    TPickTextForm picker(m_session ? m_session->Pupil().FirstName : QString(), teacher, m_window);
    if (!picker.SetStartFolder(startFolder) || picker.exec() != QDialog::Accepted)
        return QString();
    return picker.ChosenFile();
}

QString TTextDialogs::OpenFileDialog(const QString &start, const QString &filter)
{
    QFileDialog dialog(m_window, QStringLiteral("Openen"), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString TTextDialogs::SaveFileDialog(const QString &proposed, const QString &filter)
{
    QFileDialog dialog(m_window, QStringLiteral("Opslaan als"), proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.pdf")) ? QStringLiteral("pdf") : QStringLiteral("rtf"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

bool TTextDialogs::PrintDialog(QPrinter *printer)
{
    QPrintDialog dialog(printer, m_window);
    return dialog.exec() == QDialog::Accepted;
}

TTexts::TTexts(QWidget *window, TEditor *editor, TSession *session, TCardPanel *panel,
               TSpeechQueue *speech, TSpellingNotebook *notebook, TTextsHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_window(window)
    , m_editor(editor)
    , m_session(session)
    , m_panel(panel)
    , m_speech(speech)
    , m_notebook(notebook)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The session's text file is the one the editor shows; a name the editor
    // is given is the session's. Every way a text gets its name (opening,
    // saving, a restored copy, the command line) takes its lock here.
    connect(m_session, &TSession::textFileChanged, this, [this](const QString &path) {
        m_editor->SetFileName(path);
        fileNameChanged(path);
    });
    connect(m_editor, &TEditor::FileNameChanged, m_session, &TSession::SetTextFile);
    m_editor->SetFileName(m_session->TextFile());
    fileNameChanged(m_session->TextFile());
}

TTexts::~TTexts() = default;

QString TTexts::Caption() const
{
    const QString file = isNewName(textFile()) ? QStringLiteral("nieuw") : textFile();
    // Who works: the pupil, the teacher (the teacher account has no name),
    // or nobody yet; never an empty part between two bars.
    QString name = m_session ? m_session->Pupil().FirstName.trimmed() : QString();
    if (name.isEmpty() && m_session && m_session->TeacherMode())
        name = QStringLiteral("leerkracht");
    return name.isEmpty() ? QStringLiteral("Taveno 3 | ") + file
                          : QStringLiteral("Taveno 3 | ") + name + QStringLiteral(" | ") + file;
}

void TTexts::UpdateCaption()
{
    if (m_window)
        m_window->setWindowTitle(Caption());
}

QString TTexts::UserFolder() const
{
    if (m_session && !m_session->UserFolder().isEmpty())
        return m_session->UserFolder();
    if (m_session && !m_session->Pupil().UserFolder.isEmpty())
        return m_session->Pupil().UserFolder;
    return InstallPath(QStringLiteral("\\gebruikers\\leerkracht"));
}

QString TTexts::TextsFolder() const
{
    const QString dir = QDir(UserFolder()).filePath(QStringLiteral("teksten"));
    if (QFileInfo(dir).isDir() || QDir().mkpath(dir))
        return QDir::toNativeSeparators(dir);
    return QString();
}

QString TTexts::textsFolderOrTell() const
{
    const QString folder = TextsFolder();
    if (folder.isEmpty())
        SayPupil(QStringLiteral("Teksten"),
                 QStringLiteral("Ik kan de map voor je teksten niet maken (%1). Vraag de juf of meester om hulp.")
                     .arg(QDir::toNativeSeparators(QDir(UserFolder()).filePath(QStringLiteral("teksten")))));
    return folder;
}

void TTexts::setUserFolder(const QString &folder)
{
    if (!m_session)
        return;
    m_session->SetUserFolder(QDir::toNativeSeparators(folder));
    TPupil pupil = m_session->Pupil();
    pupil.UserFolder = QDir::toNativeSeparators(folder);
    m_session->SetPupil(pupil);
}

QString TTexts::textFile() const
{
    return m_session->TextFile();
}

void TTexts::setTextFile(const QString &path)
{
    m_session->SetTextFile(path);
}

QString TTexts::textName() const
{
    const QString file = textFile();
    return isNewName(file) ? QStringLiteral("nieuw") : QFileInfo(file).completeBaseName();
}

QString TTexts::pupilName() const
{
    return m_session ? m_session->Pupil().FirstName : QString();
}

void TTexts::fileNameChanged(const QString &fileName)
{
    if (isNewName(fileName)) {
        m_lock.reset();
        return;
    }
    if (m_lock && TTextLock::SameText(m_lock->TextPath(), fileName))
        return;
    auto lock = std::make_unique<TTextLock>(fileName, pupilName());
    switch (lock->Lock()) {
    case TTextLock::Result::Locked:
        m_lock = std::move(lock);
        return;
    case TTextLock::Result::NotPossible:
        // a folder nobody can write in: saving there tells the pupil
        m_lock.reset();
        return;
    case TTextLock::Result::HeldByOther:
        break;
    }
    m_lock.reset();
    setTextFile(QString());
    UpdateCaption();
    SayPupil(QStringLiteral("Openen"),
             QStringLiteral("De tekst \"%1\" is al open %2. Je kunt hier verder werken, maar als nieuwe tekst: "
                            "geef hem bij het opslaan een nieuwe naam.")
                 .arg(QFileInfo(fileName).completeBaseName(), TTextLock::Describe(lock->Owner())));
}

void TTexts::NewText()
{
    m_editor->SetDocVar(kBackgroundVar, QString());
    m_editor->viewport()->update();
    if (m_speech)
        m_speech->ClearQueue();
    if (m_notebook)
        m_notebook->Clear();
    m_editor->SetPageColor(QColor());
    m_editor->clear();
    ClearRtfHeadersFooters(m_editor->document()); // a template's header stays with the template
    m_editor->document()->clearUndoRedoStacks();
    setTextFile(QString());
    QTextCharFormat size;
    size.setFontPointSize(14);
    m_editor->mergeCurrentCharFormat(size);
    m_editor->document()->setModified(false);
    UpdateCaption();
    Q_EMIT textReplaced();
}

bool TTexts::AskSaveText()
{
    if (!m_editor->document()->isModified())
        return true;
    switch (AskYesNo(QStringLiteral("Opslaan"), QStringLiteral("Je werk is gewijzigd. Wil je het opslaan?"))) {
    case TAskAnswer::Yes:
        return SaveText(false);
    case TAskAnswer::No:
        return true;
    case TAskAnswer::Cancel:
        break;
    }
    return false;
}

// The path a text (or its PDF) is written to: the system's save dialog or
// the name window. False when nothing is to be written (the pupil told).
bool TTexts::askTargetPath(bool saveAs, const QString &caption, const QString &ext, const QString &filter,
                           QString *target)
{
    const QString current = textFile();
    const QString proposed = saveAs && !isNewName(current) ? QFileInfo(current).completeBaseName() : QString();
    QString name;
    QString folder;
    if (m_session && m_session->UseWindowsDialogs()) {
        const QString start = isNewName(current) ? QDir(UserFolder()).filePath(proposed)
                                                 : QDir(UserFolder()).filePath(QFileInfo(current).fileName());
        const QString chosen = m_host.SaveFileDialog(start, filter);
        if (!chosen.isEmpty()) {
            QFileInfo info(chosen);
            QString problem;
            const QString file = TextFileNameFor(info.fileName(), &problem, ext);
            if (file.isEmpty()) {
                SayPupil(QStringLiteral("Naam tekst"), problem);
                return false;
            }
            setUserFolder(info.absolutePath());
            *target = QDir(info.absolutePath()).filePath(file);
            return true;
        }
    } else {
        // no name is asked for a text that has nowhere to go
        folder = textsFolderOrTell();
        if (folder.isEmpty())
            return false;
        name = m_host.AskTextName(caption, proposed);
        if (name == QLatin1String("-"))
            return false;
    }
    QString problem;
    const QString file = TextFileNameFor(name, &problem, ext);
    if (file.isEmpty()) {
        SayPupil(QStringLiteral("Naam tekst"), problem);
        return false;
    }
    *target = QDir(folder).filePath(file);
    return true;
}

bool TTexts::SaveText(bool saveAs)
{
    QString path = textFile();
    if (isNewName(path) || saveAs) {
        if (!askTargetPath(saveAs, QStringLiteral("Opslaan tekst"), QStringLiteral(".rtf"), kRtfFilter, &path))
            return false;
    }
    // The text must be ours: one open on another desktop is never written over.
    std::unique_ptr<TTextLock> lock;
    if (m_lock && TTextLock::SameText(m_lock->TextPath(), path) && !m_lock->StillHeld())
        m_lock.reset(); // taken over while this computer was away
    if (!m_lock || !TTextLock::SameText(m_lock->TextPath(), path)) {
        lock = std::make_unique<TTextLock>(path, pupilName());
        if (lock->Lock() == TTextLock::Result::HeldByOther) {
            SayPupil(QStringLiteral("Opslaan"),
                     QStringLiteral("Je tekst is niet opgeslagen. De tekst \"%1\" is open %2. "
                                    "Kies Opslaan als en geef je tekst een andere naam.")
                         .arg(QFileInfo(path).completeBaseName(), TTextLock::Describe(lock->Owner())));
            return false;
        }
    }
    TWaitCursor wait;
    StampCard();

    QString error;
    const QFileInfo info(path);
    // Writing through a new file would replace a write-protected one.
    if (info.exists() && !info.isWritable())
        error = QStringLiteral("Het bestand \"%1\" is beveiligd tegen schrijven.").arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty() || !SaveRtfFile(path, m_editor->document(), &error)) {
        SayPupil(QStringLiteral("Opslaan"), QStringLiteral("Je tekst is niet opgeslagen. ") + error);
        return false;
    }
    if (lock && lock->StillHeld())
        m_lock = std::move(lock); // the text saved under another name is free again
    setTextFile(QDir::toNativeSeparators(path));
    m_editor->document()->setModified(false);
    linkIntoOwnTexts(path);
    UpdateCaption();
    Q_EMIT textSaved();
    return true;
}

void TTexts::StampCard()
{
    // The tab page when one is open, else the card linked to the text.
    QString card = m_panel ? m_panel->TabPageFileName() : QString();
    if (card.isEmpty() && m_panel)
        card = m_panel->CardLinkedToText();
    const bool modified = m_editor->document()->isModified();
    m_editor->SetDocVar(kCardVar, card.isEmpty() ? QString() : MakeRelative(card));
    m_editor->document()->setModified(modified);
}

// A text saved outside the pupil's own texts folder gets a shortcut there,
// so that the text picker finds it.
void TTexts::linkIntoOwnTexts(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
    const QString own = QDir::cleanPath(QDir(UserFolder()).filePath(QStringLiteral("teksten")));
    if (folder.compare(own, Qt::CaseInsensitive) == 0 || !m_session || m_session->Pupil().PupilNo <= 0)
        return;
    const QString texts = InstallPath(QStringLiteral("\\gebruikers\\%1\\teksten").arg(m_session->Pupil().PupilNo));
    if (QFileInfo(texts).isDir())
        CreateShortcut(QDir(texts).filePath(QFileInfo(path).fileName() + QStringLiteral(".lnk")), path);
}

// The bytes of an RTF text; false (the pupil told) when the file is
// missing, unreadable or no RTF at all.
bool TTexts::readText(const QString &path, QByteArray *data)
{
    if (!QFileInfo::exists(path)) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan het bestand \"%1\" niet openen: %2").arg(path, file.errorString()));
        return false;
    }
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan het bestand \"%1\" niet lezen: %2").arg(path, file.errorString()));
        return false;
    }
    if (!looksLikeRtf(*data)) {
        SayPupil(QStringLiteral("Openen"), QStringLiteral("Ik kan \"%1\" niet openen: het is geen RTF-tekst.").arg(path));
        return false;
    }
    return true;
}

bool TTexts::OpenTextWithCard(const QString &path)
{
    QByteArray data;
    if (!readText(path, &data))
        return false;
    TWaitCursor wait;
    if (m_speech)
        m_speech->ClearQueue();
    if (m_notebook)
        m_notebook->Clear();
    const RtfReadResult read = ReadRtf(data, m_editor->document());
    m_editor->ApplyDocumentPageSettings();
    // The program's own margins, whatever the file held.
    m_editor->SetPageMargins(1000, 800, 1000, 800);
    setTextFile(read.complete ? QDir::toNativeSeparators(path) : QString());
    m_editor->document()->clearUndoRedoStacks();
    m_editor->document()->setModified(false);
    UpdateCaption();
    Q_EMIT textReplaced();
    if (!read.complete)
        SayPupil(QStringLiteral("Openen"), read.errorText + QStringLiteral(" Wat ik kon lezen staat nu als nieuwe tekst klaar; "
                                                  "geef die bij het opslaan een nieuwe naam."));
    openCardOfText();
    return read.complete;
}

// Shows the card or tab page the text in the editor names in "taalkaart"
// and links it to the text again. The card comes back as it was when the
// text was written on it: never with its start text, which would replace
// the text just opened.
void TTexts::openCardOfText()
{
    const QString card = m_editor->DocVar(kCardVar);
    if (card.isEmpty() || !m_panel)
        return;
    const QString full = MakeAbsolute(card);
    if (!QFileInfo(full).isFile())
        return;
    if (full.endsWith(QStringLiteral(".tk"))) {
        // a card closes the open tab page
        m_panel->HideTabs();
        if (m_panel->LoadCard(full)) {
            m_panel->SetCardLinkedToText(m_panel->CardFileName());
            m_panel->SetTabPageFileName(QString());
        }
    } else if (full.endsWith(QStringLiteral(".tb"))) {
        m_panel->OpenTabPage(full);
        m_panel->SetCardLinkedToText(m_panel->TabPageFileName());
    } else {
        return;
    }
    m_panel->UpdateEditStatus();
    m_panel->SetCurrentCell(nullptr);
}

void TTexts::OpenTextClick()
{
    if (AskSaveText())
        ChooseAndOpenText();
}

void TTexts::ChooseAndOpenText()
{
    QString path;
    if (m_session && m_session->UseWindowsDialogs()) {
        QString start;
        try {
            start = MyDocumentsFolder();
        } catch (const TUtilsError &) {
            start = UserFolder();
        }
        path = m_host.OpenFileDialog(start, kRtfFilter);
        if (path.isEmpty())
            return;
        setUserFolder(QFileInfo(path).absolutePath());
    } else {
        const QString folder = textsFolderOrTell();
        if (folder.isEmpty())
            return;
        path = m_host.PickText(folder);
        if (path.isEmpty())
            return;
    }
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
    // A start text that cannot be read leaves the text as it is.
    QByteArray data;
    if (!readText(path, &data))
        return;
    const RtfReadResult read = ReadRtf(data, m_editor->document());
    if (!read.complete)
        SayPupil(QStringLiteral("Openen"), read.errorText);
    m_editor->ApplyDocumentPageSettings();
    setTextFile(QString());
    m_editor->document()->clearUndoRedoStacks();
    m_editor->document()->setModified(false);
    UpdateCaption();
    Q_EMIT textReplaced();
}

bool TTexts::RestoreText(const QString &copyPath, const QString &originalName)
{
    QString error;
    if (!LoadRtfFile(copyPath, m_editor->document(), &error)) {
        SayPupil(QStringLiteral("Openen"), error);
        if (m_editor->document()->isEmpty())
            return false;
    }
    m_editor->ApplyDocumentPageSettings();
    m_editor->SetPageMargins(1000, 800, 1000, 800);
    setTextFile(originalName);
    m_editor->document()->clearUndoRedoStacks();
    UpdateCaption();
    openCardOfText();
    // Not saved yet: it stays a changed text until the pupil saves it.
    m_editor->document()->setModified(true);
    m_editor->moveCursor(QTextCursor::End);
    return true;
}

void TTexts::Print()
{
    QPrinter &printer = *m_printer;
    // The print job, and a file printer's proposal, are named after the
    // text: "verhaal" for verhaal.rtf, "nieuw" for a new text.
    printer.setDocName(textName());
    // Without a printer the dialog can only write a PDF file: propose the
    // text's own name in the pupil's texts folder. With printers the dialog
    // proposes a PDF file in the current folder when that lies below the
    // home folder: let that be the texts folder.
    const QString own = TextsFolder();
    const QString printFolder = own.isEmpty() ? UserFolder() : own;
    if (QPrinterInfo::availablePrinters().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(printFolder).filePath(printer.docName() + QStringLiteral(".pdf")));
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(printFolder);
    const bool accepted = m_host.PrintDialog(&printer);
    QDir::setCurrent(previous);
    if (!accepted)
        return;
    QString error;
    TWaitCursor wait;
    // The text's own margins: the page is painted from the paper's corner.
    printer.setFullPage(true);
    if (!PaintPages(m_editor->document(), &printer, false, &error))
        SayPupil(QStringLiteral("Afdrukken"), QStringLiteral("Je tekst is niet afgedrukt. ") + error);
}

void TTexts::PrinterSetup()
{
    QPageSetupDialog dialog(m_printer.get(), m_window);
    dialog.exec();
}

bool TTexts::SaveAsPdf()
{
    QString path;
    if (!askTargetPath(true, QStringLiteral("Opslaan als PDF"), QStringLiteral(".pdf"),
                       QStringLiteral("PDF (*.pdf)"), &path))
        return false;
    TWaitCursor wait;
    QString error;
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        error = QStringLiteral("Het bestand \"%1\" is beveiligd tegen schrijven.").arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty() || !ExportPdf(m_editor->document(), path, textName(), &error)) {
        SayPupil(QStringLiteral("Opslaan als PDF"), QStringLiteral("Er is geen PDF gemaakt. ") + error);
        return false;
    }
    SayPupil(QStringLiteral("Opslaan als PDF"),
             QStringLiteral("Je tekst staat nu in \"%1\".").arg(QFileInfo(path).fileName()));
    return true;
}
