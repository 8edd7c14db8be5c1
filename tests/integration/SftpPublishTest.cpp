// A publication's upload, the folder browser and `kalvio publish` over SFTP, against Debian's
// OpenSSH server on the loopback.
#include "model/PublishPanelState.h"
#include "platform/CurlSession.h"
#include "publish/FtpFolderBrowser.h"
#include "publish/PrompterRelay.h"
#include "publish/PublicationUpload.h"
#include "support/ScriptedPrompter.h"
#include "support/SshServer.h"
#include "support/TempEnv.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Every file under a folder with its content, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Relative path to file bytes, with hidden files and subfolders included; folders with no
    // files leave no entry, so an expected map lists files only.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// Two SSH servers, one for the web pages and one for the video, each reached with its own
// generated user key, plus a known_hosts file used instead of the user's own.
class SftpPublicationTest : public ::testing::Test {
protected:
    QTemporaryDir work, local;
    SshServer webServer, mediaServer;
    QString userKey, mediaKey;
    QString knownHosts;
    ScriptedPrompter prompter;
    bool passwordLogin = false; // the web server by password (root only), else by key

    void SetUp() override
    {
        // Machines without the SSH server skip the test, and the reason is printed.
        const QString why = SshServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QString noPasswordUser;
        // Password login is used when a password user can be set up; otherwise the reason is
        // printed and the web server is reached by key.
        passwordLogin = SshServer::ensurePasswordUser(&noPasswordUser);
        if (!passwordLogin)
            std::cerr << "web server by key login: " << noPasswordUser.toStdString() << std::endl;
        userKey = webServer.addUserKey();
        ASSERT_FALSE(userKey.isEmpty());
        mediaKey = mediaServer.addUserKey();
        ASSERT_FALSE(mediaKey.isEmpty());
        // Both servers have their keys before they are started.
        for (SshServer* server : {&webServer, &mediaServer}) {
            QString error;
            ASSERT_TRUE(server->start(&error)) << error.toStdString();
        }
        knownHosts = local.filePath(QStringLiteral("known_hosts"));
        // Only the media server is known at first, so the first upload has to ask about the web
        // server's key.
        ASSERT_TRUE(writeTextFile(knownHosts, mediaServer.knownHostsLine().toUtf8() + '\n'));
        // The media job's folder "clips" must already exist in the media server's login folder.
        ASSERT_TRUE(QDir(mediaServer.loginFolder()).mkdir(QStringLiteral("clips")));
        const QString D = work.path();
        ASSERT_TRUE(writeTextFile(D + QStringLiteral("/index.htm"), "<html>start</html>"));
        ASSERT_TRUE(writeTextFile(D + QStringLiteral("/index.asx"), "<asx/>"));
        ASSERT_TRUE(writeTextFile(D + QStringLiteral("/web/default.htm"), "page"));
        ASSERT_TRUE(writeTextFile(D + QStringLiteral("/web/images/logo.gif"), "gif"));
        // The local publication: two top files, a web/ subtree and a 3 MiB video (3 << 20 =
        // 3,145,728 bytes) under video/.
        ASSERT_TRUE(writeTextFile(D + QStringLiteral("/video/talk.mp4"), QByteArray(3 << 20, 'v')));
    }
    PublicationUpload job() const
    {
        PublicationUpload j;
        j.localFolder = work.path();
        j.playlistName = QStringLiteral("index.asx");
        j.web.blnFTP = true;
        j.web.strProtocol = QStringLiteral("SFTP");
        j.web.strServer = webServer.host();
        j.web.strPort = webServer.portText();
        if (passwordLogin) {
            j.web.strUser = SshServer::passwordUser();
            j.web.strPassword = SshServer::password();
        } else {
            j.web.strUser = SshServer::currentUser();
            j.web.strKeyFile = userKey;
        }
        // The media server by its address alone, with FTP's port box left: "sftp://" says SSH.
        j.chkVideoToAnothor = true;
        j.media.blnFTP = true;
        j.media.strServer = QStringLiteral("sftp://") + mediaServer.host();
        j.media.strPort = mediaServer.portText();
        j.media.strUser = SshServer::currentUser();
        j.media.strKeyFile = mediaKey;
        // Relative, so it resolves against the media user's login folder.
        j.media.strDir = QStringLiteral("clips"); // from the login folder
        return j;
    }
    FtpSessionFactory factory() const
    {
        // Every call makes a new session with 5000 ms timeouts that checks host keys against the
        // test's known_hosts; the path is captured by value.
        return [file = knownHosts] {
            auto session = std::make_unique<CurlSession>(CurlFtpTimeouts{5000, 5000, 5000});
            session->setKnownHostsFile(file);
            return session;
        };
    }
};

TEST_F(SftpPublicationTest, ArrivesWholeWithTheUnknownWebServerAskedAndRemembered)
{
    // One Yes for the single expected question about the web server's key.
    prompter.answers = {PromptAnswer::Yes};
    PrompterCertificateTrust trust(prompter);
    PublicationUploadTask task(job(), factory(), prompter, &trust);
    // Runs the task to completion on this thread.
    const TaskResult result = TaskRunner::runHere(task);
    EXPECT_TRUE(result.succeeded()) << result.message.toStdString() << prompter.messages.join('\n').toStdString();
    // The one question names the web server's key as ssh shows it; nothing was sent in clear.
    ASSERT_EQ(prompter.messages.size(), 1) << prompter.messages.join('\n').toStdString();
    EXPECT_TRUE(prompter.messages[0].contains(webServer.fingerprint())) << prompter.messages[0].toStdString();
    EXPECT_TRUE(task.clearTextServers().isEmpty());
    // The accepted key is written into known_hosts, which is why the second run below asks
    // nothing.
    EXPECT_TRUE(readFile(knownHosts).contains(webServer.knownHostsLine().toUtf8()));

    // An empty remote folder is the login folder.
    EXPECT_EQ(snapshot(webServer.loginFolder()),
              (QMap<QString, QByteArray>{{QStringLiteral("index.asx"), "<asx/>"},
                                         {QStringLiteral("index.htm"), "<html>start</html>"},
                                         {QStringLiteral("web/default.htm"), "page"},
                                         {QStringLiteral("web/images/logo.gif"), "gif"}}));
    // Files under video/ go to the media server's clips folder and not to the web server.
    EXPECT_EQ(snapshot(mediaServer.loginFolder()),
              (QMap<QString, QByteArray>{{QStringLiteral("clips/talk.mp4"), QByteArray(3 << 20, 'v')}}));
    // Five files: four web files and one video.
    EXPECT_EQ(task.summary(), QStringLiteral("5 files uploaded."));

    // Again: known now, nothing asked, the tree reused.
    prompter.messages.clear();
    PublicationUploadTask again(job(), factory(), prompter, &trust);
    EXPECT_TRUE(TaskRunner::runHere(again).succeeded());
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('\n').toStdString();
}

TEST_F(SftpPublicationTest, ChangedHostKeyIsRefusedAndNothingIsUploaded)
{
    // Both servers are known, and then the web server's key is replaced, so its stored line no
    // longer matches.
    ASSERT_TRUE(writeTextFile(knownHosts, (webServer.knownHostsLine() + '\n' + mediaServer.knownHostsLine() + '\n').toUtf8()));
    QString error;
    ASSERT_TRUE(webServer.replaceHostKey(&error)) << error.toStdString();
    // Three Yes answers are on offer, yet only one message may appear: a changed key is reported,
    // never asked about.
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes};
    PrompterCertificateTrust trust(prompter);
    PublicationUpload j = job();
    // Media upload is off, so only the web connection is tried.
    j.chkVideoToAnothor = false;
    PublicationUploadTask task(j, factory(), prompter, &trust);
    const TaskResult result = TaskRunner::runHere(task);
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(task.webConnected());
    ASSERT_EQ(prompter.messages.size(), 1) << "told, not asked: " << prompter.messages.join('\n').toStdString();
    EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("FTP connection failed!")));
    EXPECT_TRUE(prompter.messages[0].contains(QStringLiteral("WARNING: the host key of 127.0.0.1 has changed!")));
    EXPECT_TRUE(prompter.messages[0].contains(webServer.fingerprint()));
    EXPECT_TRUE(QDir(webServer.loginFolder()).isEmpty());
    // The new key must not have been added to known_hosts.
    EXPECT_FALSE(readFile(knownHosts).contains(webServer.knownHostsLine().toUtf8()));
}

TEST_F(SftpPublicationTest, BrowserListsTheFoldersFromTheLoginFolder)
{
    // A nested folder and a plain file: the browser must list folders only.
    ASSERT_TRUE(QDir(mediaServer.loginFolder()).mkpath(QStringLiteral("docs/2004")));
    ASSERT_TRUE(writeTextFile(mediaServer.loginFolder() + QStringLiteral("/readme.txt"), "hi"));
    PublishPanelState panel;
    PublishPanelValues values;
    values.strMediaSite = mediaServer.host();
    values.strMediaProtocol = QStringLiteral("SFTP");
    values.strMediaUserName = SshServer::currentUser();
    values.strMediaPort = mediaServer.portText();
    values.strMediaKeyFile = mediaKey;
    // Set only to check that choosing a media folder leaves the web folder as it was.
    values.strWebFTPDir = QStringLiteral("site");
    panel.setValues(values);
    FtpGlobals globals;
    FtpFolderBrowser browser(FtpSite::Media, FtpFolderBrowser::loginFor(panel.values(), FtpSite::Media), factory(),
                             prompter, panel, globals);
    browser.cmdConnect_Click();
    ASSERT_TRUE(globals.blnFtpConnected) << prompter.messages.join('\n').toStdString();
    QStandardItemModel& tree = *browser.TreeView1();
    // The single top row is the login folder; its children are its folders, sorted here because
    // the listing order is not fixed.
    ASSERT_EQ(tree.rowCount(), 1);
    QStandardItem* root = tree.item(0);
    QStringList children;
    for (int r = 0; r < root->rowCount(); ++r)
        children.append(root->child(r)->text());
    children.sort();
    EXPECT_EQ(children, (QStringList{QStringLiteral("clips"), QStringLiteral("docs")}));

    // "New Folder" in the login folder: made on the server, listed and chosen; a name that is a
    // path is refused before anything is sent.
    prompter.textAnswers = {{true, QStringLiteral("talks 2026")}, {true, QStringLiteral("../escape")}};
    EXPECT_TRUE(browser.cmdNewFolder_Click(root->index()));
    EXPECT_TRUE(QFileInfo(mediaServer.loginFolder() + QStringLiteral("/talks 2026")).isDir());
    // After making a folder, its full path becomes the chosen folder.
    EXPECT_EQ(browser.txtFtpDir(), mediaServer.loginFolder() + QStringLiteral("/talks 2026"));
    root = tree.item(0);
    // Three rows: clips, docs and the new one.
    ASSERT_EQ(root->rowCount(), 3);
    EXPECT_FALSE(browser.cmdNewFolder_Click(root->index()));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages.takeFirst().contains(QStringLiteral("folder name")));
    // Nothing was made one level above the login folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(mediaServer.loginFolder()).path() + QStringLiteral("/escape")));

    QStandardItem* docs = nullptr;
    for (int r = 0; r < root->rowCount(); ++r)
        docs = root->child(r)->text() == QLatin1String("docs") ? root->child(r) : docs;
    ASSERT_NE(docs, nullptr);
    // Expanding docs lists its one subfolder, 2004.
    browser.TreeView1_DblClick(docs->index());
    ASSERT_EQ(docs->rowCount(), 1);
    browser.TreeView1_Click(docs->child(0)->index());
    browser.cmdOK_Click();
    // OK stores the clicked folder's full path as the media folder.
    EXPECT_EQ(panel.values().strMediaFTPDir, mediaServer.loginFolder() + QStringLiteral("/docs/2004"));
    EXPECT_EQ(panel.values().strWebFTPDir, QStringLiteral("site"));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('\n').toStdString();
}

// `kalvio publish` of an SFTP project, in a home of its own: nobody to ask about host keys.
class PublishCommandOverSftp : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SshServer server;
    QString userKey;

    void SetUp() override
    {
        const QString why = SshServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        userKey = server.addUserKey();
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        // HOME points here in publish(), so ~/.ssh/known_hosts would be created under this folder.
        QDir().mkpath(dir.filePath("home"));
    }
    QByteArray projectXml()
    {
        const QString video = dir.filePath("talk.mp4");
        EXPECT_TRUE(kalvio::testing::MakeTestMedia(video, 1));
        // One web site over SFTP with a key file and upload folder "talk", using the built default
        // template and a generated video.
        return ("<KalvioPrj><TemplateFilePath>" KALVIO_BINARY_DIR "/bin/TemplateLib/default</TemplateFilePath>"
                "<MaterialFilePath><MFPath><SynTopic/><SynFile>" + video + "</SynFile></MFPath></MaterialFilePath>"
                "<PresenterInfo><Title>A talk</Title></PresenterInfo><PublishInfo><MediaLocal>False</MediaLocal>"
                "<WebLocal>True</WebLocal><WebServer>" + server.host() + "</WebServer><WebUserName>"
                + SshServer::currentUser() + "</WebUserName><WebPort>" + server.portText()
                + "</WebPort><WebUpDir>talk</WebUpDir><WebProtocol>SFTP</WebProtocol><WebKeyFile>" + userKey
                + "</WebKeyFile></PublishInfo></KalvioPrj>")
            .toUtf8();
    }
    QByteArray publish(const QStringList& extra, int* exitCode)
    {
        const QString project = dir.filePath("talk.nct");
        // Written once and reused by every later publish() call in the same test.
        if (!QFile::exists(project)) {
            EXPECT_TRUE(writeTextFile(project, projectXml()));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        env.insert("TMPDIR", dir.filePath("tmp"));
        // Without the agent socket, a running ssh-agent cannot offer keys to the child, so only
        // the project's key file can log in.
        env.remove("SSH_AUTH_SOCK");
        QDir().mkpath(dir.filePath("tmp"));
        p.setProcessEnvironment(env);
        p.start(KALVIO_EXECUTABLE, QStringList{"publish", project, "--yes"} + extra);
        EXPECT_TRUE(p.waitForFinished(120000));
        *exitCode = p.exitCode();
        // Only stderr is returned, since it carries the refusal and warning messages checked
        // below.
        return p.readAllStandardError();
    }
};

TEST_F(PublishCommandOverSftp, RefusesAnUnknownHostKeyAndUploadsWholeWithItTrusted)
{
    // The upload folder exists beforehand, so "still empty" proves that nothing was sent.
    ASSERT_TRUE(QDir(server.loginFolder()).mkdir(QStringLiteral("talk")));
    int exitCode = 0;
    QByteArray err = publish({}, &exitCode);
    EXPECT_EQ(exitCode, 1);
    // The refusal names the exact option and fingerprint that would trust this server.
    EXPECT_TRUE(err.contains(("--trust-host-key " + server.fingerprint()).toUtf8())) << err.toStdString();
    EXPECT_TRUE(err.contains("FTP connection failed!")) << err.toStdString();
    EXPECT_TRUE(QDir(server.loginFolder() + QStringLiteral("/talk")).isEmpty());
    // A refused key leaves no known_hosts file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("home/.ssh/known_hosts")));

    // Another fingerprint changes nothing.
    err = publish({"--trust-host-key", "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}, &exitCode);
    // A fingerprint that does not match the server's is refused exactly as no fingerprint was.
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(QDir(server.loginFolder() + QStringLiteral("/talk")).isEmpty());

    err = publish({"--trust-host-key", server.fingerprint()}, &exitCode);
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    const QString talk = server.loginFolder() + QStringLiteral("/talk");
    EXPECT_TRUE(QFile::exists(talk + QStringLiteral("/index.htm"))) << err.toStdString();
    EXPECT_TRUE(QFile::exists(talk + QStringLiteral("/web/default.htm"))) << err.toStdString();
    // The video goes under video/ on the web server and arrives byte for byte.
    EXPECT_EQ(readFile(talk + QStringLiteral("/video/talk.mp4")), readFile(dir.filePath("talk.mp4")));
    // SFTP must not trigger the warning about unencrypted transfer.
    EXPECT_FALSE(err.contains("not encrypted")) << err.toStdString();
    // Trusted for that run only: known_hosts is the user's to change.
    EXPECT_FALSE(QFile::exists(dir.filePath("home/.ssh/known_hosts")));
}

} // namespace
