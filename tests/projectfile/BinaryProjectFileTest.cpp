/*
 * Tests the reader of the older binary project layout. The Bytes builder assembles files from
 * little-endian 32- and 16-bit numbers, count-prefixed strings and marker-tagged sections. The
 * fixture writes each file into a temporary settings folder and opens it through PrjOpenXML, which
 * must report OpenedBinary. Fake deck, template and prompter services receive what the reader
 * hands on, so each test checks the Project's materials, sync records, presenter fields and
 * publish settings. Separate tests cover the primitives: marker search, string reads and code-page
 * decoding.
 */
#include "ProjectTestKit.h"

#include "projectfile/BinaryProjectFile.h"
#include "projectfile/CodePage.h"
#include "projectfile/XmlProjectFile.h"

#include <QtEndian>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

// Builds a binary project file byte by byte.
class Bytes {
public:
    // Appends v as four little-endian bytes; 1000 becomes E8 03 00 00.
    Bytes& i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
        return *this;
    }
    // Two little-endian bytes; publish writes -1 here as FF FF for a set flag.
    Bytes& i16(qint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
        return *this;
    }
    // A marker is an ordinary 32-bit number; the cast keeps its bit pattern.
    Bytes& marker(quint32 m) { return i32(static_cast<qint32>(m)); }
    // A 32-bit byte count, then the bytes with no terminator: "abc" takes 7 bytes and "" takes 4
    // zero bytes.
    Bytes& str(const QByteArray& s)
    {
        i32(static_cast<qint32>(s.size()));
        data.append(s);
        return *this;
    }
    // Bytes with no count, used for padding, leading junk and records cut short on purpose.
    Bytes& raw(const QByteArray& s)
    {
        data.append(s);
        return *this;
    }
    // A section with a 32-bit length before its payload.
    Bytes& section(quint32 m, const Bytes& payload)
    {
        // The length after the marker counts only the payload, not the marker or the length
        // itself.
        marker(m);
        i32(static_cast<qint32>(payload.data.size()));
        data.append(payload.data);
        return *this;
    }
    // Each record carries its own length before its four fields. For topic "A", file "", 4000 and
    // kind "-1" that is 5+4+4+6 = 19.
    Bytes& syncRecord(const QByteArray& topic, const QByteArray& file, qint32 ms, const QByteArray& kind)
    {
        Bytes r;
        r.str(topic).str(file).i32(ms).str(kind);
        i32(static_cast<qint32>(r.data.size()));
        data.append(r.data);
        return *this;
    }
    // A 16-bit flag, -1 for true and 0 for false, then seven strings. ReadsEverySection writes two
    // such groups: the first feeds the web settings and the second the media ones.
    Bytes& publish(bool ftp, const QList<QByteArray>& seven)
    {
        i16(ftp ? -1 : 0);
        for (const QByteArray& s : seven)
            str(s);
        return *this;
    }
    QByteArray data;
};

// Each test gets a fresh headless project and its own TempSettings folder, so files from one test
// never meet another's.
class BinaryProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHeadless(project);
        // The services hold pointers to the fixture's own members, which live as long as the test
        // does.
        services.prompter = &prompter;
        services.deckConverter = &deck;
        services.templates = &templates;
    }
    // ASSERT_EQ in a void helper returns only from the helper, so a test whose file fails to open
    // as binary goes on and reports its later checks too.
    void open(const QByteArray& bytes, const QString& name = QStringLiteral("old.nct"))
    {
        writeAll(settings.path(name), bytes);
        ASSERT_EQ(PrjOpenXML(project, settings.path(name), services), OpenResult::OpenedBinary);
    }

    Project project;
    TempSettings settings;
    AnswerQueuePrompter prompter;
    FakeDeck deck;
    FakeTemplates templates;
    ProjectFileServices services;
};

TEST(BinaryPrimitives, FindMarkerAndStrings)
{
    Bytes b;
    b.raw("xx").marker(kSyncMarker).str(QByteArray("abc\0de", 6)).i32(-5).str("");
    // FindMarker returns the offset just past the marker: "xx" fills bytes 0–1 and the marker 2–5,
    // so the answer is 6.
    EXPECT_EQ(FindMarker(b.data, kSyncMarker, 0), 6);
    // A negative start searches from the beginning.
    EXPECT_EQ(FindMarker(b.data, kSyncMarker, -7), 6);
    // Starting at 3, inside the marker, finds nothing further.
    EXPECT_EQ(FindMarker(b.data, kSyncMarker, 3), -1);
    EXPECT_EQ(FindMarker(b.data, kPublishMarker, 0), -1);
    qint64 pos = 6;
    // The count says 6 and the text stops at the embedded zero byte, but pos still moves past all
    // six bytes: 6+4+6 = 16.
    EXPECT_EQ(ReadBinString(b.data, pos, QStringLiteral("windows-1252")), QStringLiteral("abc"));
    EXPECT_EQ(pos, 16);
    EXPECT_EQ(ReadBinString(b.data, pos, QString()), QString()); // a negative count reads as empty
    EXPECT_EQ(pos, 20);
    // A zero count moves pos past the count only, from 20 to 24, the end of the data.
    EXPECT_EQ(ReadBinString(b.data, pos, QString()), QString());
    EXPECT_EQ(pos, 24);
    qint64 negative = -1;
    // A negative position yields empty text and is left as it was.
    EXPECT_EQ(ReadBinStringAt(b.data, negative, QString()), QString());
    EXPECT_EQ(negative, -1);
    // A count that runs past the end takes what is there and stops at the end.
    Bytes cut;
    cut.i32(1000).raw("tail");
    pos = 0;
    EXPECT_EQ(ReadBinString(cut.data, pos, QString()), QStringLiteral("tail"));
    // pos stops at 8, the data size, rather than 4+1000.
    EXPECT_EQ(pos, cut.data.size());
}

TEST(BinaryPrimitives, DecodesTheConfiguredCodePage)
{
    // The expected values show how each code page maps the high bytes.
    EXPECT_EQ(decodeCodePage("Caf\xE9 \x80", QStringLiteral("windows-1252")), QStringLiteral("Café €"));
    EXPECT_EQ(decodeCodePage("\xC0\xE0", QStringLiteral("windows-1251")), QStringLiteral("Аа"));
    // An unknown code page name still decodes, with 0xE9 read as é.
    EXPECT_EQ(decodeCodePage("Caf\xE9", QStringLiteral("no-such-code-page")), QStringLiteral("Café"));
    // Bytes the code page leaves undefined are skipped.
    EXPECT_EQ(decodeCodePage("a\x81z", QStringLiteral("windows-1252")), QStringLiteral("az"));
}

TEST_F(BinaryProjectFileTest, EmptySectionsOpenAnEmptyProject)
{
    // Every section is present but holds nothing: an empty template path, zero-length material and
    // sync sections, four empty presenter strings, and two publish groups with a false flag.
    Bytes b;
    b.marker(kTemplateMarker).str("");
    b.section(kMaterialMarker, Bytes());
    b.section(kSyncMarker, Bytes());
    b.marker(kPresenterMarker).str("").str("").str("").str("");
    b.marker(kPublishMarker).publish(false, {"", "", "", "", "", "", ""}).publish(false, {"", "", "", "", "", "", ""});
    open(b.data, QStringLiteral("empty-sections.nct"));
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_EQ(project.infoBoxes.values(), udtPresenterInfo{});
    // The web URL ends as index.htm here and also in ReadsEverySection, where the file holds
    // start.htm.
    EXPECT_EQ(project.publishPanel.values().strWebUrl, QStringLiteral("index.htm"));
    EXPECT_EQ(project.publishPanel.values().strWebSavePath, QString());
    // The caption is the file name followed by "-Kalvio".
    EXPECT_EQ(project.caption(), QStringLiteral("empty-sections.nct-Kalvio"));
    EXPECT_EQ(project.strProjectFile, settings.path(QStringLiteral("empty-sections.nct")));
}

TEST_F(BinaryProjectFileTest, ReadsEverySection)
{
    // The stored template path ends in Blue, the entry at index 1, which is what
    // templates.selected must report.
    templates.dirs = {QStringLiteral("Red"), QStringLiteral("Blue")};
    deck.slides = {{QStringLiteral("Intro"), 256}, {QStringLiteral("Results"), 257}};
    const QString deckFile = settings.path(QStringLiteral("deck.ppt"));
    // The deck path, listed among the materials, names a real file, and the fake converter must
    // receive exactly that path.
    writeAll(deckFile, "deck");
    Bytes materials;
    // Name/path pairs. The two with an empty name carry the media file and the deck; "Empty" has
    // no path; the 0xE9 byte in "Café" must decode as é.
    materials.str("").str("/m/talk.avi").str("").str(deckFile.toUtf8()).str("Pic").str("/m/p.jpg").str("Empty").str("")
        .str("Caf\xE9").str("/m/c.gif");
    Bytes records;
    // Renamed slide uses kind 257 at 4000 ms. Café and Nobody use kind -1 at 2000 and 1000 ms, and
    // Nobody matches no topic. Pic uses kind -1 at a negative time.
    records.syncRecord("Renamed slide", "x", 4000, "257").syncRecord("Caf\xE9", "y", 2000, "-1")
        .syncRecord("Nobody", "z", 1000, "-1").syncRecord("Pic", "p", -20, "-1");
    Bytes b;
    // The leading junk means the reader must search for markers rather than read from offset 0.
    b.raw("header").marker(kTemplateMarker).str("/opt/TemplateLib/Blue");
    b.section(kMaterialMarker, materials);
    b.section(kSyncMarker, records);
    // Title, presenter, logo path and about text; the presenter keeps its CRLF.
    b.marker(kPresenterMarker).str("Title").str("Ann\r\n").str("/m/logo.png").str("About");
    b.marker(kPublishMarker)
        .publish(true, {"start.htm", "/out", "ftp.x.org", "ann", "pw", "2121", "/pub"})
        .publish(true, {"mms://m", "/media", "m.x.org", "bob", "pw2", "21", "/v"});
    open(b.data);

    EXPECT_EQ(project.udtProjectPaths_.strTemplateDir, QStringLiteral("/opt/TemplateLib/Blue"));
    EXPECT_EQ(templates.selected, QVector<int>{1});
    EXPECT_EQ(project.strMediaFile, QStringLiteral("/m/talk.avi"));
    EXPECT_EQ(deck.converted, QStringList{deckFile});
    // The pair with an empty file is skipped.
    EXPECT_EQ(project.slideList.rows(), (QStringList{QStringLiteral("Pic"), QStringLiteral("Café"), QStringLiteral("Intro"),
                                                     QStringLiteral("Renamed slide")}));
    // Kind 257 attaches to slide 257 (its own topic stays); -1 to the first item of that topic.
    const clsSlideSyn* slide = project.colSlideSyn.findSlideById(257);
    EXPECT_EQ(slide->lngSynTime, 4000);
    EXPECT_EQ(slide->strSynTopic, QStringLiteral("Results"));
    EXPECT_EQ(slide->intImageIndex, 1);
    EXPECT_EQ(project.colSlideSyn.findByTopic(QStringLiteral("Café"))->intImageIndex, 2);
    // Pic's stored -20 reads back as -1, an unset time.
    EXPECT_EQ(project.colSlideSyn.findByTopic(QStringLiteral("Pic"))->lngSynTime, -1);
    // Only Café (2000 ms) and Renamed slide (4000 ms) get rows, in time order. Nobody finds no
    // item, and Pic has no time.
    ASSERT_EQ(project.syncList.count(), 2);
    EXPECT_EQ(project.syncList.row(0), (SyncRow{QStringLiteral("Café"), QStringLiteral("00:00:02.000"), QStringLiteral("Café")}));
    EXPECT_EQ(project.syncList.row(1).contents, QStringLiteral("Renamed slide"));
    EXPECT_EQ(project.markers.at(1).toolTip, QStringLiteral("Renamed slide"));

    EXPECT_EQ(project.infoBoxes.values().strPresenter, QStringLiteral("Ann\r\n"));
    const PublishPanelValues v = project.publishPanel.values();
    EXPECT_TRUE(v.optWebFTP);
    EXPECT_EQ(v.strWebUrl, QStringLiteral("index.htm"));
    EXPECT_EQ(v.strWebSite, QStringLiteral("ftp.x.org"));
    EXPECT_EQ(v.strWebPwd, QStringLiteral("pw"));
    EXPECT_EQ(v.strWebPort, QStringLiteral("2121"));
    EXPECT_TRUE(v.chkVideoToAnothor);
    EXPECT_TRUE(v.mediaFtpFrameVisible);
    EXPECT_EQ(v.strMediaSavePath, QStringLiteral("/media"));
    EXPECT_EQ(v.strMediaUserName, QStringLiteral("bob"));
    EXPECT_FALSE(v.chkVideoAnonymous);
    // The older layout knows nothing of required encryption: it keeps encryption when offered.
    EXPECT_FALSE(v.chkWebRequireTls);
    EXPECT_FALSE(v.chkMediaRequireTls);
}

TEST_F(BinaryProjectFileTest, SectionsOutOfOrderAndMissingMarkers)
{
    // In the bytes: presentation and synchronization sections before the material section. The
    // synchronization search starts after the material marker and finds nothing, so its records
    // are not read; the presentation search then starts from the beginning again and finds its
    // section.
    Bytes materials;
    materials.str("A").str("/m/a.png");
    Bytes records;
    records.syncRecord("A", "/m/a.png", 4000, "-1");
    Bytes b;
    b.marker(kPresenterMarker).str("T").str("P").str("L").str("I");
    b.section(kSyncMarker, records);
    b.section(kMaterialMarker, materials);
    open(b.data);
    // With no template marker in the file, the template folder stays empty.
    EXPECT_EQ(project.udtProjectPaths_.strTemplateDir, QString());
    EXPECT_EQ(project.slideList.rows(), QStringList{QStringLiteral("A")});
    // A is known as a material, but its sync record is never read, so it keeps the unset time -1.
    EXPECT_EQ(project.colSlideSyn.Item(1)->lngSynTime, -1);
    EXPECT_EQ(project.syncList.count(), 0);
    EXPECT_EQ(project.infoBoxes.values().strTitle, QStringLiteral("T"));
    // With no publish marker, the publish settings keep their defaults.
    EXPECT_EQ(project.publishPanel.values().strWebSite, QString());
}

TEST_F(BinaryProjectFileTest, ANumberEndingTheFileIsRead)
{
    // The last record stops after its time: the file ends with that 32-bit number. The missing
    // kind reads as 0, so the record attaches by its topic.
    Bytes materials;
    materials.str("A").str("/m/a.png");
    Bytes record;
    record.str("A").str("/m/a.png").i32(4000);
    Bytes b;
    b.section(kMaterialMarker, materials);
    // The section length is 25: the record's own 4-byte length prefix plus its 21 bytes (5 for
    // "A", 12 for the path, 4 for the time). The kind string is absent.
    b.marker(kSyncMarker).i32(static_cast<qint32>(record.data.size() + 4)).i32(static_cast<qint32>(record.data.size()));
    b.raw(record.data);
    open(b.data);
    EXPECT_EQ(project.colSlideSyn.Item(1)->lngSynTime, 4000);
    ASSERT_EQ(project.syncList.count(), 1);
    EXPECT_EQ(project.syncList.row(0).time, QStringLiteral("00:00:04.000"));

    // The same record read on its own.
    const QByteArray alone = Bytes().i32(0).raw(record.data).data;
    qint64 position = 0;
    EXPECT_EQ(ReadSyncRecord(alone, position, QString())->lngSynTime, 4000);
    EXPECT_EQ(position, alone.size());
}

TEST_F(BinaryProjectFileTest, SlideRecordsThatFindNoSlideAreKeptForTheNextSave)
{
    Bytes records;
    // Slide id 300 matches no slide, so its record is kept. Topic "Nobody" matches nothing and is
    // dropped.
    records.syncRecord("Gone slide", "", 7000, "300").syncRecord("Nobody", "", 8000, "-1");
    Bytes b;
    b.section(kSyncMarker, records);
    open(b.data);
    ASSERT_EQ(project.keptSyncRecords.size(), 1); // the slide's; a topic that finds nothing is dropped
    EXPECT_EQ(project.keptSyncRecords[0].record.strSynTopic, QStringLiteral("Gone slide"));
    // The kept record is written back in the XML with CRLF line ends; its empty file becomes
    // <SynFile/>.
    const QByteArray xml = ProjectXmlText(project, nullptr);
    EXPECT_TRUE(xml.contains("<SynTopic>Gone slide</SynTopic>\r\n  <SynFile/>\r\n  <SynPPTNum>300</SynPPTNum>\r\n  <SynTime>7000</SynTime>"))
        << text(xml);
}

TEST_F(BinaryProjectFileTest, CountsRunningPastTheEndOrNegativeStopQuietly)
{
    // The five cases: a material length far past the end; a negative material length; huge sync
    // and string counts; a 40-byte material length over 20 bytes with a -1 path count; and a
    // publish flag with no strings after it.
    const QList<QByteArray> broken = {
        Bytes().marker(kMaterialMarker).i32(1000000).str("A").str("/m/a.png").data,
        Bytes().marker(kMaterialMarker).i32(-8).str("A").str("/m/a.png").data,
        Bytes().marker(kSyncMarker).i32(0x7fffffff).i32(10).i32(0x7ffffff0).data,
        Bytes().marker(kMaterialMarker).i32(40).str("A").i32(-1).marker(kPublishMarker).i16(-1).str("u").data,
        Bytes().marker(kPublishMarker).i16(-1).data,
    };
    int n = 0;
    for (const QByteArray& bytes : broken) {
        // A fresh Project for each case, so an item left by one case cannot count in the next.
        Project p;
        resetHeadless(p);
        const QString file = settings.path(QStringLiteral("broken%1.nct").arg(n++));
        writeAll(file, bytes);
        EXPECT_EQ(PrjOpenXML(p, file, services), OpenResult::OpenedBinary);
        // At most the one "A" pair can yield an item.
        EXPECT_LE(p.colSlideSyn.Count(), 1);
        EXPECT_EQ(p.strProjectFile, file);
    }
}

TEST_F(BinaryProjectFileTest, FilesBeyond32767BytesAreReadWithWidePositions)
{
    Bytes materials;
    materials.str("Far").str("/m/far.png");
    Bytes b;
    // The padding puts the material marker at offset 40000 and the sync marker at 80029, both
    // beyond a signed 16-bit position.
    b.raw(QByteArray(40000, 'x'));
    b.section(kMaterialMarker, materials);
    b.raw(QByteArray(40000, 'y'));
    Bytes records;
    records.syncRecord("Far", "", 3000, "-1");
    b.section(kSyncMarker, records);
    open(b.data);
    // One item with its 3000 ms shows both far sections were found and read.
    ASSERT_EQ(project.colSlideSyn.Count(), 1);
    EXPECT_EQ(project.colSlideSyn.Item(1)->lngSynTime, 3000);
}

} // namespace
