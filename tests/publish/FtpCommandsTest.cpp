// The test buttons, the folder browser and the publication upload, driven over fake sessions.
// The same paths run against a real server in the integration tests.
#include "model/PublishPanelState.h"
#include "publish/FtpError.h"
#include "publish/FtpFolderBrowser.h"
#include "publish/FtpTestCommand.h"
#include "publish/PrompterRelay.h"
#include "publish/PublicationUpload.h"
#include "support/ScriptedPrompter.h"

#include "FakeFtpSession.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Writes data to path, creating any missing parent folders first so that nested paths such as
// web/images/a.gif can be written in one call.
void put(const QString& path, const QByteArray& data)
{
    // QFileInfo(path).path() is the folder part of the path; mkpath creates every missing level
    // and also succeeds when the folder already exists.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Each row presses the test button once for one site and checks the single message shown and the
// shared connected flag left behind.
TEST(TestFtpButtons, AnswerWithTheSystemsTexts)
{
    // Columns: which site's boxes are filled, the server and password typed into them, the one
    // message expected, and the value the connected flag must have afterwards.
    const struct {
        const char* what;
        FtpSite site;
        const char* server;
        const char* password;
        const char* message;
        bool connected;
    } cases[] = {
        {"no web site", FtpSite::Web, "", "pw", "Please input website first.", false},
        {"no media site", FtpSite::Media, "", "pw", "Please input MediaSite first.", false},
        {"good login", FtpSite::Web, "ftp1", "pw", "Test OK!", true},
        {"good media login", FtpSite::Media, "ftp1", "pw", "Test OK!", true},
        {"refused", FtpSite::Web, "ftp1", "bad", "InternetConnect Extd Err: 530 Login incorrect.", false},
        {"unreachable", FtpSite::Web, "ftp9", "pw", "InternetConnect error code: 7 Message: Could not connect to server",
         false},
    };
    // Every row builds its own network, prompter and globals, so no server log, message or flag
    // carries over from the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFtpNetwork network;
        // Only "ftp1" is registered on the network; "ftp9" is not, which is why a login to it ends
        // in the could-not-connect error of the "unreachable" row.
        auto server = network.add(QStringLiteral("ftp1"));
        ScriptedPrompter prompter;
        FtpGlobals globals;
        // With an empty server the flag starts at the expected false, so an early refusal must
        // leave it as it is; otherwise it starts at the opposite of the expected value, so the
        // check below can pass only if TestFTP wrote the flag.
        globals.blnFtpConnected = *c.server == 0 ? c.connected : !c.connected; // so that a change shows
        FtpTestCommand command(network.factory(), prompter, globals);
        PublishPanelValues panel;
        (c.site == FtpSite::Web ? panel.strWebSite : panel.strMediaSite) = QString::fromUtf8(c.server);
        (c.site == FtpSite::Web ? panel.strWebPwd : panel.strMediaPwd) = QString::fromUtf8(c.password);
        // The other site's boxes must not be the ones used.
        (c.site == FtpSite::Web ? panel.strMediaSite : panel.strWebSite) = QStringLiteral("ftp9");
        // TestFTP must read only the boxes of c.site; the other site's server box holds the
        // unreachable "ftp9", so reading the wrong boxes would turn the expected text into a
        // connection error.
        command.TestFTP(c.site, panel);
        // Exactly one message per press: the missing-site text, "Test OK!", the server's refusal
        // or the connection error.
        EXPECT_EQ(prompter.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(globals.blnFtpConnected, c.connected);
        if (*c.server == 0) {
            // An empty server name is refused before the factory is asked for any session.
            EXPECT_EQ(network.sessionsMade, 0) << "nothing opened";
        }
        if (c.connected) {
            // A good test logs in and quits straight away, with no folder change or listing
            // between.
            EXPECT_EQ(server->log, (QStringList{QStringLiteral("LOGIN"), QStringLiteral("QUIT")}));
        }
    }
}

// Fixture shared by the folder-browser tests: a server with nested folders and one plain file, and
// a panel whose web and media folder boxes start at different "/old" values, so a test can tell
// which box OK wrote to.
class FolderBrowserTest : public ::testing::Test {
protected:
    FakeFtpNetwork network;
    // Declared after network so that it is initialised after it, because add is called on network
    // during construction.
    std::shared_ptr<FakeFtpServer> server = network.add(QStringLiteral("ftp1"));
    ScriptedPrompter prompter;
    FtpGlobals globals;
    PublishPanelState panel;

    void SetUp() override
    {
        // Only folders become tree nodes; readme.txt lets the tests show that a plain file in a
        // listed folder adds no node.
        server->folders += {QStringLiteral("/docs"), QStringLiteral("/docs/2004"), QStringLiteral("/docs/2005"),
                            QStringLiteral("/www")};
        server->files.insert(QStringLiteral("/readme.txt"), "hello");
        PublishPanelValues v;
        v.strWebFTPDir = QStringLiteral("/old/web");
        v.strMediaFTPDir = QStringLiteral("/old/media");
        panel.setValues(v);
    }
    // Opens a browser for one target box with fixed login fields; passing "bad" as the password
    // makes the server refuse the login with 530.
    std::unique_ptr<FtpFolderBrowser> browser(FtpSite target, const char* password = "pw")
    {
        return std::make_unique<FtpFolderBrowser>(
            target, FtpFolderBrowser::Login{QStringLiteral("ftp1"), QStringLiteral("bob"), QString::fromUtf8(password), QStringLiteral("21")},
            network.factory(), prompter, panel, globals);
    }
    // Each node as "caption:image", children indented below their parent.
    static QStringList tree(const QStandardItemModel& model)
    {
        // Lines are appended depth first, so a parent's line comes before its children's lines.
        QStringList lines;
        std::function<void(const QStandardItem*, int)> walk = [&](const QStandardItem* item, int depth) {
            // Indentation is two spaces per level; for example "2004" under "docs" under the root
            // gives "    2004:closed".
            lines.append(QString(depth * 2, QLatin1Char(' ')) + item->text() + QLatin1Char(':')
                         + item->data(FtpFolderBrowser::ImageRole).toString());
            for (int r = 0; r < item->rowCount(); ++r)
                walk(item->child(r), depth + 1);
        };
        // Walks the top-level rows in order; after Connect the only top-level row is the root,
        // named after the server.
        for (int r = 0; r < model.rowCount(); ++r)
            walk(model.item(r), 0);
        return lines;
    }
    // Finds a node by its key, which is the server name followed by the folder path, such as
    // "ftp1/docs/2004"; the search starts at the first top-level row, recurses, and keeps the
    // first exact match.
    static QModelIndex node(FtpFolderBrowser& b, const QString& key)
    {
        const QModelIndexList found = b.TreeView1()->match(b.TreeView1()->index(0, 0), FtpFolderBrowser::KeyRole, key, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        // QList::value returns a default, invalid QModelIndex when nothing matched, rather than
        // failing on an empty list.
        return found.value(0);
    }
};

TEST_F(FolderBrowserTest, GrowsTheTreeAsFoldersOpenAndClose)
{
    auto b = browser(FtpSite::Web);
    // Clicked before Connect, the browser reports that no session is open and lists nothing.
    b->TreeView1_Click(QModelIndex());
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("No in session!")});

    // Connect lists the root and disables its own button for as long as the session lasts.
    b->cmdConnect_Click();
    EXPECT_FALSE(b->cmdConnectEnabled());
    EXPECT_TRUE(globals.blnFtpConnected);
    EXPECT_EQ(tree(*b->TreeView1()), (QStringList{QStringLiteral("ftp1:root"), QStringLiteral("  docs:closed"),
                                                   QStringLiteral("  www:closed")}));
    EXPECT_EQ(node(*b, QStringLiteral("ftp1/docs")).data(Qt::DisplayRole).toString(), QStringLiteral("docs"));

    // With a session open, a click on an invalid index asks for a selection instead of listing
    // anything.
    b->TreeView1_Click(QModelIndex());
    EXPECT_EQ(prompter.messages.last(), QStringLiteral("no Selection to enumerate"));

    const QString docs = QStringLiteral("ftp1/docs");
    // Double-clicking a closed folder lists it, shows its path in the folder box and adds its
    // sub-folders as closed nodes; the second double-click removes those children again and marks
    // the folder closed.
    b->TreeView1_DblClick(node(*b, docs));
    EXPECT_EQ(b->txtFtpDir(), QStringLiteral("/docs"));
    EXPECT_EQ(tree(*b->TreeView1()),
              (QStringList{QStringLiteral("ftp1:root"), QStringLiteral("  docs:open"), QStringLiteral("    2004:closed"),
                           QStringLiteral("    2005:closed"), QStringLiteral("  www:closed")}));
    b->TreeView1_DblClick(node(*b, docs));
    EXPECT_EQ(tree(*b->TreeView1()), (QStringList{QStringLiteral("ftp1:root"), QStringLiteral("  docs:closed"),
                                                   QStringLiteral("  www:closed")}));
    // Opening again lists the folder from the server instead of restoring the removed children,
    // which is why "LIST /docs" appears twice in the log.
    b->TreeView1_DblClick(node(*b, docs));
    EXPECT_EQ(tree(*b->TreeView1()).size(), 5);
    EXPECT_EQ(server->log.count(QStringLiteral("LIST /docs")), 2) << "listed afresh after closing";

    // The root neither opens nor closes; its path is empty.
    b->TreeView1_DblClick(node(*b, QStringLiteral("ftp1")));
    EXPECT_EQ(b->txtFtpDir(), QString());
    EXPECT_EQ(tree(*b->TreeView1()).first(), QStringLiteral("ftp1:root"));
    // Only the two click messages have been shown; the double-click on the root added none.
    EXPECT_EQ(prompter.messages.size(), 2) << prompter.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(FolderBrowserTest, OkFillsTheBoxItWasOpenedForAndCancelNone)
{
    // The web and media columns give the folder boxes expected after the dialog closes; untouched
    // boxes keep their "/old" values.
    const struct {
        const char* what;
        FtpSite target;
        const char* select; // key clicked before closing; nullptr: nothing
        bool ok;
        const char* web;
        const char* media;
    } cases[] = {
        {"web, a sub-folder", FtpSite::Web, "ftp1/docs/2004", true, "/docs/2004", "/old/media"},
        {"media, a folder", FtpSite::Media, "ftp1/www", true, "/old/web", "/www"},
        {"web, the root", FtpSite::Web, "ftp1", true, "", "/old/media"},
        {"cancel", FtpSite::Web, "ftp1/www", false, "/old/web", "/old/media"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is called again by hand to put the panel's folder boxes back to their "/old"
        // values between rows; the log is cleared so the QUIT check below sees only this row's
        // commands.
        SetUp();
        server->log.clear();
        auto b = browser(c.target);
        QSignalSpy closed(b.get(), &FtpFolderBrowser::closeRequested);
        b->cmdConnect_Click();
        // Opens docs first so that its sub-folder 2004 exists as a node that can be clicked.
        b->TreeView1_DblClick(node(*b, QStringLiteral("ftp1/docs")));
        // A single click picks the folder whose path OK writes into the target box.
        b->TreeView1_Click(node(*b, QString::fromUtf8(c.select)));
        // OK and Cancel each request the dialog's close exactly once.
        c.ok ? b->cmdOK_Click() : b->cmdCancel_Click();
        EXPECT_EQ(closed.count(), 1);
        // Choosing the root writes an empty path, the same empty path the root shows when
        // double-clicked.
        EXPECT_EQ(panel.values().strWebFTPDir, QString::fromUtf8(c.web));
        EXPECT_EQ(panel.values().strMediaFTPDir, QString::fromUtf8(c.media));
        // Both buttons end the session: QUIT is the last command sent, the shared flag drops and
        // the tree is emptied.
        EXPECT_EQ(server->log.last(), QStringLiteral("QUIT"));
        EXPECT_FALSE(globals.blnFtpConnected);
        EXPECT_EQ(b->TreeView1()->rowCount(), 0);
    }
}

TEST_F(FolderBrowserTest, ErrorOutOffersToCloseAndNeverListsTheWrongFolder)
{
    // The same refusal is answered once with Yes and once with No to the close question.
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
        prompter.messages.clear();
        server->log.clear();
        // Reset at the start of each pass, because the refusal below is added only after Connect.
        server->refusedFolders = {};
        auto b = browser(FtpSite::Web);
        b->cmdConnect_Click();
        // Added after Connect, so the root listing succeeds and only the change into /docs is
        // refused.
        server->refusedFolders.insert(QStringLiteral("/docs"));
        // The first answer dismisses the server's refusal; the second answers the question whether
        // to close.
        prompter.answers = {PromptAnswer::Ok, answer};
        b->TreeView1_DblClick(node(*b, QStringLiteral("ftp1/docs")));
        // The refusal shows the server's reply first, then a second prompt that gives the error
        // code and asks whether to close.
        EXPECT_EQ(prompter.messages,
                  (QStringList{QStringLiteral("rcd Extd Err: 550 No such file or directory."),
                               QStringLiteral("rcd Err: 21\nClose Connection and Session?")}));
        // A refused change of folder never goes on to list another folder; the single "LIST /"
        // comes from Connect.
        EXPECT_EQ(server->log.count(QStringLiteral("LIST /")), 1) << "only the listing at Connect";
        if (answer == PromptAnswer::Yes) {
            EXPECT_EQ(b->TreeView1()->rowCount(), 0);
            EXPECT_FALSE(globals.blnFtpConnected);
            EXPECT_EQ(server->log.last(), QStringLiteral("QUIT"));
            // Closed after the error, the dialog lets the author connect again.
            EXPECT_TRUE(b->cmdConnectEnabled());
            server->refusedFolders = {};
            // Connecting again rebuilds the tree from a fresh root listing, so docs reappears as a
            // node.
            b->cmdConnect_Click();
            EXPECT_TRUE(globals.blnFtpConnected);
            EXPECT_TRUE(node(*b, QStringLiteral("ftp1/docs")).isValid());
            EXPECT_FALSE(b->cmdConnectEnabled());
        } else {
            EXPECT_FALSE(b->cmdConnectEnabled()) << "still connected";
            EXPECT_TRUE(globals.blnFtpConnected);
            // Declining keeps the session and the tree, but docs gains no children because its
            // listing never ran.
            EXPECT_EQ(b->TreeView1()->itemFromIndex(node(*b, QStringLiteral("ftp1/docs")))->rowCount(), 0);
        }
    }
}

TEST_F(FolderBrowserTest, AFailedLoginClosesTheDialog)
{
    // With the password "bad" the login is refused during Connect.
    auto b = browser(FtpSite::Web, "bad");
    QSignalSpy closed(b.get(), &FtpFolderBrowser::closeRequested);
    b->cmdConnect_Click();
    // A refused login requests the dialog's close at once and combines the fixed text with the
    // server's reply in one message.
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages.first(),
              QStringLiteral("Connection failed, please check and try again.\n\n530 Login incorrect."));
    // Connect stays enabled and the shared flag stays down, since no session was ever open.
    EXPECT_TRUE(b->cmdConnectEnabled());
    EXPECT_FALSE(globals.blnFtpConnected);
}

// Fixture for uploads: a local publication folder in a temporary directory and two servers, one
// for web files and one for media.
class PublicationUploadTest : public ::testing::Test {
protected:
    QTemporaryDir work;
    FakeFtpNetwork network;
    std::shared_ptr<FakeFtpServer> web = network.add(QStringLiteral("www.example"));
    std::shared_ptr<FakeFtpServer> media = network.add(QStringLiteral("media.example"));
    ScriptedPrompter prompter;

    void SetUp() override
    {
        // Layout of the publication: start page and playlist at the top, pages under web/ with a
        // nested images/ folder, and the media under video/, which goes to the media server when
        // the upload is separate.
        const QString D = work.path();
        put(D + QStringLiteral("/index.htm"), "start");
        put(D + QStringLiteral("/index.asx"), "list");
        put(D + QStringLiteral("/web/default.htm"), "page");
        put(D + QStringLiteral("/web/images/a.gif"), "a");
        put(D + QStringLiteral("/video/talk.mp4"), "movie");
        web->folders.insert(QStringLiteral("/site"));
        media->folders.insert(QStringLiteral("/clips"));
    }
    // Builds an upload job: webDir is the remote web folder, separate sends the media to the media
    // server's /clips, and webPassword lets a test force a refused login.
    PublicationUpload job(const char* webDir, bool separate, const char* webPassword = "pw")
    {
        PublicationUpload j;
        j.localFolder = work.path();
        j.playlistName = QStringLiteral("index.asx");
        j.web.strServer = QStringLiteral("www.example");
        j.web.strPassword = QString::fromUtf8(webPassword);
        j.web.strDir = QString::fromUtf8(webDir);
        j.chkVideoToAnothor = separate;
        j.media.strServer = QStringLiteral("media.example");
        j.media.strPassword = QStringLiteral("pw");
        j.media.strDir = QStringLiteral("/clips");
        return j;
    }
    // The paths of everything stored on a server, compared with the path lists in the cases, which
    // are written in sorted order.
    static QStringList stored(const FakeFtpServer& s) { return s.files.keys(); }
};

TEST_F(PublicationUploadTest, SendsEachPartWhereItBelongs)
{
    const struct {
        const char* what;
        const char* loginFolder;
        const char* webDir;
        bool separate;
        QStringList webFiles;
        QStringList mediaFiles;
    } cases[] = {
        {"one server", "/", "/site", false,
         {"/site/index.asx", "/site/index.htm", "/site/video/talk.mp4", "/site/web/default.htm", "/site/web/images/a.gif"},
         {}},
        {"media on its own server", "/", "/site", true,
         {"/site/index.asx", "/site/index.htm", "/site/web/default.htm", "/site/web/images/a.gif"},
         {"/clips/talk.mp4"}},
        {"no remote folder", "/", "", false,
         {"/index.asx", "/index.htm", "/video/talk.mp4", "/web/default.htm", "/web/images/a.gif"},
         {}},
        {"relative folder", "/", "site", false,
         {"/site/index.asx", "/site/index.htm", "/site/video/talk.mp4", "/site/web/default.htm", "/site/web/images/a.gif"},
         {}},
        {"no remote folder, login in a home folder", "/home/a", "", false,
         {"/home/a/index.asx", "/home/a/index.htm", "/home/a/video/talk.mp4", "/home/a/web/default.htm",
          "/home/a/web/images/a.gif"},
         {}},
        {"relative folder, login in a home folder", "/home/a", "site", false,
         {"/home/a/site/index.asx", "/home/a/site/index.htm", "/home/a/site/video/talk.mp4",
          "/home/a/site/web/default.htm", "/home/a/site/web/images/a.gif"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both servers are emptied for each row; the folder set holds every target folder a row
        // may need, so each upload only has to create the sub-folders web, web/images and video.
        web->files.clear();
        media->files.clear();
        web->folders = {QStringLiteral("/"), QStringLiteral("/site"), QStringLiteral("/home/a"), QStringLiteral("/home/a/site")};
        web->loginFolder = QString::fromUtf8(c.loginFolder);
        PublicationUploadTask task(job(c.webDir, c.separate), network.factory(), prompter);
        // runHere returns the task's result once the task has finished, so all checks below see
        // the finished upload.
        const TaskResult result = TaskRunner::runHere(task);
        EXPECT_TRUE(result.succeeded()) << result.message.toStdString();
        EXPECT_EQ(stored(*web), c.webFiles);
        EXPECT_EQ(stored(*media), c.mediaFiles);
        EXPECT_TRUE(task.webConnected());
        // The media server is opened only when the media goes to its own server.
        EXPECT_EQ(task.mediaConnected(), c.separate);
        // Each local file is sent exactly once: five files either way, five to the web server or
        // four plus one to the media server.
        EXPECT_EQ(task.sentFiles().size(), c.webFiles.size() + c.mediaFiles.size());
        EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('|')).toStdString();
        // Nothing made beside the publication (a "video" folder inside the last web sub-folder).
        for (const QString& folder : std::as_const(web->folders))
            EXPECT_FALSE(folder.contains(QStringLiteral("/web/"))  && folder.endsWith(QStringLiteral("/video")))
                << folder.toStdString();
    }
}

TEST_F(PublicationUploadTest, ServersWithoutEncryptionAreRefusedWhenItIsRequiredAndToldOtherwise)
{
    // Both servers lack encryption for every pass of the loop below.
    web->tls = false;
    media->tls = false;
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required ? "required" : "when offered");
        prompter.messages.clear();
        web->log.clear();
        PublicationUpload j = job("/site", true);
        // Each pass sets the encryption requirement on both servers at once.
        j.web.blnRequireTls = j.media.blnRequireTls = required;
        PublicationUploadTask task(j, network.factory(), prompter);
        const TaskResult result = TaskRunner::runHere(task);
        EXPECT_EQ(result.succeeded(), !required) << result.message.toStdString();
        EXPECT_EQ(task.webConnected(), !required);
        if (required) {
            // When encryption is required, the first of the two messages is the web server's
            // refusal, naming the missing encryption.
            ASSERT_EQ(prompter.messages.size(), 2) << prompter.messages.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("FTP connection failed!")));
            EXPECT_TRUE(prompter.messages[0].contains(QStringLiteral("does not offer encryption")));
            // The refusal comes before LOGIN, so no password is sent over the plain connection.
            EXPECT_FALSE(web->log.contains(QStringLiteral("LOGIN")));
            EXPECT_TRUE(task.clearTextServers().isEmpty());
        } else {
            // When encryption is only used if offered, each server gives one notice, web first
            // then media, and both are recorded in that order.
            EXPECT_EQ(prompter.messages, (QStringList{ftpClearTextNotice(QStringLiteral("www.example")),
                                                      ftpClearTextNotice(QStringLiteral("media.example"))}));
            EXPECT_EQ(task.clearTextServers(), (QStringList{QStringLiteral("www.example"), QStringLiteral("media.example")}));
        }
    }
}

// The test button and the folder browser follow the same rule as the upload for a server without
// encryption.
TEST(PlainFtpServers, TheTestButtonAndTheBrowserTellOrRefuse)
{
    for (const bool required : {true, false}) {
        SCOPED_TRACE(required ? "required" : "when offered");
        FakeFtpNetwork network;
        network.add(QStringLiteral("ftp1"))->tls = false;
        ScriptedPrompter prompter;
        FtpGlobals globals;
        PublishPanelState panel;
        PublishPanelValues v;
        v.strWebSite = QStringLiteral("ftp1");
        v.strWebPwd = QStringLiteral("pw");
        v.chkWebRequireTls = required;
        panel.setValues(v);

        // The test button runs on a temporary command that lasts only for this statement.
        FtpTestCommand(network.factory(), prompter, globals).cmdWebTestFTP_Click(panel.values());
        // Required gives only the refusal; otherwise "Test OK!" is followed by the plain-text
        // notice.
        ASSERT_EQ(prompter.messages.size(), required ? 1 : 2) << prompter.messages.join(QLatin1Char('|')).toStdString();
        if (required) {
            EXPECT_TRUE(prompter.messages[0].contains(QStringLiteral("does not offer encryption")));
        } else {
            EXPECT_EQ(prompter.messages[0], QStringLiteral("Test OK!"));
            EXPECT_EQ(prompter.messages[1], ftpClearTextNotice(QStringLiteral("ftp1")));
        }

        prompter.messages.clear();
        // The browser takes its login from the same panel values as the test button.
        FtpFolderBrowser browser(FtpSite::Web, FtpFolderBrowser::loginFor(panel.values(), FtpSite::Web), network.factory(),
                                 prompter, panel, globals);
        browser.cmdConnect_Click();
        ASSERT_EQ(prompter.messages.size(), 1);
        if (required)
            EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("Connection failed, please check and try again.")));
        else
            EXPECT_EQ(prompter.messages[0], ftpClearTextNotice(QStringLiteral("ftp1")));
        // The shared flag rises only when the plain connection was accepted.
        EXPECT_EQ(globals.blnFtpConnected, !required);
    }
}

TEST_F(PublicationUploadTest, ARefusedWebLoginStillSendsTheMedia)
{
    // Only the web password is wrong; the media server logs in normally.
    PublicationUploadTask task(job("/site", true, "bad"), network.factory(), prompter);
    const TaskResult result = TaskRunner::runHere(task);
    // A refused web login does not stop the media upload, but the task as a whole still fails.
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("FTP connection failed!\n\n530 Login incorrect.")});
    EXPECT_TRUE(web->files.isEmpty());
    EXPECT_EQ(stored(*media), QStringList{QStringLiteral("/clips/talk.mp4")});
}

TEST_F(PublicationUploadTest, AWebFolderThatCannotBeEnteredGetsNothing)
{
    // The web server refuses to enter /site, the folder the job names.
    web->refusedFolders.insert(QStringLiteral("/site"));
    PublicationUploadTask task(job("/site", false), network.factory(), prompter);
    EXPECT_TRUE(TaskRunner::runHere(task).failed());
    // The message is the server's reply alone, and nothing is written into the login folder in its
    // place.
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("550 No such file or directory.")});
    EXPECT_TRUE(web->files.isEmpty()) << stored(*web).join(QLatin1Char(' ')).toStdString();
}

} // namespace

namespace {

// Records on which thread each question was put.
class ThreadRecordingPrompter : public ScriptedPrompter {
public:
    // One entry per question, in the order the questions were put.
    QList<QThread*> threads;
    // Records the thread, then delegates, so the scripted answers and the message list still work
    // as usual.
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) override
    {
        threads.append(QThread::currentThread());
        return ScriptedPrompter::message(text, buttons, icon, title);
    }
};

TEST(PrompterRelayTest, AnUploadOffTheWindowThreadAsksOnIt)
{
    FakeFtpNetwork network;
    network.add(QStringLiteral("www.example"));
    ThreadRecordingPrompter author;
    QObject window;
    // The relay is parented to window, and every question it passes on is checked below to arrive
    // on window's thread.
    PrompterRelay relay(author, &window);
    PublicationUpload job;
    job.web.strServer = QStringLiteral("www.example");
    job.web.strPassword = QStringLiteral("wrong");
    TaskRunner runner;
    // The task is handed the relay rather than the author prompter, so its login failure question
    // goes through the relay.
    const TaskResult result = runner.runAndWait(std::make_shared<PublicationUploadTask>(job, network.factory(), relay));
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(author.messages, QStringList{QStringLiteral("FTP connection failed!\n\n530 Login incorrect.")});
    // Exactly one question, asked on the window's thread rather than the thread the upload ran on.
    EXPECT_EQ(author.threads, QList<QThread*>{window.thread()});
}

} // namespace
