#pragma once
// The pupil's text: starting a new one, the question whether changed work
// may be dropped, opening a text together with the card or tab page it
// names, saving, a card's start text, printing and the window caption.
// The card panel and the cell actions reach these through their host
// interfaces, which the main window fills from this unit.
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TCardPanel;
class TEditor;
class TSession;
class TSpeechQueue;
class TSpellingNotebook;

class TTexts : public QObject
{
    Q_OBJECT
public:
    TTexts(QWidget *window, TEditor *editor, TSession *session, TCardPanel *panel,
           TSpeechQueue *speech, TSpellingNotebook *notebook, QObject *parent = nullptr);

    // A new, empty text: the page background ("achtergrond") and the paper
    // colour go, the speech queue and the spelling notebook are emptied, the
    // text is named "nieuw", unchanged, and typing starts at 14 points.
    void NewText();
    // True when the caller may go on: an unchanged text at once; a changed
    // text after the pupil's answer ("Ja" saves first, "Nee" drops,
    // "Annuleer" stays).
    bool AskSaveText();
    // Saves the text as RTF under its name with the card or tab page it
    // belongs to, or asks for a name first (also with askName). True when saved.
    bool SaveText(bool askName = false);
    // Opens an RTF text and the card or tab page its "taalkaart" names (the
    // open tab page closed first). False when the file is missing or could
    // only partly be read (the pupil has been told).
    bool OpenTextWithCard(const QString &path);
    // The open button: the save question, then ChooseAndOpenText.
    void OpenTextClick();
    // The choice of a text in the pupil's texts folder, opened with its card
    // (the cell action that opens a text has asked the save question).
    void ChooseAndOpenText();
    // The new-text button and the cell action that starts a new text.
    void NewTextClick();
    // Loads a card's start text as a new, unchanged text.
    void LoadStartText(const QString &path);
    // Prints through the print dialog; a file printer proposes the text's
    // own name in the pupil's folder.
    void Print();
    // "Taveno 3 | <first name> | <file or nieuw>".
    void UpdateCaption();
    QString Caption() const;

    // The folder texts are saved to and opened from: the pupil's "teksten",
    // else the teacher's, else the home folder.
    QString TextsFolder() const;

private:
    QPointer<QWidget> m_window;
    QPointer<TEditor> m_editor;
    QPointer<TSession> m_session;
    QPointer<TCardPanel> m_panel;
    QPointer<TSpeechQueue> m_speech;
    QPointer<TSpellingNotebook> m_notebook;
};
