// `kalvio publish` end to end: the real executable publishes a project file with a real video
// and a shipped template to a local folder.
#include "support/TempEnv.h"
#include "support/TestMedia.h"

#include "publish/PublishTestKit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::publishtest;

namespace {

struct KalvioRun {
    int status = -1;
    QByteArray err;
};

class PublishCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString project, video, slide;

    void SetUp() override
    {
        video = dir.filePath("Media/Talk.MP4");
        QDir().mkpath(dir.filePath("Media"));
        ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 2));
        slide = dir.filePath("Media/First.png");
        ASSERT_TRUE(test::writeTextFile(slide, bytesOf(2000, 's')));
        writeProject(video);
    }

    void writeProject(const QString& media, const QString& templateDir = KALVIO_BINARY_DIR "/bin/TemplateLib/default")
    {
        project = dir.filePath("talk.nct");
        const QString xml =
            "<KalvioPrj><TemplateFilePath>" + templateDir + "</TemplateFilePath>"
            "<MaterialFilePath><MFPath><SynTopic/><SynFile>" + media + "</SynFile></MFPath>"
            "<MFPath><SynTopic>First</SynTopic><SynFile>" + slide + "</SynFile></MFPath></MaterialFilePath>"
            "<SynchronizeInfo><SynInfo><SynTopic>First</SynTopic><SynPPTNum>-1</SynPPTNum><SynTime>500</SynTime>"
            "<SynLevel>1</SynLevel></SynInfo></SynchronizeInfo>"
            "<PresenterInfo><Title>A talk</Title></PresenterInfo></KalvioPrj>";
        ASSERT_TRUE(test::writeTextFile(project, xml.toUtf8()));
    }

    KalvioRun run(const QStringList& args, const QString& command = "publish")
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        env.insert("TMPDIR", dir.filePath("tmp"));
        QDir().mkpath(dir.filePath("tmp"));
        p.setProcessEnvironment(env);
        p.start(KALVIO_EXECUTABLE, QStringList{command} + args);
        p.waitForFinished(120000);
        return {p.exitCode(), p.readAllStandardError()};
    }
};

TEST_F(PublishCommandTest, PublishesToTheGivenFolderAndAsksNothingWithYes)
{
    const QString dest = dir.filePath("Site");
    KalvioRun r = run({project, "--dest", dest, "--yes"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("The specified destination folder does not exist. Do you want to create it?"));
    EXPECT_TRUE(r.err.contains("Publication finished!")) << r.err.toStdString();

    const QMap<QString, QByteArray> files = snapshot(dest);
    EXPECT_EQ(files.value("index.htm"), hashOf(KALVIO_BINARY_DIR "/bin/shares/index.htm"));
    EXPECT_EQ(files.value("video/talk.mp4"), hashOf(video));
    EXPECT_EQ(files.value("web/first.png"), hashOf(slide));
    EXPECT_EQ(files.value("web/default.htm"), hashOf(KALVIO_BINARY_DIR "/bin/TemplateLib/default/default.htm"));
    EXPECT_TRUE(files.contains("web/kalvio.js"));
    EXPECT_TRUE(test::readFile(dest + "/index.asx").contains("video/talk.mp4"));
    const QByteArray script = test::readFile(dest + "/web/datatablea.js");
    EXPECT_TRUE(script.contains("\"first.png\",\"First\",500,1")) << script.toStdString();
    // The media length came from the file itself.
    EXPECT_FALSE(script.contains("g_Duration = 0;")) << script.toStdString();

    // Again over the same folder: what the last publication wrote is replaced without a question.
    r = run({project, "--dest", dest, "--yes"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("already contains a file named")) << r.err.toStdString();

    // A file the author changed since is asked about: without --yes the command ends at that
    // question and nothing in the folder changes; with it the question is answered "Yes to all".
    ASSERT_TRUE(test::writeTextFile(dest + "/index.htm", "the author's own start page"));
    ASSERT_TRUE(test::writeTextFile(slide, bytesOf(3000, 't')));
    const QMap<QString, QByteArray> before = snapshot(dest);
    r = run({project, "--dest", dest});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("already contains a file named \"index.htm\"")) << r.err.toStdString();
    EXPECT_EQ(snapshot(dest), before);
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{".kalvio-published", "index.asx", "index.htm", "playlist.js", "video", "web"}));
    r = run({project, "--dest", dest, "--yes"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(snapshot(dest).value("web/first.png"), hashOf(slide));
}

// A Windows Media file that no window has opened yet: the publication carries the copy browsers
// play, made from the file by the command itself.
TEST_F(PublishCommandTest, MediaBrowsersDoNotPlayIsPublishedWithAPlayableCopy)
{
    const QString wmv = dir.filePath("Media/Lecture.wmv");
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(wmv, 2));
    writeProject(wmv);
    const QString dest = dir.filePath("Site");
    const KalvioRun r = run({project, "--dest", dest, "--yes"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QMap<QString, QByteArray> files = snapshot(dest);
    EXPECT_EQ(files.value("video/lecture.wmv"), hashOf(wmv));
    QStringList copies;
    for (const QString& name : files.keys())
        if (name.startsWith("video/") && name.endsWith(".mp4"))
            copies << name;
    ASSERT_EQ(copies.size(), 1) << files.keys().join(", ").toStdString();
    // A real MP4 that ffprobe reads, not a renamed Windows Media file.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", dest + "/" + copies.first()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_TRUE(probe.readAllStandardOutput().contains("h264"));
}

TEST_F(PublishCommandTest, AQuestionWithoutYesEndsTheCommandRefused)
{
    const QString dest = dir.filePath("NotYet");
    KalvioRun r = run({project, "--dest", dest});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Do you want to create it?")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest));

    r = run({dir.filePath("missing.nct")});
    EXPECT_EQ(r.status, 1);
    r = run({});
    EXPECT_EQ(r.status, 2);
}

// The playlist follows the player kind of the settings, as in the window and the preview.
TEST_F(PublishCommandTest, ThePlayerKindOfTheSettingsChoosesThePlaylist)
{
    const struct {
        const char* player;
        const char* playlist;
        const char* absent;
    } cases[] = {{"RealPlayer", "index.ram", "index.asx"}, {"MediaPlayer", "index.asx", "index.ram"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        ASSERT_TRUE(test::writeTextFile(dir.filePath("config/Kalvio/Kalvio.conf"),
                                        QByteArray("[Settings]\nobjPlayer=") + c.player + "\n"));
        const QString dest = dir.filePath(QString("Site-") + c.player);
        const KalvioRun r = run({project, "--dest", dest, "--yes"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(dest + "/" + c.playlist).isFile());
        EXPECT_FALSE(QFileInfo::exists(dest + "/" + c.absent));
    }
    EXPECT_TRUE(test::readFile(dir.filePath("Site-RealPlayer/index.ram")).contains("video/talk.mp4"));
}

// A project whose template folder has moved away: the window keeps the project's folder and its
// publish command refuses it; both commands do the same, even when the program's own library has
// a template of that name.
TEST_F(PublishCommandTest, AMovedTemplateIsRefusedByPublishAndPreviewAlike)
{
    writeProject(video, dir.filePath("Elsewhere/TemplateLib/default"));
    ASSERT_TRUE(QFileInfo(KALVIO_BINARY_DIR "/bin/TemplateLib/default/default.htm").isFile());
    const QString dest = dir.filePath("Site");
    KalvioRun r = run({project, "--dest", dest, "--yes"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("The template you specified does not exist, please select a template again."))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest));

    r = run({project}, "preview");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("cannot be found")) << r.err.toStdString();
}

} // namespace
