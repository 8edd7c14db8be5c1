/*
 * Checks WritePreviewFiles and PreviewInputsFromProject against templates in the source tree's
 * TemplateLib. An assembled template (Studio with HTML-Frame) is copied into TempHTML, and its
 * default.htm is filled in as defaultpreview.htm with the UTF-8 data script and the slide frame's
 * address. A style-sheet template is shown from its own folder and gets a UTF-16 data script.
 * previewOf builds shared inputs with two timed items and a title with an ampersand, so each case
 * shows how the data is escaped.
 */
#include "GenerateTestKit.h"

#include "generate/MediaDuration.h"
#include "generate/PreviewFiles.h"
#include "generate/ScriptText.h"
#include "model/Project.h"
#include "model/TimeValues.h"
#include "util/SettingsStore.h"

#include <QFileInfo>
#include <QUrl>

using namespace kalvio;
using namespace kalvio::generatetest;
using kalvio::test::readFile;

namespace {

const QString kLibrary = QStringLiteral(KALVIO_SOURCE_DIR "/TemplateLib");

// Both items are timed, and the media is a .wmv so that the copy and original paths can differ.
PreviewInputs previewOf(GenerateFixture& f, const QString& templateName, const QString& pageFormat)
{
    PreviewInputs in;
    in.data = f.inputs();
    in.data.strSavePptAs = QStringLiteral("jpg");
    in.data.mediaDurationMs = 10000;
    in.data.presenter.strTitle = QStringLiteral("R&D");
    in.data.items = {item(f.content(QStringLiteral("one.jpg")), QStringLiteral("One"), 2000),
                     item(f.content(QStringLiteral("two.png")), QStringLiteral("Two"), 5000)};
    in.strWorkRoot = f.workRoot();
    in.templateDir = kLibrary + QLatin1Char('/') + templateName;
    in.pageFormat = pageFormat;
    in.strMediaFile = f.content(QStringLiteral("talk.wmv"));
    // Matches the first item's time of 2000 ms.
    in.firstRowTime = FormatMs(2000);
    return in;
}

} // namespace

TEST(PreviewFiles, AssembledTemplateIsShownFromItsCopy)
{
    GenerateFixture f;
    PreviewInputs in = previewOf(f, QStringLiteral("Studio"), QStringLiteral("HTML-Frame"));
    // With a playable copy given, the page plays the copy while the playlist keeps naming the
    // original.
    in.playableMediaFile = f.path(QStringLiteral("cache/talk.mp4"));
    GenerationContext c = f.context(GenerationMode::Preview, in.pageFormat);
    const PreviewPage page = WritePreviewFiles(c, in);
    EXPECT_TRUE(c.problems.isEmpty()) << str(c.problems.join(QLatin1Char('\n')));

    const QString pages = f.workRoot() + QStringLiteral("/TempHTML");
    EXPECT_TRUE(page.assembled);
    EXPECT_EQ(str(page.address), str(QStringLiteral("file://") + pages + QStringLiteral("/defaultpreview.htm?preview")));
    EXPECT_EQ(page.url.toLocalFile(), pages + QStringLiteral("/defaultpreview.htm"));
    EXPECT_EQ(page.url.query(), QStringLiteral("preview"));
    // The template's own files are copied byte for byte into TempHTML.
    for (const char* name : {"kalvio.js", "kalvio.css", "theme.css", "default.htm"})
        EXPECT_EQ(readFile(pages + QLatin1Char('/') + QLatin1String(name)), readFile(in.templateDir + QLatin1Char('/') + QLatin1String(name)));

    // The page holds the UTF-8 data script and the address of the slide frame page.
    const QByteArray data = readFile(f.previewDir() + QStringLiteral("/datatable.js"));
    // The assembled data script escapes the ampersand as an entity and ends lines with CR LF.
    EXPECT_TRUE(data.contains("g_Title = \"R&amp;D\";\r\n")) << data.toStdString();
    const QString framePage = f.tempData() + QStringLiteral("/pptpreview.htm");
    // The expected page is the template's default.htm with <$SCRIPTDATA$> replaced by the data
    // script bytes and <$PPTTOP$> by the frame page's encoded URL, behind a UTF-8 byte order mark.
    QByteArray expected = ReplaceBytes(readFile(in.templateDir + QStringLiteral("/default.htm")), "<$SCRIPTDATA$>", data);
    expected = ReplaceBytes(expected, "<$PPTTOP$>", QUrl::fromLocalFile(framePage).toEncoded());
    EXPECT_EQ(readFile(pages + QStringLiteral("/defaultpreview.htm")), "\xEF\xBB\xBF" + expected);

    // The slide frame starts on the first item's file.
    const QByteArray frame = readFile(framePage);
    EXPECT_TRUE(frame.startsWith("\xEF\xBB\xBF"));
    // The frame's first source is the first item's file rather than about:blank.
    EXPECT_TRUE(frame.contains("src=\"" + QUrl::fromLocalFile(in.data.items[0].strSynFile).toEncoded() + "\""))
        << frame.left(2000).toStdString();
    EXPECT_FALSE(frame.contains("about:blank"));

    EXPECT_EQ(str(page.dataScriptUrl), str(QStringLiteral("file://") + f.previewDir() + QStringLiteral("/datatable.js")));
    EXPECT_EQ(str(page.playlistUrl), str(QStringLiteral("file://") + f.previewDir() + QStringLiteral("/index.asx")));
    EXPECT_EQ(page.mediaFileName, in.playableMediaFile);
    // The playlist still names the media itself.
    EXPECT_TRUE(readFile(f.previewDir() + QStringLiteral("/index.asx")).contains(in.strMediaFile.toUtf8()));
}

TEST(PreviewFiles, StyleSheetTemplatesAreShownFromTheirFolder)
{
    // "CSS" with a descriptor, and a template with no details.xml whatever its style.
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"default", "CSS"}, {"rmLecture", ""}};
    for (const auto& t : cases) {
        GenerateFixture f;
        PreviewInputs in = previewOf(f, QString::fromLatin1(t.name), QString::fromLatin1(t.format));
        GenerationContext c = f.context(GenerationMode::Preview, in.pageFormat);
        const PreviewPage page = WritePreviewFiles(c, in);
        EXPECT_FALSE(page.assembled) << t.name;
        EXPECT_EQ(str(page.address), str(QStringLiteral("file://") + in.templateDir + QStringLiteral("/default.htm?preview")));
        // No TempHTML folder is made for these templates.
        EXPECT_FALSE(QFileInfo::exists(f.workRoot() + QStringLiteral("/TempHTML")));
        // Here the data script is read as UTF-16, and the title keeps its plain ampersand.
        EXPECT_TRUE(readUtf16(f.previewDir() + QStringLiteral("/datatable.js")).contains(QStringLiteral("g_Title = \"R&D\";")));
        // Without an HTML export, the frame source is pptview.htm under the program's shares
        // folder.
        EXPECT_EQ(page.pptTopSource, f.programDir() + QStringLiteral("/shares/pptview.htm"));
        EXPECT_EQ(page.mediaFileName, in.strMediaFile);
    }
}

TEST(PreviewFiles, SlideFrameOfAnHtmlExport)
{
    GenerateFixture f;
    PreviewInputs in = previewOf(f, QStringLiteral("default"), QStringLiteral("CSS"));
    // An htm export with a conversion stamp makes conversionFolder point at the stamped export
    // folder.
    in.data.strSavePptAs = QStringLiteral("htm");
    in.data.strConvertStamp = QStringLiteral("/0101120000G_files");
    const QString exportFrame = in.data.conversionFolder() + QStringLiteral("/pptview.htm");
    // The export's pptview.htm must exist beforehand for it to be chosen as the frame source.
    ASSERT_TRUE(test::writeTextFile(exportFrame, "frame"));
    GenerationContext c = f.context(GenerationMode::Preview, in.pageFormat);
    EXPECT_EQ(WritePreviewFiles(c, in).pptTopSource, exportFrame);
}

TEST(PreviewFiles, InputsFromTheProject)
{
    GenerateFixture f;
    Project project;
    project.strWorkRoot = f.workRoot();
    project.udtProjectPaths_.strDataDir = f.tempData();
    project.udtProjectPaths_.strTemplateDir = kLibrary + QStringLiteral("/Studio");
    project.udtTemplateInfo_.PageFormat = QStringLiteral("HTML-Frame");
    project.strMediaFile = QStringLiteral("/m/talk.wmv");
    project.colSlideSyn.Add(item(QStringLiteral("/x/a.jpg"), QStringLiteral("a"), 1000));
    project.syncList.addRow({QStringLiteral("a"), FormatMs(1000), QString()});
    PublishPanelValues panel = project.publishPanel.values();
    panel.txtStartTime = QStringLiteral("2.5");
    panel.strMediaUrl = QStringLiteral("mms://host/talk.wmv");
    project.publishPanel.setValues(panel);
    SettingsStore settings(f.path(QStringLiteral("user.conf")), f.path(QStringLiteral("machine.conf")));
    // An AutoStart setting of 1 turns up as data.autoStart being true.
    settings.saveSetting(QStringLiteral("AutoStart"), QStringLiteral("1"));

    QString error;
    const std::optional<PreviewInputs> in =
        PreviewInputsFromProject(project, settings, FixedMediaDuration(61000), f.programDir(), &error);
    ASSERT_TRUE(in.has_value()) << str(error);
    EXPECT_TRUE(in->data.autoStart);
    EXPECT_EQ(in->data.mediaDurationMs, 61000);
    EXPECT_EQ(in->data.startOffset, 2.5);
    EXPECT_EQ(in->data.items.size(), 1);
    EXPECT_EQ(in->firstRowTime, FormatMs(1000));
    EXPECT_EQ(in->strMediaUrl, QStringLiteral("mms://host/talk.wmv"));
    EXPECT_EQ(in->pageFormat, QStringLiteral("HTML-Frame"));

    panel.txtStartTime = QStringLiteral("two");
    project.publishPanel.setValues(panel);
    // A start time that is not a number gives no inputs, and the error quotes the bad text.
    EXPECT_FALSE(PreviewInputsFromProject(project, settings, FixedMediaDuration(0), f.programDir(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"two\""))) << str(error);

    // Blank or space-padded text gives 0, and negative values are accepted. Non-numbers and 1e999,
    // which overflows a double, give nullopt.
    const struct {
        const char* text;
        std::optional<double> value;
    } offsets[] = {{"", 0.0}, {" 0 ", 0.0}, {"2.5", 2.5}, {"0.1", 0.1}, {"-1", -1.0}, {"abc", std::nullopt},
                   {"1e999", std::nullopt}};
    for (const auto& o : offsets)
        EXPECT_EQ(ParseStartOffset(QString::fromLatin1(o.text)), o.value) << o.text;
}
