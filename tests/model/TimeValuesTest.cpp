/*
 * Tests of the time text helpers: formatting milliseconds and seconds, reading hh:mm:ss.mmm text
 * back with its error and overflow checks, lenient number parsing, and rounding into 32 bits.
 */
#include "model/TimeValues.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kalvio;

TEST(TimeValues, FormatMsCases)
{
    // Hours take at least two digits and grow past them, as 100:00:00.000 shows.
    const std::pair<qint32, const char*> cases[] = {
        {0, "00:00:00.000"},       {999, "00:00:00.999"},      {1000, "00:00:01.000"},
        {1500, "00:00:01.500"},    {59999, "00:00:59.999"},    {3600000, "01:00:00.000"},
        {3723004, "01:02:03.004"}, {360000000, "100:00:00.000"}, {25200500, "07:00:00.500"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatMs(ms).toStdString(), text) << ms;
}

TEST(TimeValues, FormatSecondsCases)
{
    // Unlike FormatMs, hours here are not padded.
    const std::pair<qint32, const char*> cases[] = {
        {0, "0:00:00"}, {59, "0:00:59"}, {3723, "1:02:03"}, {10800, "3:00:00"}, {36000, "10:00:00"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(FormatSeconds(s).toStdString(), text) << s;
}

TEST(TimeValues, ParseTimeReadsFieldsByPosition)
{
    const std::pair<const char*, qint32> cases[] = {
        {"01:02:03.004", 3723004},
        {"1:02:03.004", 3723004},     // one-digit hours
        {"00:00:01.5", 1005},         // the milliseconds are a count, not a fraction
        {"01:  :05.   ", 3605000},    // blanks of a half-filled time box
        {"01:__:05.___", 3605000},
        {"100:00:00.000", 360000000},
        {"00:00:00", 0},              // missing milliseconds
        {" 2:30:00.000", 9000000},
        {"0:0", 0},                   // fields shortened at the end of the text
    };
    for (const auto& [text, ms] : cases) {
        const TimeParseResult r = ParseTime(QString::fromLatin1(text));
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_EQ(r.ms, ms) << text;
    }
}

TEST(TimeValues, ParseTimeErrorsReachTheCaller)
{
    EXPECT_EQ(ParseTime(QStringLiteral("12.5")).error, TimeParseError::InvalidArgument);
    EXPECT_EQ(ParseTime(QString()).error, TimeParseError::InvalidArgument);
    EXPECT_EQ(ParseTime(QStringLiteral("600:00:00.000")).error, TimeParseError::Overflow);
    EXPECT_EQ(ParseTime(QStringLiteral("1e300:00:00.000")).error, TimeParseError::Overflow);
    // Just inside and just past the 32-bit range.
    EXPECT_TRUE(ParseTime(QStringLiteral("596:31:23.647")).ok());
    EXPECT_EQ(ParseTime(QStringLiteral("596:31:23.648")).error, TimeParseError::Overflow);
}

TEST(TimeValues, RoundTripForEveryMillisecondOfThreeHours)
{
    // Covers 10800001 values. FAIL returns at the first break, so a fault reports once rather than
    // millions of times.
    for (qint32 t = 0; t <= 10800000; ++t) {
        const TimeParseResult r = ParseTime(FormatMs(t));
        if (!r.ok() || r.ms != t) {
            FAIL() << "round trip broke at " << t << ": " << FormatMs(t).toStdString() << " -> " << r.ms;
        }
    }
}

TEST(TimeValues, LongFormSortsChronologicallyAsText)
{
    // The list ends at 99:59:59.999, the largest time with two hour digits, since a three-digit
    // hour field would compare as text before 99.
    const qint32 times[] = {0, 999, 1000, 59999, 60000, 3599999, 3600000, 35999999, 36000000, 359999999};
    for (size_t i = 1; i < std::size(times); ++i)
        EXPECT_LT(FormatMs(times[i - 1]), FormatMs(times[i])) << times[i];
}

TEST(TimeValues, LenientNumber)
{
    // Reads the leading number and ignores blanks inside it. Trailing junk is dropped, so 3x4
    // gives 3 and 2e gives 2, and text with no number gives 0.
    const std::pair<const char*, double> cases[] = {
        {"12", 12}, {" 1 2", 12}, {"1.5", 1.5}, {"__", 0}, {"", 0}, {"3x4", 3}, {"-2", -2}, {"1e3", 1000}, {"2e", 2},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(LenientNumber(QString::fromLatin1(text)), value) << text;
}

TEST(TimeValues, RoundingHalvesToEvenAndHeldIn32Bits)
{
    // Halves round to the even neighbour, out-of-range values clamp to the 32-bit limits, and NaN
    // gives 0.
    const std::pair<double, qint32> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(roundToInt32(value), expected) << value;
    EXPECT_EQ(roundToInt32(std::nan("")), 0);
}
