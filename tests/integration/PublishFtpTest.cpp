// The whole FTP publication through the publish command, against real pyftpdlib servers.
#include "platform/CurlFtp.h"
#include "publish/FtpError.h"
#include "publish/PublishController.h"
#include "support/FtpServer.h"
#include "support/TestMedia.h"

#include "publish/PublishTestKit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::publishtest;
using namespace kalvio::test;

namespace {

// Publishes the PublishFixture project over FTP to a local server for the web part; a second,
// anonymous server is started only by the tests that need it.
class PublishFtpTest : public ::testing::Test {
protected:
    QTemporaryDir webRoot, mediaRoot;
    // Each server uses its QTemporaryDir as its root; web is started in SetUp, while media stays
    // null until startMediaServer runs.
    std::unique_ptr<FtpServer> web, media;
    PublishFixture f;

    void SetUp() override
    {
        FtpServerOptions w;
        w.userRoot = webRoot.path();
        web = std::make_unique<FtpServer>(w);
        QString why;
        ASSERT_TRUE(web->start(&why)) << why.toStdString();
        // Sets the panel to log in to the web server with that server's own user, password and
        // port; the tests then call setPanel only with the fields they change.
        f.setPanel([this](PublishPanelValues& v) {
            v.optWebFTP = true;
            v.chkWebAnonymous = false;
            v.strWebSite = web->host();
            v.strWebUserName = web->options().user;
            v.strWebPwd = web->options().password;
            v.strWebPort = web->portText();
            v.chkWebRequireTls = false; // a plain server: the login is told as sent in clear
        });
    }

    void startMediaServer()
    {
        FtpServerOptions m;
        m.anonymousRoot = mediaRoot.path();
        // Allows anonymous login with write access, matching the cleared media user name in
        // MediaGoesToItsOwnServerOnly.
        m.anonymousWrite = true;
        media = std::make_unique<FtpServer>(m);
        QString why;
        ASSERT_TRUE(media->start(&why)) << why.toStdString();
    }

    PublishServices services()
    {
        PublishServices s = f.services();
        // Swaps the FTP client factory for one with 5000 ms for each of its three timeouts, so a
        // stopped server ends the upload inside the 30-second bound checked in the mid-upload
        // test.
        s.ftp = [] { return std::make_unique<cFTP>(CurlFtpTimeouts{5000, 5000, 5000}); };
        return s;
    }

    // The notices of logins sent in clear are kept apart in `clearText`.
    PublishOutcome publish(PublishController& controller)
    {
        f.prompter.messages.clear();
        // One Yes is queued, for the question whether to upload now.
        f.prompter.answers = {PromptAnswer::Yes}; // upload now
        const PublishOutcome outcome = controller.cmdPublish_Click();
        // clearText is rebuilt on each call: each server whose clear-text login notice is removed
        // from the messages is recorded, so the message counts in the tests exclude these notices.
        clearText.clear();
        // media is null unless startMediaServer ran, and its empty host is then skipped.
        for (const QString& server : {web->host(), media ? media->host() : QString()}) {
            if (!server.isEmpty() && f.prompter.messages.removeAll(ftpClearTextNotice(server)) > 0)
                clearText.append(server);
        }
        return outcome;
    }
    QStringList clearText;
};

TEST_F(PublishFtpTest, AnEmptyRemoteFolderGetsTheWholeTreeAndAgainOverIt)
{
    // Runs two rounds on the same remote root; the second changes image B first, so its upload
    // must replace the file left by the first round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first" : "again, over the existing tree");
        if (round == 1)
            PublishFixture::put(f.imageB, bytesOf(777, 'r'));
        PublishController controller(f.project, services());
        EXPECT_EQ(publish(controller), PublishOutcome::Published) << f.prompter.messages.join('|').toStdString();
        // Only the web server gets a clear-text notice, since no media server runs here.
        EXPECT_EQ(clearText, QStringList{web->host()});
        EXPECT_EQ(f.prompter.messages.last(), "Publication finished!");
        // Two messages remain once the notice is removed, and the last one is the finish text.
        EXPECT_EQ(f.prompter.messages.size(), 2) << f.prompter.messages.join('|').toStdString();
        // The server's login folder holds the whole publication: index.htm, the playlist, /web
        // with its sub-folder and /video; the work folder it was built in is gone.
        const QMap<QString, QByteArray> remote = snapshot(webRoot.path());
        // These are relative paths in ascending order, because QMap keys come out sorted.
        QStringList expected{"index.asx", "index.htm", "playlist.js", "video/talk.wmv", "web/b.png",
                             "web/captions.js", "web/datatable.js", "web/datatablea.js", "web/default.htm",
                             "web/images/bar.png", "web/ppttop.htm", "web/pptview.htm", "web/search.js",
                             "web/slide-a.jpg", "web/theme.css"};
        EXPECT_EQ(remote.keys(), expected);
        // The local work folder the publication was built in is removed after the upload.
        EXPECT_FALSE(QFileInfo::exists(controller.lastFolder()));
        EXPECT_EQ(remote.value("video/talk.wmv"), hashOf(f.media));
        EXPECT_EQ(remote.value("web/b.png"), hashOf(f.imageB));
    }
}

TEST_F(PublishFtpTest, MediaGoesToItsOwnServerOnly)
{
    startMediaServer();
    // Both roots get their target folders beforehand; the web folder is given relative to the
    // login folder, and the media folder as an absolute path.
    QDir(webRoot.path()).mkdir("site");
    QDir(mediaRoot.path()).mkdir("clips");
    f.setPanel([this](PublishPanelValues& v) {
        v.strWebFTPDir = "site";
        v.chkVideoToAnothor = true;
        // The playlist on the web server must point at this URL instead of a copied video.
        v.strMediaUrl = "http://media.example.com/clips/talk.wmv";
        v.strMediaSite = media->host();
        v.strMediaPort = media->portText();
        v.strMediaUserName.clear(); // anonymous
        v.strMediaFTPDir = "/clips";
        v.chkMediaRequireTls = false;
    });
    PublishController controller(f.project, services());
    EXPECT_EQ(publish(controller), PublishOutcome::Published) << f.prompter.messages.join('|').toStdString();
    const QMap<QString, QByteArray> remote = snapshot(webRoot.path());
    EXPECT_TRUE(remote.contains("site/index.htm"));
    EXPECT_TRUE(remote.contains("site/web/datatable.js"));
    // No video folder reaches the web server when media has its own server.
    EXPECT_FALSE(QFileInfo::exists(webRoot.filePath("site/video")));
    // The media server's root holds the video alone, under clips.
    EXPECT_EQ(snapshot(mediaRoot.path()), (QMap<QString, QByteArray>{{"clips/talk.wmv", hashOf(f.media)}}));
    EXPECT_TRUE(test::readFile(webRoot.filePath("site/index.asx")).contains("http://media.example.com/clips/talk.wmv"));
}

TEST_F(PublishFtpTest, AWrongPasswordIsToldAndThePublicationStillEnds)
{
    f.setPanel([](PublishPanelValues& v) { v.strWebPwd = "wrong"; });
    PublishController controller(f.project, services());
    // A failed login still ends the run, with PublishedWithProblems instead of Published.
    EXPECT_EQ(publish(controller), PublishOutcome::PublishedWithProblems);
    ASSERT_EQ(f.prompter.messages.size(), 3) << f.prompter.messages.join('|').toStdString();
    EXPECT_TRUE(f.prompter.messages[1].startsWith("FTP connection failed!")) << f.prompter.messages[1].toStdString();
    // The error text must not echo the password.
    EXPECT_FALSE(f.prompter.messages[1].contains("wrong"));
    EXPECT_TRUE(f.prompter.messages[2].startsWith(PublishController::incompleteText()));
    // Nothing reaches the server after the failed login.
    EXPECT_TRUE(snapshot(webRoot.path()).isEmpty());
}

TEST_F(PublishFtpTest, ARemoteFolderThatCannotBeEnteredReceivesNothingElsewhere)
{
    f.setPanel([](PublishPanelValues& v) { v.strWebFTPDir = "no-such-folder"; });
    PublishController controller(f.project, services());
    EXPECT_EQ(publish(controller), PublishOutcome::PublishedWithProblems);
    ASSERT_EQ(f.prompter.messages.size(), 3) << f.prompter.messages.join('|').toStdString();
    // The message shown starts with the server's 550 reply code.
    EXPECT_TRUE(f.prompter.messages[1].startsWith("550 ")) << f.prompter.messages[1].toStdString();
    EXPECT_TRUE(f.prompter.messages[2].startsWith(PublishController::incompleteText()));
    // Nothing is uploaded to the login folder or anywhere else when the folder cannot be entered.
    EXPECT_TRUE(snapshot(webRoot.path()).isEmpty());
}

TEST_F(PublishFtpTest, AServerStoppedMidUploadShowsItsErrorAndRemovesTheWorkFolder)
{
    // A 48 MiB video (48 << 20 = 50331648 bytes) keeps the upload running long enough for the
    // progress callback to stop the server mid-file.
    PublishFixture::put(f.media, bytesOf(48 << 20, 'k'));
    QMap<QString, QByteArray> built;
    bool killed = false;
    // Kills the web server once, at the first progress report of at least 5 percent while the
    // video uploads.
    f.onProgress = [&](int percent, const QString& text) {
        if (!killed && text == "Uploading: talk.wmv" && percent >= 5) {
            killed = true;
            web->kill();
        }
    };
    PublishController controller(f.project, services());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(publish(controller), PublishOutcome::PublishedWithProblems);
    // The publication must end within 30 seconds of the server going away instead of hanging.
    EXPECT_LT(clock.elapsed(), 30000) << "hung after the server went";
    ASSERT_TRUE(killed);
    ASSERT_EQ(f.prompter.messages.size(), 3) << f.prompter.messages.join('|').toStdString();
    // The error starts with the InternetWriteFile text and its code, and the final message names
    // the file that was cut off.
    EXPECT_TRUE(f.prompter.messages[1].startsWith("InternetWriteFile error code: ")) << f.prompter.messages[1].toStdString();
    EXPECT_TRUE(f.prompter.messages[2].startsWith(PublishController::incompleteText()));
    EXPECT_TRUE(f.prompter.messages[2].contains("talk.wmv")) << f.prompter.messages[2].toStdString();
    // The work folder is removed even though the upload failed.
    EXPECT_FALSE(QFileInfo::exists(controller.lastFolder()));
}

// `kalvio publish` of a project file whose web part goes by FTP to a plain server.
class PublishCommandOverFtp : public ::testing::Test {
protected:
    // dir holds the child's project, video, config, cache and temporary folders; remote is the
    // server's user root.
    QTemporaryDir dir, remote;

    // Builds a project with a one-second video and PublishInfo set to MediaLocal False and
    // WebLocal True for the given server; requireTlsElement is pasted in as-is, so an empty string
    // leaves the setting out.
    QByteArray projectXml(const FtpServer& server, const char* requireTlsElement)
    {
        const QString video = dir.filePath("talk.mp4");
        EXPECT_TRUE(kalvio::testing::MakeTestMedia(video, 1));
        // KALVIO_BINARY_DIR is pasted by the preprocessor into the adjacent literals, and the
        // joining turns into QString concatenation at the first QString operand.
        return ("<KalvioPrj><TemplateFilePath>" KALVIO_BINARY_DIR "/bin/TemplateLib/default</TemplateFilePath>"
                "<MaterialFilePath><MFPath><SynTopic/><SynFile>" + video + "</SynFile></MFPath></MaterialFilePath>"
                "<PresenterInfo><Title>A talk</Title></PresenterInfo><PublishInfo><MediaLocal>False</MediaLocal>"
                "<WebLocal>True</WebLocal><WebServer>" + server.host() + "</WebServer><WebUserName>"
                + server.options().user + "</WebUserName><WebPwd>" + server.options().password + "</WebPwd><WebPort>"
                + server.portText() + "</WebPort><WebUpDir/>" + QString::fromUtf8(requireTlsElement)
                + "</PublishInfo></KalvioPrj>")
            .toUtf8();
    }

    QByteArray publish(const QByteArray& xml)
    {
        const QString project = dir.filePath("talk.nct");
        EXPECT_TRUE(test::writeTextFile(project, xml));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        // The child's temporary files go under the test's folder, which is created before the
        // start.
        env.insert("TMPDIR", dir.filePath("tmp"));
        QDir().mkpath(dir.filePath("tmp"));
        p.setProcessEnvironment(env);
        // --yes answers the child's questions, so the run does not stop at a prompt.
        p.start(KALVIO_EXECUTABLE, {"publish", project, "--yes"});
        // Waits up to two minutes and returns only standard error, where the notices and errors
        // appear.
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.readAllStandardError();
    }
};

TEST_F(PublishCommandOverFtp, ToldOnStandardErrorWhenThePasswordWentInClear)
{
    FtpServerOptions options;
    options.userRoot = remote.path();
    // Logging lets the second case read the commands the server received.
    options.log = true;
    FtpServer server(options);
    ASSERT_TRUE(server.start());
    const QByteArray notice = ftpClearTextNotice(server.host()).toUtf8();
    {
        SCOPED_TRACE("a project file from before the setting: encryption when offered");
        // With no WebRequireTls element, the plain server still receives the upload, along with
        // the notice that the login went in clear.
        const QByteArray err = publish(projectXml(server, ""));
        EXPECT_TRUE(err.contains(notice)) << err.toStdString();
        EXPECT_TRUE(QFile::exists(remote.filePath("index.htm"))) << err.toStdString();
        EXPECT_TRUE(QFile::exists(remote.filePath("video/talk.mp4"))) << err.toStdString();
    }
    // The remote root is emptied so the second case can show that nothing arrives.
    QDir(remote.path()).removeRecursively();
    QDir().mkpath(remote.path());
    // Only log text after this offset belongs to the second run.
    const qsizetype logStart = server.logText().size();
    {
        SCOPED_TRACE("encryption required");
        const QByteArray err = publish(projectXml(server, "<WebRequireTls>True</WebRequireTls>"));
        EXPECT_TRUE(err.contains("FTP connection failed!")) << err.toStdString();
        EXPECT_TRUE(err.contains("does not offer encryption")) << err.toStdString();
        EXPECT_FALSE(err.contains(notice)) << err.toStdString();
        EXPECT_TRUE(QDir(remote.path()).isEmpty());
        const QString log = server.logText().mid(logStart);
        // The client asked for TLS and, when it was refused, sent neither the user name nor the
        // password.
        EXPECT_TRUE(log.contains("<- AUTH TLS")) << log.toStdString();
        EXPECT_FALSE(log.contains("<- USER")) << log.toStdString();
        EXPECT_FALSE(log.contains("<- PASS")) << log.toStdString();
    }
}

} // namespace
