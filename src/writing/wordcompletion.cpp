/*
 * Handles what follows when the pupil finishes a word in the editor. The editor's signal leads to
 * the host (secret word, word counter), then to speech, and last to an automatic picture looked up
 * by the word's name. An event filter on the same editor also refreshes the counter at certain
 * keys. CountWords stands apart and works on any text.
 */
#include "writing/wordcompletion.h"

#include "platform/editorwords.h"

#include "core/messages.h"
#include "core/session.h"

#include "platform/editor.h"
#include "platform/pictureloader.h"
#include "platform/rtf/rtf.h"
#include "core/toolicons.h"
#include "core/utils.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

// Counts the steps from separator to word, so repeated separators do no harm: "Hoi, ik  ben" gives
// 3. A picture separates words too, while an apostrophe or hyphen does not: "auto's" is one word.
int CountWords(const QString &text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool sep = u < 32 || c.isSpace() || u == '!' || u == ',' || u == '.' || u == '?'
            || IsLineBreak(c) || u == QChar::ObjectReplacementCharacter;
        if (sep) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

TWordCompletion::TWordCompletion(TEditor *editor, TSession *session, TSpeechHost &speech,
                                 TWordCompletionHost &host, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_session(session)
    , m_speech(speech)
    , m_host(host)
{
    if (editor) {
        connect(editor, &TEditor::AfterCompleteWord, this,
                &TWordCompletion::EditorAfterCompleteWordEvent);
        editor->installEventFilter(this);
    }
}

bool TWordCompletion::InsertImages() const
{
    return m_session && m_session->InsertImages();
}

void TWordCompletion::EditorAfterCompleteWordEvent(QChar d)
{
    if (!m_editor)
        return;
    QTextDocument *doc = m_editor->document();
    const int pos = m_editor->textCursor().position();
    const QString word = WordBefore(doc, pos);
    // The card can silence the word even when the session asks for speech.
    const bool speakWord = m_session && m_session->SpeakEveryWord() && !m_session->CardNoWordSpeech();

    if (EndsSentence(d)) {
        m_host.RevealSecretWord(word);
        m_host.UpdateWordCounter();
        if (speakWord)
            m_speech.Say(QStringLiteral("nomarking:") + word);
        // The word is spoken before the sentence; the character d that ended it is added behind
        // the sentence.
        const QString sentence = SentenceBefore(doc, pos);
        if (!sentence.isEmpty() && m_session && m_session->SpeakEverySentence() && !m_session->CardNoSentenceSpeech())
            m_speech.Say(QStringLiteral("nomarking:") + sentence + d);
    } else {
        m_host.RevealSecretWord(word);
        m_host.UpdateWordCounter();
        if (!word.isEmpty() && speakWord)
            m_speech.Say(QStringLiteral("nomarking:") + word);
    }

    // This comes last because it changes the text, while the word and sentence are read at the old
    // position. Other characters that end a word, such as a comma, bring no picture.
    if (InsertImages() && (d == u' ' || EndsSentence(d) || IsLineBreak(d)))
        InsertAutoPicture(word);
}

// The suffix goes before the exact spelling: for "kat", a "KAT.bmp" is taken before a "kat.jpg".
// Empty when nothing is found.
QString TWordCompletion::FindAutoPicture(const QString &folder, const QString &word)
{
    if (word.isEmpty() || folder.isEmpty())
        return QString();
    const QDir dir(folder);
    for (const char *suffix : {".bmp", ".jpg"}) {
        const QString name = word + QLatin1String(suffix);
        const QFileInfo exact(dir.filePath(name));
        if (exact.isFile())
            return exact.filePath();
        // Card libraries come from Windows, where "Kat" finds kat.bmp.
        const QStringList found = dir.entryList({name}, QDir::Files); // name filters ignore case
        if (!found.isEmpty())
            return dir.filePath(found.first());
    }
    return QString();
}

// True only when a picture was inserted; in every other case the text is unchanged. Without a
// session the folder is empty and nothing is found. An unreadable file is reported to the user.
bool TWordCompletion::InsertAutoPicture(const QString &word)
{
    if (!m_editor)
        return false;
    const QString file = FindAutoPicture(m_session ? m_session->AutoPictureFolder() : QString(), word);
    if (file.isEmpty())
        return false;

    const TPicture picture = ReadPicture(file);
    if (!picture.ok()) {
        ::ShowError(picture.errorText);
        return false;
    }
    const QImage &image = picture.image;

    QTextCursor c = m_editor->textCursor();
    // The edit block makes the space and the picture one undo step.
    c.beginEditBlock();
    c.insertText(QStringLiteral(" "), m_editor->TypingFormat());
    // InsertEditorPicture gets the editor and not this cursor, so the editor's own cursor is first
    // put behind the space.
    m_editor->setTextCursor(c);
    InsertEditorPicture(m_editor, image, QFileInfo(file).fileName());
    c.endEditBlock();
    return true;
}

bool TWordCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // The filter sees a key before the editor does. For a space or Enter that is soon enough,
        // as the finished word is already in the text; after Backspace or Delete the count waits
        // for the release, when the text has changed.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
                m_host.UpdateWordCounter();
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
                m_host.UpdateWordCounter();
        }
    }
    // The keys are not held back here, so the editor still handles them.
    return QObject::eventFilter(watched, event);
}
