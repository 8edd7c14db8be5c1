/*
 * Tests for the page builders: BuildTemplatePage fills the placeholders of a template page,
 * BuildSlideFramePage rewrites the src of a frame page, WriteScriptFile depends on a scratch
 * document, and FirstPageUrl picks the first slide's address from a row time. Each test makes its
 * own GenerateFixture and compares written bytes exactly. Locked files are made by dropping write
 * permission, and write permission is restored at the end so the temporary directory can be
 * removed. Warnings are read from the fixture's recorder in the order they were raised.
 */
#include "GenerateTestKit.h"

#include "generate/FileWriters.h"
#include "generate/PageAssembly.h"
#include "generate/ScriptText.h"

#include <QFile>

using namespace kalvio;
using namespace kalvio::generatetest;
using kalvio::test::readFile;
using kalvio::test::writeTextFile;

namespace {

// Every page the builders write is expected to start with this mark, and it is added only once,
// even when the template already begins with it.
const QByteArray kBom = "\xEF\xBB\xBF";

} // namespace

TEST(PageAssembly, TemplatePagePlaceholders)
{
    const QByteArray data = "g_Title = \"x\";\r\n";
    // Each case checks one placeholder rule: the mark is added when absent and not doubled, each
    // <$SCRIPTDATA$> takes the whole datatable.js text, and <$PPTTOP$> takes the reference with &
    // written as &amp;.
    const struct {
        QByteArray page;
        QByteArray result;
    } cases[] = {
        {"<p>no placeholders</p>", kBom + "<p>no placeholders</p>"},
        {kBom + "<p>has its mark</p>", kBom + "<p>has its mark</p>"},
        {"<$SCRIPTDATA$><i><$SCRIPTDATA$></i>", kBom + data + "<i>" + data + "</i>"},
        {"<iframe src=\"<$PPTTOP$>\"></iframe>", kBom + "<iframe src=\"file:///w/R&amp;D/pptpreview.htm\"></iframe>"},
    };
    for (const auto& c : cases) {
        GenerateFixture f;
        // The builder is expected to take its script data from previewdir/datatable.js.
        ASSERT_TRUE(writeTextFile(f.previewDir() + QStringLiteral("/datatable.js"), data));
        const QString page = f.path(QStringLiteral("template/default.htm"));
        ASSERT_TRUE(writeTextFile(page, c.page));
        GenerationContext ctx = f.context(GenerationMode::Preview);
        const QString out = f.path(QStringLiteral("Kalvio/TempHTML/defaultpreview.htm"));
        // The output's parent folder is made before the build.
        QDir().mkpath(f.path(QStringLiteral("Kalvio/TempHTML")));
        ASSERT_TRUE(BuildTemplatePage(ctx, page, out, QStringLiteral("file:///w/R&D/pptpreview.htm")));
        EXPECT_EQ(str(readFile(out)), str(c.result)) << c.page.toStdString();
        // Besides the page, the build leaves the escaped reference in previewdir/temp.txt and a
        // UTF-8 scratch document of the raw reference in tempdata/foo1.xml.
        EXPECT_EQ(str(readFile(f.previewDir() + QStringLiteral("/temp.txt"))), "file:///w/R&amp;D/pptpreview.htm");
        EXPECT_EQ(readFile(f.tempData() + QStringLiteral("/foo1.xml")),
                  Utf8ScratchDocument(QStringLiteral("file:///w/R&D/pptpreview.htm")));
    }
}

TEST(PageAssembly, ShorterPageReplacesALongerOneWhole)
{
    GenerateFixture f;
    const QString out = f.path(QStringLiteral("Publish/web/pptview.htm"));
    // A 5000-byte old file checks that the much shorter new page replaces it entirely instead of
    // overwriting only its first bytes.
    ASSERT_TRUE(writeTextFile(out, QByteArray(5000, 'L')));
    const QString frame = f.path(QStringLiteral("frame.htm"));
    ASSERT_TRUE(writeTextFile(frame, "<iframe src=\"about:blank\">"));
    GenerationContext ctx = f.context(GenerationMode::Publish);
    ASSERT_TRUE(BuildSlideFramePage(ctx, frame, out, QStringLiteral("slide1.jpg")));
    EXPECT_EQ(str(readFile(out)), str(kBom + "<iframe src=\"slide1.jpg\">"));
    EXPECT_EQ(str(readFile(f.previewDir() + QStringLiteral("/temp1.txt"))), "slide1.jpg");
    // Exactly one file, hidden ones included, may remain in the web folder, so the build must
    // leave nothing beside its output.
    EXPECT_TRUE(QDir(f.path(QStringLiteral("Publish/web"))).entryList(QDir::Hidden | QDir::Files).contains("pptview.htm"));
    EXPECT_EQ(QDir(f.path(QStringLiteral("Publish/web"))).entryList(QDir::Hidden | QDir::Files).size(), 1); // no scratch
}

TEST(PageAssembly, MissingInputsAndLockedOutputs)
{
    GenerateFixture f;
    GenerationContext ctx = f.context(GenerationMode::Preview);
    // No template page and no data script: an output with the mark alone.
    const QString out = f.path(QStringLiteral("out.htm"));
    // A missing template and a missing data script still give success and a page holding only the
    // mark.
    ASSERT_TRUE(BuildTemplatePage(ctx, f.path(QStringLiteral("missing.htm")), out, QStringLiteral("x")));
    EXPECT_EQ(readFile(out), kBom);

    // A locked page is left as it was, with a "Write File" warning.
    ASSERT_TRUE(writeTextFile(out, "kept"));
    // Without write permission the next build cannot replace the file.
    QFile::setPermissions(out, QFileDevice::ReadOwner);
    // The build must fail, keep the old bytes and raise a single message whose text names the
    // locked path.
    EXPECT_FALSE(BuildSlideFramePage(ctx, f.path(QStringLiteral("missing.htm")), out, QStringLiteral("x")));
    EXPECT_EQ(readFile(out), QByteArray("kept"));
    ASSERT_EQ(f.prompter.messages.size(), 1);
    EXPECT_EQ(f.prompter.messages[0].title, QStringLiteral("Write File"));
    EXPECT_TRUE(f.prompter.messages[0].text.contains(out));
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A locked scratch document stops the UTF-8 writer before the target.
    const QString scratch = f.tempData() + QStringLiteral("/foo.xml");
    ASSERT_TRUE(writeTextFile(scratch, "old"));
    QFile::setPermissions(scratch, QFileDevice::ReadOwner);
    GenerationContext publish = f.context(GenerationMode::Publish);
    EXPECT_FALSE(WriteScriptFile(publish, f.path(QStringLiteral("datatablea.js")), QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("datatablea.js"))));
    ASSERT_EQ(f.prompter.messages.size(), 2);
    EXPECT_EQ(str(f.prompter.messages[1].text), str(WriteFileText::kScratchDocument));
    QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(PageAssembly, FirstPageUrl)
{
    // Items are matched by time: no case asks for the -1 item, and the two items at 1500 ms check
    // that the earlier one in the list is chosen.
    const QVector<clsSlideSyn> items = {
        item(QStringLiteral("/x/unsynced.png"), QStringLiteral("u"), -1),
        item(QStringLiteral("/x/Slide7.PNG"), QStringLiteral("a"), 1500),
        item(QStringLiteral("/x/second.PNG"), QStringLiteral("b"), 1500), // the same time: the first item wins
        item(QStringLiteral("/x/slide0007.htm"), QStringLiteral("c"), 2000),
        item(QStringLiteral("https://example.org/Start"), QStringLiteral("d"), 3000),
        item(QStringLiteral("/x/noext"), QStringLiteral("e"), 4000),
        item(QString::fromUtf8("/x/C# talk/50%?\\q\"\u00e9.htm"), QStringLiteral("f"), 5000),
        item(QStringLiteral("javascript:alert(1)//http://x"), QStringLiteral("g"), 6000),
    };
    // Preview addresses are file: URLs of the full path, while published ones use only the file
    // name. Examples are Slide7.PNG published as slide1.png, noext as slide1, and an htm slide
    // kept by its name. An https reference passes unchanged. An empty, unmatched or unparsable row
    // time gives about:blank.
    const struct {
        const char* rowTime;
        bool publish;
        const char* format;
        const char* url;
    } cases[] = {
        {"00:00:01.500", false, "png", "file:///x/Slide7.PNG"},
        {"00:00:01.500", true, "png", "slide1.png"},
        {"00:00:02.000", true, "htm", "slide0007.htm"},
        {"00:00:03.000", true, "png", "https://example.org/Start"},
        {"00:00:04.000", true, "jpg", "slide1"},
        {"", false, "png", "about:blank"},
        {"00:00:09.000", false, "png", "about:blank"},
        {"garbage", true, "png", "about:blank"},
        // Names that mean something in an address are encoded, in the preview and in a publication.
        {"00:00:05.000", false, "htm", "file:///x/C%23%20talk/50%25%3F%5Cq%22%C3%A9.htm"},
        {"00:00:05.000", true, "htm", "50%25%3F%5Cq%22%C3%A9.htm"},
        // Texts that only hold a scheme are files, not addresses.
        {"00:00:06.000", false, "png", "javascript%3Aalert%281%29//http%3A//x"},
        {"00:00:06.000", true, "png", "slide1"},
    };
    // The row time and mode are streamed with any failure so the failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(str(FirstPageUrl(QString::fromLatin1(c.rowTime), items, c.publish, QString::fromLatin1(c.format))), c.url)
            << c.rowTime << " " << c.publish;
}

// A reference with quotes or markup of its own cannot leave the frame's src attribute, in the
// slide frame page and in the template page.
TEST(PageAssembly, ReferencesStayInsideTheirAttribute)
{
    // The reference carries a closing quote, extra attributes and a script element; both builders
    // must write it with &quot;, &#39;, &lt; and &gt; so it stays one attribute value.
    const QString hostile = QStringLiteral("http://x/\" onload=\"alert(1)\" a='b' <script>alert(2)</script>");
    GenerateFixture f;
    GenerationContext ctx = f.context(GenerationMode::Preview);
    const QString frame = f.path(QStringLiteral("frame.htm"));
    ASSERT_TRUE(writeTextFile(frame, "<iframe src=\"about:blank\"></iframe>"));
    const QString framePage = f.path(QStringLiteral("pptpreview.htm"));
    ASSERT_TRUE(BuildSlideFramePage(ctx, frame, framePage, hostile));
    const QByteArray expected = "http://x/&quot; onload=&quot;alert(1)&quot; a=&#39;b&#39; &lt;script&gt;alert(2)&lt;/script&gt;";
    EXPECT_EQ(str(readFile(framePage)), str(kBom + "<iframe src=\"" + expected + "\"></iframe>"));

    const QString page = f.path(QStringLiteral("default.htm"));
    ASSERT_TRUE(writeTextFile(page, "<iframe id=\"PPTTop\" src=\"<$PPTTOP$>\"></iframe>"));
    const QString out = f.path(QStringLiteral("out.htm"));
    // The template page is expected to produce the same escaped text as the frame page.
    ASSERT_TRUE(BuildTemplatePage(ctx, page, out, hostile));
    EXPECT_EQ(str(readFile(out)), str(kBom + "<iframe id=\"PPTTop\" src=\"" + expected + "\"></iframe>"));
}
