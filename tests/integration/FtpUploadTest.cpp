// Folder uploads and the publication upload against real pyftpdlib servers.
#include "platform/CurlFtp.h"
#include "publish/FtpFolderBrowser.h"
#include "publish/FtpUploader.h"
#include "publish/PublicationUpload.h"
#include "model/PublishPanelState.h"
#include "publish/FtpError.h"
#include "support/FtpServer.h"
#include "support/ScriptedPrompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Makes any missing parent folders before writing, so a path such as web/images/2.gif can be
// written in one call; a failed open ends only this helper, not the calling test.
void put(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Fills a file with size bytes of 'x', written in 1 MiB blocks with the last block cut short: 64ll
// << 20 gives 64 full blocks, and 1.5 MiB would give one full block and then 524288 bytes.
void putSized(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'x');
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
}

// Every file under a folder with a hash of its content, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included, but only files are listed, so an empty folder leaves no trace in
    // a snapshot and has to be checked on its own.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // Reads the whole file through the device into the SHA-1 hash, so two snapshots are equal
        // only when names and contents both match.
        hash.addData(&f);
        // Keys are relative paths such as "images/1.gif", and QMap keeps them sorted, so keys()
        // can be compared with a sorted list.
        files.insert(QDir(folder).relativeFilePath(path), hash.result().toHex());
    }
    return files;
}

// Collects the paths of STOR commands from a server log, in the order they were sent; a log line
// ending in "<- STOR /web/a.js" gives "/web/a.js".
QStringList stored(const QString& log)
{
    QStringList paths;
    // MultilineOption makes $ match at each line end, and . does not cross a line break, so each
    // capture stops at the end of its own log line.
    static const QRegularExpression stor(QStringLiteral("<- STOR (.+)$"), QRegularExpression::MultilineOption);
    for (auto it = stor.globalMatch(log); it.hasNext();)
        paths.append(it.next().captured(1));
    return paths;
}

// A display that records the label of each started file and each error text, and hands progress to
// onProgress so a test can act partway through a transfer.
class RecordingDisplay : public UploadDisplay {
public:
    std::function<void(qint64, qint64)> onProgress;
    QStringList labels, errors;
    void fileStarted(const QString& lblUpload) override { labels.append(lblUpload); }
    void fileProgress(qint64 current, qint64 total) override
    {
        if (onProgress)
            onProgress(current, total);
    }
    void fileEnded() override {}
    void showError(const QString& text) override { errors.append(text); }
};

class FtpUploadTest : public ::testing::Test {
protected:
    // The temporary folders are declared before the server, so the server is destroyed first and
    // stops while its root still exists.
    QTemporaryDir remoteRoot, local;
    std::unique_ptr<FtpServer> server;

    void SetUp() override
    {
        FtpServerOptions options;
        options.userRoot = remoteRoot.path();
        // Logging is on because the tests read the server log for STOR commands and opened
        // sessions.
        options.log = true;
        server = std::make_unique<FtpServer>(options);
        QString why;
        ASSERT_TRUE(server->start(&why)) << why.toStdString();
        // The local tree has three files at the top, two sub-folders (css and images), and one
        // empty folder; the images were written in the order 2 then 1 to show that upload order
        // does not follow creation order.
        const QString web = local.filePath(QStringLiteral("web"));
        put(web + QStringLiteral("/b.htm"), "bee");
        put(web + QStringLiteral("/a.js"), "var a;");
        put(web + QStringLiteral("/z.htm"), "zed"); // a file that sorts after the sub-folders
        put(web + QStringLiteral("/images/2.gif"), "two");
        put(web + QStringLiteral("/images/1.gif"), "one");
        put(web + QStringLiteral("/css/s.css"), "body{}");
        QDir(web).mkdir(QStringLiteral("empty"));
    }
    void login(cFTP& ftp)
    {
        // Passive and binary mode are set before the connection is opened.
        ftp.SetModePassive();
        ftp.SetTransferBinary();
        ASSERT_TRUE(ftp.OpenConnection(server->host(), server->options().user, server->options().password,
                                       server->portText()));
    }
};

// Uploads the same tree twice to one server; the second round changes a.js and finds the remote
// tree already there.
TEST_F(FtpUploadTest, SendsFilesBeforeSubFoldersAndReusesAnExistingTree)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first upload" : "upload again");
        if (round == 1)
            put(local.filePath(QStringLiteral("web/a.js")), "var a = 2;");
        // Remembers where the log ends, so each round checks only the commands of its own session.
        const qsizetype logStart = server->logText().size();
        cFTP ftp;
        login(ftp);
        RecordingDisplay display;
        FtpUploader uploader(ftp, display);
        // The remote /web folder is made by the caller before each round, and it already exists in
        // the second round.
        ftp.CreateFTPDirectory(QStringLiteral("web"));
        uploader.UploadFolder(local.filePath(QStringLiteral("web")), QStringLiteral("/web"));
        ftp.CloseConnection();

        EXPECT_TRUE(display.errors.isEmpty()) << display.errors.join(QLatin1Char('|')).toStdString();
        const QString log = server->logText().mid(logStart);
        // Files at each level go first, in name order (a, b, z), and then the sub-folders in name
        // order (css before images), with 1.gif before 2.gif.
        EXPECT_EQ(stored(log), (QStringList{QStringLiteral("/web/a.js"), QStringLiteral("/web/b.htm"),
                                            QStringLiteral("/web/z.htm"), QStringLiteral("/web/css/s.css"), QStringLiteral("/web/images/1.gif"),
                                            QStringLiteral("/web/images/2.gif")}));
        EXPECT_EQ(display.labels.first(), QStringLiteral("Uploading: a.js"));
        // Equal snapshots in the second round show that the changed a.js replaced the copy already
        // on the server.
        EXPECT_EQ(snapshot(remoteRoot.filePath(QStringLiteral("web"))), snapshot(local.filePath(QStringLiteral("web"))));
        EXPECT_TRUE(QFileInfo(remoteRoot.filePath(QStringLiteral("web/empty"))).isDir());
        // One opened session per round shows that the whole folder goes over the one login rather
        // than new connections.
        EXPECT_EQ(log.count(QStringLiteral("FTP session opened")), 1);
    }
}

TEST_F(FtpUploadTest, ReportsWhatFailsAndSendsNothingToTheWrongFolder)
{
    // On the server, "b.htm" is a folder (the file cannot be stored) and "images" is a file (the
    // folder cannot be made or entered).
    ASSERT_TRUE(QDir(remoteRoot.path()).mkpath(QStringLiteral("web/b.htm")));
    put(remoteRoot.filePath(QStringLiteral("web/images")), "not a folder");
    cFTP ftp;
    login(ftp);
    RecordingDisplay display;
    FtpUploader uploader(ftp, display);
    uploader.UploadFolder(local.filePath(QStringLiteral("web")), QStringLiteral("/web"));

    // Exactly two errors, one for each collision, both 550 replies taken from the server.
    ASSERT_EQ(display.errors.size(), 2) << display.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(display.errors[0].startsWith(QStringLiteral("550 "))) << display.errors[0].toStdString();
    EXPECT_TRUE(display.errors[1].startsWith(QStringLiteral("550 "))) << display.errors[1].toStdString();
    // Failures on single files or folders do not stop the rest of the upload.
    EXPECT_FALSE(uploader.stopped());
    // Failed entries are given as remote paths, and a folder that could not be entered ends with
    // "/".
    EXPECT_EQ(uploader.failedFiles(), (QStringList{QStringLiteral("/web/b.htm"), QStringLiteral("/web/images/")}));
    // The rest arrived, and the pictures went nowhere else.
    EXPECT_EQ(snapshot(remoteRoot.path()).keys(), (QStringList{QStringLiteral("web/a.js"), QStringLiteral("web/css/s.css"),
                                                              QStringLiteral("web/images"), QStringLiteral("web/z.htm")}));
}

TEST_F(FtpUploadTest, AServerThatDiesMidFileEndsTheUploadWithItsError)
{
    // 64 MiB gives a transfer long enough for the server to be killed while the file is still
    // being sent.
    putSized(local.filePath(QStringLiteral("web/big.bin")), 64ll << 20);
    const QMap<QString, QByteArray> before = snapshot(local.path());
    cFTP ftp({5000, 5000, 5000});
    login(ftp);
    RecordingDisplay display;
    bool killed = false;
    // Kills the server once, after more than 4 << 20 = 4194304 bytes are reported; the flag stops
    // later progress calls from killing it again.
    display.onProgress = [&](qint64 current, qint64) {
        if (!killed && current > (4 << 20)) {
            killed = true;
            server->kill();
        }
    };
    FtpUploader uploader(ftp, display);
    ftp.CreateFTPDirectory(QStringLiteral("web"));
    QElapsedTimer clock;
    clock.start();
    uploader.UploadFolder(local.filePath(QStringLiteral("web")), QStringLiteral("/web"));
    // Bounds the whole upload at 15 seconds, so a client that waits forever on the dead server
    // fails here instead of hanging the suite.
    EXPECT_LT(clock.elapsed(), 15000) << "hung after the server went";

    ASSERT_TRUE(killed);
    // A lost connection stops the whole upload, unlike the 550 failures, which let it go on.
    EXPECT_TRUE(uploader.stopped());
    // Only one error is shown, so the files after big.bin are not each reported against the dead
    // connection.
    ASSERT_EQ(display.errors.size(), 1) << display.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(display.errors.first().startsWith(QStringLiteral("InternetWriteFile error code: ")))
        << display.errors.first().toStdString();
    // The upload only reads local files, so the whole local folder, big.bin included, must be
    // unchanged.
    EXPECT_EQ(snapshot(local.path()), before) << "the local files changed";
}

// Every file and folder under a folder, by relative path; folders end with "/".
QStringList entriesUnder(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.append(QDir(folder).relativeFilePath(path) + (QFileInfo(path).isDir() ? QStringLiteral("/") : QString()));
    }
    // Sorted, so the result does not depend on the order the iterator walks in.
    entries.sort();
    return entries;
}

// One publication (start page, playlist, web/ with a sub-folder, video/) uploaded to one server,
// web part and media alike, as hosting accounts are set up.
class PublicationOnOneServer : public ::testing::Test {
protected:
    QTemporaryDir remoteRoot, work;
    // Stands in for the user and keeps every message shown, which the tests compare.
    ScriptedPrompter prompter;

    void SetUp() override
    {
        const QString D = work.path();
        put(D + QStringLiteral("/index.htm"), "<html>start</html>");
        put(D + QStringLiteral("/index.asx"), "<asx/>");
        put(D + QStringLiteral("/playlist.js"), "var p;");
        put(D + QStringLiteral("/web/default.htm"), "page");
        put(D + QStringLiteral("/web/ruffle/ruffle.js"), "r"); // the last sub-folder the web part enters
        // The video is 300000 bytes of 'v'.
        put(D + QStringLiteral("/video/talk.mp4"), QByteArray(300000, 'v'));
    }
    // Uses EXPECT rather than ASSERT because a fatal gtest assertion cannot sit in a function that
    // returns a value.
    std::unique_ptr<FtpServer> start(const QString& loginFolder, bool log = false)
    {
        FtpServerOptions options;
        options.userRoot = remoteRoot.path();
        options.loginFolder = loginFolder;
        options.log = log;
        auto server = std::make_unique<FtpServer>(options);
        QString why;
        EXPECT_TRUE(server->start(&why)) << why.toStdString();
        return server;
    }
    // Only the web record is filled in; the media record keeps its defaults, and the test expects
    // video/ to arrive on the same server with the web part.
    PublicationUpload job(const FtpServer& server, const QString& remoteFolder, bool requireTls) const
    {
        PublicationUpload j;
        j.localFolder = work.path();
        j.playlistName = QStringLiteral("index.asx");
        // blnFTP set to true makes the upload go by FTP to the server given below.
        j.web.blnFTP = true;
        j.web.strServer = server.host();
        j.web.strUser = server.options().user;
        j.web.strPassword = server.options().password;
        j.web.strPort = server.portText();
        j.web.strDir = remoteFolder;
        j.web.blnRequireTls = requireTls;
        return j;
    }
};

TEST_F(PublicationOnOneServer, ArrivesWholeUnderTheRemoteFolderSeenFromTheLoginFolder)
{
    const struct {
        const char* what;
        const char* loginFolder; // "" logs in at the server's "/"
        const char* remoteFolder;
        const char* lands; // where the publication must arrive, under the server's root
    } cases[] = {
        {"relative folder, login at /", "", "public_html", "public_html"},
        {"relative folder, login in a home folder", "home/author", "public_html", "home/author/public_html"},
        {"relative folder two deep", "home/author", "sites/talk", "home/author/sites/talk"},
        {"no folder: the login folder itself", "home/author", "", "home/author"},
        {"absolute folder", "home/author", "/home/author/public_html", "home/author/public_html"},
    };
    // The expected entries are taken once from the local build, which does not change between
    // cases.
    const QStringList published = entriesUnder(work.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // removeRecursively also deletes remoteRoot itself, and the mkpath below makes it again
        // together with the landing folder of this case.
        QDir(remoteRoot.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(remoteRoot.filePath(QString::fromUtf8(c.lands))));
        // Each case gets a new server, because the login folder is a server option.
        auto server = start(QString::fromUtf8(c.loginFolder));
        prompter.messages.clear();
        PublicationUploadTask task(job(*server, QString::fromUtf8(c.remoteFolder), false), [] { return std::make_unique<cFTP>(); },
                                   prompter);
        const TaskResult result = TaskRunner::runHere(task);
        EXPECT_TRUE(result.succeeded()) << result.message.toStdString();
        EXPECT_TRUE(task.failedFiles().isEmpty()) << task.failedFiles().join(QLatin1Char('|')).toStdString();
        // Told that the login went in clear (a plain server), and nothing else.
        EXPECT_EQ(prompter.messages, QStringList{ftpClearTextNotice(server->host())});

        // Everything arrived under the folder, exactly as built, and nothing anywhere else.
        const QString lands = QString::fromUtf8(c.lands);
        QStringList expected;
        const QStringList parts = lands.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Adds each ancestor of the landing folder: "home/author/public_html" gives "home/",
        // "home/author/" and "home/author/public_html/"; an empty landing path adds nothing.
        for (int i = 1; i <= parts.size(); ++i)
            expected.append(parts.mid(0, i).join(QLatin1Char('/')) + QLatin1Char('/'));
        for (const QString& entry : published)
            expected.append(lands.isEmpty() ? entry : lands + QLatin1Char('/') + entry);
        expected.sort();
        EXPECT_EQ(entriesUnder(remoteRoot.path()), expected);
        EXPECT_EQ(snapshot(remoteRoot.filePath(lands)), snapshot(work.path()));
    }
}

TEST_F(PublicationOnOneServer, RequiredEncryptionSendsNoPasswordToAPlainServer)
{
    // Logging is on so the test can check which commands reached the server.
    auto server = start(QString(), true);
    PublicationUploadTask task(job(*server, QString(), true), [] { return std::make_unique<cFTP>(); }, prompter);
    const TaskResult result = TaskRunner::runHere(task);
    EXPECT_FALSE(result.succeeded());
    // With encryption required and none offered, the web connection is never counted as made.
    EXPECT_FALSE(task.webConnected());
    ASSERT_EQ(prompter.messages.size(), 1) << prompter.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompter.messages.first().startsWith(QStringLiteral("FTP connection failed!")));
    EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("does not offer encryption")))
        << prompter.messages.first().toStdString();
    EXPECT_TRUE(entriesUnder(remoteRoot.path()).isEmpty());
    const QString log = server->logText();
    // No USER or PASS in the log means the refusal came before any credentials were sent.
    EXPECT_FALSE(log.contains(QStringLiteral("<- USER"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("<- PASS"))) << log.toStdString();
    // No server is recorded as having had a login sent in clear.
    EXPECT_TRUE(task.clearTextServers().isEmpty());
}

// A context whose Cancel is pressed once the media file is on its way.
class CancellingContext : public TaskContext {
public:
    // The progress text whose appearance, once followed by real progress, presses Cancel.
    QString cancelOn;
    QStringList texts;
    // Keeps every non-empty text, so a later call with empty text still matches the last label:
    // progress(0, "Uploading: talk.mp4") does not cancel, but a later progress(3, "") does.
    void progress(int percent, const QString& text) override
    {
        if (!text.isEmpty())
            texts.append(text);
        if (!cancelOn.isEmpty() && !texts.isEmpty() && texts.last() == cancelOn && percent > 0)
            m_cancel = true;
    }
    // Once set, the cancel request stays set for every later check.
    bool cancelRequested() const override { return m_cancel; }

private:
    bool m_cancel = false;
};

class PublicationOnTwoServers : public ::testing::Test {
protected:
    QTemporaryDir webRoot, mediaRoot, work;
    std::unique_ptr<FtpServer> webServer, mediaServer;
    ScriptedPrompter prompter;

    void SetUp() override
    {
        // The same setup for both servers; each pair holds pointers, so the servers and folders
        // are set through them.
        for (auto [root, server] : {std::pair{&webRoot, &webServer}, std::pair{&mediaRoot, &mediaServer}}) {
            FtpServerOptions options;
            options.userRoot = root->path();
            options.log = true;
            *server = std::make_unique<FtpServer>(options);
            ASSERT_TRUE((*server)->start());
        }
        // The /clips folder exists on the media server before any upload.
        QDir(mediaRoot.path()).mkdir(QStringLiteral("clips"));
        const QString D = work.path();
        put(D + QStringLiteral("/index.htm"), "<html>start</html>");
        put(D + QStringLiteral("/index.asx"), "<asx/>");
        put(D + QStringLiteral("/web/default.htm"), "page");
        put(D + QStringLiteral("/web/datatable.js"), "var t;");
        put(D + QStringLiteral("/web/images/logo.gif"), "gif");
        // 64 MiB, so the cancel comes while talk.mp4 is still being sent.
        putSized(D + QStringLiteral("/video/talk.mp4"), 64ll << 20);
    }
    PublicationUpload job() const
    {
        PublicationUpload j;
        j.localFolder = work.path();
        j.playlistName = QStringLiteral("index.asx");
        for (auto [record, server] : {std::pair{&j.web, webServer.get()}, std::pair{&j.media, mediaServer.get()}}) {
            record->blnFTP = true;
            record->strServer = server->host();
            record->strUser = server->options().user;
            record->strPassword = server->options().password;
            record->strPort = server->portText();
            record->blnRequireTls = false; // plain servers: each login is told as sent in clear
        }
        // Sends the media to the second server, into /clips, while the web part goes to the first.
        j.chkVideoToAnothor = true;
        j.media.strDir = QStringLiteral("/clips");
        return j;
    }
    static FtpSessionFactory factory()
    {
        // Each call makes a new cFTP, one per session.
        return [] { return std::make_unique<cFTP>(); };
    }
};

TEST_F(PublicationOnTwoServers, WebOnOneServerMediaOnTheOther)
{
    PublicationUploadTask task(job(), factory(), prompter);
    const TaskResult result = TaskRunner::runHere(task);
    EXPECT_TRUE(result.succeeded()) << result.message.toStdString();
    // One clear-text notice per server, web first, since each login went unencrypted.
    EXPECT_EQ(prompter.messages, (QStringList{ftpClearTextNotice(webServer->host()), ftpClearTextNotice(mediaServer->host())}));
    EXPECT_EQ(task.clearTextServers(), (QStringList{webServer->host(), mediaServer->host()}));
    // The web server gets the start page, the playlist and the web folder, but not video/.
    EXPECT_EQ(snapshot(webRoot.path()).keys(),
              (QStringList{QStringLiteral("index.asx"), QStringLiteral("index.htm"), QStringLiteral("web/datatable.js"),
                           QStringLiteral("web/default.htm"), QStringLiteral("web/images/logo.gif")}));
    // The media server holds only clips/talk.mp4, with the same content hash as the local video.
    EXPECT_EQ(snapshot(mediaRoot.path()), (QMap<QString, QByteArray>{
                                              {QStringLiteral("clips/talk.mp4"),
                                               snapshot(work.filePath(QStringLiteral("video"))).value(QStringLiteral("talk.mp4"))}}));
    // 6 = index.htm + index.asx + 3 files under web/ + talk.mp4.
    EXPECT_EQ(task.summary(), QStringLiteral("6 files uploaded."));
}

TEST_F(PublicationOnTwoServers, CancelStopsCleanlyAndSaysWhatWasSent)
{
    const QMap<QString, QByteArray> before = snapshot(work.path());
    PublicationUploadTask task(job(), factory(), prompter);
    CancellingContext context;
    context.cancelOn = QStringLiteral("Uploading: talk.mp4");
    // Calls run directly, so the task gets the cancelling context instead of the one used by
    // runHere.
    const TaskResult result = task.run(context);
    EXPECT_TRUE(result.cancelled()) << result.message.toStdString();
    // 5 = all the files except talk.mp4, which was cut off by the cancel.
    EXPECT_EQ(task.sentFiles().size(), 5);
    EXPECT_EQ(task.summary(), QStringLiteral("5 files uploaded before the upload was cancelled."));
    EXPECT_EQ(prompter.messages, (QStringList{ftpClearTextNotice(webServer->host()), ftpClearTextNotice(mediaServer->host())}));
    // The half-sent video is removed from the media server.
    EXPECT_FALSE(QFile::exists(mediaRoot.filePath(QStringLiteral("clips/talk.mp4")))) << "part of the file left behind";
    EXPECT_EQ(snapshot(work.path()), before);
    // The media session ended with QUIT rather than being dropped.
    EXPECT_TRUE(mediaServer->logText().contains(QStringLiteral("<- QUIT")));
}

TEST_F(PublicationOnTwoServers, BrowserShowsTheSitesFoldersAndFillsTheBox)
{
    // Two folders and a plain file at the server root; only the folders should be shown in the
    // tree.
    ASSERT_TRUE(QDir(webRoot.path()).mkpath(QStringLiteral("docs/2004")));
    ASSERT_TRUE(QDir(webRoot.path()).mkpath(QStringLiteral("www")));
    put(webRoot.filePath(QStringLiteral("readme.txt")), "hi");
    PublishPanelState panel;
    PublishPanelValues values;
    values.strWebSite = webServer->host();
    values.strWebUserName = webServer->options().user;
    values.strWebPwd = webServer->options().password;
    values.strWebPort = webServer->portText();
    values.chkWebRequireTls = false;
    // A media folder is set so the test can show that OK leaves it alone.
    values.strMediaFTPDir = QStringLiteral("/clips");
    panel.setValues(values);
    FtpGlobals globals;
    FtpFolderBrowser browser(FtpSite::Web, FtpFolderBrowser::loginFor(panel.values(), FtpSite::Web), factory(), prompter,
                             panel, globals);
    // Logs in and lists the top of the site under a single root item named by the host.
    browser.cmdConnect_Click();
    QStandardItemModel& tree = *browser.TreeView1();
    ASSERT_EQ(tree.rowCount(), 1);
    QStandardItem* root = tree.item(0);
    EXPECT_EQ(root->text(), webServer->host());
    QStringList children;
    for (int r = 0; r < root->rowCount(); ++r)
        children.append(root->child(r)->text());
    children.sort();
    // readme.txt is not listed; the children are sorted because the listing order is not fixed.
    EXPECT_EQ(children, (QStringList{QStringLiteral("docs"), QStringLiteral("www")}));

    // Takes whichever child is docs, since the order of the rows is not fixed.
    QStandardItem* docs = root->child(0)->text() == QLatin1String("docs") ? root->child(0) : root->child(1);
    // Opening docs lists its one sub-folder, 2004.
    browser.TreeView1_DblClick(docs->index());
    ASSERT_EQ(docs->rowCount(), 1);
    // "New Folder" in the opened folder: made on the server, listed beside its sibling and chosen.
    prompter.textAnswers = {{true, QStringLiteral("slides")}};
    EXPECT_TRUE(browser.cmdNewFolder_Click(docs->index()));
    EXPECT_TRUE(QFileInfo(webRoot.filePath(QStringLiteral("docs/slides"))).isDir());
    // The chosen folder is written as an absolute path from the login root.
    EXPECT_EQ(browser.txtFtpDir(), QStringLiteral("/docs/slides"));
    ASSERT_EQ(docs->rowCount(), 2);
    QStandardItem* year = docs->child(0)->text() == QLatin1String("2004") ? docs->child(0) : docs->child(1);
    browser.TreeView1_Click(year->index());
    EXPECT_EQ(browser.txtFtpDir(), QStringLiteral("/docs/2004"));
    // OK copies the chosen folder into the web setting only; the media folder stays /clips.
    browser.cmdOK_Click();
    EXPECT_EQ(panel.values().strWebFTPDir, QStringLiteral("/docs/2004"));
    EXPECT_EQ(panel.values().strMediaFTPDir, QStringLiteral("/clips"));
    EXPECT_EQ(prompter.messages, QStringList{ftpClearTextNotice(webServer->host())});
    // The browser closes its session with QUIT.
    EXPECT_TRUE(webServer->logText().contains(QStringLiteral("<- QUIT")));
}

} // namespace
