#pragma once
// The pupil's text: starting a new one, the question whether changed work
// may be dropped, opening a text (with the text picker or the system's
// dialog) together with the card or tab page it names, saving with and
// without a new name, a card's start text, printing, the printer set-up, a
// PDF copy and the window caption. A text with a file name is locked while
// it is in the editor, so that a second desktop opening it (two classroom
// computers on one network folder) gets it as a new text instead of
// overwriting the first one's work. The card panel and the cell actions
// reach these through their host interfaces, which the main window fills
// from this unit. The text's file is the session's TextFile, the folder
// texts go to the session's UserFolder.
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;
class TCardPanel;
class TEditor;
class TSession;
class TSpeechQueue;
class TSpellingNotebook;
class TTextLock;

// The windows the pupil answers in.
class TTextsHost
{
public:
    virtual ~TTextsHost() = default;
    // The name for a text (caption, proposed name): the name, or "-" for
    // "Annuleren".
    virtual QString AskTextName(const QString &caption, const QString &proposed) = 0;
    // The text picker from a start folder: the chosen text, or empty.
    virtual QString PickText(const QString &startFolder) = 0;
    // The system's open and save dialogs (start folder or proposed path,
    // filter): the chosen path, or empty.
    virtual QString OpenFileDialog(const QString &start, const QString &filter) = 0;
    virtual QString SaveFileDialog(const QString &proposed, const QString &filter) = 0;
    // The print dialog; true when confirmed.
    virtual bool PrintDialog(QPrinter *printer) = 0;
};

// The program's windows for these: the name window, the text picker (with
// the teacher's view in teacher and card edit mode), the system's file
// dialogs and the print dialog, each over the main window.
class TTextDialogs : public TTextsHost
{
public:
    TTextDialogs(QWidget *window, TSession *session);
    QString AskTextName(const QString &caption, const QString &proposed) override;
    QString PickText(const QString &startFolder) override;
    QString OpenFileDialog(const QString &start, const QString &filter) override;
    QString SaveFileDialog(const QString &proposed, const QString &filter) override;
    bool PrintDialog(QPrinter *printer) override;

private:
    QPointer<QWidget> m_window;
    QPointer<TSession> m_session;
};

class TTexts : public QObject
{
    Q_OBJECT
public:
    TTexts(QWidget *window, TEditor *editor, TSession *session, TCardPanel *panel,
           TSpeechQueue *speech, TSpellingNotebook *notebook, TTextsHost &host, QObject *parent = nullptr);
    ~TTexts() override;

    // A new, empty text: the page background ("achtergrond") and the paper
    // colour go, the speech queue and the spelling notebook are emptied, the
    // text is named "nieuw", unchanged, and typing starts at 14 points.
    void NewText();
    // True when the caller may go on: an unchanged text at once; a changed
    // text after the pupil's answer ("Ja" saves first and gives whether
    // that worked, "Nee" drops, "Annuleer" stays).
    bool AskSaveText();
    // Saves the text as RTF with the card or tab page it belongs to; a new
    // text, or saveAs, asks for a name first. A failed save is told and
    // leaves the text and its name as they were; so is a name whose text is
    // open on another desktop. True when saved.
    bool SaveText(bool saveAs = false);
    // Opens an RTF text and the card or tab page its "taalkaart" names (the
    // open tab page closed first). A missing, unreadable or non-RTF file is
    // told and the text in the editor stays. A damaged file opens as far as
    // it can be read, as a new text, so that saving never overwrites the
    // original; so does a text open on another desktop (told, with the
    // computer and pupil that have it). True when the file was read whole.
    bool OpenTextWithCard(const QString &path);
    // The open button: the save question, then ChooseAndOpenText.
    void OpenTextClick();
    // Lets the pupil choose a text (the picker, or the system's dialog when
    // the pupil uses those) and opens it with its card; the insertion point
    // goes to the start.
    void ChooseAndOpenText();
    // The new-text button and the cell action that starts a new text.
    void NewTextClick();
    // Loads a card's start text as a new, unchanged text; one that cannot
    // be read is told and leaves the text as it is.
    void LoadStartText(const QString &path);
    // A recovery copy as the text in the editor, changed, under the name of
    // the text it was made from (empty: a new text). False when unreadable.
    bool RestoreText(const QString &copyPath, const QString &originalName);
    // Prints through the print dialog; a file printer proposes the text's
    // own name as a PDF in the pupil's texts folder.
    void Print();
    // The printer set-up; it holds for the next prints.
    void PrinterSetup();
    // "Opslaan als PDF": the text as it looks on paper in a PDF file, named
    // as texts are named. True when written.
    bool SaveAsPdf();
    // Stores the card the text belongs to in "taalkaart": the open tab
    // page, else the card linked to the text.
    void StampCard();
    // "Taveno 3 | <first name> | <file or nieuw>"; "leerkracht" for the
    // teacher account in teacher mode; without a name "Taveno 3 | nieuw".
    void UpdateCaption();
    QString Caption() const;

    // The user's folder: the session's, else the pupil's, else the teacher's.
    QString UserFolder() const;
    // The folder texts are saved to and opened from: the user folder's
    // "teksten" (made when missing); empty when it cannot be made (texts
    // are then neither saved nor listed anywhere else).
    QString TextsFolder() const;
    // The printer prints and the printer set-up change.
    QPrinter *Printer() const { return m_printer.get(); }

Q_SIGNALS:
    // The text was saved under its name.
    void textSaved();
    // Another text (new, opened or restored) took the editor's place.
    void textReplaced();

private:
    bool askTargetPath(bool saveAs, const QString &caption, const QString &ext, const QString &filter,
                       QString *target);
    bool readText(const QString &path, QByteArray *data);
    void setUserFolder(const QString &folder);
    QString textFile() const;
    void setTextFile(const QString &path);
    void linkIntoOwnTexts(const QString &path);
    void openCardOfText();
    // The texts folder, or empty after telling the pupil it cannot be made.
    QString textsFolderOrTell() const;
    QString textName() const;
    QString pupilName() const;
    // Locks the text the editor was given a name for; one held by another
    // program is told and stays in the editor as a new text.
    void fileNameChanged(const QString &fileName);

    TTextsHost &m_host;
    QPointer<QWidget> m_window;
    QPointer<TEditor> m_editor;
    QPointer<TSession> m_session;
    QPointer<TCardPanel> m_panel;
    QPointer<TSpeechQueue> m_speech;
    QPointer<TSpellingNotebook> m_notebook;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TTextLock> m_lock;
};
