/*
 * Tests how a project keeps the synchronization records of deck slides when the deck file is gone
 * at open time. The fixture builds a project with a three-slide deck between two images and
 * synchronizes four items. It then saves the project as XML and renames the deck away, so each
 * test opens a file whose slide records have no slides to attach to. The tests check that those
 * records are held in keptSyncRecords, written back unchanged on save, reattached when the deck
 * returns, replaced by a slide synchronized again, and dropped by a reset.
 */
#include "ProjectTestKit.h"

#include "projectfile/XmlProjectFile.h"

#include <QFile>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

// A deck whose slides were synchronized among other items; saved while the deck was there.
class KeptSyncRecordsTest : public ProjectFileTest {
protected:
    void SetUp() override
    {
        ProjectFileTest::SetUp();
        deckFile = path(QStringLiteral("talk.pptx"));
        writeAll(deckFile, "deck");
        // Ids 256, 257 and 258 are what the tests look slides up by, and what the saved SynPPTNum
        // elements hold.
        deck.slides = {{QStringLiteral("Intro"), 256}, {QStringLiteral("Middle"), 257}, {QStringLiteral("End"), 258, 2.5f}};
        addMaterial(project, KindDeck, QString(), deckFile);
        clsSlideSyn* chart = addMaterial(project, KindImage, QStringLiteral("Chart"), QStringLiteral("/m/chart.png"));
        // The deck is converted between the two images, so its slides sit in the middle of the
        // item list. The later byte-for-byte comparison relies on kept records being written back
        // at their saved place.
        deck.ConvertPowerPoint(project, deckFile);
        clsSlideSyn* photo = addMaterial(project, KindImage, QStringLiteral("Photo"), QStringLiteral("/m/photo.jpg"));
        // Four entries are synchronized: the chart, slides 256 and 258, and the photo. Slide 257
        // is never placed, so once the deck is gone two of the four entries are slide records with
        // nothing to attach to.
        synchronize(project, chart, 2000);
        synchronize(project, project.colSlideSyn.findSlideById(256), 1000);
        synchronize(project, project.colSlideSyn.findSlideById(258), 90000, 2);
        synchronize(project, photo, 45000, 3);
        project.infoBoxes.setValues({QStringLiteral("Title"), QString(), QString(), QString(), QString()});
        file = path(QStringLiteral("talk.nct"));
        ASSERT_TRUE(SaveProjectXml(project, file, services).ok);
        // These bytes are the baseline that a later save is compared against.
        saved = readAll(file);
        // The deck goes away.
        ASSERT_TRUE(QFile::rename(deckFile, path(QStringLiteral("moved.pptx"))));
        // Setup's messages and conversions are cleared so each test sees only what its own open
        // produces.
        prompter.messages.clear();
        deck.converted.clear();
    }

    QString deckFile;
    QString file;
    QByteArray saved;
};

TEST_F(KeptSyncRecordsTest, SlideRecordsOfAMissingDeckSurviveOpenEditAndSave)
{
    Project opened;
    resetHeadless(opened);
    ASSERT_EQ(PrjOpenXML(opened, file, services), OpenResult::Opened);
    // Told once, naming the deck; the slides are not there, their records are kept.
    EXPECT_EQ(prompter.messages, QStringList{deckMissingMessage().arg(deckFile)});
    EXPECT_TRUE(deck.converted.isEmpty());
    // Only the two images stay in syncList. The second kept record is slide 258 with its saved
    // time, so records keep the order they were saved in.
    EXPECT_EQ(opened.syncList.count(), 2);
    ASSERT_EQ(opened.keptSyncRecords.size(), 2);
    EXPECT_EQ(opened.keptSyncRecords[1].record.intPPTNum, 258);
    EXPECT_EQ(opened.keptSyncRecords[1].record.lngSynTime, 90000);
    // Setting records aside is not an edit, so the project opens unmodified.
    EXPECT_FALSE(opened.blnModified());

    // Something else is edited and the project saved: only that edit differs, byte for byte.
    opened.infoBoxes.typeInto(&udtPresenterInfo::strTitle, QStringLiteral("New title"));
    ASSERT_TRUE(SaveProjectXml(opened, file, services).ok);
    QByteArray expected = saved;
    // Only the title element is swapped in the baseline. Any change in how kept records are
    // written would break the equality.
    expected.replace("<Title>Title</Title>", "<Title>New title</Title>");
    EXPECT_EQ(text(readAll(file)), text(expected));

    // With the deck back, the slides take their times again.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("moved.pptx")), deckFile));
    Project back;
    resetHeadless(back);
    ASSERT_EQ(PrjOpenXML(back, file, services), OpenResult::Opened);
    EXPECT_EQ(back.colSlideSyn.findSlideById(256)->lngSynTime, 1000);
    EXPECT_EQ(back.colSlideSyn.findSlideById(258)->lngSynTime, 90000);
    EXPECT_EQ(back.colSlideSyn.findSlideById(258)->nLevel, 2);
    // Every record found its slide, so nothing remains kept and all four entries are live again.
    EXPECT_TRUE(back.keptSyncRecords.isEmpty());
    EXPECT_EQ(back.syncList.count(), 4);
}

TEST_F(KeptSyncRecordsTest, AKeptRecordGivesWayToItsSlideSynchronizedAgain)
{
    Project opened;
    resetHeadless(opened);
    ASSERT_EQ(PrjOpenXML(opened, file, services), OpenResult::Opened);
    // The author imports the deck again and places slide 256 anew; 258 is back but not placed.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("moved.pptx")), deckFile));
    deck.ConvertPowerPoint(opened, deckFile);
    // Slide 256 now has a live time of 5000 while its kept record with 1000 still exists. The save
    // must write 256 once, taken from the live slide.
    synchronize(opened, opened.colSlideSyn.findSlideById(256), 5000);
    ASSERT_TRUE(SaveProjectXml(opened, file, services).ok);
    EXPECT_EQ(readAll(file).count("<SynPPTNum>256</SynPPTNum>"), 1);

    Project back;
    resetHeadless(back);
    ASSERT_EQ(PrjOpenXML(back, file, services), OpenResult::Opened);
    EXPECT_EQ(back.colSlideSyn.findSlideById(256)->lngSynTime, 5000);
    // Slide 258 was not placed again, so its kept record supplies 90000 when the file is reopened.
    EXPECT_EQ(back.colSlideSyn.findSlideById(258)->lngSynTime, 90000);
    EXPECT_EQ(back.syncList.count(), 4);
}

TEST_F(KeptSyncRecordsTest, ANewProjectDropsTheKeptRecords)
{
    Project opened;
    resetHeadless(opened);
    ASSERT_EQ(PrjOpenXML(opened, file, services), OpenResult::Opened);
    ASSERT_FALSE(opened.keptSyncRecords.isEmpty());
    // A reset clears keptSyncRecords, so the XML of the emptied project carries no SynInfo
    // element.
    resetHeadless(opened);
    EXPECT_TRUE(opened.keptSyncRecords.isEmpty());
    EXPECT_FALSE(ProjectXmlText(opened, nullptr).contains("<SynInfo>"));
}

} // namespace
