/*
 * Drives the main window, assembled by AppParts from a Project and a SettingsStore in a temporary
 * folder, through synchronization scenarios. The first test plays a generated video. It syncs
 * slides with "Next", checks that the playhead follows playback, and drags a marker on
 * TimelinePicture with mouse events sent directly. It also checks the zoom actions and that a tab
 * change stops playback. The SyncWindow fixture builds the same parts and syncs slides at fixed
 * times through the session's commands. Its tests cover the list highlight, the level and edit
 * buttons, deletion, focus after a tab change and the fit of the ruler labels. The project's
 * slideList, colSlideSyn, syncList and markers are shared state, read and changed by both the
 * widgets and the session.
 */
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

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// sendEvent delivers the event synchronously, so the test can check state right after the call.
// The button that changed is LeftButton for presses and releases and NoButton for moves, while
// buttons gives the buttons still held, NoButton on release.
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
    // x is the pixel column at the marker's centre. For example, left 1000 and width 60 units give
    // toPixelsX(1030).
    const int x = static_cast<int>(picture->toPixelsX(markerLeftUnits + markerWidthUnits / 2.0));
    // Rows are scanned from the bottom up, and the first point that hits marker k without touching
    // the playhead is returned. If every row in that column is covered, the result is nullopt.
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

    // The slides go straight into the model. intPPTNum becomes 256, 257 and 258, and intListNum is
    // each slide's row in slideList before it is appended: 0, 1, 2.
    for (const char* topic : {"Intro", "Agenda", "Results"}) {
        clsSlideSyn s;
        s.strSynTopic = QString::fromLatin1(topic);
        s.intPPTNum = static_cast<qint16>(256 + project.colSlideSyn.Count());
        s.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(s.strSynTopic);
        project.colSlideSyn.Add(s);
    }
    // Row 0 is current, so the first "Next" syncs Intro and moves the list on to row 1.
    project.slideList.setCurrentRow(0);
    project.strMediaFile = video;
    window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);

    TimelineSession& session = sync.session();
    auto* host = window.findChild<PlayerHostWidget*>(QStringLiteral("PicVideo"));
    auto* next = window.findChild<QPushButton*>(QStringLiteral("cmdNext"));
    auto* picture = window.findChild<TimelinePicture*>(QStringLiteral("Picture1"));
    ASSERT_TRUE(host && next && picture);
    // A positive duration shows the media has loaded before playback is started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.player().duration() > 0; }, 10000));
    EXPECT_FALSE(host->showsPicture());

    QTest::mouseClick(host->playButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.isPlaying(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.GetPlayerPosition() > 1000; }, 5000));
    ASSERT_TRUE(next->isEnabled());

    // The positions read just before and just after the click bound Intro's sync time. The 1 ms
    // margins cover the truncation to qint32.
    const double before1 = session.bridge.GetPlayerPosition();
    QTest::mouseClick(next, Qt::LeftButton);
    const double after1 = session.bridge.GetPlayerPosition();
    // Item indices start at 1 here: Item(1) is Intro and Item(2) is Agenda, in the order they were
    // added.
    const clsSlideSyn* intro = project.colSlideSyn.Item(1);
    EXPECT_GE(intro->lngSynTime, qint32(before1) - 1);
    EXPECT_LE(intro->lngSynTime, qint32(after1) + 1);
    EXPECT_EQ(project.slideList.currentRow(), 1);

    // Another 3 s of playback keeps Agenda's sync time well clear of Intro's, so their markers
    // stay apart for the drag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.GetPlayerPosition() > before1 + 3000; }, 6000));
    QTest::mouseClick(next, Qt::LeftButton);
    const clsSlideSyn* agenda = project.colSlideSyn.Item(2);
    // syncList holds only the synced slides, so after two clicks it has two rows and Results is
    // absent.
    ASSERT_EQ(project.syncList.count(), 2);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Intro"));
    EXPECT_EQ(project.syncList.row(1).contents, QStringLiteral("Agenda"));
    EXPECT_TRUE(project.markers.at(intro->intImageIndex).visible);
    EXPECT_TRUE(project.markers.at(agenda->intImageIndex).visible);
    // A marker's left edge is derived from its sync time through the timeline, so the model and
    // the strip agree.
    EXPECT_EQ(project.markers.at(agenda->intImageIndex).left,
              session.timeline.markerLeftFor(agenda->lngSynTime));

    // The playhead follows playback on the 200 ms timer.
    const double from = session.timeline.playheadCentre();
    // Moving 4 pixels is enough to show the 200 ms timer has advanced the playhead at least once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.timeline.playheadCentre() > from + 4; }, 3000));
    const double following = session.timeline.geometry().xOf(session.bridge.GetPlayerPosition());
    EXPECT_NEAR(session.timeline.playheadCentre(), following, 20.0); // within a second of playback

    QTest::mouseClick(host->pauseButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.strPlayState() == QLatin1String("Paused"); }, 5000));
    session.timeline.centrePlayheadAt(3000); // out of the way of the markers

    // Drag the first marker past the second: the list follows at once.
    const int k = intro->intImageIndex;
    // Avoiding the playhead makes the press land on the marker alone; the OneMarker check confirms
    // which drag began.
    const auto grab = grabPoint(picture, k, project.markers.at(k).left, session.timeline.markerWidth());
    ASSERT_TRUE(grab.has_value());
    sendMouse(picture, QEvent::MouseButtonPress, *grab, Qt::LeftButton);
    EXPECT_EQ(session.timeline.dragState(), TimelineController::Drag::OneMarker);
    // The target is 100 units right of Agenda's marker, so releasing there places Intro after
    // Agenda.
    const double target = picture->toPixelsX(project.markers.at(agenda->intImageIndex).left + 100);
    sendMouse(picture, QEvent::MouseMove, QPointF(target, grab->y()), Qt::LeftButton);
    // While the drag is under way, status panel 0 names the dragged entry; after release it is
    // empty again.
    EXPECT_TRUE(window.statusPanel(0)->text().endsWith(QStringLiteral("-Intro")));
    sendMouse(picture, QEvent::MouseButtonRelease, QPointF(target, grab->y()), Qt::NoButton);
    // The release stores the new sync time and re-sorts the list, so Agenda now leads.
    EXPECT_GT(intro->lngSynTime, agenda->lngSynTime);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Agenda"));
    EXPECT_EQ(project.syncList.row(1).contents, QStringLiteral("Intro"));
    EXPECT_EQ(project.syncList.row(1).time, FormatMs(intro->lngSynTime));
    EXPECT_TRUE(window.statusPanel(0)->text().isEmpty());

    // The zoom buttons of the window follow the zoom commands.
    QAction* zoomIn = window.actions().action(QStringLiteral("mnuZoomIn"));
    zoomIn->trigger(); // from five minutes across the strip to two and a half
    EXPECT_EQ(session.timeline.geometry().visibleSeconds(), 150.0);
    EXPECT_TRUE(zoomIn->isEnabled());
    window.actions().action(QStringLiteral("mnuZoomOut"))->trigger();
    window.actions().action(QStringLiteral("mnuZoomOut"))->trigger();
    EXPECT_EQ(session.timeline.geometry().intZoomLevel, 2);
    EXPECT_TRUE(zoomIn->isEnabled());

    // Leaving the tab while playing stops the player.
    QTest::mouseClick(host->playButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.bridge.isPlaying(); }, 5000));
    // Leaving the tab during playback leaves the player Stopped rather than Paused.
    window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.bridge.strPlayState() == QLatin1String("Stopped"); }, 5000));
}

// The main window with its synchronization part, as the application puts them together, and a
// few synchronized slides.
class SyncWindow : public ::testing::Test {
protected:
    // Members are initialized in declaration order. settings uses dir's paths, parts uses project
    // and settings, and window and sync refer into parts, so this order has to stay.
    QTemporaryDir dir;
    Project project;
    SettingsStore settings{dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))};
    AppParts parts{project, settings, QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin"), {}};
    MainWindow& window = *parts.window;
    SynchronizationUi& sync = parts.sync;
    // The list view is set in SetUp once the window is shown, and every test reads and clicks rows
    // through it.
    QAbstractItemView* lvw = nullptr;

    void SetUp() override
    {
        window.loadPlayer(true);
        window.resize(1200, 900);
        window.show();
        window.activateWindow();
        // Waiting for activation makes the key presses and focus changes in the tests reach this
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        lvw = window.findChild<QAbstractItemView*>(QStringLiteral("LvwContent"));
        ASSERT_TRUE(lvw);
    }
    // Adds a slide the way the first test does, then syncs it at ms directly instead of from the
    // player and re-sorts the list by time. The tests hold the returned pointer across later
    // calls.
    clsSlideSyn* synchronize(const char* topic, qint32 ms, qint16 level = 1)
    {
        clsSlideSyn s;
        s.strSynTopic = QString::fromLatin1(topic);
        s.intPPTNum = static_cast<qint16>(256 + project.colSlideSyn.Count());
        s.intListNum = static_cast<qint16>(project.slideList.count());
        s.nLevel = level;
        project.slideList.appendRow(s.strSynTopic);
        clsSlideSyn* item = project.colSlideSyn.Add(s);
        sync.session().commands.SyncAtTime(*item, ms);
        sync.session().syncList.SortSyncList();
        return item;
    }
    QAbstractButton* button(const char* name) const
    {
        return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // The contents of the rows the view shows selected.
    QStringList highlighted() const
    {
        QStringList rows;
        // A selected view row is taken to be the same row in syncList.
        for (const QModelIndex& index : lvw->selectionModel()->selectedRows())
            rows.append(project.syncList.row(index.row()).contents);
        return rows;
    }
    void clickRow(int row)
    {
        // The click lands at the centre of the row's rectangle, in viewport coordinates.
        const QRect r = lvw->visualRect(project.syncList.index(row, 0));
        QTest::mouseClick(lvw->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

TEST_F(SyncWindow, TheButtonsActOnTheHighlightedEntry)
{
    synchronize("One", 10000);
    synchronize("Two", 20000);
    synchronize("Three", 30000);
    // The Property tab is selected first so the list can be clicked.
    window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
    clickRow(1);
    ASSERT_EQ(highlighted(), QStringList{QStringLiteral("Two")});

    // Entries arrive above it, one of them moved there by a marker drag: the highlight and the
    // commands stay on "Two".
    synchronize("Zero", 5000);
    // Re-syncing Three at 15000 moves it above Two, giving the order Zero, One, Three, Two. The
    // highlight must follow the entry, not stay on the row.
    clsSlideSyn* three = project.colSlideSyn.findByTopic(QStringLiteral("Three"));
    sync.session().commands.SyncAtTime(*three, 15000);
    sync.session().syncList.SortSyncList();
    EXPECT_EQ(highlighted(), QStringList{QStringLiteral("Two")});
    EXPECT_EQ(project.syncList.row(project.syncList.currentRow()).contents, QStringLiteral("Two"));

    QTest::mouseClick(button("cmdDemote"), Qt::LeftButton);
    EXPECT_EQ(project.colSlideSyn.findByTopic(QStringLiteral("Two"))->nLevel, 2);
    // At level 2 the row text gains four leading spaces.
    EXPECT_EQ(highlighted(), QStringList{QStringLiteral("    Two")});

    int edited = -1;
    // The content editor is replaced by a recorder, so no real editor opens and the test sees
    // which row was passed.
    sync.session().syncList.setContentEditor([&](int row) { edited = row; });
    QTest::mouseClick(button("cmdLvwEdit"), Qt::LeftButton);
    EXPECT_EQ(project.syncList.row(edited).contents, QStringLiteral("    Two"));

    // The arrow keys move the highlight, and the commands with it.
    QTest::keyClick(lvw, Qt::Key_Up);
    EXPECT_EQ(highlighted(), QStringList{QStringLiteral("Three")});
    // Four, synced at 1000, sorts to the top, and the highlight stays on Three when Delete is
    // clicked.
    synchronize("Four", 1000);
    QTest::mouseClick(button("cmdLvwDel"), Qt::LeftButton);
    EXPECT_FALSE(three->blnSyn);
    QStringList left;
    for (const SyncRow& r : project.syncList.rows())
        left.append(r.contents.trimmed());
    EXPECT_EQ(left, (QStringList{"Four", "Zero", "One", "Two"}));
    EXPECT_TRUE(highlighted().isEmpty()); // the deleted entry took its highlight with it
    EXPECT_EQ(project.syncList.currentRow(), -1);
}

TEST_F(SyncWindow, AfterATabChangeTheFirstEntryCannotBeDemoted)
{
    clsSlideSyn* first = synchronize("Opening", 10000);
    synchronize("Body", 20000);
    // Body is level 1 below Opening, so it can be demoted and the button is enabled.
    project.syncList.setCurrentRow(1); // a level-1 entry under another: ">>" is enabled
    sync.session().syncList.UpdateLevelButtons();
    ASSERT_TRUE(button("cmdDemote")->isEnabled());
    // With no current row, whatever becomes current after the tab change comes from the focus.
    project.syncList.setCurrentRow(-1);

    window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
    window.tabs()->setCurrentIndex(MainWindow::PropertyTab); // the list gets the focus
    ASSERT_TRUE(QTest::qWaitFor([&] { return lvw->hasFocus(); }, 2000));
    // The focus makes the first entry current, and the highlight shows it.
    EXPECT_EQ(project.syncList.currentRow(), 0);
    EXPECT_EQ(highlighted(), QStringList{QStringLiteral("Opening")});
    // The first entry has no entry above it, so demote stays disabled and clicking it leaves level
    // and text unchanged.
    EXPECT_FALSE(button("cmdDemote")->isEnabled());
    QTest::mouseClick(button("cmdDemote"), Qt::LeftButton);
    EXPECT_EQ(first->nLevel, 1);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Opening"));
}

TEST_F(SyncWindow, RulerLabelsStandWholeInsideTheStrip)
{
    auto* picture = window.findChild<TimelinePicture*>(QStringLiteral("Picture1"));
    ASSERT_TRUE(picture);
    // Two window widths check that the labels fit both before and after the strip is resized.
    for (const QSize size : {QSize(1200, 900), QSize(800, 600)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        // Each label's rectangle is compared with its text width measured in Arial 9, allowing 1
        // px for rounding.
        const QFontMetricsF fm(QFont(QStringLiteral("Arial"), 9));
        for (int i = 0; i < TimelineGeometry::kLabelCount; ++i) {
            const QString text = sync.session().timeline.labels().at(i);
            const QRectF r = picture->labelRect(i);
            EXPECT_GE(r.left(), 0.0) << "label " << i << " " << text.toStdString();
            EXPECT_LE(r.right(), picture->width()) << "label " << i << " " << text.toStdString();
            EXPECT_GE(r.width(), fm.horizontalAdvance(text) - 1) << "label " << i;
        }
        // The labels in between stay centred on their ticks.
        const QRectF middle = picture->labelRect(5);
        EXPECT_NEAR(middle.center().x(), picture->toPixelsX(TimelineGeometry::labelCentreX(5)), 1.0);
    }
}

} // namespace

