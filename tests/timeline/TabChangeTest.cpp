#include "support/TimelineFakes.h"

#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

// The player and outline rules of a tab change (0 template .. 4 publish, 1 synchronize).
TEST(TabChange, PlayerStopsAndGetsItsMediaAndTheOutlineIsRepaired)
{
    const QString media = QStringLiteral("/media/talk.wmv");
    const QString background = QStringLiteral("/program/shares/bg.jpg");
    const struct Case {
        int previous;
        int current;
        const char* state; // what the player reported; "" for nothing yet
        bool hasMedia;
        int stops;
        QString handedOver; // what the player is given; "" for nothing
    } cases[] = {
        {1, 2, "Playing", true, 1, {}},
        {1, 3, "Playing", true, 1, {}},
        {1, 0, "Paused", true, 0, {}},
        {1, 4, "", true, 0, {}},
        {2, 3, "Playing", true, 0, {}},
        {3, 1, "Stopped", true, 0, PlayerBridge::mediaAddress(media)},
        {0, 1, "", false, 0, PlayerBridge::mediaAddress(background)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.previous << " > " << c.current << " " << c.state);
        TimelineRig rig;
        if (c.hasMedia)
            rig.project.strMediaFile = media;
        if (*c.state)
            rig.page.report(QString::fromLatin1(c.state));
        // An outline whose first entry stands on level 2 is repaired on every change.
        clsSlideSyn* first = rig.addSlide(QStringLiteral("S1"));
        rig.session->commands.SyncAtTime(*first, 1000);
        first->nLevel = 2;
        rig.page.url.clear();

        rig.session->tabChanged(c.previous, c.current, background);

        EXPECT_EQ(rig.page.stops, c.stops);
        EXPECT_EQ(rig.page.url.toStdString(), c.handedOver.toStdString());
        EXPECT_EQ(first->nLevel, 1);
    }
}
