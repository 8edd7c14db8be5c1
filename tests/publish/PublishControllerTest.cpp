// The publish command on real files: its checks, the local publication file by file, the
// questions before replacing files, and the work folder of an FTP publication.
#include "generate/MediaDuration.h"
#include "publish/PublicationBuild.h"
#include "publish/PublishController.h"
#include "publish/ShellCopy.h"

#include "PublishTestKit.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::publishtest;

namespace {

TEST(PublishChecks, StopAtTheFirstThatFailsWithItsMessage)
{
    // Each row breaks one precondition of an otherwise valid fixture, which is why the last row,
    // whose fixture has no destination folder, needs no set-up.
    const struct {
        const char* what;
        std::function<void(PublishFixture&)> setUp;
        const char* message;
    } cases[] = {
        {"no template", [](PublishFixture& f) { f.project.udtProjectPaths_.strTemplateDir.clear(); },
         "Please select a Template ."},
        {"no default.htm", [](PublishFixture& f) { QFile::remove(f.templateDir + "/default.htm"); },
         "The template you specified does not exist, please select a template again."},
        {"no media for a template without details.xml", [](PublishFixture& f) { f.project.strMediaFile.clear(); },
         "A presentation require a Video or Audio file,please add one."},
        {"media file gone", [](PublishFixture& f) { QFile::remove(f.media); },
         "A presentation require a Video or Audio file,please add one."},
        {"the media's playable copy still being made", [](PublishFixture& f) { f.copyPending = true; },
         "The copy of the video or audio file that web browsers play is still being made (see the status bar). "
         "Please publish again when it is ready."},
        {"separate place without a media URL",
         [](PublishFixture& f) { f.setPanel([](PublishPanelValues& v) { v.optWebFTP = true; v.chkVideoToAnothor = true; }); },
         "Please specify a Media URL for Media file."},
        {"no destination", [](PublishFixture&) {}, "Please specify a destination folder first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PublishFixture f;
        c.setUp(f);
        PublishController controller(f.project, f.services());
        // Ended with exactly one message shows that the checks stop at the first failure and that
        // no later check ran.
        EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Ended);
        EXPECT_EQ(f.prompter.messages, QStringList{QString::fromLatin1(c.message)});
    }
}

TEST(PublishChecks, ATemplateWithoutMediaNeedsNoMediaFile)
{
    PublishFixture f;
    // A template with details.xml declaring neither video nor audio, in either case of "no", needs
    // no media file.
    PublishFixture::put(f.templateDir + "/details.xml", "<KalvioTemplate/>");
    f.project.udtTemplateInfo_.HasVideo = QStringLiteral("No");
    f.project.udtTemplateInfo_.HasAudio = QStringLiteral("no");
    f.project.strMediaFile.clear();
    const QString dest = f.path("out");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    f.prompter.answers = {PromptAnswer::No}; // preview the published presentation
    PublishController controller(f.project, f.services());
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published);
    // The video folder is still made, left empty because there is no media to copy.
    EXPECT_TRUE(QFileInfo(dest + "/video").isDir());
    EXPECT_TRUE(QDir(dest + "/video").isEmpty());
}

TEST(LocalPublication, BuildsEveryFileWhereThePagesLookForIt)
{
    PublishFixture f;
    const QString logo = f.path("content/Brand.PNG");
    PublishFixture::put(logo, bytesOf(900, 'l'));
    f.project.infoBoxes.setValues({QStringLiteral("Title"), QStringLiteral("Me"), logo, QString(), QString()});
    f.playable = f.path("cache/talk-key.mp4");
    PublishFixture::put(f.playable, bytesOf(4000, 'p'));
    const QString dest = f.path("Site");
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    // The folder is made, then the preview is offered.
    f.prompter.answers = {PromptAnswer::Yes, PromptAnswer::Yes};
    QStringList status;
    PublishController controller(f.project, f.services());
    // Status texts and running changes are collected so that their order can be checked after the
    // publish returns.
    QObject::connect(&controller, &PublishController::statusTextChanged, [&](const QString& t) { status.append(t); });
    QList<bool> running;
    QObject::connect(&controller, &PublishController::runningChanged, [&](bool r) { running.append(r); });

    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published);

    EXPECT_EQ(f.prompter.messages,
              (QStringList{"The specified destination folder does not exist. Do you want to create it?",
                           "Publication finished! Do you want to preview the published presentation?"}));
    // The questions are titled with the project's caption.
    EXPECT_EQ(f.prompter.titles.first(), f.project.caption());
    EXPECT_EQ(f.opened, QList<QUrl>{QUrl::fromLocalFile(dest + "/index.htm")});
    // The status text is set once at the start and cleared twice, while running goes true and then
    // false once.
    EXPECT_EQ(status, (QStringList{"Publishing,please wait...", "", ""}));
    EXPECT_EQ(running, (QList<bool>{true, false}));

    const QMap<QString, QByteArray> files = snapshot(dest);
    // The logo is published as web/logo.png whatever its own name was, and the playable copy sits
    // beside the media as talk.wmv.mp4; the list is sorted because snapshot returns a QMap, whose
    // keys come in order.
    QStringList expected{".kalvio-published", "index.asx", "playlist.js", "video/talk.wmv", "video/talk.wmv.mp4",
                         "web/b.png", "web/captions.js", "web/datatable.js", "web/datatablea.js", "web/default.htm",
                         "web/search.js",
                         "web/images/bar.png", "web/logo.png", "web/ppttop.htm", "web/pptview.htm",
                         "web/slide-a.jpg", "web/theme.css", "index.htm"};
    expected.sort();
    EXPECT_EQ(files.keys(), expected);
    // snapshot maps each relative path to the file's hash, so each entry is compared with hashOf
    // of the file it was copied from.
    EXPECT_EQ(files["index.htm"], hashOf(f.programDir() + "/shares/index.htm"));
    EXPECT_EQ(files["video/talk.wmv"], hashOf(f.media));
    EXPECT_EQ(files["video/talk.wmv.mp4"], hashOf(f.playable));
    EXPECT_EQ(files["web/images/bar.png"], hashOf(f.templateDir + "/images/bar.png"));
    EXPECT_EQ(files["web/logo.png"], hashOf(logo));
    EXPECT_EQ(files["web/slide-a.jpg"], hashOf(f.imageA));
    // The playlist refers to the media by its path relative to the publication.
    EXPECT_TRUE(test::readFile(dest + "/index.asx").contains("<Ref href = \"video/talk.wmv\""))
        << test::readFile(dest + "/index.asx").toStdString();
    const QByteArray script = test::readFile(dest + "/web/datatablea.js");
    // The data script names the slide images by their file names alone.
    EXPECT_TRUE(script.contains("\"slide-a.jpg\"")) << script.toStdString();
    EXPECT_TRUE(script.contains("\"b.png\"")) << script.toStdString();
    // No scratch file of the copies is left behind.
    EXPECT_TRUE(QDir(dest + "/video").entryList(QDir::Hidden | QDir::Files).filter(".kalvio").isEmpty());
}

TEST(LocalPublication, CaptionsAreWrittenAsWebVttAndABadFileStopsBeforeAnythingIsWritten)
{
    PublishFixture f;
    const QString dest = f.path("Site");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    const QString bad = f.path("content/bad.srt");
    PublishFixture::put(bad, "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n2\nno time\n");
    f.project.infoBoxes.setCaptionsPath(bad);
    {
        PublishController controller(f.project, f.services());
        EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Ended);
    }
    ASSERT_EQ(f.prompter.messages.size(), 1);
    EXPECT_TRUE(f.prompter.messages.first().contains("\"bad.srt\" cannot be used: line 6:")) << f.prompter.messages.first().toStdString();
    // The bad file is reported before anything is written, so the destination stays empty.
    EXPECT_TRUE(QDir(dest).isEmpty());

    const QString good = f.path("content/talk.srt");
    PublishFixture::put(good, "1\n00:00:01,000 --> 00:00:02,000\nHi & bye\n");
    f.project.infoBoxes.setCaptionsPath(good);
    f.prompter.messages.clear();
    f.prompter.answers = {PromptAnswer::No};
    PublishController controller(f.project, f.services());
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published);
    // The comma before the milliseconds becomes a dot, the cue number is dropped and "&" is
    // written as "&amp;".
    EXPECT_EQ(test::readFile(dest + "/web/captions.vtt"), QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHi &amp; bye\n"));
    // captions.js carries the same WebVTT text as a script string, with the line breaks escaped.
    EXPECT_TRUE(test::readFile(dest + "/web/captions.js").startsWith("g_CaptionsText = \"WEBVTT\\n"));
    EXPECT_EQ(test::readFile(dest + "/web/search.js"), QByteArray("g_SlideText = [\n  \"\",\n  \"\"\n];\n"));
}

// Items named like the template's files keep out of their way; the frame page names the first
// item by the name it was given.
TEST(LocalPublication, ItemsNamedLikeTheTemplatesFilesDoNotReplaceThem)
{
    PublishFixture f;
    PublishFixture::put(f.templateDir + "/details.xml", "<KalvioTemplate/>");
    // This template's default.htm has a frame source and a data marker to fill in, and the
    // template also has a theme.css.
    PublishFixture::put(f.templateDir + "/default.htm", "<html><iframe src=\"<$PPTTOP$>\"></iframe><$SCRIPTDATA$></html>");
    f.project.udtTemplateInfo_.PageFormat = QStringLiteral("HTML-Frame");
    f.project.udtTemplateInfo_.HasVideo = QStringLiteral("yes");
    // "Default.htm" differs from the template's "default.htm" only in case, yet still counts as
    // the same name.
    const QString page = f.path("content/Default.htm");
    PublishFixture::put(page, "the author's page");
    const QString style = f.path("content/theme.css");
    PublishFixture::put(style, "the author's style");
    f.project.colSlideSyn.Clear();
    f.addItem(page, QStringLiteral("Page"), 0);
    f.project.colSlideSyn.Item(1)->intPPTNum = -2;
    f.addItem(style, QStringLiteral("Style"), 2000);
    f.project.syncList.addRow({QStringLiteral("Page"), QStringLiteral("00:00:00.000"), QString()});
    const QString dest = f.path("out");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    f.prompter.answers = {PromptAnswer::No};
    PublishController controller(f.project, f.services());
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published) << f.prompter.messages.join('|').toStdString();
    EXPECT_TRUE(test::readFile(dest + "/web/default.htm").contains("src=\"pptview.htm\""));
    // The template's own files keep their content.
    EXPECT_EQ(test::readFile(dest + "/web/theme.css"), "body{}");
    // Each item takes the colliding name with "-2" added before the extension, in lower case:
    // "Default.htm" becomes "default-2.htm" and "theme.css" becomes "theme-2.css".
    EXPECT_EQ(test::readFile(dest + "/web/default-2.htm"), "the author's page");
    EXPECT_EQ(test::readFile(dest + "/web/theme-2.css"), "the author's style");
    EXPECT_TRUE(test::readFile(dest + "/web/pptview.htm").contains("default-2.htm"));
    // The frame page names the first item by its new file name paired with the name the item was
    // given.
    EXPECT_TRUE(test::readFile(dest + "/web/default.htm").contains("\"default-2.htm\",\"Page\""));
}

// A player that has not loaded the media yet answers 0: the length comes from the file.
TEST(LocalPublication, TheMediaLengthIsReadFromTheFileWhenThePlayerHasNone)
{
    PublishFixture f;
    const QString dest = f.path("out");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    // A player duration of 0 makes the publication ask the probe for the media's length instead.
    const FixedMediaDuration notLoaded(0);
    QStringList probed;
    PublishServices s = f.services();
    s.duration = &notLoaded;
    s.probeDuration = [&](const QString& file) {
        probed.append(file);
        return 125500;
    };
    f.prompter.answers = {PromptAnswer::No};
    PublishController controller(f.project, std::move(s));
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published);
    EXPECT_EQ(probed, QStringList{f.media});
    // The probe's 125500 milliseconds are written as 125.5 seconds, and the probe was asked about
    // the media file alone.
    EXPECT_TRUE(test::readFile(dest + "/web/datatablea.js").contains("g_Duration = 125.5;"));
}

TEST(LocalPublication, ThePopUpStartPageAndAMediaUrl)
{
    PublishFixture f;
    // The PopWin setting "1" selects the pop-up start page index-pop.htm instead of index.htm.
    f.settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
    f.project.blnWindowsMedia = false;
    const QString dest = f.path("out");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) {
        v.strWebSavePath = dest;
        v.strMediaUrl = QStringLiteral("rtsp://media.example.com/talk.rm");
    });
    f.prompter.answers = {PromptAnswer::No};
    PublishController controller(f.project, f.services());
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published);
    EXPECT_EQ(hashOf(dest + "/index.htm"), hashOf(f.programDir() + "/shares/index-pop.htm"));
    // A project not using Windows Media writes index.ram holding the media URL followed by a blank
    // line, with CRLF line ends, and no index.asx.
    EXPECT_EQ(test::readFile(dest + "/index.ram"), QByteArray("rtsp://media.example.com/talk.rm\r\n\r\n"));
    EXPECT_FALSE(QFile::exists(dest + "/index.asx"));
    // Answering No to the preview leaves nothing opened.
    EXPECT_TRUE(f.opened.isEmpty());
}

TEST(LocalPublication, AFolderThatCannotBeMadeIsReported)
{
    PublishFixture f;
    // The parent of the destination is missing as well, so creating the folder fails.
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = f.path("no/such/parent"); });
    f.prompter.answers = {PromptAnswer::Yes};
    PublishController controller(f.project, f.services());
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Ended);
    ASSERT_EQ(f.prompter.messages.size(), 3);
    // After the question to create it come the system's reason and then the failure notice.
    EXPECT_EQ(f.prompter.messages[1], "The system cannot find the path specified.");
    EXPECT_EQ(f.prompter.messages[2], "Failed to create the folder!");

    // No: nothing is made and nothing more is said.
    PublishFixture g;
    g.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = g.path("later"); });
    g.prompter.answers = {PromptAnswer::No};
    PublishController second(g.project, g.services());
    EXPECT_EQ(second.cmdPublish_Click(), PublishOutcome::Ended);
    // Answering No to the create question shows only that question and leaves the folder unmade.
    EXPECT_EQ(g.prompter.messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(g.path("later")));
}

// The destination may hold the author's own files. Every file the last publication did not write,
// or that was changed since, is asked about before anything is written, and Cancel leaves the
// folder as it was; files a publication wrote and nobody touched are replaced without a question.
TEST(LocalPublication, AsksBeforeReplacingTheAuthorsFilesAndCancelChangesNothing)
{
    PublishFixture f;
    const QString dest = f.path("out");
    PublishFixture::put(dest + "/index.htm", "author's start page");
    PublishFixture::put(dest + "/web/theme.css", "author's style");
    PublishFixture::put(dest + "/notes.txt", "author's notes");
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    // Each run checks that every scripted answer was used, so an extra or missing question fails
    // the test.
    auto publish = [&](std::deque<PromptAnswer> answers) {
        f.prompter.messages.clear();
        f.prompter.answers = std::move(answers);
        PublishController controller(f.project, f.services());
        const PublishOutcome outcome = controller.cmdPublish_Click();
        EXPECT_TRUE(f.prompter.answers.empty());
        return outcome;
    };
    // Pulls the quoted file name out of each replace question, in the order asked.
    auto asked = [&] {
        QStringList files;
        for (const QString& m : std::as_const(f.prompter.messages))
            if (m.contains("Would you like to replace the existing file?"))
                files.append(m.section("a file named \"", 1).section('"', 0, 0));
        return files;
    };
    const QStringList before = entriesBelow(dest);
    const QMap<QString, QByteArray> contents = snapshot(dest);

    // Yes replaces index.htm, then Cancel at theme.css cancels the whole publication with the
    // folder unchanged; notes.txt is never asked about because no publication writes it.
    EXPECT_EQ(publish({PromptAnswer::Yes, PromptAnswer::Cancel}), PublishOutcome::Cancelled);
    EXPECT_EQ(asked(), (QStringList{"index.htm", "theme.css"}));
    EXPECT_EQ(entriesBelow(dest), before);
    EXPECT_EQ(snapshot(dest), contents);

    // No keeps the author's start page, Yes replaces the style; the rest is written unasked.
    EXPECT_EQ(publish({PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::No}), PublishOutcome::Published);
    EXPECT_EQ(test::readFile(dest + "/index.htm"), "author's start page");
    EXPECT_EQ(test::readFile(dest + "/web/theme.css"), "body{}");
    EXPECT_EQ(test::readFile(dest + "/notes.txt"), "author's notes");
    EXPECT_EQ(hashOf(dest + "/web/b.png"), hashOf(f.imageB));
    // No name containing ".kalvio-publishing" is left anywhere below the destination.
    EXPECT_TRUE(entriesBelow(dest).filter(".kalvio-publishing").isEmpty());

    // Again with nothing touched: only the start page the author kept is asked about.
    EXPECT_EQ(publish({PromptAnswer::Yes, PromptAnswer::No}), PublishOutcome::Published);
    EXPECT_EQ(asked(), QStringList{"index.htm"});
    EXPECT_EQ(hashOf(dest + "/index.htm"), hashOf(f.programDir() + "/shares/index.htm"));

    // The author changes a generated file and the media copy: just those two are asked about.
    PublishFixture::put(dest + "/web/datatablea.js", "edited");
    PublishFixture::put(dest + "/video/talk.wmv", "edited");
    // No keeps the edited talk.wmv, YesToAll replaces datatablea.js and any file asked about after
    // it, and the last No answers the preview.
    EXPECT_EQ(publish({PromptAnswer::No, PromptAnswer::YesToAll, PromptAnswer::No}), PublishOutcome::Published);
    // The media copy is asked about before the generated script.
    EXPECT_EQ(asked(), (QStringList{"talk.wmv", "datatablea.js"}));
    EXPECT_EQ(test::readFile(dest + "/video/talk.wmv"), "edited");
    EXPECT_TRUE(test::readFile(dest + "/web/datatablea.js").contains("slide-a.jpg"));
    EXPECT_EQ(test::readFile(dest + "/notes.txt"), "author's notes");
}

TEST(ShellCopyTest, AFailureSaysWhyStopsTheCopyAndLeavesNoScratch)
{
    PublishFixture f;
    // A folder stands where the file would go: the system refuses to replace it.
    const QString dest = f.path("out");
    // A folder named a.jpg stands where the first file would be copied.
    QDir().mkpath(dest + "/a.jpg");
    ShellCopy copy(f.prompter);
    f.prompter.answers = {PromptAnswer::Yes};
    EXPECT_EQ(copy.copy({{f.imageA, dest + "/a.jpg", 5000}, {f.imageB, dest + "/b.png", 6000}}),
              ShellCopy::Outcome::Failed);
    // The error carries the system's own reason, and the same text is the last message shown.
    EXPECT_TRUE(copy.lastError().contains("Is a directory")) << copy.lastError().toStdString();
    EXPECT_EQ(f.prompter.messages.last(), copy.lastError());
    EXPECT_TRUE(QFileInfo(dest + "/a.jpg").isDir());
    // No file is left in the destination: b.png was never copied and no scratch file remains.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST(ShellCopyTest, CopiesBigFilesWholeAndStopsCleanlyOnCancel)
{
    PublishFixture f;
    const QString big = f.path("big.bin");
    // 40 << 20 is 41943040 bytes, large enough that the copy reports progress more than once.
    PublishFixture::put(big, bytesOf(40 << 20, 'q'));
    QList<qint64> reports;
    ShellCopy copy(f.prompter, [&](qint64 done, const QString&) { reports.append(done); });
    ASSERT_EQ(copy.copy({{big, f.path("out/big.bin"), 40 << 20}}), ShellCopy::Outcome::Copied);
    EXPECT_EQ(hashOf(f.path("out/big.bin")), hashOf(big));
    ASSERT_FALSE(reports.isEmpty());
    // Progress reports never go down and the last one equals the whole size.
    EXPECT_EQ(reports.last(), 40 << 20);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

    int polls = 0;
    // The cancel check answers false on its first call and true from the second on, so the copy
    // stops partway.
    ShellCopy cancelled(f.prompter, {}, [&] { return ++polls > 1; });
    EXPECT_EQ(cancelled.copy({{big, f.path("out2/big.bin"), 40 << 20}}), ShellCopy::Outcome::Cancelled);
    // A cancelled copy leaves neither the target file nor any hidden scratch file.
    EXPECT_FALSE(QFile::exists(f.path("out2/big.bin")));
    EXPECT_TRUE(QDir(f.path("out2")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(HtmlFramePublication, AssemblesTheMainAndFramePages)
{
    PublishFixture f;
    PublishFixture::put(f.templateDir + "/details.xml", "<KalvioTemplate/>");
    PublishFixture::put(f.templateDir + "/default.htm", "<html><iframe src=\"<$PPTTOP$>\"></iframe><$SCRIPTDATA$></html>");
    // A preview page left in the template folder must not be published.
    PublishFixture::put(f.templateDir + "/defaultpreview.htm", "left from a preview");
    f.project.udtTemplateInfo_.PageFormat = QStringLiteral("HTML-Frame");
    f.project.udtTemplateInfo_.HasVideo = QStringLiteral("yes");
    const QString dest = f.path("out");
    QDir().mkpath(dest);
    f.setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    f.prompter.answers = {PromptAnswer::No};
    PublishController controller(f.project, f.services());
    EXPECT_EQ(controller.cmdPublish_Click(), PublishOutcome::Published);
    const QByteArray page = test::readFile(dest + "/web/default.htm");
    // The frame marker is replaced by pptview.htm.
    EXPECT_TRUE(page.contains("src=\"pptview.htm\"")) << page.toStdString();
    // The data script is embedded in the page at the marker instead of being written as
    // datatable.js.
    EXPECT_TRUE(page.contains("slide-a.jpg")) << page.toStdString(); // the data script, embedded
    EXPECT_FALSE(page.contains("<$SCRIPTDATA$>"));
    EXPECT_FALSE(QFile::exists(dest + "/web/defaultpreview.htm"));
    EXPECT_FALSE(QFile::exists(dest + "/web/datatable.js"));
    EXPECT_TRUE(QFile::exists(dest + "/web/pptview.htm"));
}

TEST(FtpPublication, BuildsInAFreshWorkFolderAndKeepsItWhenNotUploaded)
{
    PublishFixture f;
    f.setPanel([](PublishPanelValues& v) { v.optWebFTP = true; });
    // The clock is passed in through services, so the work folder's stamp is fixed by the test.
    QDateTime clock(QDate(2026, 12, 11), QTime(14, 30, 5));
    QList<int> pauses;
    auto services = [&] {
        PublishServices s = f.services();
        s.now = [&] { return clock; };
        // Each pause is recorded and moves the clock on by one second, so a wait changes the next
        // stamp.
        s.pause = [&](int ms) {
            pauses.append(ms);
            clock = clock.addSecs(1);
        };
        return s;
    };
    const QString workdir = f.project.strWorkRoot + "/workdir";

    f.prompter.answers = {PromptAnswer::No};
    PublishController first(f.project, services());
    // The publication is built in the work folder, and answering No to the upload question ends
    // the command with the folder kept.
    EXPECT_EQ(first.cmdPublish_Click(), PublishOutcome::Ended);
    EXPECT_EQ(first.lastFolder(), workdir + "/Prj1211143005");
    EXPECT_EQ(f.prompter.messages.last(), "Presentation files have been copied to directory: " + workdir
                                              + "/Prj1211143005. \r\nDo you want to upload now?");
    EXPECT_EQ(hashOf(workdir + "/Prj1211143005/video/talk.wmv"), hashOf(f.media));
    EXPECT_TRUE(QFile::exists(workdir + "/Prj1211143005/web/datatable.js"));
    EXPECT_TRUE(pauses.isEmpty());
    // The first stamp was free, so no pause was needed.
    EXPECT_EQ(f.settings.setting("PrjDir"), "");

    // The same second again: one wait gives the next stamp, which is noted plus one.
    f.prompter.answers = {PromptAnswer::No};
    PublishController second(f.project, services());
    EXPECT_EQ(second.cmdPublish_Click(), PublishOutcome::Ended);
    // The stamp ending in 05 is taken, so one pause of 1000 ms moves the clock one second and the
    // folder ends in 06, while 07 is stored in PrjDir.
    EXPECT_EQ(second.lastFolder(), workdir + "/Prj1211143006");
    EXPECT_EQ(pauses, QList<int>{1000});
    EXPECT_EQ(f.settings.setting("PrjDir"), "1211143007");

    // Three stamps in a row taken: the command gives up.
    clock = QDateTime(QDate(2026, 12, 11), QTime(14, 30, 5));
    // The stamps ending in 05 and 06 already exist and 07 is made by hand, so all three tries find
    // their folder taken.
    QDir().mkpath(workdir + "/Prj1211143007");
    pauses.clear();
    f.prompter.messages.clear();
    PublishController third(f.project, services());
    EXPECT_EQ(third.cmdPublish_Click(), PublishOutcome::Ended);
    // Two pauses separate the three tries, and then the command gives up without asking about an
    // upload.
    EXPECT_EQ(pauses, (QList<int>{1000, 1000}));
    EXPECT_EQ(f.prompter.messages, QStringList{"There are too many Directories in your working directory:" + workdir});
}

} // namespace
