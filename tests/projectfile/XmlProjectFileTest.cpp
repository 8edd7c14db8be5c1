/*
 * Checks that a project written by SaveProjectXml or ProjectXmlText and read back by PrjOpenXML
 * keeps its materials, sync points, markers, resource tree, presenter texts and publish settings,
 * and what the reader makes of hand-made, older or differently encoded files. The fixture holds
 * two headless projects, one to write and one to reopen into, plus fakes for prompting, deck
 * conversion, templates, recent files and password storage, all gathered in one services bundle
 * that every save and open call takes. Most tests fill `project`, call saveAndReopen and compare
 * `reopened`. Others write raw bytes with writeAll and open them directly. The last test calls
 * ReadChildText on a pugixml tree.
 */
#include "ProjectTestKit.h"

#include "model/TimeValues.h"
#include "projectfile/ProjectLoader.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/XmlElements.h"
#include "projectfile/XmlProjectFile.h"

#include <QFile>
#include <QStringDecoder>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

// Shared fixture. Members are built in declaration order, which several of them rely on.
class XmlProjectFileTest : public ::testing::Test {
protected:
    // Both projects are reset and the services are pointed at the fixture's own fakes before any
    // test body runs, so every save and open call in a test reaches these fakes.
    void SetUp() override
    {
        resetHeadless(project);
        resetHeadless(reopened);
        services.prompter = &prompter;
        services.deckConverter = &deck;
        services.templates = &templates;
        services.recent = &recent;
        services.passwords = &passwords;
    }

    // Puts a file name inside the temporary settings location, so each test writes into its own
    // scratch area.
    QString path(const QString& name) const { return settings.path(name); }

    // Saves `project` and opens the file into `reopened`.
    void saveAndReopen(const QString& file = QStringLiteral("p.nct"))
    {
        // An ASSERT inside a helper only leaves the helper. The calling test goes on, and its
        // later checks then fail against the unfilled `reopened`.
        const SaveResult saved = SaveProjectXml(project, path(file), services);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        ASSERT_EQ(PrjOpenXML(reopened, path(file), services), OpenResult::Opened);
    }

    // Flattens each sync-list row into contents|time|tooltip. For example, slide "One" synced at
    // 1000 ms gives "One|00:00:01.000|One". Leading spaces in the contents show the level: four
    // spaces for level 2, eight for level 3.
    QStringList syncTexts(const Project& p) const
    {
        QStringList out;
        for (const SyncRow& r : p.syncList.rows())
            out << r.contents + QLatin1Char('|') + r.time + QLatin1Char('|') + r.tooltip;
        return out;
    }

    Project project;
    Project reopened;
    TempSettings settings;
    // Needs settings.store, so `settings` must stay declared above this member.
    RecentProjects recent{*settings.store};
    AnswerQueuePrompter prompter;
    FakeDeck deck;
    FakeTemplates templates;
    MemoryVault vault;
    // Built from `vault` and `prompter`, which are declared earlier and so already exist here.
    ProjectPasswords passwords{&vault, &prompter};
    // Filled in SetUp. A test may replace single members, such as the player or the password
    // store, before it saves or opens.
    ProjectFileServices services;
};

// Pins the exact bytes. Each element ends in CRLF and is indented two spaces. A section's first
// child sits on the section's own line. Empty values become self-closing tags, text is escaped,
// and the publish defaults (FTP, TLS required, index.htm) are written.
TEST_F(XmlProjectFileTest, WritesElementsInOrderWithTheirLineLayout)
{
    project.udtProjectPaths_.strTemplateDir = QStringLiteral("/t/Blue");
    clsSlideSyn* pic = addMaterial(project, KindImage, QStringLiteral("Pic & <b>"), QStringLiteral("/m/a.jpg"));
    // Syncing at 1500 ms with no level given produces SynTime 1500 and SynLevel 1 in the expected
    // text.
    synchronize(project, pic, 1500);
    // The float 2.5 is written as "2.5" in SynAdvTime.
    pic->sngAdvTime = 2.5f;
    // The CRLF inside the presenter text is written as is. The empty fifth value writes no element
    // at all.
    project.infoBoxes.setValues({QStringLiteral("T"), QStringLiteral("a\r\nb"), QString(), QString(), QString()});

    const QByteArray text = ProjectXmlText(project, nullptr);
    const QByteArray expected =
        "<KalvioPrj>\r\n"
        "  <PrjVersion>2</PrjVersion>\r\n"
        "  <TemplateFilePath>/t/Blue</TemplateFilePath>\r\n"
        "  <MaterialFilePath>  <MFPath>  <SynTopic>Pic &amp; &lt;b&gt;</SynTopic>\r\n"
        "  <SynFile>/m/a.jpg</SynFile>\r\n"
        "</MFPath>\r\n"
        "</MaterialFilePath>\r\n"
        "  <SynchronizeInfo>  <SynInfo>  <SynTopic>Pic &amp; &lt;b&gt;</SynTopic>\r\n"
        "  <SynFile>/m/a.jpg</SynFile>\r\n"
        "  <SynPPTNum>-1</SynPPTNum>\r\n"
        "  <SynTime>1500</SynTime>\r\n"
        "  <SynLevel>1</SynLevel>\r\n"
        "  <SynChild>0</SynChild>\r\n"
        "  <SynAdvTime>2.5</SynAdvTime>\r\n"
        "</SynInfo>\r\n"
        "</SynchronizeInfo>\r\n"
        "  <PresenterInfo>  <Title>T</Title>\r\n"
        "  <Presenter>a\r\nb</Presenter>\r\n"
        "  <LogoPath/>\r\n"
        "  <Intro/>\r\n"
        "</PresenterInfo>\r\n"
        "  <PublishInfo>  <MediaLocal>False</MediaLocal>\r\n"
        "  <MediaUrl/>\r\n"
        "  <MediaServer/>\r\n"
        "  <MediaUserName/>\r\n"
        "  <MediaPwd/>\r\n"
        "  <MediaPort/>\r\n"
        "  <MediaUpDir/>\r\n"
        "  <MediaRequireTls>True</MediaRequireTls>\r\n"
        "  <MediaProtocol>FTP</MediaProtocol>\r\n"
        "  <MediaKeyFile/>\r\n"
        "  <WebLocal>False</WebLocal>\r\n"
        "  <WebUrl>index.htm</WebUrl>\r\n"
        "  <WebSavePath/>\r\n"
        "  <WebServer/>\r\n"
        "  <WebUserName/>\r\n"
        "  <WebPwd/>\r\n"
        "  <WebPort/>\r\n"
        "  <WebUpDir/>\r\n"
        "  <WebRequireTls>True</WebRequireTls>\r\n"
        "  <WebProtocol>FTP</WebProtocol>\r\n"
        "  <WebKeyFile/>\r\n"
        "</PublishInfo>\r\n"
        "</KalvioPrj>";
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(std::string(text.constData(), text.size()), std::string(expected.constData(), expected.size()));
}

// Builds a project with one media file, a three-slide deck, two images and a URL, syncs three of
// them at different levels, sets publish values, and checks that each view is rebuilt from the
// file.
TEST_F(XmlProjectFileTest, RoundTripRestoresEveryView)
{
    // Slide ids are 256 to 258. Only the first slide carries an advance time of 2.5.
    deck.slides = {{QStringLiteral("One"), 256, 2.5f}, {QStringLiteral("Two"), 257}, {QStringLiteral("Three"), 258}};
    project.udtProjectPaths_.strTemplateDir = QStringLiteral("/lib/TemplateLib/Green");
    templates.dirs = {QStringLiteral("Blue"), QStringLiteral("Green")};
    const QString deckFile = path(QStringLiteral("deck.pptx"));
    // The deck file must exist on disk before it is added as material.
    writeAll(deckFile, "deck");
    addMaterial(project, KindMedia, QString(), QStringLiteral("/m/talk.wmv"));
    addMaterial(project, KindDeck, QString(), deckFile);
    // The fake conversion adds one slide entry per deck slide. These entries are what
    // findSlideById looks up below.
    deck.ConvertPowerPoint(project, deckFile); // the import's conversion
    clsSlideSyn* img1 = addMaterial(project, KindImage, QStringLiteral("Chart"), QStringLiteral("/m/chart.png"));
    addMaterial(project, KindImage, QStringLiteral("Photo"), QStringLiteral("/m/photo.jpg"));
    addMaterial(project, KindUrl, QStringLiteral("Site"), QStringLiteral("http://example.org/a/b.html"));
    synchronize(project, project.colSlideSyn.findSlideById(256), 1000);
    // Slide 258 is synced at 90000 ms on level 2, and the image below at 30000 ms on level 3.
    // Slide 256 keeps the default level.
    synchronize(project, project.colSlideSyn.findSlideById(258), 90000, 2);
    synchronize(project, img1, 30000, 3);
    auto panel = project.publishPanel.values();
    panel.strWebSavePath = QStringLiteral("/out");
    panel.strWebUrl = QStringLiteral("start.htm");
    project.publishPanel.setValues(panel);
    // The two click handlers change panel state, so the values are read again after them before
    // more fields are set.
    project.publishPanel.optWebFTP_Click();
    project.publishPanel.chkVideoToAnothor_Click(true);
    panel = project.publishPanel.values();
    panel.strWebSite = QStringLiteral("ftp.example.org");
    panel.strWebUserName = QStringLiteral("ann");
    panel.strWebPort = QStringLiteral("2121");
    panel.strWebFTPDir = QStringLiteral("/pub");
    panel.strMediaSite = QStringLiteral("media.example.org");
    panel.strMediaUrl = QStringLiteral("mms://media.example.org/v");
    panel.strMediaUserName = QStringLiteral("bob");
    panel.strMediaPort = QStringLiteral("21");
    panel.strMediaFTPDir = QStringLiteral("/v");
    project.publishPanel.setValues(panel);
    project.infoBoxes.setValues({QStringLiteral("Title"), QStringLiteral("Ann\r\nLab"), QStringLiteral("/m/logo.png"), QStringLiteral("Intro\r\n"), QString()});

    saveAndReopen();

    // The caption is built from the saved file's name.
    EXPECT_EQ(reopened.caption(), QStringLiteral("p.nct-Kalvio"));
    EXPECT_EQ(reopened.strProjectFile, path(QStringLiteral("p.nct")));
    EXPECT_FALSE(reopened.blnModified());
    EXPECT_EQ(reopened.strMediaFile, QStringLiteral("/m/talk.wmv"));
    EXPECT_EQ(reopened.udtProjectPaths_.strPptFile, deckFile);
    EXPECT_EQ(reopened.strCurTemplate, QStringLiteral("/lib/TemplateLib/Green"));
    // The saved template folder ends in "Green", the second of the installed dirs, so index 1 is
    // selected.
    EXPECT_EQ(templates.selected, QVector<int>{1});
    // Images and URL first, then the slides in presentation order.
    EXPECT_EQ(reopened.slideList.rows(), (QStringList{QStringLiteral("Chart"), QStringLiteral("Photo"), QStringLiteral("Site"),
                                                      QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_EQ(reopened.slideList.currentRow(), 0);
    // Rows are in time order (1000, 30000, 90000), so the level-3 image comes before slide 258
    // even though it was synced last.
    EXPECT_EQ(syncTexts(reopened), (QStringList{QStringLiteral("One|00:00:01.000|One"),
                                                QStringLiteral("        Chart|00:00:30.000|        Chart"),
                                                QStringLiteral("    Three|00:01:30.000|    Three")}));
    // Markers numbered from 1 in record order (collection order: slides first, then the image).
    ASSERT_EQ(reopened.markers.size(), 4);
    EXPECT_EQ(reopened.colSlideSyn.findSlideById(256)->intImageIndex, 1);
    EXPECT_EQ(reopened.colSlideSyn.findSlideById(258)->intImageIndex, 2);
    EXPECT_EQ(reopened.colSlideSyn.findByTopic(QStringLiteral("Chart"))->intImageIndex, 3);
    EXPECT_TRUE(reopened.markers.at(3).visible);
    EXPECT_EQ(reopened.markers.at(3).toolTip, QStringLiteral("        Chart"));
    // The marker for slide 258 is placed where startupMarkerLeft puts a time of 90000 ms.
    EXPECT_EQ(reopened.markers.at(2).left, startupMarkerLeft(90000));
    EXPECT_EQ(reopened.colSlideSyn.findByTopic(QStringLiteral("Chart"))->nLevel, 3);
    // Slide 257 was never synced, so it reopens with no sync point.
    EXPECT_FALSE(reopened.colSlideSyn.findSlideById(257)->blnSyn);

    // The tree.
    QStringList tree;
    // Only entry nodes have keys starting with "Tvw". Their parents are the category nodes, and
    // the order follows the order the materials were added.
    for (const TreeNodeInfo& n : reopened.resourceTree.nodesInOrder())
        if (n.key.startsWith(QLatin1String("Tvw")))
            tree << n.parent + QLatin1Char('/') + n.caption;
    EXPECT_EQ(tree, (QStringList{QStringLiteral("CVideo/talk.wmv"), QStringLiteral("CPpt/deck.pptx"), QStringLiteral("CImage/chart.png"),
                                 QStringLiteral("CImage/photo.jpg"), QStringLiteral("CUrl/http://example.org/a/b.html")}));

    // Presentation and publish settings.
    EXPECT_EQ(reopened.infoBoxes.values(), project.infoBoxes.values());
    // The web URL and both anonymous flags reopen with the values checked here. They are copied
    // over from the original before the remaining fields are compared as a whole.
    const PublishPanelValues a = project.publishPanel.values();
    PublishPanelValues b = reopened.publishPanel.values();
    EXPECT_EQ(b.strWebUrl, QStringLiteral("index.htm"));
    EXPECT_FALSE(b.chkWebAnonymous);
    EXPECT_FALSE(b.chkVideoAnonymous);
    b.strWebUrl = a.strWebUrl;
    b.chkWebAnonymous = a.chkWebAnonymous;
    b.chkVideoAnonymous = a.chkVideoAnonymous;
    EXPECT_EQ(b, a);
}

// A new project requires TLS for both servers. A file with no such elements reads as not required,
// and each server's value round-trips separately.
TEST_F(XmlProjectFileTest, RequiredEncryptionIsOnForNewProjectsAndOffForFilesWithoutIt)
{
    auto requireTls = [](const Project& p) {
        return std::pair{p.publishPanel.values().chkWebRequireTls, p.publishPanel.values().chkMediaRequireTls};
    };
    EXPECT_EQ(requireTls(project), std::pair(true, true)) << "a new project";
    EXPECT_TRUE(project.udtWebPublish_.blnRequireTls);

    // Files written before the setting: servers keep being spoken to as they were (TLS when offered).
    const struct {
        const char* what;
        const char* xml;
    } older[] = {
        {"publish settings without the elements",
         "<KalvioPrj><PublishInfo><MediaLocal>True</MediaLocal><MediaServer>m</MediaServer><WebLocal>True</WebLocal>"
         "<WebServer>w</WebServer><WebUpDir>site</WebUpDir></PublishInfo></KalvioPrj>"},
        {"no publish settings at all", "<KalvioPrj/>"},
    };
    for (const auto& c : older) {
        SCOPED_TRACE(c.what);
        Project p;
        resetHeadless(p);
        writeAll(path(QStringLiteral("older.nct")), c.xml);
        ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("older.nct")), services), OpenResult::Opened);
        EXPECT_EQ(requireTls(p), std::pair(false, false));
        EXPECT_FALSE(p.udtWebPublish_.blnRequireTls);
        EXPECT_FALSE(p.udtMediaPublish_.blnRequireTls);
    }

    // Each server's setting comes back as saved.
    for (const auto& [web, media] : {std::pair(true, false), std::pair(false, true), std::pair(false, false)}) {
        SCOPED_TRACE(std::to_string(web) + "/" + std::to_string(media));
        auto v = project.publishPanel.values();
        v.chkWebRequireTls = web;
        v.chkMediaRequireTls = media;
        project.publishPanel.setValues(v);
        const QByteArray text = ProjectXmlText(project, nullptr);
        EXPECT_TRUE(text.contains(web ? "<WebRequireTls>True</WebRequireTls>" : "<WebRequireTls>False</WebRequireTls>"));
        // `reopened` is reset before each reopen so that values from the previous iteration cannot
        // carry over.
        resetHeadless(reopened);
        saveAndReopen();
        EXPECT_EQ(requireTls(reopened), std::pair(web, media));
        EXPECT_EQ(reopened.udtWebPublish_.blnRequireTls, web);
        EXPECT_EQ(reopened.udtMediaPublish_.blnRequireTls, media);
    }
}

// Each server's protocol and key file are stored separately. The protocol value is matched without
// regard to case, and any other value reads as FTP.
TEST_F(XmlProjectFileTest, EachServerKeepsItsProtocolAndKeyFile)
{
    // Files without the elements (or with a value nobody wrote) publish by FTP, as they always did.
    const struct {
        const char* what;
        const char* elements;
        const char* web;
        const char* media;
    } older[] = {
        {"no elements", "", "FTP", "FTP"},
        {"SFTP in any case", "<WebProtocol>sftp</WebProtocol><MediaProtocol>SFTP</MediaProtocol>", "SFTP", "SFTP"},
        {"unknown value", "<WebProtocol>scp</WebProtocol><MediaProtocol>SFTP</MediaProtocol>", "FTP", "SFTP"},
    };
    for (const auto& c : older) {
        SCOPED_TRACE(c.what);
        Project p;
        resetHeadless(p);
        writeAll(path(QStringLiteral("older.nct")),
                 QByteArray("<KalvioPrj><PublishInfo><WebLocal>True</WebLocal><WebServer>w</WebServer>") + c.elements
                     + "</PublishInfo></KalvioPrj>");
        ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("older.nct")), services), OpenResult::Opened);
        EXPECT_EQ(p.publishPanel.values().strWebProtocol, QString::fromUtf8(c.web));
        EXPECT_EQ(p.publishPanel.values().strMediaProtocol, QString::fromUtf8(c.media));
        EXPECT_EQ(p.udtWebPublish_.strProtocol, QString::fromUtf8(c.web));
    }

    auto v = project.publishPanel.values();
    v.strWebProtocol = QStringLiteral("SFTP");
    v.strWebKeyFile = QStringLiteral("/home/a/.ssh/id <&> key");
    v.strMediaProtocol = QStringLiteral("FTP");
    // The passphrase is set on the web server's password field and must stay out of the generated
    // text.
    v.strWebPwd = QStringLiteral("Key-Passphrase-4"); // the key's passphrase: never in a file or its recovery copy
    project.publishPanel.setValues(v);
    const QByteArray text = ProjectXmlText(project, nullptr);
    EXPECT_FALSE(text.contains("Key-Passphrase-4"));
    EXPECT_TRUE(text.contains("<WebProtocol>SFTP</WebProtocol>"));
    EXPECT_TRUE(text.contains("<MediaProtocol>FTP</MediaProtocol>"));
    // The key file path is escaped like any other text and comes back unescaped.
    EXPECT_TRUE(text.contains("<WebKeyFile>/home/a/.ssh/id &lt;&amp;&gt; key</WebKeyFile>"));
    resetHeadless(reopened);
    saveAndReopen();
    EXPECT_EQ(reopened.publishPanel.values().strWebProtocol, QStringLiteral("SFTP"));
    EXPECT_EQ(reopened.publishPanel.values().strWebKeyFile, v.strWebKeyFile);
    EXPECT_EQ(reopened.publishPanel.values().strMediaProtocol, QStringLiteral("FTP"));
    EXPECT_EQ(reopened.udtWebPublish_.strKeyFile, v.strWebKeyFile);
}

// Row order and removals in the slide list are not saved. Reopening lists every entry in
// collection order.
TEST_F(XmlProjectFileTest, SlideListOrderIsNotStoredAndRemovedRowsComeBack)
{
    addMaterial(project, KindImage, QStringLiteral("A"), QStringLiteral("/m/a.jpg"));
    addMaterial(project, KindHtml, QStringLiteral("B"), QStringLiteral("/m/b.htm"));
    addMaterial(project, KindFlash, QStringLiteral("C"), QStringLiteral("/m/c.swf"));
    // The author swapped two rows and removed the first from the list.
    project.slideList.swapRows(1, 2);
    project.slideList.removeRowAt(0);
    // Marks the first entry, whose row was removed, with -2. After the reopen it holds 0, the row
    // it gets back.
    project.colSlideSyn.Item(1)->intListNum = -2;
    saveAndReopen();
    EXPECT_EQ(reopened.slideList.rows(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(reopened.colSlideSyn.Item(1)->intListNum, 0);
}

// A deck slide found by its id keeps the topic saved in the project, even when the deck's title
// has changed since.
TEST_F(XmlProjectFileTest, SlideFoundByIdentifierTakesTheSavedTopic)
{
    deck.slides = {{QStringLiteral("Old title"), 300}};
    const QString deckFile = path(QStringLiteral("d.ppt"));
    writeAll(deckFile, "deck");
    addMaterial(project, KindDeck, QString(), deckFile);
    deck.ConvertPowerPoint(project, deckFile);
    synchronize(project, project.colSlideSyn.findSlideById(300), 5000);
    // The title changed in the deck since.
    deck.slides = {{QStringLiteral("New title"), 300}};
    saveAndReopen();
    const clsSlideSyn* slide = reopened.colSlideSyn.findSlideById(300);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->strSynTopic, QStringLiteral("Old title"));
    EXPECT_EQ(reopened.slideList.rowText(slide->intListNum), QStringLiteral("Old title"));
    EXPECT_EQ(slide->lngSynTime, 5000);
}

// Hand-made files: what the reader makes of records and entries.
TEST_F(XmlProjectFileTest, ReadsHandMadeRecords)
{
    // Two entries share the topic "Same". A .doc entry sits between them and "Later". The record
    // "Nobody" names no entry, and the record "Slide" has an id no entry carries.
    const QByteArray xml =
        "<KalvioPrj><MaterialFilePath>"
        "<MFPath><SynTopic>Same</SynTopic><SynFile>/m/one.png</SynFile></MFPath>"
        "<MFPath><SynTopic>Same</SynTopic><SynFile>/m/two.png</SynFile></MFPath>"
        "<MFPath><SynTopic>Doc</SynTopic><SynFile>C:\\media\\notes.doc</SynFile></MFPath>"
        "<MFPath><SynTopic>Later</SynTopic><SynFile>/m/later.GIF</SynFile></MFPath>"
        "</MaterialFilePath><SynchronizeInfo>"
        "<SynInfo><SynTopic>Same</SynTopic><SynPPTNum>-1</SynPPTNum><SynLevel>2</SynLevel></SynInfo>"
        "<SynInfo><SynTopic>Same</SynTopic><SynPPTNum>-1</SynPPTNum><SynTime>7000</SynTime><SynLevel>x</SynLevel></SynInfo>"
        "<SynInfo><SynTopic>Later</SynTopic><SynPPTNum>-1</SynPPTNum></SynInfo>"
        "<SynInfo><SynTopic>Nobody</SynTopic><SynPPTNum>-1</SynPPTNum><SynTime>9000</SynTime></SynInfo>"
        "<SynInfo><SynTopic>Slide</SynTopic><SynPPTNum>42</SynPPTNum><SynTime>9500</SynTime></SynInfo>"
        "</SynchronizeInfo></KalvioPrj>";
    writeAll(path(QStringLiteral("h.nct")), xml);
    ASSERT_EQ(PrjOpenXML(reopened, path(QStringLiteral("h.nct")), services), OpenResult::Opened);

    // notes.doc is skipped and makes no node; the keys go on without a gap.
    EXPECT_EQ(reopened.colSlideSyn.Count(), 3);
    // The .doc entry produces no entry and no tree node. The "Later" entry takes key Tvw3, right
    // after the two images.
    EXPECT_EQ(reopened.resourceTree.entryCount(), 3);
    EXPECT_EQ(reopened.colSlideSyn.Item(3)->strTKey, QStringLiteral("Tvw3"));
    // Both "Same" records attach to the first entry; the first record, without "SynTime", is at 0.
    // The second keeps level 2 ("x" is no number); "Later" takes 7000 from the record before it.
    EXPECT_EQ(syncTexts(reopened), (QStringList{QStringLiteral("    Same|00:00:00.000|    Same"),
                                                QStringLiteral("    Same|00:00:07.000|    Same"),
                                                QStringLiteral("    Later|00:00:07.000|    Later")}));
    // Both "Same" records attach to entry 1. The second record sets its time to 7000 and its
    // marker index to 2.
    EXPECT_EQ(reopened.colSlideSyn.Item(1)->lngSynTime, 7000);
    EXPECT_EQ(reopened.colSlideSyn.Item(1)->intImageIndex, 2);
    // Entry 2, the second "Same" image, gets no record and stays unsynced.
    EXPECT_FALSE(reopened.colSlideSyn.Item(2)->blnSyn);
    // The "Nobody" record and the id-42 record make no marker, which leaves three.
    EXPECT_EQ(reopened.markers.loadedCount(), 3);
    // No template element: the path reads "???", which names no installed template.
    EXPECT_EQ(reopened.udtProjectPaths_.strTemplateDir, QStringLiteral("???"));
    EXPECT_EQ(templates.selected, QVector<int>{-1});
}

// Any playable extension, in either case, loads as the project's media. It is handed to the
// player, filed under CVideo and written back unchanged.
TEST_F(XmlProjectFileTest, MediaOfEveryPlayableTypeLoadsAsTheProjectsMedia)
{
    RecordingPlayer player;
    services.player = &player;
    for (const char* ext : {"mp4", "webm", "mkv", "m4a", "ogg", "flac", "OPUS", "wmv"}) {
        SCOPED_TRACE(ext);
        const QString media = QStringLiteral("/talks/talk.") + QString::fromLatin1(ext);
        writeAll(path(QStringLiteral("m.nct")), "<KalvioPrj><MaterialFilePath><MFPath><SynTopic/><SynFile>" + media.toUtf8()
                                                    + "</SynFile></MFPath></MaterialFilePath></KalvioPrj>");
        Project p;
        resetHeadless(p);
        ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("m.nct")), services), OpenResult::Opened);
        EXPECT_EQ(p.strMediaFile, media);
        // value() returns an empty string if the player received no file, so that case fails here
        // instead of crashing.
        EXPECT_EQ(player.files.value(player.files.size() - 1), media);
        ASSERT_EQ(p.colSlideSyn.Count(), 1);
        // The entry is recorded as media in its intPPTNum field.
        EXPECT_EQ(p.colSlideSyn.Item(1)->intPPTNum, KindMedia);
        QString parent;
        for (const TreeNodeInfo& n : p.resourceTree.nodesInOrder())
            if (n.key == p.colSlideSyn.Item(1)->strTKey)
                parent = n.parent;
        EXPECT_EQ(parent, QStringLiteral("CVideo"));
        // Saved again, it stays.
        EXPECT_TRUE(ProjectXmlText(p, nullptr).contains("<SynFile>" + media.toUtf8() + "</SynFile>"));
    }
}

// The texts hold a no-break space, trailing blanks, a lone CR, a line separator (U+2028), tabs and
// a bare LF. Each must come back unchanged, and reopening must not mark the project modified.
TEST_F(XmlProjectFileTest, TextsComeBackExactlyAndLoadingMarksNothingModified)
{
    const udtPresenterInfo texts{QStringLiteral("A\u00A0B  "), QStringLiteral("one\rtwo\u2028three\r\n"),
                                 QStringLiteral(" /p/logo.png "), QStringLiteral("\r\n\t x\n"),
                                 QStringLiteral(" /p/talk & more.srt ")};
    project.infoBoxes.setValues(texts);
    saveAndReopen();
    EXPECT_EQ(reopened.infoBoxes.values(), texts);
    EXPECT_FALSE(reopened.blnModified());
}

// A Captions element inside PresenterInfo is written only when a captions path is set.
TEST_F(XmlProjectFileTest, CaptionsHaveTheirOwnElementOnlyWhenSet)
{
    // Older readers look their elements up by name, so one more element in PresenterInfo is
    // passed over by them; a project without captions is written as before.
    EXPECT_FALSE(ProjectXmlText(project, nullptr).contains("<Captions"));
    project.infoBoxes.setCaptionsPath(QStringLiteral("/p/talk.vtt"));
    const QByteArray text = ProjectXmlText(project, nullptr);
    // The element must lie between the opening and closing PresenterInfo tags.
    const qsizetype at = text.indexOf("<Captions>/p/talk.vtt</Captions>");
    ASSERT_GE(at, 0);
    EXPECT_LT(text.indexOf("<PresenterInfo>"), at);
    EXPECT_GT(text.indexOf("</PresenterInfo>"), at);

    // A file that predates the element reads as having no captions.
    writeAll(path(QStringLiteral("old.nct")), "<KalvioPrj><PresenterInfo><Title>T</Title></PresenterInfo></KalvioPrj>");
    ASSERT_EQ(PrjOpenXML(reopened, path(QStringLiteral("old.nct")), services), OpenResult::Opened);
    EXPECT_EQ(reopened.infoBoxes.values().strCaptionsPath, QString());
}

// The same document is read once as UTF-8 with a byte-order mark and once as UTF-16 with a
// little-endian mark.
TEST_F(XmlProjectFileTest, AcceptsByteOrderMarksAndUtf16)
{
    const QString xml = QStringLiteral("<KalvioPrj><PresenterInfo><Title>Zürich ☃</Title></PresenterInfo></KalvioPrj>");
    QByteArray utf8bom = QByteArray("\xEF\xBB\xBF") + xml.toUtf8();
    QByteArray utf16le("\xFF\xFE", 2);
    // The QString's code units are copied in host byte order, so these bytes match the FF FE mark
    // on little-endian hosts.
    utf16le.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    for (const QByteArray& bytes : {utf8bom, utf16le}) {
        Project p;
        resetHeadless(p);
        writeAll(path(QStringLiteral("e.nct")), bytes);
        ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("e.nct")), services), OpenResult::Opened);
        EXPECT_EQ(p.infoBoxes.values().strTitle, QStringLiteral("Zürich ☃"));
        EXPECT_EQ(p.infoBoxes.values().strIntro, QStringLiteral("???"));
    }
}

TEST_F(XmlProjectFileTest, MissingRootOrSectionsKeepTheResetState)
{
    writeAll(path(QStringLiteral("other.nct")), "<Other><TemplateFilePath>/t</TemplateFilePath><PublishInfo><WebLocal>True</WebLocal></PublishInfo></Other>");
    ASSERT_EQ(PrjOpenXML(reopened, path(QStringLiteral("other.nct")), services), OpenResult::Opened);
    EXPECT_EQ(reopened.udtProjectPaths_.strTemplateDir, QString());
    EXPECT_FALSE(reopened.publishPanel.values().optWebFTP);
    EXPECT_EQ(reopened.infoBoxes.values(), udtPresenterInfo{});
    // The caption is still taken from the file name, as the open itself succeeds.
    EXPECT_EQ(reopened.caption(), QStringLiteral("other.nct-Kalvio"));

    Project p;
    resetHeadless(p);
    writeAll(path(QStringLiteral("bare.nct")), "<KalvioPrj/>");
    ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("bare.nct")), services), OpenResult::Opened);
    EXPECT_EQ(p.udtProjectPaths_.strTemplateDir, QStringLiteral("???"));
    EXPECT_EQ(p.publishPanel.values().strWebPort, QString());
    EXPECT_EQ(p.publishPanel.values().strWebUrl, QStringLiteral("index.htm"));
}

// A missing file gives OpenResult::Missing, one message, and the untitled file name.
TEST_F(XmlProjectFileTest, MissingFilesAreReportedAndLeaveTheProjectUntitled)
{
    EXPECT_EQ(PrjOpenXML(reopened, path(QStringLiteral("gone.nct")), services), OpenResult::Missing);
    EXPECT_EQ(prompter.messages, QStringList{projectMissingMessage()});
    EXPECT_EQ(reopened.strProjectFile, Project::untitledFile());
}

// The password is written as an empty WebPwd and stored in the vault under "user@server".
// Reopening gets it back from there.
TEST_F(XmlProjectFileTest, PasswordsGoToTheKeyringNotTheFile)
{
    project.publishPanel.optWebFTP_Click();
    auto v = project.publishPanel.values();
    v.strWebSite = QStringLiteral("ftp.example.org");
    v.strWebUserName = QStringLiteral("ann");
    v.strWebPwd = QStringLiteral("s3cret");
    project.publishPanel.setValues(v);
    saveAndReopen();
    const QByteArray text = readAll(path(QStringLiteral("p.nct")));
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(text.contains("<WebPwd/>"));
    EXPECT_EQ(vault.stored.value(QStringLiteral("ann@ftp.example.org")), QStringLiteral("s3cret"));
    EXPECT_EQ(reopened.publishPanel.values().strWebPwd, QStringLiteral("s3cret"));
    EXPECT_EQ(reopened.udtWebPublish_.strPassword, QStringLiteral("s3cret"));

    // An older file holding the password in clear is still read and the password used.
    vault.stored.clear();
    QByteArray old = text;
    old.replace("<WebPwd/>", "<WebPwd>fromfile</WebPwd>");
    writeAll(path(QStringLiteral("old.nct")), old);
    Project p;
    resetHeadless(p);
    PrjOpenXML(p, path(QStringLiteral("old.nct")), services);
    EXPECT_EQ(p.publishPanel.values().strWebPwd, QStringLiteral("fromfile"));
}

// Without a vault, passwords are kept only by the ProjectPasswords object. The notice appears once
// although the project is saved twice.
TEST_F(XmlProjectFileTest, WithoutKeyringPasswordsLastTheSessionAndTheAuthorIsToldOnce)
{
    ProjectPasswords sessionOnly(nullptr, &prompter);
    services.passwords = &sessionOnly;
    auto v = project.publishPanel.values();
    v.strMediaSite = QStringLiteral("m.example.org");
    v.strMediaUserName = QStringLiteral("bob");
    v.strMediaPwd = QStringLiteral("pw1");
    project.publishPanel.setValues(v);
    saveAndReopen();
    ASSERT_TRUE(SaveProjectXml(project, path(QStringLiteral("again.nct")), services).ok);
    // Exactly one message, filled with the reason this fake gives for having no keyring.
    EXPECT_EQ(prompter.messages, QStringList{ProjectPasswords::noServiceNotice().arg(QStringLiteral("no keyring service is running"))});
    EXPECT_EQ(reopened.publishPanel.values().strMediaPwd, QStringLiteral("pw1"));
    EXPECT_FALSE(readAll(path(QStringLiteral("p.nct"))).contains("pw1"));
    // A new session (another run) has no password.
    ProjectPasswords nextRun(nullptr, nullptr);
    EXPECT_EQ(nextRun.recall(QStringLiteral("m.example.org"), QStringLiteral("bob")), QString());
}

// ReadChildText returns the first matching element in document order, searching at any depth. Here
// the nested "b" inside "a" comes before the direct child "b".
TEST(XmlElements, ReadChildTextFindsTheFirstElementAtAnyDepth)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><a><b>deep</b></a><b>second</b><c/></r>"));
    const pugi::xml_node r = doc.child("r");
    EXPECT_EQ(ReadChildText(r, "b", QStringLiteral("?")), QStringLiteral("deep"));
    // An empty element gives an empty string, not the default. A missing element or a null node
    // gives the default.
    EXPECT_EQ(ReadChildText(r, "c", QStringLiteral("?")), QString());
    EXPECT_EQ(ReadChildText(r, "d", QStringLiteral("?")), QStringLiteral("?"));
    EXPECT_EQ(ReadChildText(pugi::xml_node(), "b", QStringLiteral("?")), QStringLiteral("?"));
}

} // namespace
