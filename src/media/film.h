#pragma once
// Films that cells name: played in a window of their own, with four film
// buttons (play, pause, stop, close) on the card panel's top bar, shown from
// the moment a film starts until the close button. The film goes
// closed -> playing <-> paused -> stopped -> closed (the close button, the
// next film, or the end of the program). A film that cannot be played is
// told in Dutch; the buttons stay so the close button can put them away.
#include <QObject>
#include <QPointer>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QToolButton;
class QVideoWidget;
class QWidget;

// Chooses Qt Multimedia's FFmpeg backend unless QT_MEDIA_BACKEND names one:
// with Qt 6.4 on Linux the GStreamer backend fails to make a player at all
// where the FFmpeg one plays. Called before the first player or camera.
void ChooseMediaBackend();

// True when the file starts like a film container the backend knows (MP4 /
// QuickTime, AVI, Matroska / WebM, MPEG, Ogg, ASF / WMV, FLV). Anything else
// is refused before the backend sees it: it fails on some non-films instead
// of reporting them.
bool LooksLikeFilm(const QString &path);

class TFilmPlayer : public QObject
{
    Q_OBJECT
public:
    enum class TState { Closed, Playing, Paused, Stopped };
    Q_ENUM(TState)

    // The buttons are added to pnMediaPlayerButtons (hidden until a film
    // starts); the film window is a window of its own.
    explicit TFilmPlayer(QWidget *pnMediaPlayerButtons, QObject *parent = nullptr);
    ~TFilmPlayer() override;

    // Plays the film file; any film that is open is closed first.
    void PlayFilm(const QString &path);
    void btPlayFilmClick();
    void btPauseFilmClick();
    void btStopFilmClick();
    void btHideFilmClick();

    TState State() const { return m_state; }
    QString FileName() const { return m_file; }
    QMediaPlayer *Player() const { return m_player; }
    QWidget *FilmWindow() const { return m_window; }
    QVideoWidget *VideoWidget() const { return m_video; }

    QToolButton *btPlayFilm = nullptr, *btPauseFilm = nullptr, *btStopFilm = nullptr, *btHideFilm = nullptr;

Q_SIGNALS:
    void stateChanged(TFilmPlayer::TState state);
    // The film could not be played (the message was given).
    void failed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setState(TState s);
    void close();
    void reportError();
    bool needsFilm();

    QPointer<QWidget> m_buttons;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QWidget *m_window = nullptr;
    QVideoWidget *m_video = nullptr;
    TState m_state = TState::Closed;
    QString m_file;
    bool m_errorShown = false;
};
