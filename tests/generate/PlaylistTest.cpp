/*
 * Tests for the playlist writers and for the preview step that chooses between them.
 * WriteAsxPlaylist and WriteRamPlaylist are checked byte for byte, including CRLF endings and
 * escaping of awkward references. The ASX writer is also expected to leave playlist.js beside its
 * file, holding the same text as a script string. A locked target makes a writer fail with one
 * message; a missing folder fails with none. WritePreviewFiles must write the playlist for its
 * player choice, remove a stale one, and write nothing without a template.
 */
#include "GenerateTestKit.h"

#include "generate/Playlists.h"
#include "generate/PreviewFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace kalvio;
using namespace kalvio::generatetest;
using kalvio::test::readFile;

TEST(Playlists, AsxFilesByteForByte)
{
    // Offsets 0.0 and 0.1 give no STARTTIME line, while 2.5 does, and 3723.004 s splits into
    // 01:02:03.004. Blank and empty references are written as they are, backslashes are kept, and
    // CR LF inside a name become &#13;&#10;.
    const struct {
        const char* reference;
        double offset;
        const char* file;
    } cases[] = {
        {"/media/talk.wmv", 0.0,
         "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<Ref href = \"/media/talk.wmv\" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
        {"/media/talk.wmv", 0.1,
         "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<Ref href = \"/media/talk.wmv\" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
        {"video/talk.wmv", 2.5,
         "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<STARTTIME VALUE= \"00:00:02.500\"/>\r\n"
         "\t\t<Ref href = \"video/talk.wmv\" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
        {"mms://host\\media\\talk.wmv", 3723.004,
         "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<STARTTIME VALUE= \"01:02:03.004\"/>\r\n"
         "\t\t<Ref href = \"mms://host\\media\\talk.wmv\" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
        {"   ", 0.0, "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<Ref href = \"   \" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
        {"", 0.0, "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<Ref href = \"\" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
        // A file name cannot end the attribute or the line.
        {"video/\"a\" & <b> 'c'\r\nd.wmv", 0.0,
         "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n"
         "\t\t<Ref href = \"video/&quot;a&quot; &amp; &lt;b&gt; &#39;c&#39;&#13;&#10;d.wmv\" />\r\n\t</ENTRY>\r\n</ASX>\r\n"},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps a playlist.js from an earlier case from satisfying a
        // later one.
        GenerateFixture f;
        GenerationContext ctx = f.context(GenerationMode::Publish);
        const QString path = f.path(QStringLiteral("Publish/index.asx"));
        ASSERT_TRUE(WriteAsxPlaylist(ctx, QString::fromUtf8(c.reference), path, c.offset));
        EXPECT_EQ(str(readFile(path)), c.file) << c.reference << " " << c.offset;
        // The script beside it carries the same text for pages opened from disk.
        EXPECT_EQ(str(readFile(f.path(QStringLiteral("Publish/playlist.js")))),
                  str(PlaylistScriptText(QString::fromUtf8(c.file))));
    }
}

TEST(Playlists, RamFilesByteForByte)
{
    const struct {
        const char* reference;
        bool mediaUrlBoxEmpty;
        const char* file;
    } cases[] = {
        {"/media/talk.rm", true, "file:///media/talk.rm\r\n\r\n"},
        {"/media/talk.rm", false, "/media/talk.rm\r\n\r\n"},   // a Media Server URL is typed
        {"rtsp://host\\media\\talk.rm", false, "rtsp://host/media/talk.rm\r\n\r\n"},
        {"video/talk.rm", true, "file://video/talk.rm\r\n\r\n"},
        {"   ", true, "file://novideofile.rm\r\n\r\n"},
        {"", false, "novideofile.rm\r\n\r\n"},
        {"/media/caf\xC3\xA9.rm", true, "file:///media/caf\xC3\xA9.rm\r\n\r\n"}, // UTF-8
        {"video/two\nlines\r.rm", true, "file://video/two%0Alines%0D.rm\r\n\r\n"},
    };
    for (const auto& c : cases) {
        GenerateFixture f;
        GenerationContext ctx = f.context(GenerationMode::Publish);
        const QString path = f.path(QStringLiteral("Publish/index.ram"));
        ASSERT_TRUE(WriteRamPlaylist(ctx, QString::fromUtf8(c.reference), path, c.mediaUrlBoxEmpty));
        EXPECT_EQ(str(readFile(path)), c.file) << c.reference;
    }
}

TEST(Playlists, PlaylistScriptIsTheTextAsAScriptString)
{
    // Quotes get a backslash and CR LF become the escapes \r\n inside a g_PlaylistText assignment
    // that itself ends with CRLF.
    EXPECT_EQ(str(PlaylistScriptText(QStringLiteral("file://video/a \"b\".rm\r\n\r\n"))),
              "g_PlaylistText = \"file://video/a \\\"b\\\".rm\\r\\n\\r\\n\";\r\n");
}

TEST(Playlists, LockedPlaylistWarnsAndIsLeftAlone)
{
    GenerateFixture f;
    const QString path = f.path(QStringLiteral("Publish/index.asx"));
    ASSERT_TRUE(test::writeTextFile(path, "old"));
    // Without write permission the writer must fail, keep the old bytes, skip playlist.js and
    // raise exactly one message.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    GenerationContext ctx = f.context(GenerationMode::Publish);
    EXPECT_FALSE(WriteAsxPlaylist(ctx, QStringLiteral("video/a.wmv"), path, 0));
    EXPECT_EQ(readFile(path), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("Publish/playlist.js"))));
    ASSERT_EQ(f.prompter.messages.size(), 1);
    // The expected text is compared exactly, including its double spaces.
    EXPECT_EQ(str(f.prompter.messages[0].text),
              "The file you are trying to overwrite is currently opened in another application.  Please make sure "
              "that the file  is not currently open in a Media Player.");
    EXPECT_EQ(f.prompter.messages[0].title, QStringLiteral("Write File"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A folder that does not exist is passed over without a question.
    GenerationContext other = f.context(GenerationMode::Publish);
    // A missing parent folder fails without a message to the prompter; the failure is recorded
    // once in that context's problems instead.
    EXPECT_FALSE(WriteRamPlaylist(other, QStringLiteral("x.rm"), f.path(QStringLiteral("nowhere/index.ram")), true));
    EXPECT_EQ(f.prompter.messages.size(), 1);
    EXPECT_EQ(other.problems.size(), 1);
}

TEST(Playlists, PreviewWritesThePlaylistOfThePlayerKind)
{
    GenerateFixture f;
    templatetest::TemplateLibraryFixture lib;
    PreviewInputs in;
    in.data = f.inputs();
    in.strWorkRoot = f.workRoot();
    // The preview needs a template; the last block shows that without one nothing is written.
    in.templateDir = lib.addTemplate(QStringLiteral("t"));
    in.pageFormat = QStringLiteral("CSS");

    // Windows Media writes index.asx even without media.
    GenerationContext c1 = f.context(GenerationMode::Preview);
    // With the player choice left as set and no media file, index.asx gets an empty href.
    WritePreviewFiles(c1, in);
    EXPECT_EQ(str(readFile(f.previewDir() + QStringLiteral("/index.asx"))),
              "<ASX Version=\"3.0\">\r\n\t<ENTRY>\r\n\t\t<Ref href = \"\" />\r\n\t</ENTRY>\r\n</ASX>\r\n");

    // Real Media with media writes index.ram; without media the old one goes.
    in.blnWindowsMedia = false;
    in.strMediaFile = QStringLiteral("/media/talk.rm");
    GenerationContext c2 = f.context(GenerationMode::Preview);
    const PreviewPage page = WritePreviewFiles(c2, in);
    EXPECT_EQ(str(readFile(f.previewDir() + QStringLiteral("/index.ram"))), "file:///media/talk.rm\r\n\r\n");
    EXPECT_EQ(str(page.playlistUrl), str(QStringLiteral("file://") + f.previewDir() + QStringLiteral("/index.ram")));
    in.strMediaFile.clear();
    GenerationContext c3 = f.context(GenerationMode::Preview);
    // After clearing the media file, neither the earlier index.ram nor playlist.js may remain.
    WritePreviewFiles(c3, in);
    EXPECT_FALSE(QFileInfo::exists(f.previewDir() + QStringLiteral("/index.ram")));
    EXPECT_FALSE(QFileInfo::exists(f.previewDir() + QStringLiteral("/playlist.js")));

    // No template: nothing is written at all.
    GenerateFixture empty;
    in.strWorkRoot = empty.workRoot();
    in.templateDir.clear();
    in.blnWindowsMedia = true;
    GenerationContext c4 = empty.context(GenerationMode::Preview);
    EXPECT_EQ(str(WritePreviewFiles(c4, in).address), "about:blank");
    EXPECT_TRUE(QDir(empty.previewDir()).entryList(QDir::Files).isEmpty());
}
