/*
 * Plays one film at a time in a window of its own, steered by four buttons placed on a panel the
 * caller supplies. PlayFilm closes the previous film, checks the content of the new one and starts
 * the player; the buttons then move m_state between Playing, Paused, Stopped and Closed. State
 * changes go through setState, which tells listeners by signal. Player errors arrive by signal,
 * possibly more than once for one film, and m_errorShown limits them to one message. Closing the
 * window and pressing the close button take the same path.
 */
#include "media/film.h"

#include "core/messages.h"

#include <QAudioOutput>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// Drawn on 48 by 48 pixels, larger than the 20 by 20 filmButton shows. Any name other than play,
// pause or stop, such as "hide", gives the grey cross.
QIcon filmIcon(const QString &name)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (name == QLatin1String("play")) {
        p.setBrush(QColor(0x1e, 0x90, 0x3c));
        QPainterPath t;
        t.moveTo(14, 8);
        t.lineTo(40, 24);
        t.lineTo(14, 40);
        t.closeSubpath();
        p.drawPath(t);
    } else if (name == QLatin1String("pause")) {
        p.setBrush(QColor(0x2e, 0x6f, 0xd8));
        p.drawRoundedRect(QRectF(12, 9, 9, 30), 2, 2);
        p.drawRoundedRect(QRectF(27, 9, 9, 30), 2, 2);
    } else if (name == QLatin1String("stop")) {
        p.setBrush(QColor(0xd0, 0x40, 0x30));
        p.drawRoundedRect(QRectF(11, 11, 26, 26), 3, 3);
    } else {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 13), QPointF(35, 35));
        p.drawLine(QPointF(35, 13), QPointF(13, 35));
    }
    // Painting has to end before the pixmap is handed to the icon, as the painter still holds it
    // until then.
    p.end();
    return QIcon(pm);
}

QToolButton *filmButton(QWidget *parent, QLayout *layout, const char *name, const QString &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(filmIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    // A click must not take the keyboard focus away from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    if (layout)
        layout->addWidget(b);
    return b;
}

} // namespace

// Qt Multimedia reads this variable when it loads its backend, so it must be set before the first
// player is made. A value already set from outside is respected.
void ChooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// Judges by the first bytes, not by the extension. At least 12 bytes are needed because the
// furthest fixed test reads positions 8 to 11. A file that cannot be opened counts as no film.
bool LooksLikeFilm(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(16);
    if (h.size() < 12)
        return false;
    // char may be signed, and then a byte such as 0xDF would compare as a negative number and
    // never match.
    const auto at = [&](int i) { return uchar(h.at(i)); };
    // A first byte of 0x47 alone is weak evidence, as it is also the letter G, so the same byte
    // must return at position 188; that takes a file of at least 189 bytes.
    return h.mid(4, 4) == "ftyp" || h.mid(4, 4) == "moov" || h.mid(4, 4) == "mdat" || h.mid(4, 4) == "wide"
        || (h.startsWith("RIFF") && h.mid(8, 4) == "AVI ")
        || (at(0) == 0x1A && at(1) == 0x45 && at(2) == 0xDF && at(3) == 0xA3)
        || (at(0) == 0 && at(1) == 0 && at(2) == 1 && (at(3) == 0xBA || at(3) == 0xB3))
        || (at(0) == 0x47 && f.size() >= 189 && [&] { f.seek(188); return f.read(1) == QByteArray(1, 0x47); }())
        || h.startsWith("OggS") || h.startsWith("FLV")
        || (at(0) == 0x30 && at(1) == 0x26 && at(2) == 0xB2 && at(3) == 0x75);
}

TFilmPlayer::TFilmPlayer(QWidget *pnMediaPlayerButtons, QObject *parent)
    : QObject(parent)
    , m_buttons(pnMediaPlayerButtons)
{
    ChooseMediaBackend();
    // A layout already on the panel is reused, since a widget can have only one; the buttons are
    // then added behind what it holds.
    QLayout *row = m_buttons ? m_buttons->layout() : nullptr;
    if (m_buttons && !row) {
        row = new QHBoxLayout(m_buttons);
        row->setContentsMargins(0, 0, 0, 0);
    }
    btPlayFilm = filmButton(m_buttons, row, "btPlayFilm", QStringLiteral("play"), QStringLiteral("Film afspelen"));
    btPauseFilm = filmButton(m_buttons, row, "btPauseFilm", QStringLiteral("pause"), QStringLiteral("Film pauzeren"));
    btStopFilm = filmButton(m_buttons, row, "btStopFilm", QStringLiteral("stop"), QStringLiteral("Film stoppen"));
    btHideFilm = filmButton(m_buttons, row, "btHideFilm", QStringLiteral("hide"), QStringLiteral("Film sluiten"));
    connect(btPlayFilm, &QToolButton::clicked, this, &TFilmPlayer::btPlayFilmClick);
    connect(btPauseFilm, &QToolButton::clicked, this, &TFilmPlayer::btPauseFilmClick);
    connect(btStopFilm, &QToolButton::clicked, this, &TFilmPlayer::btStopFilmClick);
    connect(btHideFilm, &QToolButton::clicked, this, &TFilmPlayer::btHideFilmClick);
    if (m_buttons)
        m_buttons->hide();

    // Without a parent the window stands on its own, and nothing but the destructor deletes it.
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("FilmWindow"));
    m_window->setWindowTitle(QStringLiteral("Film"));
    // Keeps the film window out of Qt's count of open windows that decides when the program ends.
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    auto *v = new QVBoxLayout(m_window);
    v->setContentsMargins(0, 0, 0, 0);
    m_video = new QVideoWidget(m_window);
    m_video->setObjectName(QStringLiteral("vwFilm"));
    v->addWidget(m_video);
    m_window->resize(640, 400);
    m_window->installEventFilter(this);

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
        if (error != QMediaPlayer::NoError)
            reportError();
    });
    // InvalidMedia can come besides errorOccurred for the same film; reportError shows only the
    // first. At the end of a film the window stays open and the state becomes Stopped, so the play
    // button still works.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            reportError();
        else if (status == QMediaPlayer::EndOfMedia && m_state == TState::Playing)
            setState(TState::Stopped);
    });
}

TFilmPlayer::~TFilmPlayer()
{
    // Shutdown closes an open film.
    close();
    delete m_window;
}

// Setting the same state again sends no signal. m_state changes before the signal goes out, so a
// receiver already sees the new state.
void TFilmPlayer::setState(TState s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

// Does nothing without a film or after a first report. The flag is set before the player is
// stopped, so an error raised by stopping is not reported again. The file name is copied because a
// receiver of stateChanged might change m_file before the message is built. failed() is sent last,
// when the state is already Closed.
void TFilmPlayer::reportError()
{
    if (m_errorShown || m_file.isEmpty())
        return;
    m_errorShown = true;
    const QString file = m_file;
    m_player->stop();
    m_player->setSource(QUrl());
    m_window->hide();
    setState(TState::Closed);
    ShowError(QStringLiteral("Ik kan de film %1 niet afspelen.").arg(QDir::toNativeSeparators(file)));
    Q_EMIT failed();
}

// Clearing the source makes the player let go of the file. m_file and the button panel are left
// alone; btHideFilmClick deals with those.
void TFilmPlayer::close()
{
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    if (m_window)
        m_window->hide();
    setState(TState::Closed);
}

void TFilmPlayer::PlayFilm(const QString &path)
{
    // Tested before close(), so a wrong path leaves a film that is already open undisturbed.
    if (!QFileInfo(path).isFile()) {
        ShowError(QStringLiteral("Ik kan het bestand %1 niet vinden.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (m_buttons)
        m_buttons->show();
    // The old film is closed before m_file and m_errorShown are set for the new one, so the new
    // film starts with a clear error flag.
    close();
    m_file = QFileInfo(path).absoluteFilePath();
    m_errorShown = false;
    m_window->setWindowTitle(QStringLiteral("Film: ") + QFileInfo(path).completeBaseName());
    if (!LooksLikeFilm(m_file)) {
        reportError();
        return;
    }
    m_player->setSource(QUrl::fromLocalFile(m_file));
    // setSource can report an error before it returns. reportError has then already closed the
    // film, and going on would show an empty window. The test after play() guards the state in the
    // same way.
    if (m_errorShown)
        return;
    m_window->show();
    m_window->raise();
    m_player->play();
    if (!m_errorShown)
        setState(TState::Playing);
}

// Shared guard of the play, pause and stop buttons, which can be visible without an open film, for
// instance after a film failed to start.
bool TFilmPlayer::needsFilm()
{
    if (m_state != TState::Closed)
        return true;
    ShowError(QStringLiteral("Er is geen film open."));
    return false;
}

void TFilmPlayer::btPlayFilmClick()
{
    if (!needsFilm())
        return;
    m_window->show();
    m_player->play();
    setState(TState::Playing);
}

void TFilmPlayer::btPauseFilmClick()
{
    if (!needsFilm())
        return;
    // Works as a switch: a second press resumes. In the Stopped state neither branch applies and
    // the button does nothing.
    if (m_state == TState::Playing) {
        m_player->pause();
        setState(TState::Paused);
    } else if (m_state == TState::Paused) {
        m_player->play();
        setState(TState::Playing);
    }
}

void TFilmPlayer::btStopFilmClick()
{
    if (!needsFilm())
        return;
    // The source and the window stay, so the play button can start the same film again.
    m_player->stop();
    setState(TState::Stopped);
}

// Needs no open film, so it can also clear away the buttons after a failure. With m_file empty, a
// late player error is ignored by reportError.
void TFilmPlayer::btHideFilmClick()
{
    close();
    m_file.clear();
    if (m_buttons)
        m_buttons->hide();
}

bool TFilmPlayer::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the film window closes the film as the close button does.
    if (watched == m_window && event->type() == QEvent::Close && m_state != TState::Closed) {
        btHideFilmClick();
        // Returning false lets Qt finish closing the window. It is only hidden, not deleted, so
        // PlayFilm can show it again.
        return false;
    }
    return QObject::eventFilter(watched, event);
}
