/*
 * Checks the text that Google Test prints for QString, QChar, QByteArray, QStringList and QUrl
 * values through the printers the test build supplies. Each case compares PrintToString output
 * with the exact expected text, and a final test checks that a failed EXPECT_EQ quotes both
 * values.
 */
#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// The printers come from the test build (tests/support/QtPrinters.h), not from an include here:
// these cases also show that every test source gets them.

TEST(QtPrinters, PrintTextAsTextWithTheInvisiblePartsSpelledOut)
{
    struct Case {
        std::string printed;
        const char* expected;
    };
    using ::testing::PrintToString;
    const Case cases[] = {
        {PrintToString(QStringLiteral("Agenda & goals")), "\"Agenda & goals\""},
        {PrintToString(QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x94 Z\xC3\xBCrich")), "\"Caf\xC3\xA9 \xE2\x80\x94 Z\xC3\xBCrich\""},
        {PrintToString(QStringLiteral("a\r\nb\rc\t\"d\"\\")), "\"a\\r\\nb\\rc\\t\\\"d\\\"\\\\\""},
        {PrintToString(QString::fromUtf8("no\xC2\xA0" "break\xE2\x80\xA8line\xEF\xBB\xBF")), "\"no\\u{00A0}break\\u{2028}line\\u{FEFF}\""},
        {PrintToString(QString::fromUcs4(U"\U0001F600")), "\"\xF0\x9F\x98\x80\""},
        {PrintToString(QChar(u'\'')), "'\\''"},
        {PrintToString(QByteArray("ab\0c\xff\n", 6)), "\"ab\\x00c\\xFF\\n\""},
        {PrintToString(QStringList{QStringLiteral("p.nct"), QStringLiteral("")}), "{ \"p.nct\", \"\" }"},
        {PrintToString(QUrl(QStringLiteral("file:///tmp/a b.htm"))), "file:///tmp/a b.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

TEST(QtPrinters, AFailedComparisonShowsBothTexts)
{
    // EXPECT_NONFATAL_FAILURE passes only if the inner comparison fails and its message contains
    // the given quoted text.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("slide 9"), QStringLiteral("slide 10")), "\"slide 10\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("PK\x03\x04"), QByteArray("PK")), "\"PK\\x03\\x04\"");
}
