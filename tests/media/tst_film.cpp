// Films with their four buttons: a real film made for the test is played,
// paused, resumed, stopped and closed; a second film replaces the first; a
// file that is no film is told and the buttons stay to close it.
#include "media/film.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

namespace {

// A two-second film of a moving test picture, made with ffmpeg.
bool makeFilm(const QString &path, const QString &pattern)
{
    // An empty result means ffmpeg is not on the PATH. The caller wraps makeFilm in QVERIFY2, so
    // the test then fails rather than being skipped.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return false;
    QProcess p;
    // The pattern must be a bare lavfi source name, because the size and rate are appended to it:
    // "testsrc" becomes "testsrc=size=160x120:rate=10", which over 2 seconds gives 20 frames.
    p.start(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", pattern + "=size=160x120:rate=10", "-t", "2", "-c:v",
                     "mpeg4", "-pix_fmt", "yuv420p", path});
    // waitForFinished is false after 60 seconds or when the process never started, so the exit
    // code is read only from a finished run.
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFileInfo(path).size() > 0;
}

} // namespace

class TestFilm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playPauseStopHide()
    {
        TestInstallation inst;
        const QString film = inst.path("films/test.mp4");
        const QString second = inst.path("films/tweede.mp4");
        // ffmpeg does not create the folder of its output file, so it has to exist first.
        QDir().mkpath(inst.path("films"));
        QVERIFY2(makeFilm(film, "testsrc") && makeFilm(second, "smptebars"), "ffmpeg (scripts/install-deps --test)");
        QWidget bar;
        auto *buttons = new QWidget(&bar);
        new QHBoxLayout(buttons);
        // A child widget counts as visible only while its parent is shown. Without this the checks
        // on the buttons below would fail even when the player shows them.
        bar.show();
        TestMessages messages;
        TFilmPlayer player(buttons);
        QVERIFY(!buttons->isVisible());

        player.PlayFilm(film);
        QVERIFY(buttons->isVisible());
        QVERIFY(player.FilmWindow()->isVisible());
        QCOMPARE(player.State(), TFilmPlayer::TState::Playing);
        // The film really runs.
        QTRY_VERIFY_WITH_TIMEOUT(player.Player()->position() > 0, 10000);
        QCOMPARE(player.Player()->playbackState(), QMediaPlayer::PlayingState);

        player.btPauseFilm->click();
        // State() is compared at once, but the media player may change its playback state later,
        // hence the QTRY on the next line.
        QCOMPARE(player.State(), TFilmPlayer::TState::Paused);
        QTRY_COMPARE(player.Player()->playbackState(), QMediaPlayer::PausedState);
        player.btPauseFilm->click();
        QCOMPARE(player.State(), TFilmPlayer::TState::Playing);
        QTRY_COMPARE(player.Player()->playbackState(), QMediaPlayer::PlayingState);

        // A second film closes the first and plays.
        player.PlayFilm(second);
        QCOMPARE(player.Player()->source(), QUrl::fromLocalFile(second));
        QTRY_VERIFY_WITH_TIMEOUT(player.Player()->position() > 0, 10000);

        player.btStopFilm->click();
        QCOMPARE(player.State(), TFilmPlayer::TState::Stopped);
        QTRY_COMPARE(player.Player()->playbackState(), QMediaPlayer::StoppedState);
        // Stopping leaves the film open, so play works again without another PlayFilm.
        player.btPlayFilm->click();
        QTRY_COMPARE(player.Player()->playbackState(), QMediaPlayer::PlayingState);

        player.btHideFilm->click();
        QCOMPARE(player.State(), TFilmPlayer::TState::Closed);
        QVERIFY(!buttons->isVisible());
        QVERIFY(!player.FilmWindow()->isVisible());
        QCOMPARE(player.Player()->playbackState(), QMediaPlayer::StoppedState);
        // Nothing may be logged up to here; the comparison below expects its message to be the
        // only one.
        QVERIFY(messages.log.isEmpty());

        // With no film open the buttons say so.
        player.btPlayFilmClick();
        QCOMPARE(messages.log, QStringList{"fout: Fout: Er is geen film open."});
    }

    void badAndMissingFilms()
    {
        TestInstallation inst;
        inst.writeText("films/kapot.mp4", {"dit is geen film"});
        QWidget buttons;
        new QHBoxLayout(&buttons);
        buttons.show();
        TestMessages messages;
        TFilmPlayer player(&buttons);
        // The spy must exist before PlayFilm, or a failure signalled during that call would be
        // missed.
        QSignalSpy failed(&player, &TFilmPlayer::failed);
        player.PlayFilm(inst.path("films/kapot.mp4"));
        // wait() only sees a new signal, so the count is tested first for one that has already
        // come.
        QVERIFY(failed.count() > 0 || failed.wait(10000));
        QVERIFY(messages.contains("fout: Fout: Ik kan de film " + inst.path("films/kapot.mp4") + " niet afspelen."));
        QCOMPARE(player.State(), TFilmPlayer::TState::Closed);
        QVERIFY(buttons.isVisible());
        player.btHideFilm->click();
        QVERIFY(!buttons.isVisible());

        messages.clear();
        player.PlayFilm(inst.path("films/weg.mp4"));
        // A missing file is reported before PlayFilm returns, so no waiting is needed, and the
        // buttons stay hidden.
        QCOMPARE(messages.log, QStringList{"fout: Fout: Ik kan het bestand " + inst.path("films/weg.mp4")
                                           + " niet vinden."});
        QVERIFY(!buttons.isVisible());
    }
};

QTEST_MAIN(TestFilm)
#include "tst_film.moc"
