#include "cards/cellactions.h"

#include "core/messages.h"
#include "core/session.h"

#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "platform/editor.h"
#include "platform/rtf/rtf.h"
#include "platform/storedpath.h"
#include "core/utils.h"
#include "platform/xmeminifile.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

namespace {

// The text put after an inserted text or picture.
QString suffix(bool space, bool newLine)
{
    QString s;
    if (space)
        s += u' ';
    if (newLine)
        s += u'\n';
    return s;
}

} // namespace

TExampleForm::TExampleForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Taveno 3"));
    auto *layout = new QVBoxLayout(this);
    Editor = new TEditor(this);
    Editor->setReadOnly(true);
    Editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The page of the example is 10550 twips wide.
    const double dpi = Editor->logicalDpiX() > 0 ? Editor->logicalDpiX() : 96.0;
    const int textTwips = PageWidthTwips - Editor->MarginLeft() - Editor->MarginRight();
    Editor->setLineWrapColumnOrWidth(qRound(textTwips * dpi / 1440.0));
    layout->addWidget(Editor, 1);
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btOk);
    layout->addLayout(row);
    resize(qRound(PageWidthTwips * dpi / 1440.0) + 60, 560);
}

bool TExampleForm::LoadText(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!LoadRtfFile(path, Editor->document(), error) && Editor->document()->isEmpty())
        return false; // a damaged text still shows what could be read
    Editor->moveCursor(QTextCursor::Start);
    return true;
}

TCellActionsHost::~TCellActionsHost() = default;

void ShowExampleText(QWidget *parent, const QString &path)
{
    TExampleForm form(parent);
    QString error;
    if (!form.LoadText(path, &error)) {
        ShowError(error);
        return;
    }
    form.exec();
}

void OpenInternetAddress(const QString &url)
{
    if (!OpenDocument(url)) {
        qWarning("Geen webbrowser opent %s", qPrintable(url));
        SayPupil(kNoInternetCaption, kNoInternetMessage);
    }
}

TCellSound::TCellSound(TSession *session, QObject *parent)
    : QObject(parent)
{
    // Every login may tell it once.
    if (session)
        connect(session, &TSession::pupilChanged, this, [this] { m_failureTold = false; });
}

bool TCellSound::HasSoundOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void TCellSound::Play(const QString &path)
{
    // A missing file is not reported.
    if (!QFileInfo(path).isFile())
        return;
    // Without an output device the media back end must not be started at
    // all: some audio plugins end the program when they find none.
    if (!HasSoundOutput()) {
        qWarning("Geen geluid: er is geen geluidsuitgang (%s)", qPrintable(QDir::toNativeSeparators(path)));
        failed();
        return;
    }
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
        m_player->setAudioOutput(m_audio);
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
            if (error == QMediaPlayer::NoError)
                return;
            qWarning("Geen geluid: %s (%s)", qPrintable(text), qPrintable(m_player->source().toLocalFile()));
            failed();
        });
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void TCellSound::failed()
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    SayPupil(kNoSoundCaption, kNoSoundMessage);
}

TCellActions::TCellActions(TCardPanel *panel, TEditor *editor, TSession *session, TCellActionsHost &host,
                           TSpeechHost &speech, TWordCompletion *completion, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_panel(panel)
    , m_editor(editor)
    , m_session(session)
    , m_speech(speech)
    , m_completion(completion)
{
}

TCellActions::~TCellActions() = default;

void TCellActions::Attach(bool handlePresses)
{
    if (!m_panel)
        return;
    connect(m_panel, &TCardPanel::cellClicked, this, &TCellActions::ClickCell);
    if (handlePresses)
        connect(m_panel, &TCardPanel::cellMouseDown, this,
                [this](TWordBankCell *cell, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
                    if (cardEditMode())
                        return;
                    if (button == Qt::LeftButton)
                        m_panel->SetCurrentCell(cell);
                    else if (button == Qt::RightButton)
                        RightClickCell(cell);
                });
    if (QToolButton *b = m_panel->btEntere()) {
        b->setToolTip(QStringLiteral("Begin op een nieuwe regel in de tekst"));
        connect(b, &QToolButton::clicked, this, &TCellActions::btEntereClick);
    }
    if (QToolButton *b = m_panel->btBackSpace()) {
        b->setToolTip(QStringLiteral("Gum de letters in de tekst uit"));
        connect(b, &QToolButton::clicked, this, &TCellActions::btBackSpaceClick);
    }
}

void TCellActions::ClickCell(TWordBankCell *sender)
{
    // For pupils the clicked cell is the one that acts, also on the
    // placeholder card where a press does not make a cell current.
    if (m_panel && sender && !(cardEditMode()))
        m_panel->SetCurrentCell(sender);
    // Clicks can pile up before their activations run (input delivered in
    // one go after a slow card load, a message window's event loop). Each
    // activation acts on its own cell again, and a click whose cell has
    // left the card meanwhile (a link followed by an earlier click, the
    // cell deleted) does nothing, instead of acting on whatever cell of
    // the new card has become current.
    QPointer<TWordBankCell> clicked(sender);
    const bool hadCell = sender != nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, clicked, hadCell] {
            if (hadCell) {
                if (!m_panel || !clicked || clicked->parentWidget() != m_panel->pnWordBanksBottom())
                    return;
                if (!cardEditMode())
                    m_panel->SetCurrentCell(clicked);
            }
            HandleCellClickMessage(1);
        },
        Qt::QueuedConnection);
}

void TCellActions::HandleCellClickMessage(int parameter)
{
    if (!m_panel)
        return;
    const bool editing = cardEditMode();
    if (parameter == 2 && !editing) { // restore the minimised program
        if (QWidget *w = m_panel->window(); w && w->isMinimized())
            w->showNormal();
        return;
    }
    if (parameter != 1)
        return;
    if (!editing) {
        ActivateCell();
        return;
    }
    // Card edit mode: Shift follows the card link.
    TWordBankCell *cell = m_panel->CurrentCell();
    if (!cell || !m_host.ShiftClickFollowsLink())
        return;
    TXMemIniFile &cardFile = m_panel->CardFile();
    const QString section = CellSectionName(cell->Tag());
    const QString link = cardFile.ReadString(section, card::KeyOpenCard, QString());
    if (link.isEmpty())
        return;
    // Saved as every save of the card is (a change made meanwhile on
    // another computer is noticed there).
    if (!cardFile.FileName().isEmpty() && !m_panel->SaveCardFiles())
        return; // the teacher's changes stay on the screen
    const QString path = MakeAbsolute(link);
    m_panel->TruncateHistory();
    m_panel->PushHistory();
    m_panel->OpenCardOrTabPage(path);
}

void TCellActions::ActivateCell()
{
    if (!m_panel || !m_editor)
        return;
    TWordBankCell *cell = m_panel->CurrentCell();
    if (!cell)
        return;
    // Everything is read now, through the same reader (and defaults) the
    // cell properties dialog shows, so what the dialog shows is what the
    // click does. Speaking or a message window may run the event loop, where
    // a click queued before can replace the card (and free this cell) before
    // the later steps run, so nothing of the card is read after this.
    const TCellValues v = ReadCellValues(m_panel->CardFile(), cell->Tag());
    const QString said = !v.altText.isEmpty() ? v.altText : v.text;
    const bool insertPicture = v.InsertsPicture();
    const QImage picture = insertPicture ? cell->Picture() : QImage();
    cell = nullptr; // not used beyond this point

    // 1. Insert the text with the cell's styles added for it alone.
    if (v.insertAtCursor && !said.isEmpty()) {
        const QTextCharFormat saved = m_editor->TypingFormat();
        QTextCharFormat style = saved;
        if (v.insertUnderline)
            style.setFontUnderline(true);
        if (v.insertBold)
            style.setFontWeight(QFont::Bold);
        if (v.insertItalic)
            style.setFontItalic(true);
        const QString inserted = said + suffix(v.spaceAfterWord, v.newLineAfterWord);
        QTextCursor c = m_editor->textCursor();
        c.insertText(inserted, style);
        c.setCharFormat(saved); // the text typed next has the style that was in force
        m_editor->setTextCursor(c);
    }

    // 2. Speak the text.
    if (v.speakText && !said.isEmpty()) {
        if (v.speakWordByWord) {
            m_speech.QueueWordsSeparately(said);
        } else {
            m_speech.Add(QStringLiteral("nomarking:") + said);
        }
        m_speech.SpeakNext();
    }

    // 3. Insert the cell's picture as the cell holds it.
    if (insertPicture) {
        if (!picture.isNull())
            InsertEditorPicture(m_editor, picture, QFileInfo(MakeAbsolute(v.picture)).fileName());
        m_editor->InsertAsTyped(suffix(v.spaceAfterPicture, v.newLineAfterPicture));
        m_editor->viewport()->update();
        if (!v.altText.isEmpty()) {
            m_speech.Add(QStringLiteral("nomarking:") + v.altText);
        } else if (!v.text.isEmpty() && m_session && m_session->SpeakEveryWord()) {
            m_speech.Add(QStringLiteral("nomarking:") + v.text);
        }
        m_speech.SpeakNext();
    }

    // 4. Sound, without waiting for it; a missing file is not reported.
    if (!v.sound.isEmpty())
        m_host.PlaySound(MakeAbsolute(v.sound));

    // 5. Film.
    if (!v.video.isEmpty()) {
        const QString path = MakeAbsolute(v.video);
        if (QFileInfo::exists(path)) {
            m_host.PlayFilm(path);
        } else {
            ShowError(QStringLiteral("Ik kan het bestand %1 niet vinden.").arg(v.video));
        }
    }

    // 6. Template.
    if (!v.openTemplate.isEmpty()) {
        const QString path = MakeAbsolute(v.openTemplate);
        if (v.templateInExample) {
            m_host.ShowExampleText(path);
        } else if (m_host.AskSaveText()) {
            m_host.NewText();
            m_host.OpenTextWithCard(path);
            m_editor->SetFileName(QString()); // unnamed: saving asks for a name
            m_host.UpdateCaption();
        }
    }

    // 7. Internet page.
    bool openedPage = false;
    if (!v.hyperlink.isEmpty()) {
        m_host.OpenInternetAddress(InternetAddress(v.hyperlink));
        openedPage = true;
    }

    // 8. Picture folder.
    if (!v.openPictureFolder.isEmpty() && m_panel)
        m_panel->ShowPictureFolder(MakeAbsolute(v.openPictureFolder));

    // 9. Left-button action; some of them replace the card link.
    bool skipLink = false;
    switch (v.leftButton) {
    case 1:
        if (m_host.AskSaveText())
            m_host.ChooseAndOpenText();
        break;
    case 2:
        if (m_panel) {
            m_panel->SetLastOpenedCard(QString());
            m_panel->btOpenTaalkaartClick();
        }
        skipLink = true;
        break;
    case 3:
        m_host.ChooseOtherPictureFolder();
        break;
    case 4:
        m_host.NewTextClick();
        break;
    case 5:
        if (m_panel && m_panel->btPrevious() && m_panel->btPrevious()->isEnabled()) {
            m_panel->btPreviousClick();
            skipLink = true;
        }
        break;
    default:
        break;
    }

    // 10. Card link.
    if (!skipLink && !v.openCard.isEmpty() && m_panel) {
        m_panel->TruncateHistory();
        m_panel->PushHistory();
        const QString path = MakeAbsolute(v.openCard);
        if (path.endsWith(QLatin1String(".tk"), Qt::CaseInsensitive)) {
            m_panel->HideTabs();
            m_panel->LoadCard(path);
        } else if (path.endsWith(QLatin1String(".tb"), Qt::CaseInsensitive)) {
            m_panel->OpenTabPage(path);
        }
    }

    // 11. Back to writing, unless a web page was opened.
    if (!openedPage && m_editor)
        m_editor->setFocus();
    Q_EMIT CellActivated();
}

void TCellActions::RightClickCell(TWordBankCell *cell)
{
    if (!m_panel || !cell)
        return;
    const TCellValues v = ReadCellValues(m_panel->CardFile(), cell->Tag());
    // The text as stored: the right click speaks it without reading "@13".
    const QString stored = m_panel->CardFile().ReadString(CellSectionName(cell->Tag()), card::KeyText, QString());
    switch (v.rightButton) {
    case 1:
        if (!stored.isEmpty()) {
            if (v.speakWordByWord) {
                m_speech.QueueWordsSeparately(stored);
            } else {
                m_speech.Add(QStringLiteral("nomarking:") + stored);
            }
        }
        break;
    case 2:
        if (!v.sound.isEmpty())
            m_host.PlaySound(MakeAbsolute(v.sound));
        break;
    default:
        break;
    }
    m_speech.SpeakNext();
}

void TCellActions::RevealSecretWord(const QString &word)
{
    if (word.isEmpty() || !m_panel)
        return;
    const TXMemIniFile &f = m_panel->CardFile();
    for (TWordBankCell *cell : m_panel->Cells()) {
        if (!cell || cell->Role() != rlSecretWord)
            continue;
        const QString secret = f.ReadString(CellSectionName(cell->Tag()), card::KeyAltText, QString());
        if (secret.compare(word, Qt::CaseInsensitive) == 0)
            cell->setCellText(word);
    }
}

void TCellActions::UpdateWordCounter()
{
    if (!m_panel || !m_editor)
        return;
    for (TWordBankCell *cell : m_panel->Cells()) {
        if (cell && cell->Role() == rlWordCounter) {
            cell->setCellText(QString::number(CountWords(m_editor->toPlainText())));
            return;
        }
    }
}

void TCellActions::btEntereClick()
{
    if (!m_editor)
        return;
    if (m_completion)
        m_completion->EditorAfterCompleteWordEvent(QChar(13));
    m_editor->InsertAsTyped(QStringLiteral("\n"));
    m_editor->setFocus();
}

void TCellActions::btBackSpaceClick()
{
    if (!m_editor)
        return;
    QTextCursor c = m_editor->textCursor();
    c.deletePreviousChar();
    m_editor->setTextCursor(c);
    m_editor->setFocus();
}

QString TCellActions::InternetAddress(const QString &stored)
{
    // "https://", "ftp://" or "mailto:" in any letter case is a scheme of
    // its own; the address keeps its letters (paths may need capitals).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(stored).hasMatch() || stored.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return stored;
    return QStringLiteral("http://") + stored;
}

bool TCellActions::cardEditMode() const
{
    return m_session && m_session->CardEditMode();
}
