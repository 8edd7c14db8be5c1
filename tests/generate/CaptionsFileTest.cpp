/*
 * Checks ConvertCaptions, which turns SubRip or WebVTT bytes into WebVTT text or refuses them with
 * the line where reading stopped. It also checks WriteCaptionsFiles, which puts captions.vtt and
 * captions.js into the preview folder. The last test has PreviewInputsFromProject read the
 * project's captions file, so a bad file stops a preview before anything is written. Each test
 * feeds fixed bytes and compares against the exact text expected back.
 */
#include "GenerateTestKit.h"

#include "generate/CaptionsFile.h"
#include "generate/MediaDuration.h"
#include "generate/PreviewFiles.h"
#include "model/Project.h"
#include "util/SettingsStore.h"

#include <QFileInfo>

using namespace kalvio;
using namespace kalvio::generatetest;
using kalvio::test::readFile;

namespace {

// Builds a QString from a literal that holds UTF-8 bytes for non-ASCII characters.
QString str8(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(CaptionsFile, SubRipBecomesWebVtt)
{
    // Numbering dropped, commas in the times made full stops, CR LF line ends, a missing blank line
    // between two captions, styling WebVTT knows kept, the rest of the markup removed, and text
    // that WebVTT would read as markup escaped.
    const QByteArray srt = "\xEF\xBB\xBF"
                           "1\r\n"
                           "00:00:01,000 --> 00:00:03,500\r\n"
                           "<i>Hello</i> {\\an8}<font color=\"#ff0\">world</font>\r\n"
                           "Tom & Jerry <3 --> \xC3\xA9t\xC3\xA9\r\n"
                           "\r\n"
                           "2\r\n"
                           "00:01:02,5 --> 01:00:00,000 X1:10 X2:20\r\n"
                           "<B>Loud</B>\r\n"
                           "3\r\n"
                           "00:00:04,000 --> 00:00:05,000\r\n"
                           "\r\n";
    // The .srt name selects SubRip reading. The leading byte order mark and the number lines are
    // dropped. "00:01:02,5" is padded to "00:01:02.500". The trailing "X1:10 X2:20" is dropped, as
    // are {\an8} and the font tag. <B> becomes <b>, and &, < and > are escaped. Caption 3 follows
    // "<B>Loud</B>" with no blank line, yet it still starts its own cue with a blank line before
    // it.
    const CaptionsText c = ConvertCaptions(srt, QStringLiteral("talk.srt"));
    ASSERT_TRUE(c.ok()) << str(c.error);
    EXPECT_EQ(c.vtt, str8("WEBVTT\n"
                          "\n00:00:01.000 --> 00:00:03.500\n"
                          "<i>Hello</i> world\n"
                          "Tom &amp; Jerry &lt;3 --&gt; \xC3\xA9t\xC3\xA9\n"
                          "\n00:01:02.500 --> 01:00:00.000\n"
                          "<b>Loud</b>\n"
                          "\n00:00:04.000 --> 00:00:05.000\n"));
}

TEST(CaptionsFile, WebVttIsKeptAsItStands)
{
    // The header text, the NOTE block, the cue name "intro", the setting "line:0" and the voice
    // tag all survive. CR LF becomes LF, and a final line break is added after "Bye".
    const QByteArray vtt = "WEBVTT - talk\r\n\r\nNOTE made by hand\r\n\r\nintro\r\n00:01.000 --> 00:02.000 line:0\r\n"
                           "<v Ann>Hi</v>\r\n\r\n01:00:03.000 --> 01:00:04.000\r\nBye";
    const CaptionsText c = ConvertCaptions(vtt, QStringLiteral("talk.vtt"));
    ASSERT_TRUE(c.ok()) << str(c.error);
    EXPECT_EQ(c.vtt, QStringLiteral("WEBVTT - talk\n\nNOTE made by hand\n\nintro\n00:01.000 --> 00:02.000 line:0\n"
                                    "<v Ann>Hi</v>\n\n01:00:03.000 --> 01:00:04.000\nBye\n"));

    // UTF-16 with its byte order mark, as some editors save.
    const QString text = QStringLiteral("WEBVTT\n\n00:00.000 --> 00:01.000\nZ\u00FCrich\n");
    // FF FE is the little-endian byte order mark. It is followed by the string's 16-bit units as
    // stored, two bytes per QChar, hence text.size() * 2.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const CaptionsText u = ConvertCaptions(utf16, QStringLiteral("u.vtt"));
    ASSERT_TRUE(u.ok()) << str(u.error);
    EXPECT_EQ(u.vtt, text);
}

TEST(CaptionsFile, RefusedWithTheLineWhereReadingFails)
{
    // line is the 1-based line where reading stopped, or 0 when the whole file holds no caption.
    // says is a fragment the error must contain. The cases cover: "00:00:03" with no milliseconds,
    // "hello" where a number or time line is due, an end at 2 s before a start at 5 s, 61 seconds,
    // a stray 0xFF byte, a "WEBVTTX" header, a comma in a WebVTT time, and "-->" inside cue text.
    const struct {
        const char* bytes;
        int line;
        const char* says;
    } cases[] = {
        {"1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03 --> 00:00:04,000\nB\n", 6, "time line"},
        {"1\n00:00:01,000 --> 00:00:02,000\nA\n\nhello\n", 5, "caption number or a time line"},
        {"1\n00:00:05,000 --> 00:00:02,000\nA\n", 2, "ends before it begins"},
        {"1\n00:00:61,000 --> 00:01:02,000\nA\n", 2, "up to 59"},
        {"1\n00:00:01,000 --> 00:00:02,000\nA\xFF\n", 3, "UTF-8"},
        {"WEBVTTX\n\n00:01.000 --> 00:02.000\nA\n", 1, "begins with the line WEBVTT"},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\nA\n\n00:03,000 --> 00:04.000\nB\n", 6, "time line"},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\nA\nB --> C\n", 5, "may not hold"},
        {"", 0, "no captions"},
        {"WEBVTT\n\nNOTE nothing else\n", 0, "no captions"},
    };
    for (const auto& c : cases) {
        const CaptionsText r = ConvertCaptions(QByteArray(c.bytes), QStringLiteral("bad.srt"));
        EXPECT_FALSE(r.ok()) << c.bytes;
        // A refusal never carries partial text: vtt stays empty whenever ok() is false.
        EXPECT_TRUE(r.vtt.isEmpty()) << c.bytes;
        EXPECT_EQ(r.line, c.line) << c.bytes;
        EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.says))) << c.bytes << " gave " << str(r.error);
        // Every error names the file in double quotes. Errors tied to a line also say "line N:",
        // which is skipped for the line-0 cases.
        EXPECT_TRUE(r.error.contains(QStringLiteral("\"bad.srt\""))) << str(r.error);
        if (c.line > 0) {
            EXPECT_TRUE(r.error.contains(QStringLiteral("line %1:").arg(c.line))) << str(r.error);
        }
    }
    // A path that cannot be read gives a result that is not ok, with no exception.
    EXPECT_FALSE(ReadCaptionsFile(QStringLiteral("/nonexistent/talk.srt")).ok());
    // A .vtt file is read as WebVTT whatever it begins with.
    const CaptionsText vtt = ConvertCaptions("1\n00:00:01,000 --> 00:00:02,000\nA\n", QStringLiteral("talk.VTT"));
    EXPECT_EQ(vtt.line, 1) << str(vtt.error);
}

TEST(CaptionsFile, PreviewWritesTheCaptionsBesideTheDataScriptAndRemovesOldOnes)
{
    GenerateFixture f;
    GenerationContext context = f.context(GenerationMode::Preview);
    const QString vtt = QStringLiteral("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n\"Quoted\" \\ </script>\n");
    // The text holds a quote, a backslash and "</script>". The .vtt copy is the text as it stands.
    // The .js copy wraps it in a string where the quote, the backslash and each line break are
    // escaped, and </script> is left unchanged.
    ASSERT_TRUE(WriteCaptionsFiles(context, vtt, f.previewDir()));
    EXPECT_EQ(readFile(f.previewDir() + QStringLiteral("/captions.vtt")), vtt.toUtf8());
    EXPECT_EQ(readFile(f.previewDir() + QStringLiteral("/captions.js")),
              QByteArray("g_CaptionsText = \"WEBVTT\\n\\n00:00:01.000 --> 00:00:02.000\\n\\\"Quoted\\\" \\\\ </script>\\n\";\n"));

    // Empty captions text removes captions.vtt and sets g_CaptionsText to null, so the page gets
    // no captions. Neither step records a problem.
    ASSERT_TRUE(WriteCaptionsFiles(context, QString(), f.previewDir()));
    EXPECT_FALSE(QFileInfo::exists(f.previewDir() + QStringLiteral("/captions.vtt")));
    EXPECT_EQ(readFile(f.previewDir() + QStringLiteral("/captions.js")), QByteArray("g_CaptionsText = null;\n"));
    EXPECT_TRUE(context.problems.isEmpty());
}

TEST(CaptionsFile, ABadCaptionsFileStopsThePreviewBeforeAnythingIsWritten)
{
    GenerateFixture f;
    Project project;
    project.strWorkRoot = f.workRoot();
    project.udtProjectPaths_.strDataDir = f.tempData();
    project.udtProjectPaths_.strTemplateDir = QStringLiteral(KALVIO_SOURCE_DIR "/TemplateLib/default");
    project.udtTemplateInfo_.PageFormat = QStringLiteral("CSS");
    SettingsStore settings(f.path(QStringLiteral("user.conf")), f.path(QStringLiteral("machine.conf")));

    project.infoBoxes.setCaptionsPath(f.content(QStringLiteral("talk.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n\nB\n"));
    QString error;
    EXPECT_FALSE(PreviewInputsFromProject(project, settings, FixedMediaDuration(0), f.programDir(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("line 5"))) << str(error);

    project.infoBoxes.setCaptionsPath(f.content(QStringLiteral("good.srt"), "1\n00:00:01,000 --> 00:00:02,000\nA\n"));
    // The error string is reused from the failed call above. The ASSERT prints it only if this
    // call fails as well.
    std::optional<PreviewInputs> in = PreviewInputsFromProject(project, settings, FixedMediaDuration(0), f.programDir(), &error);
    ASSERT_TRUE(in.has_value()) << str(error);
    // Accepted SubRip arrives already converted to WebVTT. WritePreviewFiles then stores that same
    // text as captions.vtt.
    EXPECT_EQ(in->data.captionsText, QStringLiteral("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nA\n"));
    GenerationContext context = f.context(GenerationMode::Preview);
    WritePreviewFiles(context, *in);
    EXPECT_EQ(readFile(f.previewDir() + QStringLiteral("/captions.vtt")), in->data.captionsText.toUtf8());
}
