#include "timeline/TimelineGeometry.h"

#include "model/TimeValues.h"

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

struct MapCase {
    int zoom;
    int scroll;
    qint32 ms;
    qint32 x;
    qint32 back; // XToTime of x
};

TEST(TimelineGeometry, MapsTimesToScaleUnitsAndBack)
{
    const MapCase cases[] = {
        {1, 0, 30000, 600, 30000},    // under the label 0:00:30
        {4, 3, 300000, 600, 300000},   // (300 - 180) x 5
        {1, 0, 12345, 247, 12350},    // 246.9 to the nearest
        {1, 0, 0, 0, 0},
        {16, 0, 80 * 60000, 6000, 80 * 60000},
        {2, 1, 120000, 600, 120000},   // a drop at 600 with factor 2, scroll 1 is 120 s
        {1, 2, 60000, -1200, 60000},  // left of the window
    };
    for (const MapCase& c : cases) {
        TimelineGeometry g;
        g.intZoomLevel = c.zoom;
        g.scroll = c.scroll;
        EXPECT_EQ(g.ImgLeft(c.ms), c.x) << "zoom " << c.zoom << " scroll " << c.scroll << " ms " << c.ms;
        EXPECT_EQ(g.XToTime(c.x), c.back) << "zoom " << c.zoom << " scroll " << c.scroll << " x " << c.x;
    }
}

TEST(TimelineGeometry, RoundsHalvesToEven)
{
    EXPECT_EQ(roundHalfEven(2.5), 2.0);
    EXPECT_EQ(roundHalfEven(3.5), 4.0);
    EXPECT_EQ(roundHalfEven(-0.5), -0.0);
    TimelineGeometry g; // 20 units a second: 25 ms is half a unit
    EXPECT_EQ(g.ImgLeft(25), 0);
    EXPECT_EQ(g.ImgLeft(75), 2);
    g.intZoomLevel = 16; // 1.25 units a second: a unit is 800 ms
    EXPECT_EQ(g.XToTime(0.0005), 0);
    EXPECT_EQ(g.XToTime(1.001), 801);   // 800.8 ms goes to the nearest millisecond, not down
    EXPECT_EQ(g.XToTime(2.0025), 1602); // 1602.0 ms exactly
    EXPECT_EQ(g.XToTime(-1.001), -801);
}

TEST(TimelineGeometry, LabelsFollowZoomAndScroll)
{
    TimelineGeometry g;
    EXPECT_EQ(g.labelText(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(g.labelText(1), QStringLiteral("0:00:30"));
    EXPECT_EQ(g.labelText(10), QStringLiteral("0:05:00"));
    g.intZoomLevel = 4;
    g.scroll = 3;
    EXPECT_EQ(g.labelText(0), QStringLiteral("0:03:00"));
    EXPECT_EQ(g.labelText(1), QStringLiteral("0:05:00"));
    EXPECT_EQ(g.labelText(10), QStringLiteral("0:23:00"));
    g.intZoomLevel = 16;
    g.scroll = 180;
    EXPECT_EQ(g.labelText(10), QStringLiteral("4:20:00"));
}

TEST(TimelineGeometry, RulerAndScrollBounds)
{
    TimelineGeometry g;
    EXPECT_EQ(g.scrollMax, 0); // nothing to show beyond the window
    g.setExtent(3600000.0);
    EXPECT_EQ(g.scrollMax, 55);
    EXPECT_EQ(g.clampScroll(-3), 0);
    EXPECT_EQ(g.clampScroll(500), 55);
    EXPECT_EQ(g.clampScroll(7.9), 7);
    g.setExtent(300001.0); // a millisecond past the window takes a whole step
    EXPECT_EQ(g.scrollMax, 1);
    g.intZoomLevel = 2;
    g.setExtent(300001.0);
    EXPECT_EQ(g.scrollMax, 0);
    EXPECT_EQ(TimelineGeometry::tickX(151), 6000.0);
    EXPECT_EQ(TimelineGeometry::tickBottom(1), 900);
    EXPECT_EQ(TimelineGeometry::tickBottom(16), 900);
    EXPECT_EQ(TimelineGeometry::tickBottom(2), 800);
    EXPECT_FALSE(TimelineGeometry::inRulerBand(1100));
    EXPECT_FALSE(TimelineGeometry::inRulerBand(400));
    EXPECT_TRUE(TimelineGeometry::inRulerBand(500));
}

// The levels run from ten seconds across the strip to factor 16; the existing factors keep their
// meaning and their scroll steps, and a change of level keeps the window's start where its steps
// allow.
TEST(TimelineGeometry, LevelsWalkFromTenSecondsToFactorSixteen)
{
    TimelineGeometry g;
    EXPECT_EQ(g.level(), 4) << "a new strip shows five minutes, as before";
    QList<double> visible;
    QList<double> steps;
    for (int level = 0; level < TimelineGeometry::levelCount(); ++level) {
        g.setLevel(level);
        EXPECT_EQ(g.level(), level);
        visible << g.visibleSeconds();
        steps << g.scrollStepSeconds();
    }
    EXPECT_EQ(visible, (QList<double>{10, 30, 60, 150, 300, 600, 1200, 2400, 4800}));
    EXPECT_EQ(steps, (QList<double>{2, 6, 12, 30, 60, 60, 60, 60, 60}));
    g.setLevel(6);
    EXPECT_EQ(g.intZoomLevel, 4);
    EXPECT_EQ(g.fineDivisor, 1);

    g.setLevel(4);
    g.scroll = 3; // 3:00
    g.setLevel(0);
    EXPECT_EQ(g.windowStartSeconds(), 180.0);
    EXPECT_EQ(g.labelText(1), QStringLiteral("0:03:01"));
    EXPECT_EQ(g.ImgLeft(185000), 3000) << "five seconds into a ten-second window";
    EXPECT_EQ(g.XToTime(3000), 185000);
    g.scroll = 93; // 3:06 cannot be the start of a minute's step
    g.setLevel(4);
    EXPECT_EQ(g.scroll, 3);

    EXPECT_EQ(TimelineGeometry::levelShowing(30.0), 1);
    EXPECT_EQ(TimelineGeometry::levelShowing(30.5), 2);
    EXPECT_EQ(TimelineGeometry::levelShowing(3600.0), 8);
    EXPECT_EQ(TimelineGeometry::levelShowing(20000.0), 8) << "longer than the widest view";
}

} // namespace
