/*
 * Tests the picker's layout arithmetic in twips, its scroll range, the choice of a new scale for a
 * resized window, and which template page addresses are opened. TemplateThumbnailGeometry places
 * one thumbnail from its index, the scroll value and the scale. TemplateScrollMaximum and
 * TemplateScrollValueFor give the scroll range and a value that shows an index.
 * TemplateScaleForWindow returns 0 when no rebuild is wanted. LayOutTemplateArea places the
 * picker, its scroll bar, the description and the get-more button. TemplatePageUrl falls back to
 * kDefaultTemplatePage for anything but a web address.
 */
#include "templates/TemplateGeometry.h"
#include "templates/TemplatePageAddress.h"

#include <gtest/gtest.h>

using namespace kalvio;

TEST(TemplateGeometry, DesignPositionsAtScaleOne)
{
    // With scroll 4, index 4 takes the first slot at left 0, index 5 the second at 4000, and index
    // 3 lies left of the view. The picture is inset 200 on each side of the 3800 frame.
    const ThumbnailGeometry left = TemplateThumbnailGeometry(4, 4, 1.0);
    EXPECT_EQ((TwipsRect{200, 240, 3400, 2775}), left.picture);
    EXPECT_EQ((TwipsRect{200, 3360, 3400, 255}), left.caption);
    EXPECT_EQ((TwipsRect{0, 0, 3800, 3255}), left.frame);

    const ThumbnailGeometry right = TemplateThumbnailGeometry(5, 4, 1.0);
    EXPECT_EQ(4200, right.picture.left);
    EXPECT_EQ(4000, right.frame.left);
    EXPECT_LE(right.frame.right(), 7800); // both frames fit the picker

    const ThumbnailGeometry before = TemplateThumbnailGeometry(3, 4, 1.0);
    EXPECT_LE(before.frame.right(), 0); // scrolled out to the left
}

TEST(TemplateGeometry, HalfScaleHalvesTheThumbnailsButNotThePictureGap)
{
    const ThumbnailGeometry a = TemplateThumbnailGeometry(0, 0, 0.5);
    const ThumbnailGeometry b = TemplateThumbnailGeometry(1, 0, 0.5);
    // At half scale the picture's left inset and size halve (100, 1700 × 1387.5), but its top
    // stays 240. The caption top 1680 is half of 3360.
    EXPECT_EQ((TwipsRect{100, 240, 1700, 1387.5}), a.picture);
    EXPECT_EQ((TwipsRect{0, 0, 1900, 1627.5}), a.frame);
    EXPECT_EQ(1680, a.caption.top);
    EXPECT_EQ(1700, a.caption.width);
    EXPECT_EQ(a.picture.left, a.caption.left);
    // The pictures step by the frame width and the unscaled 200 twips, the frames by the frame
    // width and the scaled 200 twips.
    EXPECT_EQ(1900 + 200, b.picture.left - a.picture.left);
    EXPECT_EQ(100, b.frame.left - a.frame.right());
    EXPECT_EQ(b.picture.left, b.caption.left);
}

TEST(TemplateGeometry, ScrollRange)
{
    struct Case {
        int count, maximum;
    };
    // The maximum is count minus 2, never below 0: 3 gives 1, 51 gives 49. Two thumbnails fit in
    // view.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{51, 49}})
        EXPECT_EQ(c.maximum, TemplateScrollMaximum(c.count)) << c.count;

    struct Bring {
        int index, count, value;
    };
    // The value is the index clamped to the maximum: index 2 of 3 gives 1, and index 9 of 10 gives
    // 8.
    for (const Bring& b : {Bring{0, 3, 0}, Bring{1, 3, 1}, Bring{2, 3, 1}, Bring{0, 1, 0}, Bring{3, 10, 3}, Bring{9, 10, 8}})
        EXPECT_EQ(b.value, TemplateScrollValueFor(b.index, b.count)) << b.index << " of " << b.count;
}

TEST(TemplateGeometry, WindowLayoutRebuildsOnlyOnARealChangeWithRoomEnough)
{
    // At scale 1 the picker and the description frame take 11535 twips; the window 800 more.
    EXPECT_EQ(0, TemplateScaleForWindow(12335, 9000, 1.0));       // same width
    EXPECT_EQ(0, TemplateScaleForWindow(12535, 9000, 1.0));       // within 200
    EXPECT_DOUBLE_EQ(17200.0 / 11535, TemplateScaleForWindow(18000, 9000, 1.0));
    EXPECT_DOUBLE_EQ(9000.0 / 11535, TemplateScaleForWindow(9800, 9000, 1.0));
    // The height equal to that new scale times 4095 is too low, so no rebuild.
    EXPECT_EQ(0, TemplateScaleForWindow(18000, 17200.0 * 4095 / 11535, 1.0)); // too low for it

    // The picker's 7800 twips halve to 3900 and sit at the given left and top. The scroll bar is
    // 375 high along its bottom and 50 narrower. The get-more button sits 50 inside the picker's
    // right edge and 50 below it.
    const TemplateAreaLayout l = LayOutTemplateArea(0.5, 200, 480, 2000, 375);
    EXPECT_EQ((TwipsRect{200, 480, 3900, 2047.5}), l.picker);
    EXPECT_EQ((TwipsRect{0, 2047.5 - 375, 3850, 375}), l.scrollBar);
    EXPECT_EQ((TwipsRect{4400, 480, 1867.5, 2200}), l.description);
    EXPECT_EQ(1867.5 - 150, l.descriptionBox.width);
    EXPECT_EQ(2200 - 300, l.descriptionBox.height);
    EXPECT_EQ((TwipsRect{200 + 3900 - 50 - 2000, 480 + 2047.5 + 50, 2000, 375}), l.getMoreButton);
}

TEST(TemplatePageAddress, OnlyWebAddressesAreOpened)
{
    // Only http or https addresses with a host are opened, after trimming spaces. Empty, file,
    // script, local-path and host-less settings get the fallback.
    const QString fallback = QString::fromLatin1(kDefaultTemplatePage);
    struct Case {
        const char* setting;
        QString expected;
    };
    const Case cases[] = {
        {"", fallback},
        {"https://templates.example.org/more?x=1", "https://templates.example.org/more?x=1"},
        {"  http://example.org/t  ", "http://example.org/t"},
        {"file:///usr/bin/xterm", fallback},
        {"javascript:alert(1)", fallback},
        {"/home/user/page.html", fallback},
        {"https://", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TemplatePageUrl(QString::fromLatin1(c.setting)).toString()) << c.setting;
}
