/*
 * Drives PlayerBridge over a real, headless MpvPlayer with media made by MakeTestMedia, checking
 * play states, positions, lengths and the messages the bridge gives the author through the
 * ScriptedPrompter. The bridge reports each state change through playStateChanged, which the
 * fixture appends to reports for failure output. Player calls take effect only later, so each
 * check after one polls with QTest::qWaitFor under a time limit. The last test builds a second
 * player that renders for a screen and shares the fixture's project and prompter.
 */
#include "platform/MpvPlayer.h"
#include "support/TestMedia.h"
#include "support/TimelineFakes.h"
#include "timeline/PlayerBridge.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// The real libmpv host, headless: no video or audio output.
class MpvHost : public ::testing::Test {
protected:
    // The 10-second mp4 and wmv are made once and shared by every test; files the tests make later
    // go in the same folder and are removed with it in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        for (const char* name : {"talk.mp4", "talk.wmv"})
            ASSERT_TRUE(MakeTestMedia(s_dir->filePath(QString::fromLatin1(name)), 10)) << name;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString media(const char* name) { return s_dir->filePath(QString::fromLatin1(name)); }

    Project project;
    ScriptedPrompter prompter;
    MpvPlayer player{MpvPlayer::VideoOutput::Off};
    // Members are built in declaration order, so project, prompter and player exist before bridge
    // takes them; reordering them would hand the bridge unconstructed objects.
    PlayerBridge bridge{project, player, &prompter};
    QStringList reports;

    void SetUp() override
    {
        // A player that libmpv could not set up fails every test here at once.
        ASSERT_TRUE(player.isValid());
        // Every state string the bridge emits is recorded, for failure messages and for the
        // Playing check at the end of each case.
        QObject::connect(&bridge, &PlayerBridge::playStateChanged, [this](const QString& s) { reports.append(s); });
    }
    static std::string s(const QStringList& l) { return l.join(QLatin1Char(',')).toStdString(); }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* MpvHost::s_dir = nullptr;

// One run of the play cycle: a file, and whether the project is set to the Windows Media page.
struct KindCase {
    const char* file;
    bool windowsMedia;
};

TEST_F(MpvHost, PlaysSeeksAndReportsForBothKinds)
{
    // Each file is tried under both page kinds, four runs sharing one player and bridge; reports
    // is cleared at the start of each so its checks see only that run.
    const KindCase cases[] = {{"talk.mp4", true}, {"talk.wmv", true}, {"talk.mp4", false}, {"talk.wmv", false}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.windowsMedia ? " as Windows Media" : " as Real Media"));
        reports.clear();
        project.blnWindowsMedia = c.windowsMedia;
        // loadPage reads the page kind after project.blnWindowsMedia is set, and windowsMediaPage
        // must follow it.
        bridge.loadPage();
        EXPECT_EQ(player.windowsMediaPage(), c.windowsMedia);
        bridge.SetMPFile(media(c.file));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.duration() > 0; }, 10000));
        // Only the Windows Media page is checked for a length before playback; the other is
        // checked through lngMediaLength once playing. 10000 ms within 100 ms is the 10-second
        // media.
        if (c.windowsMedia) {
            EXPECT_NEAR(bridge.mediaDuration(), 10000, 100);
        }

        player.play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.strPlayState() == QLatin1String("Playing"); }, 5000)) << s(reports);
        // ImgIndTimer runs only while playing: active here, stopped after the pause.
        EXPECT_TRUE(bridge.ImgIndTimer.isActive());
        if (!c.windowsMedia) {
            EXPECT_NEAR(bridge.lngMediaLength(), 10000, 100);
        }
        EXPECT_NEAR(bridge.mediaDuration(), 10000, 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.GetPlayerPosition() > 500; }, 5000))
            << "position " << bridge.GetPlayerPosition();

        player.pause();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.strPlayState() == QLatin1String("Paused"); }, 5000)) << s(reports);
        EXPECT_FALSE(bridge.ImgIndTimer.isActive());
        bridge.SetPlayerPosition(5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(bridge.GetPlayerPosition() - 5000) <= 100; }, 5000))
            << "position " << bridge.GetPlayerPosition();
        // Once the seek has settled, 200 ms more while paused must leave the position within 100
        // ms of 5000.
        QTest::qWait(200);
        EXPECT_NEAR(bridge.GetPlayerPosition(), 5000, 100);

        bridge.StopPlayer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.strPlayState() == QLatin1String("Stopped"); }, 5000)) << s(reports);
        // Stopping brings the position back under 100 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.GetPlayerPosition() < 100; }, 5000));
        EXPECT_TRUE(reports.contains(QStringLiteral("Playing")));
        EXPECT_TRUE(prompter.messages.isEmpty()) << s(prompter.messages);
    }
}

TEST_F(MpvHost, PlaysToTheEndAndReportsStopped)
{
    const QString path = s_dir->filePath(QStringLiteral("short.m4a"));
    // A 1-second clip reaches its end well within the 8-second wait, and the end must be reported
    // as Stopped.
    ASSERT_TRUE(MakeTestMedia(path, 1));
    bridge.SetMPFile(path);
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.strPlayState() == QLatin1String("Playing"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.strPlayState() == QLatin1String("Stopped"); }, 8000)) << s(reports);
    player.play(); // plays again from the start
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.strPlayState() == QLatin1String("Playing"); }, 5000)) << s(reports);
}

TEST_F(MpvHost, AFileItCannotPlayGivesAMessage)
{
    const QString path = s_dir->filePath(QStringLiteral("broken.wmv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', which the test expects no decoder to accept.
    f.write(QByteArray(4096, 'x'));
    f.close();
    bridge.SetMPFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages.isEmpty(); }, 10000));
    EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("broken.wmv"))) << s(prompter.messages);
    // The file that failed is not kept as the player's media.
    EXPECT_TRUE(player.mediaFile().isEmpty());
}

TEST_F(MpvHost, MidiIsNotDecodedAndTheAuthorIsTold)
{
    // A valid one-note standard MIDI file: no decoder plays it, which must not pass in silence.
    const QByteArray midi = QByteArray::fromHex("4d546864000000060000000100604d54726b0000000d00903c40604080"
                                                "3c4000ff2f00");
    const QString path = s_dir->filePath(QStringLiteral("tune.mid"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(midi);
    f.close();
    bridge.SetMPFile(path);
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.messages.isEmpty(); }, 10000)) << s(reports);
    // The message must name the file.
    EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("tune.mid"))) << s(prompter.messages);
}

TEST_F(MpvHost, APictureIsShownNotPlayed)
{
    // A picture path goes to pictureFile and leaves mediaFile empty; no message or state report
    // may appear within 200 ms.
    bridge.SetMPFile(QStringLiteral("/opt/kalvio/shares/bg.jpg"));
    EXPECT_EQ(player.pictureFile(), QStringLiteral("/opt/kalvio/shares/bg.jpg"));
    EXPECT_TRUE(player.mediaFile().isEmpty());
    QTest::qWait(200);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(MpvHost, PlaysTheOtherFormats)
{
    // Every kind the import filters name that the decoders know, and the usual formats of today.
    for (const char* name : {"clip.asf", "clip.wma", "clip.avi", "clip.wav", "clip.mpg", "clip.mpeg", "clip.mpa",
                             "clip.mp3", "clip.rm", "clip.rmvb", "clip.ra", "clip.mov", "clip.webm", "clip.mkv",
                             "clip.ogg", "clip.m4a"}) {
        SCOPED_TRACE(name);
        const QString path = s_dir->filePath(QString::fromLatin1(name));
        // Each 2-second clip must move past 300 ms within 10 s and raise no message; StopPlayer
        // ends it before the next file is loaded.
        ASSERT_TRUE(MakeTestMedia(path, 2));
        bridge.SetMPFile(path);
        player.play();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.GetPlayerPosition() > 300; }, 10000))
            << "position " << bridge.GetPlayerPosition();
        bridge.StopPlayer();
        EXPECT_TRUE(prompter.messages.isEmpty()) << s(prompter.messages);
    }
}

} // namespace

namespace {

// The player made for a screen, before any video widget has shown it (the window opens on another
// tab): the media still loads, reports its length and plays, and the author gets no message.
TEST_F(MpvHost, MediaLoadsBeforeAnyVideoWidgetShows)
{
    // The variable is set only across screenPlayer's construction and removed right after, so no
    // later player in the process sees it.
    qputenv("KALVIO_MPV_AO", "null"); // no sound card here; the video output is what matters
    MpvPlayer screenPlayer{MpvPlayer::VideoOutput::Render};
    qunsetenv("KALVIO_MPV_AO");
    ASSERT_TRUE(screenPlayer.isValid());
    // This player decodes no video yet, since no widget has shown it.
    EXPECT_FALSE(screenPlayer.decodesVideo());
    PlayerBridge screenBridge{project, screenPlayer, &prompter};
    screenBridge.SetMPFile(media("talk.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenPlayer.duration() > 0; }, 10000)) << s(prompter.messages);
    EXPECT_NEAR(screenBridge.mediaDuration(), 10000, 100);
    screenPlayer.play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenBridge.GetPlayerPosition() > 500; }, 5000))
        << "position " << screenBridge.GetPlayerPosition();
    QTest::qWait(300);
    EXPECT_TRUE(prompter.messages.isEmpty()) << s(prompter.messages);
    // The media stays loaded once playback has started.
    EXPECT_EQ(screenPlayer.mediaFile(), media("talk.mp4"));
}

} // namespace
