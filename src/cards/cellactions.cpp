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

TCellActions::TCellActions(TCardPanel *panel, TEditor *editor, TSession *session, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_editor(editor)
    , m_session(session)
{
    Host.OpenInternetAddress = [](const QString &url) {
        if (!OpenDocument(url)) {
            qWarning("Geen webbrowser opent %s", qPrintable(url));
            SayPupil(kNoInternetCaption, kNoInternetMessage);
        }
    };
    ShiftHeld = [] { return ShiftDown(); };
    Host.PlaySound = [this](const QString &path) { playSound(path); };
    Host.HasSoundOutput = [] { return !QMediaDevices::audioOutputs().isEmpty(); };
    // Every login may tell it once.
    if (session)
        connect(session, &TSession::pupilChanged, this, [this] { m_soundFailureTold = false; });
    Host.ShowExampleText = [this](const QString &path) {
        TExampleForm form(m_editor ? m_editor->window() : nullptr);
        QString error;
        if (!form.LoadText(path, &error)) {
            showError(error);
            return;
        }
        form.exec();
    };
    Host.ShowError = [](const QString &message) { ::ShowError(message); };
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
    if (!cell || !(ShiftHeld && ShiftHeld()))
        return;
    TXMemIniFile &cardFile = m_panel->CardFile();
    const QString section = CellSectionName(cell->Tag());
    const QString link = cardFile.ReadString(section, card::KeyOpenCard, QString());
    if (link.isEmpty())
        return;
    QString error;
    if (!cardFile.FileName().isEmpty() && !cardFile.UpdateFile(&error)) {
        showError(error);
        return; // the teacher's changes stay on the screen
    }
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
    // Everything is read now, so a change in the card file counts at once.
    const TXMemIniFile &f = m_panel->CardFile();
    const QString s = CellSectionName(cell->Tag());
    const QString text = DecodeLineBreaks(f.ReadString(s, card::KeyText, QString()), QStringLiteral("\n"));
    const QString alt = DecodeLineBreaks(f.ReadString(s, card::KeyAltText, QString()), QStringLiteral("\n"));
    const QString said = !alt.isEmpty() ? alt : text;
    // The keys of the later steps are read now too: a template opened in
    // step 6 may show another card, whose cell sections are not this cell's.
    const QString link = f.ReadString(s, card::KeyHyperlink, QString());
    const QString folder = f.ReadString(s, card::KeyOpenPictureFolder, QString());
    const int leftButton = f.ReadInteger(s, card::KeyLeftButton, 0);
    const QString cardLink = f.ReadString(s, card::KeyOpenCard, QString());
    // So are the keys of steps 3 to 6, and the cell's picture: speaking or
    // a message window may run the event loop, where a click queued before
    // can replace the card (and free this cell) before those steps run.
    const QString pictureName = f.ReadString(s, card::KeyPicture, QString());
    const bool insertPicture = !pictureName.isEmpty() && f.ReadBool(s, card::KeyInsertPicture, true);
    const QImage picture = insertPicture ? cell->Picture() : QImage();
    const QString afterPicture = suffix(f.ReadBool(s, card::KeySpaceAfterPicture, true),
                                        f.ReadBool(s, card::KeyNewLineAfterPicture, false));
    const QString sound = f.ReadString(s, card::KeySound, QString());
    const QString video = f.ReadString(s, card::KeyVideo, QString());
    const QString templ = f.ReadString(s, card::KeyOpenTemplate, QString());
    const bool templateInExample = f.ReadBool(s, card::KeyTemplateInExample, false);
    cell = nullptr; // not used beyond this point

    // 1. Insert the text with the cell's styles added for it alone.
    if (f.ReadBool(s, card::KeyInsertAtCursor, false) && !said.isEmpty()) {
        const QTextCharFormat saved = m_editor->TypingFormat();
        QTextCharFormat style = saved;
        if (f.ReadBool(s, card::KeyInsertUnderline, false))
            style.setFontUnderline(true);
        if (f.ReadBool(s, card::KeyInsertBold, false))
            style.setFontWeight(QFont::Bold);
        if (f.ReadBool(s, card::KeyInsertItalic, false))
            style.setFontItalic(true);
        const QString inserted = said + suffix(f.ReadBool(s, card::KeySpaceAfterWord, true),
                                               f.ReadBool(s, card::KeyNewLineAfterWord, false));
        QTextCursor c = m_editor->textCursor();
        c.insertText(inserted, style);
        c.setCharFormat(saved); // the text typed next has the style that was in force
        m_editor->setTextCursor(c);
    }

    // 2. Speak the text.
    if (f.ReadBool(s, card::KeySpeakText, false) && !said.isEmpty()) {
        if (f.ReadBool(s, card::KeySpeakWordByWord, false)) {
            if (Speech.QueueWordsSeparately)
                Speech.QueueWordsSeparately(said);
        } else if (Speech.Add) {
            Speech.Add(QStringLiteral("nomarking:") + said);
        }
        if (Speech.SpeakNext)
            Speech.SpeakNext();
    }

    // 3. Insert the cell's picture as the cell holds it.
    if (insertPicture) {
        if (!picture.isNull())
            InsertEditorPicture(m_editor, picture, QFileInfo(MakeAbsolute(pictureName)).fileName());
        m_editor->InsertAsTyped(afterPicture);
        m_editor->viewport()->update();
        if (!alt.isEmpty()) {
            if (Speech.Add)
                Speech.Add(QStringLiteral("nomarking:") + alt);
        } else if (!text.isEmpty() && m_session && m_session->SpeakEveryWord()) {
            if (Speech.Add)
                Speech.Add(QStringLiteral("nomarking:") + text);
        }
        if (Speech.SpeakNext)
            Speech.SpeakNext();
    }

    // 4. Sound, without waiting for it; a missing file is not reported.
    if (!sound.isEmpty() && Host.PlaySound)
        Host.PlaySound(MakeAbsolute(sound));

    // 5. Film.
    if (!video.isEmpty()) {
        const QString path = MakeAbsolute(video);
        if (QFileInfo::exists(path)) {
            callHook(Host.PlayFilm, "PlayFilm", path);
        } else {
            showError(QStringLiteral("Ik kan het bestand %1 niet vinden.").arg(video));
        }
    }

    // 6. Template.
    if (!templ.isEmpty()) {
        const QString path = MakeAbsolute(templ);
        if (templateInExample) {
            if (Host.ShowExampleText)
                Host.ShowExampleText(path);
        } else if (askSaveText()) {
            callHook(Host.NewText, "NewText");
            callHook(Host.OpenTextWithCard, "OpenTextWithCard", path);
            m_editor->SetFileName(QString()); // unnamed: saving asks for a name
            callHook(Host.UpdateCaption, "UpdateCaption");
        }
    }

    // 7. Internet page.
    bool openedPage = false;
    if (!link.isEmpty()) {
        if (Host.OpenInternetAddress)
            Host.OpenInternetAddress(InternetAddress(link));
        openedPage = true;
    }

    // 8. Picture folder.
    if (!folder.isEmpty() && m_panel)
        m_panel->ShowPictureFolder(MakeAbsolute(folder));

    // 9. Left-button action; some of them replace the card link.
    bool skipLink = false;
    switch (leftButton) {
    case 1:
        if (askSaveText())
            callHook(Host.btOpenTextClick, "btOpenTextClick");
        break;
    case 2:
        if (m_panel) {
            m_panel->SetLastOpenedCard(QString());
            m_panel->btOpenTaalkaartClick();
        }
        skipLink = true;
        break;
    case 3:
        callHook(Host.btOpenPictureMapClick, "btOpenPictureMapClick");
        break;
    case 4:
        callHook(Host.btNewText, "btNewText");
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
    if (!skipLink && !cardLink.isEmpty() && m_panel) {
        m_panel->TruncateHistory();
        m_panel->PushHistory();
        const QString path = MakeAbsolute(cardLink);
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
    const TXMemIniFile &f = m_panel->CardFile();
    const QString s = CellSectionName(cell->Tag());
    switch (f.ReadInteger(s, card::KeyRightButton, 1)) {
    case 1: {
        const QString text = f.ReadString(s, card::KeyText, QString());
        if (!text.isEmpty()) {
            if (f.ReadBool(s, card::KeySpeakWordByWord, false)) {
                if (Speech.QueueWordsSeparately)
                    Speech.QueueWordsSeparately(text);
            } else if (Speech.Add) {
                Speech.Add(QStringLiteral("nomarking:") + text);
            }
        }
        break;
    }
    case 2: {
        const QString sound = f.ReadString(s, card::KeySound, QString());
        if (!sound.isEmpty() && Host.PlaySound)
            Host.PlaySound(MakeAbsolute(sound));
        break;
    }
    default:
        break;
    }
    if (Speech.SpeakNext)
        Speech.SpeakNext();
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
    if (Completion)
        Completion->EditorAfterCompleteWordEvent(QChar(13));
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

void TCellActions::playSound(const QString &path)
{
    // A missing file is not reported.
    if (!QFileInfo(path).isFile())
        return;
    // Without an output device the media back end must not be started at
    // all: some audio plugins end the program when they find none.
    if (!Host.HasSoundOutput || !Host.HasSoundOutput()) {
        qWarning("Geen geluid: er is geen geluidsuitgang (%s)", qPrintable(QDir::toNativeSeparators(path)));
        soundFailed();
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
            soundFailed();
        });
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void TCellActions::soundFailed()
{
    if (m_soundFailureTold)
        return;
    m_soundFailureTold = true;
    SayPupil(kNoSoundCaption, kNoSoundMessage);
}

bool TCellActions::cardEditMode() const
{
    return m_session && m_session->CardEditMode();
}

bool TCellActions::askSaveText()
{
    if (!Host.AskSaveText) {
        ReportUnconnectedHook("AskSaveText");
        return false;
    }
    return Host.AskSaveText();
}

void TCellActions::showError(const QString &message)
{
    if (Host.ShowError)
        Host.ShowError(message);
}
