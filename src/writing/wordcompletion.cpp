#include "writing/wordcompletion.h"

#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/pictureloader.h"
#include "platform/rtf/rtf.h"
#include "shell/toolicons.h"
#include "shell/utils.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 13 || u == 10 || u == QChar::ParagraphSeparator || u == QChar::LineSeparator
        || u == 0xFDD0 || u == 0xFDD1; // beginning and end of a table cell frame
}

bool endsSentence(QChar c)
{
    return c == u'!' || c == u'.' || c == u'?';
}

QChar charAt(const QTextDocument *doc, int pos)
{
    return doc->characterAt(pos);
}

} // namespace

void TSpeechHooks::Say(const QString &entry) const
{
    if (Add)
        Add(entry);
    if (SpeakNext)
        SpeakNext();
}

void InsertEditorPicture(QTextEdit *editor, const QImage &image, const QString &name)
{
    QTextDocument *doc = editor->document();
    // Twips at the screen's resolution; the document measures in pixels of
    // 1/96 inch, 15 twips each.
    const QScreen *screen = editor->screen() ? editor->screen() : QGuiApplication::primaryScreen();
    const qreal screenDpi = screen && screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96.0;
    const qreal twipsW = image.width() * 1440.0 / screenDpi;
    const qreal twipsH = image.height() * 1440.0 / screenDpi;

    QTextImageFormat fmt;
    fmt.setName(AddRtfPicture(doc, image));
    fmt.setWidth(twipsW / 15.0);
    fmt.setHeight(twipsH / 15.0);
    fmt.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    fmt.setToolTip(name);
    QTextCursor c = editor->textCursor();
    c.insertImage(fmt);
    editor->setTextCursor(c);
}

bool IsWordBreak(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 31 || isLineBreak(c) || u == QChar::ObjectReplacementCharacter)
        return true;
    return TEditor::IsWordDelimiter(c);
}

QString WordBefore(const QTextDocument *doc, int pos, int *start, int *end)
{
    int e = pos;
    if (e > 0 && IsWordBreak(charAt(doc, e - 1)))
        --e;
    int s = e;
    while (s > 0 && !IsWordBreak(charAt(doc, s - 1)))
        --s;
    if (start)
        *start = s;
    if (end)
        *end = e;
    QString word;
    word.reserve(e - s);
    for (int i = s; i < e; ++i)
        word.append(charAt(doc, i));
    return word;
}

QString WholeWordAt(const QTextDocument *doc, int pos, int *start, int *end)
{
    int s = 0, e = 0;
    WordBefore(doc, pos, &s, &e);
    if (e == pos) {
        const int last = doc->characterCount() - 1; // the final paragraph separator
        while (e < last && !IsWordBreak(charAt(doc, e)))
            ++e;
    }
    *start = s;
    *end = e;
    QString word;
    for (int i = s; i < e; ++i)
        word.append(charAt(doc, i));
    return word;
}

QString SentenceBefore(const QTextDocument *doc, int pos)
{
    int s = pos;
    while (s > 0) {
        const QChar c = charAt(doc, s - 1);
        if (isLineBreak(c) || endsSentence(c))
            break;
        --s;
    }
    QString sentence;
    sentence.reserve(pos - s);
    for (int i = s; i < pos; ++i) {
        const QChar c = charAt(doc, i);
        if (c != QChar::ObjectReplacementCharacter) // a picture has nothing to say
            sentence.append(c);
    }
    return sentence;
}

bool StartsSentence(const QTextDocument *doc, int pos)
{
    // Back to the space in front of the word (or the start of the text or
    // of the paragraph), then one more step.
    int p = pos;
    while (p > 0) {
        const QChar c = charAt(doc, p - 1);
        if (isLineBreak(c))
            return true;
        --p;
        if (c == u' ')
            break;
    }
    if (p == 0)
        return true;
    const QChar before = charAt(doc, p - 1);
    return endsSentence(before) || isLineBreak(before);
}

int CountWords(const QString &text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool sep = u < 32 || c.isSpace() || u == '!' || u == ',' || u == '.' || u == '?'
            || isLineBreak(c) || u == QChar::ObjectReplacementCharacter;
        if (sep) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

TWordCompletion::TWordCompletion(TEditor *editor, QObject *parent)
    : QObject(parent)
    , AutoPictureFolder(InstallPath(QStringLiteral("\\plaatjes\\standaard")))
    , m_editor(editor)
{
    ShowError = [this](const QString &message) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Fout"), message, QMessageBox::Ok,
                        m_editor ? m_editor->window() : nullptr);
        box.exec();
    };
    if (editor) {
        connect(editor, &TEditor::AfterCompleteWord, this,
                &TWordCompletion::EditorAfterCompleteWordEvent);
        editor->installEventFilter(this);
    }
}

void TWordCompletion::SetInsertImagesButton(QAbstractButton *btInsertImages)
{
    m_btInsertImages = btInsertImages;
    if (btInsertImages)
        connect(btInsertImages, &QAbstractButton::clicked, this, &TWordCompletion::btInsertImagesClick);
    updateSwitchButton();
}

void TWordCompletion::SetInsertImages(bool on)
{
    m_insertImages = on;
    updateSwitchButton();
}

void TWordCompletion::btInsertImagesClick()
{
    SetInsertImages(!m_insertImages);
}

void TWordCompletion::updateSwitchButton()
{
    if (!m_btInsertImages)
        return;
    m_btInsertImages->setProperty("tag", m_insertImages ? 0 : 1);
    m_btInsertImages->setIcon(ToolIcon(m_insertImages ? QStringLiteral("imageson")
                                                      : QStringLiteral("imagesoff")));
    m_btInsertImages->setToolTip(
        m_insertImages ? QStringLiteral("Voeg NIET automatisch plaatjes in van de woorden die ik schrijf")
                       : QStringLiteral("Voeg automatisch plaatjes in van de woorden die ik schrijf"));
}

void TWordCompletion::countWords()
{
    if (UpdateWordCounter)
        UpdateWordCounter();
}

void TWordCompletion::EditorAfterCompleteWordEvent(QChar d)
{
    if (!m_editor)
        return;
    QTextDocument *doc = m_editor->document();
    const int pos = m_editor->textCursor().position();
    const QString word = WordBefore(doc, pos);
    const bool speakWord = SpeakEveryWord && !CardNoWordSpeech;

    if (endsSentence(d)) {
        if (RevealSecretWord)
            RevealSecretWord(word);
        countWords();
        if (speakWord)
            Speech.Say(QStringLiteral("nomarking:") + word);
        const QString sentence = SentenceBefore(doc, pos);
        if (!sentence.isEmpty() && SpeakEverySentence && !CardNoSentenceSpeech)
            Speech.Say(QStringLiteral("nomarking:") + sentence + d);
    } else {
        if (RevealSecretWord)
            RevealSecretWord(word);
        countWords();
        if (!word.isEmpty() && speakWord)
            Speech.Say(QStringLiteral("nomarking:") + word);
    }

    if (m_insertImages && (d == u' ' || endsSentence(d) || isLineBreak(d)))
        InsertAutoPicture(word);
}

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

bool TWordCompletion::InsertAutoPicture(const QString &word)
{
    if (!m_editor)
        return false;
    const QString file = FindAutoPicture(AutoPictureFolder, word);
    if (file.isEmpty())
        return false;

    const TPicture picture = ReadPicture(file);
    if (!picture.ok()) {
        if (ShowError)
            ShowError(picture.errorText);
        return false;
    }
    const QImage &image = picture.image;

    QTextCursor c = m_editor->textCursor();
    c.beginEditBlock();
    c.insertText(QStringLiteral(" "), m_editor->currentCharFormat());
    m_editor->setTextCursor(c);
    InsertEditorPicture(m_editor, image, QFileInfo(file).fileName());
    c.endEditBlock();
    return true;
}

bool TWordCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
                countWords();
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
                countWords();
        }
    }
    return QObject::eventFilter(watched, event);
}
