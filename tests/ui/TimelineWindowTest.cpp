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
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
    const double paused = session.bridge.GetPlayerPosition();
    EXPECT_NEAR(timeline.playheadTime(), paused, 1.0);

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
