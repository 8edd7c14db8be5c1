/*
 * Tests SyncCommands, which gives a slide a synchronization time, adds or moves its row in the
 * sync list and its marker on the strip, and steps the slide list. The time comes from the
 * playhead, from the player while it plays, or from a drop point. The NextTest fixture builds a
 * deck and centres the playhead at x=200. At the starting scale of 20 units per second, that is 10
 * s. Each rehearse-off Next moves the playhead 20 units on, one second. The RehearseTiming setting
 * decides whether Next synchronizes the shown slide before stepping or the slide it steps to.
 */
#include "support/TimelineFakes.h"

#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

class NextTest : public ::testing::Test {
protected:
    TimelineRig rig;
    QVector<clsSlideSyn*> slides;
    SyncCommands& commands() { return rig.session->commands; }
    TimelineController& timeline() { return rig.session->timeline; }

    // Adds count slides named "Slide 1" upwards, stores RehearseTiming as "1" or "0", centres the
    // playhead at 10 s and enables Next.
    void deck(int count, bool rehearse)
    {
        for (int i = 0; i < count; ++i)
            slides.append(rig.addSlide(QStringLiteral("Slide %1").arg(i + 1)));
        rig.settings.saveSetting(QStringLiteral("RehearseTiming"), rehearse ? QStringLiteral("1") : QStringLiteral("0"));
        timeline().centrePlayheadAt(200); // 10 s
        rig.session->cmdNext.setEnabled(true);
    }
};

// With rehearse off, Next synchronizes the current slide at the playhead, moves the playhead one
// second on and selects the next row. On the last row it still synchronizes but disables Next
// instead of stepping.
TEST_F(NextTest, RehearseOffSynchronizesTheShownSlideThenSteps)
{
    deck(3, false);
    rig.project.slideList.setCurrentRow(0);
    commands().cmdNext_Click();
    EXPECT_EQ(slides[0]->lngSynTime, 10000);
    EXPECT_EQ(rig.times(), (QStringList{"00:00:10.000"}));
    // 200 + 20 = 220 units, so the next click lands at 11 s, as the second slide shows.
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), 220.0);
    EXPECT_EQ(rig.project.slideList.currentRow(), 1);
    commands().cmdNext_Click();
    EXPECT_EQ(slides[1]->lngSynTime, 11000);
    EXPECT_TRUE(rig.project.blnModified());
    // The marker takes the slide's title as its tooltip and becomes visible.
    EXPECT_EQ(rig.project.markers.at(slides[1]->intImageIndex).toolTip, QStringLiteral("Slide 2"));
    EXPECT_TRUE(rig.project.markers.at(slides[1]->intImageIndex).visible);

    commands().cmdNext_Click(); // the last slide: synchronized, then "&Next" turns off
    EXPECT_EQ(slides[2]->lngSynTime, 12000);
    EXPECT_EQ(rig.project.slideList.currentRow(), 2);
    EXPECT_FALSE(rig.session->cmdNext.isEnabled());
}

// With rehearse on, Next first steps and then synchronizes the row it reaches, so slide 1 stays at
// -1, the unsynchronized value. From row 3 the step reaches slide 5, the last, and Next turns off.
TEST_F(NextTest, RehearseOnSynchronizesTheSlideItStepsTo)
{
    deck(5, true);
    rig.project.slideList.setCurrentRow(0);
    commands().cmdNext_Click();
    EXPECT_EQ(slides[0]->lngSynTime, -1);
    EXPECT_EQ(slides[1]->lngSynTime, 10000);
    EXPECT_EQ(rig.project.slideList.currentRow(), 1);

    rig.project.slideList.setCurrentRow(3);
    commands().cmdNext_Click();
    EXPECT_EQ(slides[4]->lngSynTime, 11000);
    EXPECT_FALSE(rig.session->cmdNext.isEnabled());
}

TEST_F(NextTest, RehearseOnWithoutSelectionStartsAtTheFirstSlide)
{
    deck(2, true);
    // No selection counts as standing before the first slide, so the first slide is selected and
    // synchronized. Next stays enabled because a second slide follows.
    commands().cmdNext_Click();
    EXPECT_EQ(slides[0]->lngSynTime, 10000);
    EXPECT_EQ(rig.project.slideList.currentRow(), 0);
    EXPECT_TRUE(rig.session->cmdNext.isEnabled());
}

TEST_F(NextTest, EmptySlideListOnlyDisablesNext)
{
    deck(0, true);
    rig.project.setModified(false);
    // With no slides, Next is only disabled: nothing is marked modified and the marker count stays
    // at its starting one.
    commands().cmdNext_Click();
    EXPECT_FALSE(rig.session->cmdNext.isEnabled());
    EXPECT_FALSE(rig.project.blnModified());
    EXPECT_EQ(rig.project.markers.size(), 1);
}

TEST_F(NextTest, WhilePlayingTheMomentIsThePlayerPositionAndThePlayheadStays)
{
    deck(2, false);
    rig.page.setPositionMs(42123.6);
    rig.page.report(QStringLiteral("Playing"));
    rig.project.slideList.setCurrentRow(0);
    commands().cmdNext_Click();
    // While playing, the time is the player position rounded to whole milliseconds (42123.6 gives
    // 42124), and the playhead is not advanced.
    EXPECT_EQ(slides[0]->lngSynTime, 42124);
    EXPECT_DOUBLE_EQ(timeline().playheadCentre(), 200.0);
}

// Synchronizing an item again reuses its marker and row. Moving slide 1 from 5 s to 12 s reorders
// the list behind slide 2 at 8 s and adds no marker.
TEST_F(NextTest, SynchronizingAgainMovesTheEntryAndMarker)
{
    deck(3, false);
    commands().SyncAtTime(*slides[0], 5000);
    commands().SyncAtTime(*slides[1], 8000);
    rig.project.syncList.sortByTime();
    const int marker = slides[0]->intImageIndex;
    rig.project.slideList.setCurrentRow(0);
    timeline().centrePlayheadAt(240); // 12 s
    commands().ListImgSyn();
    EXPECT_EQ(rig.times(), (QStringList{"00:00:08.000", "00:00:12.000"}));
    EXPECT_EQ(rig.contents(), (QStringList{"Slide 2", "Slide 1"}));
    EXPECT_EQ(slides[0]->intImageIndex, marker);
    // The marker's left edge is the playhead centre minus half the marker width.
    EXPECT_EQ(rig.project.markers.at(marker).left, 240 - timeline().markerWidth() / 2);
    EXPECT_EQ(rig.project.markers.size(), 3);
}

TEST_F(NextTest, ANewEntryKeepsTheItemsLevel)
{
    deck(1, false);
    slides[0]->nLevel = 2;
    commands().SyncAtTime(*slides[0], 1000);
    // Each level above 1 indents the row text by four spaces, while the tooltip keeps the plain
    // title.
    EXPECT_EQ(rig.contents(), (QStringList{"    Slide 1"}));
    EXPECT_EQ(rig.project.syncList.row(0).tooltip, QStringLiteral("Slide 1"));
}

TEST_F(NextTest, PlayheadLeftOfTheStripIsClampedFirst)
{
    deck(1, false);
    timeline().centrePlayheadAt(-30);
    rig.project.slideList.setCurrentRow(-1);
    // ListImgSyn pulls a playhead left of the strip back to 0 even when no slide is selected, and
    // a selected slide is then synchronized at 0.
    commands().ListImgSyn();
    EXPECT_EQ(timeline().playheadCentre(), 0.0);
    rig.project.slideList.setCurrentRow(0);
    timeline().centrePlayheadAt(-30);
    commands().ListImgSyn();
    EXPECT_EQ(slides[0]->lngSynTime, 0);
}

// After one zoom out the strip shows 10 units per second, and a scroll position of 1 starts the
// view at 60 s. A drop at x=600 is therefore 60 s + 60 s = 120000 ms. The hour-long media gives
// the scroll range room for position 1.
TEST_F(NextTest, DropOnTheTimelineUsesThePointer)
{
    deck(3, false);
    rig.page.durationSeconds = 3600;
    emit rig.page.lengthChanged();
    timeline().ZoomTimelineOut();
    timeline().setScroll(1);
    rig.project.slideList.setCurrentRow(2);
    timeline().pressPlayhead();
    commands().dropOnTimeline(600, false); // no slide-list drag: only ends the drags
    EXPECT_EQ(slides[2]->lngSynTime, -1);
    // A drop that is not a slide-list drag still ends the playhead drag.
    EXPECT_EQ(timeline().dragState(), TimelineController::Drag::None);
    commands().dropOnTimeline(600, true);
    EXPECT_EQ(slides[2]->lngSynTime, 120000);
}

} // namespace
