// The timeline strip of the main window with real media in the player: its scroll range follows
// the media, and the playhead stands at the player's time when paused, at every zoom and scroll.
#include "app/AppParts.h"
#include "model/Project.h"
#include "platform/MpvPlayer.h"
#include "shell/MainActions.h"
#include "support/TestMedia.h"
#include "timeline/TimelineSession.h"
#include "ui/MainWindow.h"
#include "ui/PlayerHostWidget.h"
#include "ui/SynchronizationUi.h"
#include "ui/TimelineStripWidget.h"
#include "util/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace kalvio;
using namespace kalvio::testing;

TEST(TimelineWindow, ScrollRangeFollowsTheMediaAndThePausedPlayheadKeepsThePlayersTime)
{
    QTemporaryDir dir;
    // Six minutes and forty seconds: one scroll step and a little more past the five-minute window.
    const QString audio = dir.filePath(QStringLiteral("talk.mp3"));
    ASSERT_TRUE(MakeTestMedia(audio, 400));

    Project project;
    SettingsStore settings(dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf")));
    AppParts parts(project, settings, QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin"), {});
    MainWindow& window = *parts.window;
    SynchronizationUi& sync = parts.sync;
    TimelineSession& session = sync.session();
    TimelineController& timeline = session.timeline;
    window.loadPlayer(true);
    window.resize(1440, 900);
    window.show();
    auto* picture = window.findChild<TimelinePicture*>(QStringLiteral("Picture1"));
    auto* host = window.findChild<PlayerHostWidget*>(QStringLiteral("PicVideo"));
    ASSERT_TRUE(picture && host);
    QScrollBar* scroll = picture->scrollBar();
    EXPECT_EQ(scroll->maximum(), 0) << "no media: nothing to scroll to";

    project.strMediaFile = audio;
    window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.player().duration() > 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() == 2; }, 5000)) << scroll->maximum();

    QTest::mouseClick(host->playButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.GetPlayerPosition() > 1500; }, 5000));
    QTest::mouseClick(host->pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.strPlayState() == QLatin1String("Paused"); }, 5000));
    // Paused, the player still moves on a few milliseconds (the sound it had handed out): the
    // playhead stands where it comes to rest.
    double paused = 0;
    const auto onThePlayer = [&] {
        paused = session.bridge.GetPlayerPosition();
        return std::abs(timeline.playheadTime() - paused) <= 1.0;
    };
    EXPECT_TRUE(QTest::qWaitFor(onThePlayer, 2000)) << timeline.playheadTime() << " " << paused;
    QTest::qWait(500);
    EXPECT_TRUE(onThePlayer()) << timeline.playheadTime() << " " << paused;

    QAction* zoomOut = window.actions().action(QStringLiteral("mnuZoomOut"));
    QAction* zoomIn = window.actions().action(QStringLiteral("mnuZoomIn"));
    for (int i = 0; i < 3; ++i) {
        zoomOut->trigger();
        EXPECT_NEAR(timeline.playheadTime(), paused, 1.0) << "factor " << timeline.geometry().intZoomLevel;
        EXPECT_EQ(scroll->maximum(), 0) << "factor " << timeline.geometry().intZoomLevel;
    }
    for (int i = 0; i < 3; ++i)
        zoomIn->trigger();
    ASSERT_EQ(timeline.geometry().intZoomLevel, 1);
    EXPECT_EQ(scroll->maximum(), 2);
    scroll->setValue(scroll->maximum());
    EXPECT_EQ(timeline.geometry().scroll, 2);
    EXPECT_EQ(timeline.labels().first(), QStringLiteral("0:02:00"));
    EXPECT_NEAR(timeline.playheadTime(), paused, 1.0);
    // The window shows the end of the media.
    EXPECT_LE(timeline.geometry().xOf(400000), 6000.0);
}

// The sound under the markers: a talk that is silent for four seconds and then sounds a tone shows
// no waveform over its silence and a band over its tone, computed by ffmpeg and kept, so that the
// next opening draws it at once. Ctrl+wheel zooms the strip; the wheel alone does not.
TEST(TimelineWindow, TheWaveformShowsTheSilenceWhereItIsAndCtrlWheelZooms)
{
    QTemporaryDir dir;
    const QString talk = dir.filePath(QStringLiteral("talk.wav"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("aevalsrc=if(lt(t\\,4)\\,0\\,0.8*sin(2*PI*440*t)):s=44100:d=8"), talk});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();

    Project project;
    SettingsStore settings(dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf")));
    AppParts parts(project, settings, QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin"), {});
    TimelineController& timeline = parts.session.timeline;
    const QString cache = dir.filePath(QStringLiteral("waveforms"));
    timeline.waveform().setCacheFolder(cache);
    MainWindow& window = *parts.window;
    window.loadPlayer(true);
    window.resize(1440, 900);
    window.show();
    auto* picture = window.findChild<TimelinePicture*>(QStringLiteral("Picture1"));
    ASSERT_NE(picture, nullptr);

    project.strMediaFile = talk;
    window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts.sync.player().duration() > 0; }, 10000));
    timeline.zoomToFit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline.waveform().waveform().isEmpty(); }, 20000));
    EXPECT_NEAR(timeline.waveform().waveform().lengthMs(), 8000, 100);

    const QImage image = picture->grab().toImage();
    if (const QString shots = qEnvironmentVariable("KALVIO_TEST_SHOTS"); !shots.isEmpty())
        window.grab().save(shots + QStringLiteral("/timeline-waveform.png"));
    const QRectF band = picture->waveformBand();
    ASSERT_GT(band.height(), 10);
    auto drawnAt = [&](double ms) {
        const int x = static_cast<int>(picture->toPixelsX(timeline.geometry().xOf(ms)));
        int coloured = 0;
        for (int y = static_cast<int>(band.top()); y < static_cast<int>(band.bottom()); ++y)
            coloured += image.pixelColor(x, y) == QColor(150, 180, 220) ? 1 : 0;
        return coloured;
    };
    for (const double ms : {500.0, 2000.0, 3500.0})
        EXPECT_EQ(drawnAt(ms), 0) << "silence at " << ms << " ms";
    for (const double ms : {4500.0, 6000.0, 7500.0})
        EXPECT_GT(drawnAt(ms), band.height() / 2) << "tone at " << ms << " ms";

    // Kept: another strip following the same file has its waveform at once, without a decoder.
    WaveformController again;
    again.setCacheFolder(cache);
    again.follow(talk);
    EXPECT_EQ(again.waveform(), timeline.waveform().waveform());

    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(picture->width() * 0.4, picture->height() / 2.0);
        QWheelEvent event(at, picture->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(picture, &event);
    };
    const int fitted = timeline.geometry().level();
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(timeline.geometry().level(), fitted);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(timeline.geometry().level(), fitted + 1) << "a notch away: one level wider";
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(timeline.geometry().level(), fitted + 1) << "half a notch is not a level yet";
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(timeline.geometry().level(), fitted);
}
