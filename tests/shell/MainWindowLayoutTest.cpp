#include "shell/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kalvio;

namespace {

// With the default metrics the pages have the window height less 3135 twips below the player's top:
// menu 330, status bar 330, timeline 1335, player top 390 + 120, band 600 and the 30 twips gap.
LayoutResult layoutFor(int width, int height)
{
    LayoutInput in;
    in.windowWidth = width;
    in.windowHeight = height;
    return ComputeMainWindowLayout(in);
}

void expectRect(const LayoutResult& out, const char* name, LayoutRect expected)
{
    EXPECT_EQ(out.rect(QString::fromLatin1(name)), expected) << name;
}

// Google Test prints a LayoutRect field by field.
} // namespace

namespace kalvio {
void PrintTo(const LayoutRect& r, std::ostream* os)
{
    *os << "{left " << r.left << ", top " << r.top << ", width " << r.width << ", height " << r.height << "}";
}
} // namespace kalvio

TEST(MainWindowLayout, SmallWindowIsRaisedToTheMinimumAndLaidOutThere)
{
    const LayoutResult small = layoutFor(8000, 6000);
    EXPECT_EQ(small.windowWidth, 9800);
    EXPECT_EQ(small.windowHeight, 7600);
    EXPECT_EQ(small.avail, 7600 - 3135);
    // Laid out exactly as a 9800 x 7600 window.
    EXPECT_EQ(small.controls, layoutFor(9800, 7600).controls);

    // Below the reference width the slide view shares the width left by the player:
    // 4096 x (9800 - 4335 - 200) / (12000 - 4335) = 2813.5, and the spare 264 moves it right by 32.
    expectRect(small, "ImgPPT", {2106, 120, 2813, 2110});
    expectRect(small, "WBHtml", {2106, 120, 2813, 2110});
    expectRect(small, "FileTreeView", {132, 120, 1824, 4465 - 750 - 200});
    expectRect(small, "PicVideo", {5119, 120, 4335, 4020});
    expectRect(small, "imgHelp", {5119, 4140, 360, 360});
    expectRect(small, "List1", {2106, 2330, 2099, 2155});
    // The button column stands 80 right of the list, "&Edit" at the list's bottom, the rest above.
    expectRect(small, "cmdListEdit", {2106 + 2099 + 80, 2330 + 2155 - 375, 600, 375});
    expectRect(small, "cmdNext", {2106 + 2099 + 80, 2330 + 2155 - 5 * 375, 600, 375});
    // The tree (1824) is narrower than both buttons (1830): the delete button goes below "Load  Files".
    EXPECT_FALSE(small.treeDeleteBesideLoad);
    expectRect(small, "cmdLoadFile", {132, 120 + 3515 + 50, 1455, 375});
    expectRect(small, "cmdTvwDel", {132, 120 + 3515 + 50 + 375 + 50, 375, 375});
}

TEST(MainWindowLayout, WideTallWindowScalesSlideViewAndTreeFromTheReferenceWidth)
{
    const int W = 18000;
    const LayoutResult out = layoutFor(W, 12000);
    const LayoutRect slide = out.rect(QStringLiteral("ImgPPT"));
    EXPECT_EQ(slide.width, std::lround(4096.0 * W / 12000));
    EXPECT_EQ(slide.height, std::lround(4096.0 * W / 12000 * 0.75));
    EXPECT_EQ(out.rect(QStringLiteral("FileTreeView")).width, std::lround(2655.0 * W / 12000));
    // Spare width 1619: the tree starts at 100 + (1619 - 200) / 2 and the player 200 right of the view.
    EXPECT_EQ(out.rect(QStringLiteral("FileTreeView")).left, 810);
    EXPECT_EQ(out.rect(QStringLiteral("PicVideo")).left, slide.right() + 200);
    // A wide tree has the delete button beside "Load  Files", at the tree's right edge.
    EXPECT_TRUE(out.treeDeleteBesideLoad);
    const LayoutRect load = out.rect(QStringLiteral("cmdLoadFile"));
    expectRect(out, "cmdTvwDel", {810 + 3983 - 375, load.top, 375, 375});

    // The other tabs follow the width too.
    expectRect(out, "LvwContent", {200, 120, 7043, 6862});
    EXPECT_EQ(out.columnContents, 4757);
    EXPECT_EQ(out.columnTime, 2216);
    expectRect(out, "cmdLvwEdit", {7243 + 100, 120 + 6862 - 800, 615, 375});
    expectRect(out, "cmdDemote", {7343, 120 + 6862 - 1700, 615, 375});
    EXPECT_EQ(out.rect(QStringLiteral("fraInfo")).left, 7243 + 800);
    EXPECT_EQ(out.rect(QStringLiteral("fraInfo")).width, std::lround(5535.0 * W / 12000));
    EXPECT_EQ(out.rect(QStringLiteral("FrameWeb")).width, std::lround(5535.0 * W / 12000));
    EXPECT_EQ(out.rect(QStringLiteral("FrameVideoUrl")).width, std::lround(5655.0 * W / 12000));
    EXPECT_EQ(out.rect(QStringLiteral("FrameVideoUrl")).left, out.rect(QStringLiteral("FrameWeb")).right() + 100);
    // Above 13800 twips the preview keeps 13200 and is centred.
    expectRect(out, "fraPreview", {2400, 120, 13200, 12000 - 600 - 1400});
}

TEST(MainWindowLayout, WideButLowWindowLimitsTheSlideViewByHeightAndKeeps4To3)
{
    const LayoutResult out = layoutFor(20000, 7600);
    const LayoutRect slide = out.rect(QStringLiteral("ImgPPT"));
    // 1920 + 5120 + 200 exceeds the 4465 available: the height is 4465 - 2120 = 2345.
    EXPECT_EQ(slide.height, 2345);
    EXPECT_EQ(slide.width, std::lround(2345.0 * 4 / 3));
    EXPECT_EQ(out.rect(QStringLiteral("FileTreeView")).width, std::lround(2655.0 * (2345.0 * 4 / 3) / 4096));
    // The slide list gets what is left below the view.
    expectRect(out, "List1", {slide.left, 2565, 2411, 1920});
}

TEST(MainWindowLayout, FormPlacesTabsTimelineAndZoomBarAndThePreviewCoversTheTimeline)
{
    LayoutInput in;
    in.windowWidth = 12000;
    in.windowHeight = 9000;
    const LayoutResult normal = ComputeMainWindowLayout(in);
    const int formHeight = 9000 - 330 - 330;
    expectRect(normal, "Picture1", {720, formHeight - 1335, 12000 - 720 - 200, 1335});
    expectRect(normal, "Toolbar2", {90, formHeight - 1335 + 200, 540, 900});
    expectRect(normal, "SSTab1", {0, 600, 12000, formHeight - 1335 - 600 - 30});

    in.previewShown = true;
    const LayoutResult preview = ComputeMainWindowLayout(in);
    expectRect(preview, "SSTab1", {0, 600, 12000, formHeight - 600});
    // Below 13800 the preview is 600 narrower than the window, centred.
    expectRect(preview, "fraPreview", {300, 120, 11400, 9000 - 600 - 1400});
}

// The design's bars leave 7600 twips enough; taller bars (as Linux styles draw them) raise the
// smallest height until every tab's controls fit again.
TEST(MainWindowLayout, TheSmallestHeightLeavesRoomForEveryTab)
{
    struct Case {
        const char* name;
        LayoutMetrics metrics;
        int expectedHeight; // 0: above 7600, as computed
    };
    const Case cases[] = {
        {"design bars", LayoutMetrics{}, 7600},
        {"taller bars", LayoutMetrics{450, 450, 900, 500}, 0},
    };
    for (const Case& c : cases) {
        LayoutInput in;
        in.metrics = c.metrics;
        in.windowWidth = 8000;
        in.windowHeight = 6000;
        const LayoutResult out = ComputeMainWindowLayout(in);
        const int minimum = MinimumWindowHeight(c.metrics, in.design);
        EXPECT_EQ(out.windowHeight, minimum) << c.name;
        if (c.expectedHeight) {
            EXPECT_EQ(minimum, c.expectedHeight) << c.name;
        } else {
            EXPECT_GT(minimum, 7600) << c.name;
        }
        // A page holds what lies above the top of its first row plus `avail`.
        const int page = in.design.pageTop + out.avail;
        for (const char* name : {"imgHelp", "FrameVideoFTP", "cmdPublish", "pb", "fraInfo", "cmdLoadFile", "cmdTvwDel"})
            EXPECT_LE(out.rect(QString::fromLatin1(name)).bottom(), page) << c.name << ": " << name;
        // The introduction box stays inside its frame.
        EXPECT_LE(out.rect(QStringLiteral("strIntro")).bottom(), out.rect(QStringLiteral("fraInfo")).height) << c.name;
    }
}
