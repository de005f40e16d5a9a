#pragma once
// What happens when the pupil finishes a word: speaking the word and the
// sentence, revealing secret words, refreshing the word counter and putting
// the word's picture into the text (automatic pictures).
//
// Wiring in the main window:
//   m_completion = new TWordCompletion(editor, this);
//   m_completion->Speech = {add-to-SpeechQueue, SpeakNext, Stop1Click, QueueWordsSeparately};
//   m_completion->RevealSecretWord = [..](const QString &w) { cellActions->RevealSecretWord(w); };
//   m_completion->UpdateWordCounter = [..] { cellActions->UpdateWordCounter(); };
//   m_completion->SetInsertImagesButton(btInsertImages);
// and keep SpeakEveryWord/SpeakEverySentence (login), the two card flags and
// AutoPictureFolder (card load) up to date. The editor's AfterCompleteWord
// signal is connected by the constructor, and it watches the editor's
// keys for the word counter (Space and Enter pressed, Backspace and Delete
// released). The card's Enter button (cards/cellactions.h) calls
// EditorAfterCompleteWordEvent(QChar(13)) itself.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QImage;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class TEditor;

// The speech queue as the writing help uses it: add an entry ("nomarking:"
// + text), start speaking the queue, stop speaking and empty the queue, and
// add one "nomarking:" entry per word of a text.
struct TSpeechHooks
{
    std::function<void(const QString &entry)> Add;
    std::function<void()> SpeakNext;
    std::function<void()> Stop;
    std::function<void(const QString &text)> QueueWordsSeparately;

    // Adds the entry and starts speaking; does nothing when not wired.
    void Say(const QString &entry) const;
};

// Inserts a picture object at the editor's insertion point, in the line
// like a character, at the picture's pixel size on the screen (its size in
// twips is pixels x 1440 / the screen's pixels per inch). name is kept as
// the picture's file name in the document.
void InsertEditorPicture(QTextEdit *editor, const QImage &image, const QString &name);

// A character that does not belong to a word: the typed word delimiters,
// control characters, line and paragraph breaks, table cell boundaries and
// the place holder of a picture.
bool IsWordBreak(QChar c);

// The word at an insertion point: the run of word characters that ends at
// pos; when the character just before pos is itself a break, that one
// character is stepped over first. start/end receive the word's span.
QString WordBefore(const QTextDocument *doc, int pos, int *start = nullptr, int *end = nullptr);

// The whole word at the insertion point: as WordBefore, and when no break
// was stepped over the word characters after pos belong to it too.
QString WholeWordAt(const QTextDocument *doc, int pos, int *start, int *end);

// The sentence that ends at pos: the characters back to (not including) a
// line break, "!", "." or "?", or to the start of the text.
QString SentenceBefore(const QTextDocument *doc, int pos);

// True when the word that ends at pos begins a sentence: it follows the
// start of the text, a line break, or "!", "." or "?" and one space.
bool StartsSentence(const QTextDocument *doc, int pos);

// Number of words for the word counter: runs of characters none of which is
// a control character, space, "!", ",", "." or "?".
int CountWords(const QString &text);

class TWordCompletion : public QObject
{
    Q_OBJECT
public:
    explicit TWordCompletion(TEditor *editor, QObject *parent = nullptr);

    // The pupil's settings (set at login).
    bool SpeakEveryWord = false;
    bool SpeakEverySentence = false;
    // The card's settings (set when a card is loaded or its properties change).
    bool CardNoWordSpeech = false;
    bool CardNoSentenceSpeech = false;
    // Folder of the automatic pictures (native path).
    QString AutoPictureFolder;

    TSpeechHooks Speech;
    std::function<void(const QString &word)> RevealSecretWord;
    std::function<void()> UpdateWordCounter;
    // Shows a picture that cannot be read; a message box by default.
    std::function<void(const QString &message)> ShowError;

    // The automatic pictures switch. The button keeps its state in its "tag"
    // property (0 = on), shows the "imageson"/"imagesoff" picture and a hint
    // saying what the next click does; a click toggles it.
    void SetInsertImagesButton(QAbstractButton *btInsertImages);
    bool InsertImages() const { return m_insertImages; }
    void SetInsertImages(bool on);
    void btInsertImagesClick();

    // The word-completion event: d is the delimiter about to be typed.
    void EditorAfterCompleteWordEvent(QChar d);

    // The file of a word's automatic picture in folder: word.bmp before
    // word.jpg, the name matched without regard to letter case when the
    // file system counts it. Empty when there is none.
    static QString FindAutoPicture(const QString &folder, const QString &word);
    // Inserts a space and the picture at the insertion point, at the
    // picture's size on the screen. False when there is no picture or it
    // cannot be read (then the reason is shown and nothing is inserted).
    bool InsertAutoPicture(const QString &word);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateSwitchButton();
    void countWords();

    QPointer<TEditor> m_editor;
    QPointer<QAbstractButton> m_btInsertImages;
    bool m_insertImages = true;
};
