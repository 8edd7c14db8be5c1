/*
 * Tests automatic slide timing. Each case adds one content item and then slides with advance
 * durations, runs AutoTiming from a first time with a 10000 ms default, and checks each slide's
 * start, that the content item stays off the timeline, and that the timeline's times stay sorted.
 * Further tests check that a hand-synchronized slide is moved and keeps its marker, and that the
 * entry boxes are read in the given locale.
 */
#include "support/TimelineFakes.h"

#include "timeline/AutoTiming.h"

#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

struct AutoCase {
    const char* name;
    QVector<float> advances;
    qint32 first;
    QVector<bool> listed;
    // For example, "from 0" gives 0, then 12.5 s later 12500, then 10000 more for the zero advance
    // (22500), then 30 s more (52500).
    QVector<qint32> expected; // -1: not on the timeline
};

TEST(AutoTiming, StartsEachSlideAfterTheOnesBefore)
{
    const AutoCase cases[] = {
        {"from 0", {12.5f, 0, 30, 0}, 0, {true, true, true, true}, {0, 12500, 22500, 52500}},
        {"from 5", {12.5f, 0, 30, 0}, 5000, {true, true, true, true}, {5000, 17500, 27500, 57500}},
        {"10 ms is none", {0.01f, 0.011f, 0}, 0, {true, true, true}, {0, 10000, 10011}},
        {"unlisted slide counts", {4, 6, 8, 0}, 0, {true, false, true, true}, {0, -1, 10000, 18000}},
    };
    for (const AutoCase& c : cases) {
        TimelineRig rig;
        QVector<clsSlideSyn*> slides;
        rig.addContent(QStringLiteral("picture.png")); // content items are not timed
        for (int i = 0; i < c.advances.size(); ++i)
            slides.append(rig.addSlide(QStringLiteral("S%1").arg(i + 1), c.advances[i], c.listed[i]));
        rig.session->AutoTiming(c.first, 10000);
        QVector<qint32> got;
        for (const clsSlideSyn* s : slides)
            got.append(s->lngSynTime);
        EXPECT_EQ(got, c.expected) << c.name;
        // Item 1 is the content item added before the slides, so the count starts at 1.
        EXPECT_EQ(rig.project.colSlideSyn.Item(1)->lngSynTime, -1) << c.name;
        QStringList sorted = rig.times();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(rig.times(), sorted) << c.name;
    }
}

TEST(AutoTiming, MovesASlideSynchronizedByHand)
{
    TimelineRig rig;
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"), 3);
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    // The time is set by hand first, so AutoTiming must move B from 99000 to A's 3 s advance while
    // reusing its marker.
    rig.session->commands.SyncAtTime(*b, 99000);
    const int marker = b->intImageIndex;
    rig.session->AutoTiming(0, 10000);
    EXPECT_EQ(a->lngSynTime, 0);
    EXPECT_EQ(b->lngSynTime, 3000);
    EXPECT_EQ(b->intImageIndex, marker);
    EXPECT_EQ(rig.times(), (QStringList{"00:00:00.000", "00:00:03.000"}));
    EXPECT_EQ(rig.project.markers.loadedCount(), 2);
}

TEST(AutoTiming, ReadsTheBoxesInTheAuthorsLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        QString first, snap;
        QLocale locale;
        AutoTimingEntry::Field bad;
        qint32 lngTime, lngDefaultTime;
    };
    const Case cases[] = {
        {"0", "10", english, AutoTimingEntry::Field::None, 0, 10000},
        {"2.5", "10", english, AutoTimingEntry::Field::None, 2500, 10000},
        {"2,5", " 7 ", german, AutoTimingEntry::Field::None, 2500, 7000},
        {"abc", "x", english, AutoTimingEntry::Field::FirstTiming, 0, 0},
        {"1", "", english, AutoTimingEntry::Field::TimingSnap, 0, 0},
        {"1e9", "1", english, AutoTimingEntry::Field::FirstTiming, 0, 0}, // beyond 32-bit ms
    };
    for (const Case& c : cases) {
        const AutoTimingEntry e = ReadAutoTimingEntry(c.first, c.snap, c.locale);
        EXPECT_EQ(e.badField, c.bad) << c.first.toStdString() << " / " << c.snap.toStdString();
        if (e.ok()) {
            EXPECT_EQ(e.lngTime, c.lngTime) << c.first.toStdString();
            EXPECT_EQ(e.lngDefaultTime, c.lngDefaultTime) << c.snap.toStdString();
        }
    }
}

} // namespace
