#include "support/TimelineFakes.h"

#include "model/TimeValues.h"
#include "projectfile/ProjectFileServices.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/DeckConverter.h"

#include <QSignalSpy>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

class TimelineTest : public ::testing::Test {
protected:
    TimelineRig rig;
    TimelineController& timeline() { return rig.session->timeline; }
    SyncCommands& commands() { return rig.session->commands; }
    void play(double ms)
    {
        rig.page.setPositionMs(ms);
        if (rig.session->bridge.strPlayState() != QLatin1String("Playing"))
            rig.page.report(QStringLiteral("Playing"));
    }
    qint32 markerCentre(const clsSlideSyn* item) const
    {
        return rig.project.markers.at(item->intImageIndex).left + rig.session->timeline.markerWidth() / 2;
    }
};

// Zoom In walks from five minutes across the strip down to ten seconds, with ruler labels on
// whole seconds; Zoom Out back and on to factor 16.
TEST_F(TimelineTest, ZoomWalksFromTenSecondsToFactorSixteen)
{
    const struct {
        double visible;
        const char* label1;
    } fine[] = {{150, "0:00:15"}, {60, "0:00:06"}, {30, "0:00:03"}, {10, "0:00:01"}};
    for (const auto& f : fine) {
        EXPECT_TRUE(timeline().canZoomIn());
        timeline().ZoomTimelineIn();
        EXPECT_EQ(timeline().geometry().visibleSeconds(), f.visible);
        EXPECT_EQ(timeline().labels().at(1), QString::fromLatin1(f.label1)) << f.visible;
    }
    EXPECT_FALSE(timeline().canZoomIn());
    timeline().ZoomTimelineIn();
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 10.0);
    EXPECT_TRUE(timeline().canZoomOut());
    for (int i = 0; i < 4; ++i)
        timeline().ZoomTimelineOut();
    EXPECT_EQ(timeline().geometry().intZoomLevel, 1);
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 300.0);
    EXPECT_EQ(timeline().labels().at(1), QStringLiteral("0:00:30"));

    for (int i = 0; i < 3; ++i)
        timeline().ZoomTimelineOut();
    EXPECT_EQ(timeline().geometry().intZoomLevel, 8);
    EXPECT_TRUE(timeline().canZoomIn());
    EXPECT_TRUE(timeline().canZoomOut());
    timeline().ZoomTimelineOut();
    EXPECT_EQ(timeline().geometry().intZoomLevel, 16);
    EXPECT_FALSE(timeline().canZoomOut());
    timeline().ZoomTimelineOut();
    EXPECT_EQ(timeline().geometry().intZoomLevel, 16);
    EXPECT_EQ(timeline().labels().at(1), QStringLiteral("0:08:00"));

    timeline().ZoomTimelineIn(); // back from the limit: zooming out is possible again
    EXPECT_EQ(timeline().geometry().intZoomLevel, 8);
    EXPECT_TRUE(timeline().canZoomOut());
    EXPECT_TRUE(timeline().canZoomIn());
}

TEST_F(TimelineTest, ZoomReplacesMarkersAndKeepsAStoppedPlayheadAtItsMoment)
{
    rig.page.durationSeconds = 3600;
    clsSlideSyn* slide = rig.addSlide(QStringLiteral("One"));
    commands().SyncAtTime(*slide, 300000);
    timeline().centrePlayheadAt(200); // 10 s
    timeline().setScroll(3);
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), (10 - 180) * 20.0);
    timeline().ZoomTimelineOut();
    timeline().ZoomTimelineOut();
    EXPECT_EQ(markerCentre(slide), 600); // (300 - 180) x 5
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), (10 - 180) * 5.0);
    EXPECT_EQ(timeline().playheadTime(), 10000);
    EXPECT_EQ(timeline().labels().first(), QStringLiteral("0:03:00"));
}

// Paused at 0:34 of an hour's media: zooming out and scrolling to the end never make the playhead
// read another moment, and pausing a little after the last timer step puts it where the player is.
TEST_F(TimelineTest, PausedPlayheadStandsAtThePlayersTimeAtEveryZoomAndScroll)
{
    rig.page.durationSeconds = 3600;
    play(34000);
    timeline().FollowPlayer();
    rig.page.setPositionMs(34150); // played on after the last step of the timer
    rig.page.report(QStringLiteral("Paused"));
    EXPECT_EQ(timeline().playheadTime(), 34150);
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), 34.15 * 20);
    for (int zoom : {2, 4, 8}) {
        timeline().ZoomTimelineOut();
        ASSERT_EQ(timeline().geometry().intZoomLevel, zoom);
        EXPECT_EQ(timeline().playheadTime(), 34150) << "factor " << zoom;
        EXPECT_DOUBLE_EQ(timeline().playheadCentre(), timeline().geometry().xOf(34150)) << "factor " << zoom;
    }
    timeline().setScroll(timeline().scrollMaximum());
    ASSERT_GT(timeline().geometry().scroll, 0);
    EXPECT_EQ(timeline().playheadTime(), 34150);
    EXPECT_LT(timeline().playheadCentre(), 0.0); // left of the window, where 0:34 lies
    timeline().setScroll(0);
    EXPECT_EQ(timeline().playheadTime(), 34150);
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), 34.15 * 20 / 8);

    // Stopped, the player stands at the start again: so does the playhead.
    rig.page.setPositionMs(0);
    rig.page.report(QStringLiteral("Stopped"));
    EXPECT_EQ(timeline().playheadTime(), 0);
}

// A paused player comes to rest a few milliseconds on: a playhead on the player's moment goes with
// it, one the author placed on the ruler since stays put.
TEST_F(TimelineTest, PausedPlayheadFollowsThePlayerToItsRestUnlessTheAuthorMovedIt)
{
    rig.page.durationSeconds = 3600;
    play(34000);
    rig.page.setPositionMs(34150);
    rig.page.report(QStringLiteral("Paused"));
    timeline().setScroll(3);
    rig.page.rest(34162);
    EXPECT_EQ(timeline().playheadTime(), 34162);
    EXPECT_EQ(timeline().geometry().scroll, 3) << "the view stays where it was scrolled";
    timeline().setScroll(0);

    timeline().pressRuler(1000, 500);
    ASSERT_EQ(timeline().playheadTime(), 50000);
    rig.page.rest(34170);
    EXPECT_EQ(timeline().playheadTime(), 50000);

    play(60000);
    rig.page.report(QStringLiteral("Paused"));
    rig.page.rest(60011);
    EXPECT_EQ(timeline().playheadTime(), 60011);
}

TEST_F(TimelineTest, ScrollRangeFollowsTheMediaAndTheZoom)
{
    struct Case {
        const char* what;
        qint32 lengthMs;   // 0: no media
        int zoomOuts;
        qint32 itemMs;     // a synchronized item there; -1: none
        int expected;      // the scroll bar's maximum
    };
    const Case cases[] = {
        {"no media, nothing synchronized", 0, 0, -1, 0},
        {"a three-minute video fits the window", 180000, 0, -1, 0},
        {"five and a half minutes: one step", 330000, 0, -1, 1},
        {"an hour at factor 1", 3600000, 0, -1, 55},
        {"an hour at factor 16", 3600000, 4, -1, 0},
        {"two hours at factor 16", 7200000, 4, -1, 40},
        {"four hours: past the old three", 4 * 3600000, 0, -1, 235},
        {"an item after the media's end", 180000, 0, 600000, 5},
        {"an item without media", 0, 1, 1500000, 15},
    };
    for (const Case& c : cases) {
        TimelineRig local;
        local.page.durationSeconds = c.lengthMs / 1000.0;
        emit local.page.lengthChanged();
        TimelineController& strip = local.session->timeline;
        if (c.itemMs >= 0)
            local.session->commands.SyncAtTime(*local.addSlide(QStringLiteral("A")), c.itemMs);
        for (int i = 0; i < c.zoomOuts; ++i)
            strip.ZoomTimelineOut();
        EXPECT_EQ(strip.scrollMaximum(), c.expected) << c.what;
        strip.setScroll(1000);
        EXPECT_EQ(strip.geometry().scroll, c.expected) << c.what;
    }

    // The length becomes known after the media was handed over; zooming out later pulls a
    // position past the new end back to it.
    QSignalSpy ranges(&timeline(), &TimelineController::scrollRangeChanged);
    rig.page.durationSeconds = 3600;
    emit rig.page.lengthChanged();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges.first().first().toInt(), 55);
    timeline().setScroll(50);
    timeline().ZoomTimelineOut(); // 10 minutes visible: the last position is 50
    EXPECT_EQ(timeline().geometry().scroll, 50);
    timeline().ZoomTimelineOut(); // 20 minutes visible: 40
    EXPECT_EQ(timeline().scrollMaximum(), 40);
    EXPECT_EQ(timeline().geometry().scroll, 40);
    EXPECT_EQ(timeline().labels().first(), QStringLiteral("0:40:00"));
}

// Ctrl+wheel zooms one level around the moment under the pointer, which stays under it within a
// scroll step.
TEST_F(TimelineTest, WheelZoomKeepsTheMomentUnderThePointer)
{
    rig.page.durationSeconds = 3600;
    emit rig.page.lengthChanged();
    timeline().setScroll(10); // 10:00 to 15:00
    const double x = 4500;    // 13:45
    const qint32 under = timeline().geometry().XToTime(x);
    ASSERT_EQ(under, 825000);
    for (double visible : {150.0, 60.0, 30.0, 10.0}) {
        const qint32 before = timeline().geometry().XToTime(x);
        timeline().zoomAt(x, true);
        EXPECT_EQ(timeline().geometry().visibleSeconds(), visible);
        EXPECT_NEAR(timeline().geometry().XToTime(x), before, timeline().geometry().scrollStepSeconds() * 500 + 1)
            << visible;
        EXPECT_EQ(timeline().playheadTime(), 0) << "the playhead keeps its moment";
    }
    EXPECT_NEAR(timeline().geometry().XToTime(x), under, 30000) << "still about 13:45 after four levels";
    EXPECT_FALSE(timeline().canZoomIn());
    timeline().zoomAt(x, true); // no closer view: nothing moves
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 10.0);
    const qint32 before = timeline().geometry().XToTime(x);
    timeline().zoomAt(x, false);
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 30.0);
    EXPECT_NEAR(timeline().geometry().XToTime(x), before, 3001);
}

// "Fit" and a newly imported media show the whole media across the strip: a 30-second clip spans
// the width, its middle in the middle.
TEST_F(TimelineTest, FitShowsTheWholeMediaAcrossTheStrip)
{
    clsSlideSyn* slide = rig.addSlide(QStringLiteral("Half way"));
    commands().SyncAtTime(*slide, 15000);
    timeline().fitWhenLengthKnown();
    rig.page.durationSeconds = 30;
    emit rig.page.lengthChanged();
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 30.0);
    EXPECT_EQ(markerCentre(slide), 3000);
    EXPECT_EQ(timeline().labels().last(), QStringLiteral("0:00:30"));
    EXPECT_EQ(timeline().scrollMaximum(), 0);

    // Once fitted, another length report leaves the author's zoom alone; "Fit" fits again.
    timeline().ZoomTimelineOut();
    emit rig.page.lengthChanged();
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 60.0);
    rig.page.durationSeconds = 3000;
    emit rig.page.lengthChanged();
    timeline().setScroll(5);
    timeline().zoomToFit();
    EXPECT_EQ(timeline().geometry().visibleSeconds(), 4800.0);
    EXPECT_EQ(timeline().geometry().scroll, 0);
}

// A marker's tooltip names its item, says its time and shows a small copy of a picture; texts are
// escaped for the rich text they are shown in.
TEST_F(TimelineTest, MarkerToolTipsShowTitleTimeAndASmallPicture)
{
    const QString picture = rig.dir.filePath(QStringLiteral("chart <1>.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    clsSlideSyn* chart = rig.addContent(QStringLiteral("Sales & <costs>"));
    chart->strSynFile = picture;
    commands().SyncAtTime(*chart, 83450);
    clsSlideSyn* page = rig.addContent(QStringLiteral("Links"), KindUrl);
    page->strSynFile = QStringLiteral("https://example.com/");
    commands().SyncAtTime(*page, 90000);

    const QString tip = timeline().markerToolTip(chart->intImageIndex);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<b>Sales &amp; &lt;costs&gt;</b><br>00:01:23.450<br><img src=\"")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("width=\"160\"")));
    EXPECT_EQ(timeline().markerToolTip(page->intImageIndex), QStringLiteral("<b>Links</b><br>00:01:30.000"));
    EXPECT_EQ(timeline().markerToolTip(999), QString());
}

TEST_F(TimelineTest, FollowPlayerJumpsForwardAndBack)
{
    rig.page.durationSeconds = 3600;
    play(298500);
    timeline().FollowPlayer();
    EXPECT_EQ(timeline().geometry().scroll, 2); // (298.5 - 150) / 60 = 2.475
    EXPECT_EQ(timeline().labels().first(), QStringLiteral("0:02:00"));
    EXPECT_EQ(timeline().labels().last(), QStringLiteral("0:07:00"));
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), (298.5 - 120) * 20);

    play(30000); // a seek back: more than 1 s left of the window
    timeline().FollowPlayer();
    EXPECT_EQ(timeline().geometry().scroll, 0);
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), 600.0);

    play(297000); // within the window: no jump
    timeline().FollowPlayer();
    EXPECT_EQ(timeline().geometry().scroll, 0);

    play(3599000); // near the end of the media: the window stops at its last position
    timeline().FollowPlayer();
    EXPECT_EQ(timeline().geometry().scroll, 55);
    EXPECT_EQ(timeline().playheadTime(), 3599000);
}

TEST_F(TimelineTest, TimerFollowsOnlyWhilePlaying)
{
    QTimer& timer = rig.session->bridge.ImgIndTimer;
    EXPECT_EQ(timer.interval(), 200);
    rig.page.report(QStringLiteral("Playing"));
    EXPECT_TRUE(timer.isActive());
    timeline().pressPlayhead();
    EXPECT_FALSE(timer.isActive());
    timeline().moveTo(1000);
    EXPECT_EQ(timeline().statusText(), QStringLiteral("00:00:50.000-"));
    timeline().release();
    EXPECT_TRUE(timer.isActive());
    EXPECT_DOUBLE_EQ(rig.page.seconds, 50.0);
    EXPECT_TRUE(timeline().statusText().isEmpty());
    rig.page.report(QStringLiteral("Paused"));
    EXPECT_FALSE(timer.isActive());
}

TEST_F(TimelineTest, RulerClickMovesPlayheadOrSeeks)
{
    timeline().ZoomTimelineOut();
    rig.session->cmdNext.setEnabled(false);
    timeline().pressRuler(1000, 1100);
    EXPECT_EQ(timeline().playheadCentre(), 0.0);
    EXPECT_FALSE(rig.session->cmdNext.isEnabled());
    timeline().pressRuler(1000, 500);
    EXPECT_EQ(timeline().playheadCentre(), 1000.0);
    EXPECT_EQ(timeline().playheadTime(), 100000);
    EXPECT_TRUE(rig.session->cmdNext.isEnabled());

    play(0);
    rig.session->bridge.ImgIndTimer.stop();
    timeline().pressRuler(300, 700);
    EXPECT_DOUBLE_EQ(rig.page.seconds, 30.0);
    EXPECT_TRUE(rig.session->bridge.ImgIndTimer.isActive());
}

TEST_F(TimelineTest, MarkerDraggedPastItsNeighbourReordersTheList)
{
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"));
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    commands().SyncAtTime(*a, 10000);
    commands().SyncAtTime(*b, 20000);
    rig.project.syncList.sortByTime();
    ASSERT_EQ(rig.contents(), (QStringList{"A", "B"}));

    timeline().pressMarker(a->intImageIndex, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(timeline().dragState(), TimelineController::Drag::OneMarker);
    EXPECT_EQ(timeline().statusText(), QStringLiteral("00:00:10.000-A"));
    const double leftAt25s = 500 - timeline().markerWidth() / 2;
    timeline().moveTo(leftAt25s);
    EXPECT_EQ(a->lngSynTime, 25000);
    EXPECT_EQ(rig.contents(), (QStringList{"B", "A"}));
    EXPECT_EQ(rig.times(), (QStringList{"00:00:20.000", "00:00:25.000"}));
    EXPECT_EQ(timeline().statusText(), QStringLiteral("00:00:25.000-A"));
    EXPECT_TRUE(rig.project.blnModified());
    timeline().release();
    EXPECT_EQ(timeline().dragState(), TimelineController::Drag::None);
    EXPECT_TRUE(timeline().statusText().isEmpty());
}

TEST_F(TimelineTest, CtrlDragMovesAllMarkersAndStopsAtOneSecond)
{
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"));
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    clsSlideSyn* c = rig.addSlide(QStringLiteral("C"));
    commands().SyncAtTime(*a, 3000);
    commands().SyncAtTime(*b, 10000);
    commands().SyncAtTime(*c, 10000); // same millisecond as B: rows are told apart by order only
    rig.project.syncList.sortByTime();

    // Ctrl with Shift is not a group drag.
    timeline().pressMarker(b->intImageIndex, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(timeline().dragState(), TimelineController::Drag::OneMarker);
    timeline().release();

    const int k = b->intImageIndex;
    timeline().pressMarker(k, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(timeline().dragState(), TimelineController::Drag::AllMarkers);
    const qint32 startLeft = rig.project.markers.at(k).left;
    timeline().moveTo(startLeft - 20); // one second to the left
    EXPECT_EQ(a->lngSynTime, 2000);
    EXPECT_EQ(b->lngSynTime, 9000);
    EXPECT_EQ(c->lngSynTime, 9000);
    EXPECT_EQ(rig.times(), (QStringList{"00:00:02.000", "00:00:09.000", "00:00:09.000"}));

    timeline().moveTo(startLeft - 50); // A would land at 0.5 s, which rounds to 0: refused
    EXPECT_EQ(a->lngSynTime, 2000);
    EXPECT_EQ(b->lngSynTime, 9000);
    EXPECT_EQ(rig.project.markers.at(k).left, startLeft - 20);

    timeline().moveTo(startLeft - 39); // A at 1.05 s still counts as 1 s
    EXPECT_EQ(a->lngSynTime, 1050);
    EXPECT_EQ(rig.times(), (QStringList{"00:00:01.050", "00:00:08.050", "00:00:08.050"}));
    timeline().release();
}

TEST_F(TimelineTest, DraggedMarkersStayWithinTheMedia)
{
    struct Case {
        const char* what;
        bool windowsMedia;
        qint32 lengthMs; // 0: no media length known
        double toX;      // where the marker's left edge is dragged
        qint32 expected;
    };
    const Case cases[] = {
        {"past the left edge", true, 60000, -300, 0},
        {"just left of 0", true, 60000, -20, 0},
        {"past the end of the media", true, 60000, 4000, 60000},
        {"past the end, Real Media", false, 45000, 4000, 45000},
        {"within the media", true, 60000, 581, 30000},
        {"no length known: only the start is kept", true, 0, 4000, 200950},
    };
    for (const Case& c : cases) {
        TimelineRig local;
        local.project.blnWindowsMedia = c.windowsMedia;
        local.page.durationSeconds = c.lengthMs / 1000.0;
        local.page.realLength = c.lengthMs;
        clsSlideSyn* a = local.addSlide(QStringLiteral("A"));
        clsSlideSyn* b = local.addSlide(QStringLiteral("B"));
        local.session->commands.SyncAtTime(*a, 10000);
        local.session->commands.SyncAtTime(*b, 20000);
        TimelineController& strip = local.session->timeline;
        strip.pressMarker(a->intImageIndex, Qt::LeftButton, Qt::NoModifier);
        strip.moveTo(c.toX);
        EXPECT_EQ(a->lngSynTime, c.expected) << c.what;
        EXPECT_EQ(local.project.syncList.row(local.session->syncList.rowOfItem(*a)).time, FormatMs(c.expected)) << c.what;
        EXPECT_EQ(local.project.markers.at(a->intImageIndex).left, strip.markerLeftFor(c.expected)) << c.what;
        EXPECT_EQ(strip.statusText(), FormatMs(c.expected) + QStringLiteral("-A")) << c.what;
        strip.release();
    }
}

TEST_F(TimelineTest, GroupDragStopsAtTheEndOfTheMedia)
{
    rig.page.durationSeconds = 30;
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"));
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    commands().SyncAtTime(*a, 5000);
    commands().SyncAtTime(*b, 28000);
    const int k = a->intImageIndex;
    timeline().pressMarker(k, Qt::LeftButton, Qt::ControlModifier);
    const qint32 startLeft = rig.project.markers.at(k).left;
    timeline().moveTo(startLeft + 40); // two seconds: B would land at 30 s, the very end
    EXPECT_EQ(b->lngSynTime, 30000);
    timeline().moveTo(startLeft + 41); // B past the end: refused
    EXPECT_EQ(a->lngSynTime, 7000);
    EXPECT_EQ(b->lngSynTime, 30000);
    timeline().moveTo(startLeft - 20); // back to the left is free
    EXPECT_EQ(a->lngSynTime, 4000);
    EXPECT_EQ(b->lngSynTime, 27000);
    timeline().release();
}

TEST_F(TimelineTest, MarkersOfAnOpenedProjectStandAtTheirTimesOnTheStripAsItIs)
{
    // A project saved with three synchronized pictures.
    TimelineRig saved;
    const std::pair<const char*, qint32> pictures[] = {{"one.jpg", 30000}, {"two.jpg", 300000}, {"three.jpg", 420000}};
    for (const auto& [name, ms] : pictures) {
        clsSlideSyn* item = saved.addContent(QString::fromLatin1(name));
        item->strSynFile = QStringLiteral("/media/") + QString::fromLatin1(name);
        item->strTKey = saved.project.nextNodeKey();
        saved.project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(KindImage), item->strTKey, item->strSynTopic);
        saved.session->commands.SyncAtTime(*item, ms);
    }
    NoDeckConverter deck;
    ProjectFileServices services;
    services.deckConverter = &deck;
    const QString path = saved.dir.filePath(QStringLiteral("talk.nct"));
    ASSERT_TRUE(SaveProjectXml(saved.project, path, services).ok);

    // Opened while the strip is wider than at start-up, scrolled to 3 minutes and at factor 4.
    rig.page.durationSeconds = 3600;
    timeline().setPictureWidths(120, 61);
    timeline().setScroll(3);
    timeline().ZoomTimelineOut();
    timeline().ZoomTimelineOut();
    ResetProject(rig.project, ResetServices{});
    ASSERT_EQ(PrjOpenXML(rig.project, path, services), OpenResult::Opened);
    QVector<clsSlideSyn*> loaded;
    for (const auto& item : rig.project.colSlideSyn) {
        if (item->blnSyn)
            loaded.append(item.get());
    }
    ASSERT_EQ(loaded.size(), 3);
    for (const clsSlideSyn* item : loaded) {
        EXPECT_EQ(rig.project.markers.at(item->intImageIndex).left, timeline().markerLeftFor(item->lngSynTime))
            << item->strSynTopic.toStdString();
        EXPECT_EQ(timeline().markerTime(item->intImageIndex), item->lngSynTime) << item->strSynTopic.toStdString();
    }

    // A marker made now and the loaded ones move together: 10 units at factor 4 are 2 seconds.
    clsSlideSyn* fresh = rig.addContent(QStringLiteral("new.jpg"));
    commands().SyncAtTime(*fresh, 360000);
    loaded.append(fresh);
    QVector<qint32> before;
    for (const clsSlideSyn* item : loaded)
        before.append(item->lngSynTime);
    const int k = loaded.first()->intImageIndex;
    timeline().pressMarker(k, Qt::LeftButton, Qt::ControlModifier);
    timeline().moveTo(rig.project.markers.at(k).left + 10);
    timeline().release();
    for (int i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded.at(i)->lngSynTime, before.at(i) + 2000) << loaded.at(i)->strSynTopic.toStdString();
}

TEST_F(TimelineTest, HiddenMarkersStayOutOfGroupDragsAndPlacement)
{
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"));
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    commands().SyncAtTime(*a, 500);
    commands().SyncAtTime(*b, 10000);
    rig.project.syncList.setCurrentRow(0);
    rig.session->syncList.Delete(); // A leaves the timeline; its marker is hidden for good
    EXPECT_FALSE(rig.project.markers.at(1).visible);

    timeline().pressMarker(b->intImageIndex, Qt::LeftButton, Qt::ControlModifier);
    timeline().moveTo(rig.project.markers.at(b->intImageIndex).left - 100);
    EXPECT_EQ(b->lngSynTime, 5000);

    commands().SyncAtTime(*a, 7000); // synchronized again: a new marker
    EXPECT_EQ(a->intImageIndex, 3);
    EXPECT_FALSE(rig.project.markers.at(1).visible);
    EXPECT_TRUE(rig.project.markers.at(3).visible);
}

TEST_F(TimelineTest, ResizeKeepsMarkersAtTheirTimes)
{
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"));
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    commands().SyncAtTime(*a, 0);
    commands().SyncAtTime(*b, 45000);
    timeline().setPictureWidths(120, 61);
    EXPECT_EQ(timeline().markerWidth(), 60);
    EXPECT_EQ(markerCentre(a), 0);
    EXPECT_EQ(markerCentre(b), 900);
    EXPECT_EQ(timeline().markerTime(b->intImageIndex), 45000);
}

} // namespace
