/*
 * Checks ParseOdfDuration on durations as OpenDocument files store them: hours, minutes,
 * fractional seconds and days add up, surrounding spaces are allowed, and malformed or empty text
 * gives -1.
 */
#include "platform/OpenDocumentSlides.h"

#include <gtest/gtest.h>

using namespace kalvio;

TEST(OpenDocumentSlides, DurationsAsOpenDocumentWritesThem)
{
    const struct {
        const char* text;
        double seconds;
    } cases[] = {{"PT12S", 12},          {"PT5.500000000S", 5.5}, {"PT00H00M05S", 5},  {"PT01H02M03.25S", 3723.25},
                 {"PT1M", 60},           {"P1DT1S", 86401},       {" PT3S ", 3},       {"PT", -1},
                 {"12", -1},             {"PT-5S", -1},           {"PTxS", -1},        {"", -1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseOdfDuration(QString::fromLatin1(c.text)), c.seconds) << c.text;
}
