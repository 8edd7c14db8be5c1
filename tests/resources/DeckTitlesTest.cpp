/*
 * Tests the slide helpers in DeckTitles: SlideTitle picks a slide's title text, SlideAdvanceTime
 * keeps or drops an advance time, SlidePageName and SlideFileNames name the files of each slide,
 * ConvertStamp names a conversion folder, and GetTitles and AddSlideItems turn a deck into project
 * slide items. box and slideOf build shapes and a slide with id 256 and name "Slide3" for the
 * title cases.
 */
#include "model/Project.h"
#include "resources/DeckTitles.h"
#include "resources/DeckFakes.h"

#include <gtest/gtest.h>

using namespace kalvio;
using kalvio::test::titledSlide;

namespace {

// The DeckShape fields are, in order, whether it has a text frame, its text, its alternative text
// and its top.
DeckShape box(const QString& text, double top, bool frame = true, const QString& alt = QString())
{
    return DeckShape{frame, text, alt, top};
}

// A title index of -1 means the slide has no title placeholder.
DeckSlide slideOf(QVector<DeckShape> shapes, int title = -1)
{
    DeckSlide s;
    s.SlideID = 256;
    s.Name = QStringLiteral("Slide3");
    s.Shapes = std::move(shapes);
    s.titleShape = title;
    return s;
}

} // namespace

// With a placeholder, its text is used with each line end turned into a blank, or its alternative
// text when it has no frame; an empty result gives "slide3". Without one, the highest framed shape
// with text wins unless its top is 10000 or more, and "TITLE" is the last resort.
TEST(DeckTitles, TitleOfEachKindOfSlide)
{
    // Character 11 is the vertical tab, the fourth kind of line end that becomes a blank.
    const QString vt = QString(QChar(11));
    // 62.6 beside a kept 63 does not win either, so the new top is also compared as a whole
    // number.
    const struct {
        const char* what;
        DeckSlide slide;
        QString expected;
    } cases[] = {
        {"a title of two paragraphs", slideOf({box("Results\r2008", 30)}, 0), "Results 2008"},
        {"every kind of line end", slideOf({box("A\r\nB\nC" + vt + "D", 30)}, 0), "A B C D"},
        {"blanks kept around the text", slideOf({box(" Intro\r", 30)}, 0), " Intro "},
        {"an empty title placeholder", slideOf({box("", 30), box("Body", 10)}, 0), "slide3"},
        {"a title of line ends only", slideOf({box("\r\n" + vt, 30)}, 0), "slide3"},
        {"only blanks are trimmed, not tabs", slideOf({box("\t", 30)}, 0), "\t"},
        {"a title without a text frame", slideOf({box("", 30, false, "Sales\rchart")}, 0), "Sales chart"},
        {"no placeholder and no text", slideOf({box("", 10), box("Pic", 5, false)}), "TITLE"},
        {"no shapes at all", slideOf({}), "TITLE"},
        {"the highest text wins", slideOf({box("Low", 300), box("High", 40)}), "High"},
        {"the first of equally high texts wins", slideOf({box("Left", 72), box("Right", 72), box("Top?", 80)}), "Left"},
        {"text without a text frame does not count", slideOf({box("Body", 200), box("Alt", 10, false)}), "Body"},
        {"an empty shape does not count", slideOf({box("Body", 200), box("", 10)}), "Body"},
        // The running minimum is a whole number: 100.4 is kept as 100, and 100.2 is not below it.
        {"the kept top is rounded (lower stays)", slideOf({box("First", 100.4), box("Second", 100.2)}), "First"},
        {"the kept top is rounded (higher wins)", slideOf({box("First", 100.6), box("Second", 100.4)}), "Second"},
        // Equally high shapes whose top is not a whole number: the first still wins.
        {"the first of equally high texts wins off whole points", slideOf({box("Left", 62.99), box("Right", 62.99)}), "Left"},
        {"a higher top rounding to the kept value does not win", slideOf({box("First", 62.99), box("Second", 62.6)}), "First"},
        {"tops from 10000 on never count", slideOf({box("Far", 10000)}), "TITLE"},
        {"line ends in a found title", slideOf({box("Two\rlines", 5)}), "Two lines"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideTitle(c.slide, 3), c.expected) << c.what;
}

// Advance times from 0 up to 1000 are kept, both ends excluded. A page name is "slide" plus the
// last four characters of the name after its first five, padded with '0' on the left: "Overview"
// gives "iew" and so "0iew". A stamp is month, day, hour, minute and second plus "G", with a
// leading '/' only when the folder lacks a trailing one.
TEST(DeckTitles, AdvanceTimesPageNamesAndStamp)
{
    const struct {
        double seconds;
        float kept;
    } times[] = {{12.5, 12.5f}, {999.5, 999.5f}, {1000, 0}, {4000, 0}, {0, 0}, {-3, 0}};
    for (const auto& t : times)
        EXPECT_EQ(SlideAdvanceTime(t.seconds), t.kept) << t.seconds;

    const struct {
        const char* name;
        const char* page;
    } pages[] = {{"Slide12", "slide0012.htm"}, {"Slide1", "slide0001.htm"}, {"Slide", "slide0000.htm"},
                 {"Intro", "slide0000.htm"}, {"Slide12345", "slide2345.htm"}, {"Overview", "slide0iew.htm"},
                 {"Slide 3", "slide00 3.htm"}};
    for (const auto& p : pages)
        EXPECT_EQ(SlidePageName(QString::fromLatin1(p.name)), QString::fromLatin1(p.page)) << p.name;

    const QDateTime fifthOfJanuary(QDate(2024, 1, 5), QTime(9, 7, 3));
    EXPECT_EQ(ConvertStamp(QStringLiteral("/tmp/Kalvio/tempdata"), fifthOfJanuary), QStringLiteral("/0105090703G"));
    EXPECT_EQ(ConvertStamp(QStringLiteral("/tmp/Kalvio/tempdata/"), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))),
              QStringLiteral("1231235958G"));
}

TEST(DeckTitles, FileNamesNeverShareAPage)
{
    Deck deck;
    for (const char* name : {"Slide1", "Intro", "Outro", "Slide1"}) {
        DeckSlide s;
        s.Name = QString::fromLatin1(name);
        deck.slides.append(s);
    }
    // Image files are named only by position, so equal names cannot clash.
    EXPECT_EQ(SlideFileNames(deck, QStringLiteral("png")),
              (QStringList{"slide1.png", "slide2.png", "slide3.png", "slide4.png"}));
    // "Intro" and "Outro" both give slide0000.htm; a later slide gets its position added.
    EXPECT_EQ(SlideFileNames(deck, QStringLiteral("htm")),
              (QStringList{"slide0001.htm", "slide0000.htm", "slide0000_3.htm", "slide0001_4.htm"}));
}

// GetTitles names the second slide "slide2" because its title is empty, and drops its 1000-second
// advance. AddSlideItems appends rows after the existing "picture" row, so the new items take rows
// 1 and 2, and it returns the number added. Items count from 1, so Item(3) is the second new item,
// with the slide id as its intPPTNum.
TEST(DeckTitles, TitlePassMakesSlideItemsAfterTheRowsThereAre)
{
    Deck deck;
    deck.slides = {titledSlide(270, QStringLiteral("One"), 12.5), titledSlide(256, QStringLiteral(""), 1000)};
    const TitlePass pass = GetTitles(deck, QStringLiteral("/d/0105090703G"), QStringLiteral("jpg"));
    ASSERT_EQ(pass.slides.size(), 2);
    // A stoppedAt of 0 means the pass went through every slide.
    EXPECT_EQ(pass.stoppedAt, 0);

    Project project;
    project.slideList.appendRow(QStringLiteral("picture"));
    clsSlideSyn picture;
    picture.intPPTNum = KindImage;
    picture.intListNum = 0;
    project.colSlideSyn.Add(picture);
    EXPECT_EQ(AddSlideItems(project, pass.slides), 2);

    ASSERT_EQ(project.colSlideSyn.Count(), 3);
    const clsSlideSyn* second = project.colSlideSyn.Item(3);
    clsSlideSyn expected;
    expected.strSynTopic = QStringLiteral("slide2");
    expected.strSynFile = QStringLiteral("/d/0105090703G/slide2.jpg");
    expected.intPPTNum = 256;
    expected.intPPTIndex = 2;
    expected.intListNum = 2;
    expected.lngSynTime = -1;
    expected.nLevel = 1;
    expected.sngAdvTime = 0;
    EXPECT_EQ(*second, expected);
    EXPECT_EQ(project.colSlideSyn.Item(2)->sngAdvTime, 12.5f);
    EXPECT_EQ(project.slideList.rows(), (QStringList{"picture", "One", "slide2"}));
}

// The pass ends at the first slide whose id is out of range and reports its position counting from
// 1 and its id; later slides are not read. 32767 is kept, while 0 and 32768 end the pass.
TEST(DeckTitles, AnIdentifierBeyondSixteenBitsEndsThePass)
{
    Deck deck;
    deck.slides = {titledSlide(256, QStringLiteral("Kept")), titledSlide(32768, QStringLiteral("Too big")),
                   titledSlide(257, QStringLiteral("After"))};
    const TitlePass pass = GetTitles(deck, QStringLiteral("/d/x"), QStringLiteral("png"));
    ASSERT_EQ(pass.slides.size(), 1);
    EXPECT_EQ(pass.slides.at(0).strSynTopic, QStringLiteral("Kept"));
    EXPECT_EQ(pass.stoppedAt, 2);
    EXPECT_EQ(pass.stoppedId, 32768);

    deck.slides = {titledSlide(32767, QStringLiteral("Largest")), titledSlide(0, QStringLiteral("None"))};
    const TitlePass edge = GetTitles(deck, QStringLiteral("/d/x"), QStringLiteral("png"));
    EXPECT_EQ(edge.slides.size(), 1);
    EXPECT_EQ(edge.stoppedAt, 2);
}
