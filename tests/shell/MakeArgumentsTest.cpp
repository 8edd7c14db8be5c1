/*
 * Tests the parsing of the "make" sub-command. ParseCommandLine takes the leading "make" word and
 * returns a mode together with either the parsed MakeOptions or an error text. ParseMakeArguments
 * reads only the words after it. The tests check that every option is read, the accepted forms of
 * --times, and the exact message for each refused use.
 */
#include "shell/CommandLine.h"
#include "shell/MakeArguments.h"

#include <gtest/gtest.h>

using namespace kalvio;

TEST(MakeArguments, ReadsEveryOption)
{
    // "--item" takes two words, seconds then a path or address. "--intro" is given an empty word,
    // which still counts as its value.
    const CommandLine cl = ParseCommandLine(
        {"make", "talk.nct", "--media", "talk.mp4", "--deck", "talk.pptx", "--add", "a.jpg", "--add", "https://x.org",
         "--item", "2.5", "b.htm", "--item", "0", "https://y.org", "--times", "auto:2.5,8", "--template", "default", "--title", "T", "--presenter", "P", "--intro", "", "--logo", "l.png",
         "--captions", "talk.srt"});
    // ASSERT stops the test here, so a failed parse prints the parser's error instead of a run of
    // field mismatches.
    ASSERT_EQ(cl.mode, CommandMode::Make) << cl.error.toStdString();
    const MakeOptions& o = cl.make;
    EXPECT_EQ(o.projectPath, QStringLiteral("talk.nct"));
    EXPECT_EQ(o.media, QStringLiteral("talk.mp4"));
    EXPECT_EQ(o.deck, QStringLiteral("talk.pptx"));
    EXPECT_EQ(o.add, (QStringList{"a.jpg", "https://x.org"}));
    // Items keep their given order, and 0 seconds is accepted.
    EXPECT_EQ(o.items, (QVector<MakeOptions::Item>{{2.5, "b.htm"}, {0.0, "https://y.org"}}));
    EXPECT_TRUE(o.timesGiven);
    // "auto:2.5,8" gives Auto timing with a first time of 2.5 and a default of 8 seconds.
    EXPECT_EQ(o.timing, MakeOptions::Timing::Auto);
    EXPECT_DOUBLE_EQ(o.firstSeconds, 2.5);
    EXPECT_DOUBLE_EQ(o.defaultSeconds, 8.0);
    EXPECT_EQ(o.templateName, QStringLiteral("default"));
    EXPECT_EQ(o.title, QStringLiteral("T"));
    EXPECT_EQ(o.presenter, QStringLiteral("P"));
    EXPECT_EQ(o.intro, QString());
    EXPECT_EQ(o.logo, QStringLiteral("l.png"));
    EXPECT_EQ(o.captions, QStringLiteral("talk.srt"));
}

TEST(MakeArguments, TimesAreAutomaticOrGivenInSeconds)
{
    // Without --times, timesGiven is false and the times are 0 and 10 seconds. The title stays
    // unset rather than empty.
    const MakeOptions plain = ParseMakeArguments({"p.nct"}).options;
    EXPECT_FALSE(plain.timesGiven);
    EXPECT_DOUBLE_EQ(plain.firstSeconds, 0.0);
    EXPECT_DOUBLE_EQ(plain.defaultSeconds, 10.0);
    EXPECT_FALSE(plain.title.has_value());

    // A bare "auto" keeps the default of 10 seconds.
    const MakeOptions automatic = ParseMakeArguments({"p.nct", "--times", "auto"}).options;
    EXPECT_EQ(automatic.timing, MakeOptions::Timing::Auto);
    EXPECT_DOUBLE_EQ(automatic.defaultSeconds, 10.0);

    // A comma list gives Given timing, with the times in their order, 0 included.
    const MakeArguments given = ParseMakeArguments({"p.nct", "--times", "0,12.5,30"});
    ASSERT_TRUE(given.error.isEmpty());
    EXPECT_EQ(given.options.timing, MakeOptions::Timing::Given);
    EXPECT_EQ(given.options.times, (QVector<double>{0.0, 12.5, 30.0}));

    const MakeArguments video = ParseMakeArguments({"p.nct", "--times", "video"});
    ASSERT_TRUE(video.error.isEmpty());
    EXPECT_TRUE(video.options.timesGiven);
    EXPECT_EQ(video.options.timing, MakeOptions::Timing::Video);
    EXPECT_TRUE(MakeUsageText().contains(QLatin1String("--times video")));
}

TEST(MakeArguments, WrongUsageIsRefusedWithAReason)
{
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{}, "make: a project file is needed"},
        {{"a.nct", "b.nct"}, "make: unexpected argument b.nct"},
        {{"a.nct", "--media"}, "make: --media needs a value"},
        {{"a.nct", "--media", "x", "--media", "y"}, "make: --media is given twice"},
        {{"a.nct", "--colour", "red"}, "make: unknown option --colour"},
        {{"a.nct", "--times", "1,-2"}, "make: --times: -2 is not a number of seconds (0 or more)"},
        {{"a.nct", "--times", "1,,2"}, "make: --times: \"\" is not a number of seconds (0 or more)"},
        {{"a.nct", "--times", "auto:1"}, "make: --times: write auto:FIRST,DEFAULT (two numbers of seconds)"},
        {{"a.nct", "--times", "auto:x,2"}, "make: --times: x is not a number of seconds (0 or more)"},
        {{"a.nct", "--item", "1"}, "make: --item needs 2 values"},
        {{"a.nct", "--item", "soon", "a.jpg"}, "make: --item: soon is not a number of seconds (0 or more)"},
        {{"a.nct", "--times", "9999999"}, "make: --times: 9999999 is not a number of seconds (0 or more)"},
    };
    // Each case is prefixed with "make" so it goes through ParseCommandLine. The expected result
    // is UsageError with the message compared exactly. A very large number gets the same message
    // as a negative one.
    for (const auto& c : cases) {
        QStringList args{"make"};
        args += c.args;
        const CommandLine cl = ParseCommandLine(args);
        EXPECT_EQ(cl.mode, CommandMode::UsageError) << args.join(' ').toStdString();
        EXPECT_EQ(cl.error, QString::fromUtf8(c.error)) << args.join(' ').toStdString();
    }
}
