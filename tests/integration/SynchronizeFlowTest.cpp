#include "app/AppParts.h"
#include "platform/MpvPlayer.h"
#include "support/TestMedia.h"
#include "support/TimelineFakes.h"
#include "timeline/TimelineSession.h"
#include "ui/MainWindow.h"
#include "ui/PlayerHostWidget.h"
#include "shell/MainActions.h"
#include "ui/SynchronizationUi.h"
#include "ui/TimelineStripWidget.h"
#include "model/TimeValues.h"

#include <QLabel>
#include <optional>

#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

// A point on marker k that the playhead does not cover.
std::optional<QPoint> grabPoint(TimelinePicture* picture, int k, int markerLeftUnits, int markerWidthUnits)
{
    const int x = static_cast<int>(picture->toPixelsX(markerLeftUnits + markerWidthUnits / 2.0));
    for (int y = picture->height() - 1; y >= 0; --y) {
        const QPoint p(x, y);
        if (picture->markerAt(p) == k && !picture->playheadAt(p))
            return p;
    }
    return std::nullopt;
}

// The main window with a generated video: "&Next" while it plays, the playhead following, and a
// marker dragged on the strip with the list following.
TEST(SynchronizeFlow, NextWhilePlayingThenDragAMarker)
{
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MakeTestMedia(video, 10));

    Project project;
    SettingsStore settings(dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf")));
    settings.saveSetting(QStringLiteral("RehearseTiming"), QStringLiteral("0"));
    // The window with its parts as the application builds them.
    AppParts parts(project, settings, QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin"), {});
    MainWindow& window = *parts.window;
    SynchronizationUi& sync = parts.sync;
    window.loadPlayer(true);
    window.resize(1200, 900);
    window.show();

    for (const char* topic : {"Intro", "Agenda", "Results"}) {
        clsSlideSyn s;
        s.strSynTopic = QString::fromLatin1(topic);
        s.intPPTNum = static_cast<qint16>(256 + project.colSlideSyn.Count());
        s.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(s.strSynTopic);
        project.colSlideSyn.Add(s);
    }
    project.slideList.setCurrentRow(0);
    project.strMediaFile = video;
    window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);

    TimelineSession& session = sync.session();
    auto* host = window.findChild<PlayerHostWidget*>(QStringLiteral("PicVideo"));
    auto* next = window.findChild<QPushButton*>(QStringLiteral("cmdNext"));
    auto* picture = window.findChild<TimelinePicture*>(QStringLiteral("Picture1"));
    ASSERT_TRUE(host && next && picture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.player().duration() > 0; }, 10000));
    EXPECT_FALSE(host->showsPicture());

    QTest::mouseClick(host->playButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.isPlaying(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.GetPlayerPosition() > 1000; }, 5000));
    ASSERT_TRUE(next->isEnabled());

    const double before1 = session.bridge.GetPlayerPosition();
    QTest::mouseClick(next, Qt::LeftButton);
    const double after1 = session.bridge.GetPlayerPosition();
    const clsSlideSyn* intro = project.colSlideSyn.Item(1);
    EXPECT_GE(intro->lngSynTime, qint32(before1) - 1);
    EXPECT_LE(intro->lngSynTime, qint32(after1) + 1);
    EXPECT_EQ(project.slideList.currentRow(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.GetPlayerPosition() > before1 + 3000; }, 6000));
    QTest::mouseClick(next, Qt::LeftButton);
    const clsSlideSyn* agenda = project.colSlideSyn.Item(2);
    ASSERT_EQ(project.syncList.count(), 2);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Intro"));
    EXPECT_EQ(project.syncList.row(1).contents, QStringLiteral("Agenda"));
    EXPECT_TRUE(project.markers.at(intro->intImageIndex).visible);
    EXPECT_TRUE(project.markers.at(agenda->intImageIndex).visible);
    EXPECT_EQ(project.markers.at(agenda->intImageIndex).left,
              session.timeline.markerLeftFor(agenda->lngSynTime));

    // The playhead follows playback on the 200 ms timer.
    const double from = session.timeline.playheadCentre();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.timeline.playheadCentre() > from + 4; }, 3000));
    const double following = session.timeline.geometry().xOf(session.bridge.GetPlayerPosition());
    EXPECT_NEAR(session.timeline.playheadCentre(), following, 20.0); // within a second of playback

    QTest::mouseClick(host->pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.strPlayState() == QLatin1String("Paused"); }, 5000));
    session.timeline.centrePlayheadAt(3000); // out of the way of the markers

    // Drag the first marker past the second: the list follows at once.
    const int k = intro->intImageIndex;
    const auto grab = grabPoint(picture, k, project.markers.at(k).left, session.timeline.markerWidth());
    ASSERT_TRUE(grab.has_value());
    sendMouse(picture, QEvent::MouseButtonPress, *grab, Qt::LeftButton);
    EXPECT_EQ(session.timeline.dragState(), TimelineController::Drag::OneMarker);
    const double target = picture->toPixelsX(project.markers.at(agenda->intImageIndex).left + 100);
    sendMouse(picture, QEvent::MouseMove, QPointF(target, grab->y()), Qt::LeftButton);
    EXPECT_TRUE(window.statusPanel(0)->text().endsWith(QStringLiteral("-Intro")));
    sendMouse(picture, QEvent::MouseButtonRelease, QPointF(target, grab->y()), Qt::NoButton);
    EXPECT_GT(intro->lngSynTime, agenda->lngSynTime);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Agenda"));
    EXPECT_EQ(project.syncList.row(1).contents, QStringLiteral("Intro"));
    EXPECT_EQ(project.syncList.row(1).time, FormatMs(intro->lngSynTime));
    EXPECT_TRUE(window.statusPanel(0)->text().isEmpty());

    // The zoom buttons of the window follow the zoom commands.
    QAction* zoomIn = window.actions().action(QStringLiteral("mnuZoomIn"));
    zoomIn->trigger(); // at factor 1: nothing but the button turning off
    EXPECT_EQ(session.timeline.geometry().intZoomLevel, 1);
    EXPECT_FALSE(zoomIn->isEnabled());
    window.actions().action(QStringLiteral("mnuZoomOut"))->trigger();
    EXPECT_EQ(session.timeline.geometry().intZoomLevel, 2);
    EXPECT_TRUE(zoomIn->isEnabled());

    // Leaving the tab while playing stops the player.
    QTest::mouseClick(host->playButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.isPlaying(); }, 5000));
    window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.bridge.strPlayState() == QLatin1String("Stopped"); }, 5000));
}

} // namespace
