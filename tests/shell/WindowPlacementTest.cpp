#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace kalvio;

// A screen of 1280 x 1024 with a panel of 32 pixels at its top; the window manager's frame adds
// 30 pixels of title bar and 2 of border on each side.
TEST(WindowPlacement, TheFrameIsMovedIntoTheFreeAreaAndTheSizeBounded)
{
    const QRect area(0, 32, 1280, 992);
    const QSize frame(4, 32);
    const QSize minimum(650, 500);
    struct Case {
        const char* name;
        WindowPlace place;
        WindowPlace expected;
    };
    const Case cases[] = {
        {"inside stays", {{100, 100}, {800, 600}}, {{100, 100}, {800, 600}}},
        {"at the screen's corner: below the panel", {{0, 0}, {800, 600}}, {{0, 32}, {800, 600}}},
        {"title bar above the screen", {{200, -20}, {800, 600}}, {{200, 32}, {800, 600}}},
        {"past the right and bottom edges", {{1000, 900}, {800, 600}}, {{476, 392}, {800, 600}}},
        {"far left of every screen", {{-5000, 100}, {800, 600}}, {{0, 100}, {800, 600}}},
        {"larger than the area", {{-10, -10}, {2000, 1500}}, {{0, 32}, {1276, 960}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitIntoArea(c.place, frame, area, minimum), c.expected) << c.name;

    // Never below the smallest size the window allows, even on a small screen: the corner stays
    // inside.
    const WindowPlace small = FitIntoArea({{50, 50}, {800, 600}}, frame, QRect(0, 0, 640, 480), minimum);
    EXPECT_EQ(small, (WindowPlace{{0, 0}, {650, 500}}));
}

TEST(WindowPlacement, TheFirstWindowStandsInTheMiddleOfTheFreeArea)
{
    const WindowPlace p = CentredInArea({800, 600}, {0, 0}, QRect(0, 32, 1280, 992), {650, 500});
    EXPECT_EQ(p, (WindowPlace{{240, 228}, {800, 600}}));
}
