/*
 * Tests the bridge between the session and the page that hosts either the Windows Media or the
 * Real player, and the switcher between these two kinds. Each test builds a fresh TimelineRig. Its
 * fake page records the URLs it is handed, positions, stops and page loads, and plays back state
 * reports through report(). Its fake prompter records messages and titles and gives scripted
 * answers. A test drives the bridge or the switcher and then reads what the fakes recorded. A
 * reported state reaches the session's timer, the Next command and the slide-list buttons through
 * the bridge.
 */
#include "support/TimelineFakes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// The page works in seconds for Windows Media and in milliseconds for Real, while the bridge
// always speaks milliseconds, so each kind is checked in turn on the same bridge.
TEST(PlayerBridge, UsesTheUnitsOfEachPlayerKind)
{
    TimelineRig rig;
    PlayerBridge& bridge = rig.session->bridge;

    rig.project.blnWindowsMedia = true;
    bridge.SetMPFile(QStringLiteral("/media/talk.wmv"));
    EXPECT_EQ(rig.page.url, QStringLiteral("file:///media/talk.wmv"));
    rig.page.seconds = 12.3456;
    // 12.3456 s times 1000 gives 12345.6 ms; the position is not rounded.
    EXPECT_DOUBLE_EQ(bridge.GetPlayerPosition(), 12345.6);
    bridge.SetPlayerPosition(5000);
    EXPECT_DOUBLE_EQ(rig.page.seconds, 5.0);
    rig.page.durationSeconds = 9.9995;
    // 9.9995 s is 9999.5 ms, and the duration is a whole count of milliseconds, so it rounds up to
    // 10000.
    EXPECT_EQ(bridge.mediaDuration(), 10000);
    bridge.StopPlayer();
    EXPECT_EQ(rig.page.stops, 1);
    // Only the player of the active kind is stopped.
    EXPECT_EQ(rig.page.realStops, 0);

    rig.project.blnWindowsMedia = false;
    bridge.SetMPFile(QStringLiteral("C:\\media\\talk.rm"));
    EXPECT_EQ(rig.page.source, QStringLiteral("file://C:/media/talk.rm"));
    rig.page.realMs = 7321;
    EXPECT_DOUBLE_EQ(bridge.GetPlayerPosition(), 7321.0);
    bridge.SetPlayerPosition(2500);
    EXPECT_EQ(rig.page.realMs, 2500);
    bridge.StopPlayer();
    EXPECT_EQ(rig.page.realStops, 1);
    // The Real length is only known once the player has reported "Playing".
    rig.page.realLength = 60000;
    EXPECT_EQ(bridge.mediaDuration(), 0);
    rig.page.report(QStringLiteral("Playing"));
    // The report caches the page's Real length in lngMediaLength, and mediaDuration reads it from
    // there.
    EXPECT_EQ(bridge.lngMediaLength(), 60000);
    EXPECT_EQ(bridge.mediaDuration(), 60000);
}

// Buffering only marks the player ready. Playing records the state, starts ImgIndTimer, enables
// Next and disables the slide-list buttons. Paused and Stopped each stop the timer and enable the
// buttons again, with exactly one signal per report.
TEST(PlayerBridge, StateReportsSwitchTimerNextAndSlideListButtons)
{
    TimelineRig rig;
    PlayerBridge& bridge = rig.session->bridge;
    QSignalSpy listButtons(&bridge, &PlayerBridge::slideListButtonsEnabled);
    rig.session->cmdNext.setEnabled(false);
    EXPECT_FALSE(bridge.blnPlayerReady());

    rig.page.report(QStringLiteral("Buffering"));
    EXPECT_TRUE(bridge.blnPlayerReady());
    // A "Buffering" report is not kept as the play state.
    EXPECT_TRUE(bridge.strPlayState().isEmpty());
    EXPECT_EQ(listButtons.count(), 0);

    rig.page.report(QStringLiteral("Playing"));
    EXPECT_EQ(bridge.strPlayState(), QStringLiteral("Playing"));
    EXPECT_TRUE(bridge.ImgIndTimer.isActive());
    EXPECT_TRUE(rig.session->cmdNext.isEnabled());
    ASSERT_EQ(listButtons.count(), 1);
    EXPECT_FALSE(listButtons.takeFirst().at(0).toBool());

    for (const char* state : {"Paused", "Stopped"}) {
        rig.page.report(QString::fromLatin1(state));
        EXPECT_EQ(bridge.strPlayState(), QString::fromLatin1(state));
        EXPECT_FALSE(bridge.ImgIndTimer.isActive());
        // takeFirst empties the spy, so each state's single signal is counted on its own.
        ASSERT_EQ(listButtons.count(), 1);
        EXPECT_TRUE(listButtons.takeFirst().at(0).toBool());
    }
}

TEST(PlayerBridge, AFileThatCannotBePlayedIsToldToTheAuthor)
{
    TimelineRig rig;
    // The failure signal is emitted straight on the fake page, and the message must carry both the
    // file name and the player's reason.
    emit rig.page.mediaFailed(QStringLiteral("file:///tmp/broken.wmv"), QStringLiteral("unrecognized file format"));
    ASSERT_EQ(rig.prompter.messages.size(), 1);
    EXPECT_TRUE(rig.prompter.messages.first().contains(QStringLiteral("broken.wmv")));
    EXPECT_TRUE(rig.prompter.messages.first().contains(QStringLiteral("unrecognized file format")));
}

TEST(PlayerSwitch, SameKindDoesNothing)
{
    TimelineRig rig;
    rig.project.blnWindowsMedia = true;
    // SetWM for a project that already uses Windows Media reports success without asking or
    // reloading the page.
    EXPECT_TRUE(rig.session->switcher.SetWM());
    EXPECT_TRUE(rig.prompter.messages.isEmpty());
    EXPECT_EQ(rig.page.pageLoads, 0);
}

// Cancel keeps Windows Media. No switches without saving. Yes saves, resets the project and
// switches. Yes with a refused save stops before the reset and does not switch. Every answer is
// asked for once, under the project's caption.
TEST(PlayerSwitch, AnswersDecideWhatHappens)
{
    struct Case {
        const char* name;
        PromptAnswer answer;
        bool saveSucceeds;
        bool switched;
        int saves;
        int resets;
    };
    const Case cases[] = {
        {"cancel", PromptAnswer::Cancel, true, false, 0, 0},
        {"no", PromptAnswer::No, true, true, 0, 0},
        {"yes", PromptAnswer::Yes, true, true, 1, 1},
        {"yes, save refused", PromptAnswer::Yes, false, false, 1, 0},
    };
    for (const Case& c : cases) {
        TimelineRig rig;
        rig.project.blnWindowsMedia = true;
        // The saved player setting and updateButtons put the rig into the Windows Media state
        // before the switch is tried.
        rig.settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("MediaPlayer"));
        rig.session->switcher.updateButtons();
        rig.project.setCaption(QStringLiteral("talk.nct-Kalvio"));
        rig.prompter.answers = {c.answer};
        rig.saveSucceeds = c.saveSucceeds;
        QSignalSpy kinds(&rig.session->switcher, &MediaPlayerSwitcher::playerKindChanged);

        EXPECT_EQ(rig.session->switcher.SetReal(), c.switched) << c.name;
        ASSERT_EQ(rig.prompter.messages.size(), 1) << c.name;
        EXPECT_EQ(rig.prompter.messages.first(), QStringLiteral("Save current changes and create a new project?"));
        EXPECT_EQ(rig.prompter.titles.first(), QStringLiteral("talk.nct-Kalvio"));
        EXPECT_EQ(rig.saves, c.saves) << c.name;
        EXPECT_EQ(rig.resets, c.resets) << c.name;
        // A switch to Real clears blnWindowsMedia, stores "RealPlayer", reloads the page once,
        // rebuilds the template once and leaves the page in its non-Windows-Media mode.
        EXPECT_EQ(rig.project.blnWindowsMedia, !c.switched) << c.name;
        EXPECT_EQ(rig.settings.setting(QStringLiteral("objPlayer")),
                  c.switched ? QStringLiteral("RealPlayer") : QStringLiteral("MediaPlayer")) << c.name;
        EXPECT_EQ(rig.page.pageLoads, c.switched ? 1 : 0) << c.name;
        EXPECT_EQ(rig.templateRebuilds, c.switched ? 1 : 0) << c.name;
        EXPECT_EQ(rig.page.windowsMediaPage, !c.switched) << c.name;
        // The buttons hear of the new kind only when the switch happened.
        ASSERT_EQ(kinds.count(), c.switched ? 1 : 0) << c.name;
        if (c.switched) {
            // The signal carries false here, because the new kind is Real.
            EXPECT_FALSE(kinds.first().at(0).toBool()) << c.name;
        }
    }
}

} // namespace
