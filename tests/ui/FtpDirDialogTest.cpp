// The "Upload Directory Browser" on a real pyftpdlib server, driven by mouse clicks.
#include "model/PublishPanelState.h"
#include "platform/CurlFtp.h"
#include "publish/FtpError.h"
#include "publish/FtpFolderBrowser.h"
#include "support/FtpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempEnv.h"
#include "ui/FtpDirDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Each test gets a temporary folder tree served by a local FTP server, with the panel's login
// pointing at it; the folder boxes start as "before" and "media-before" so a test can see which
// box the dialog writes.
class FtpDirDialogTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    std::unique_ptr<FtpServer> server;
    PublishPanelState panel;
    FtpGlobals globals;
    ScriptedPrompter prompter;

    void SetUp() override
    {
        // Two levels of folders let a test open "docs" and then pick "2004"; readme.txt is a plain
        // file and must not be listed as a folder.
        ASSERT_TRUE(QDir(root.path()).mkpath("docs/2004"));
        ASSERT_TRUE(QDir(root.path()).mkpath("www"));
        ASSERT_TRUE(writeTextFile(root.filePath("readme.txt"), "hi"));
        FtpServerOptions options;
        options.userRoot = root.path();
        server = std::make_unique<FtpServer>(options);
        QString why;
        ASSERT_TRUE(server->start(&why)) << why.toStdString();
        PublishPanelValues v;
        v.strWebSite = server->host();
        v.strWebUserName = server->options().user;
        v.strWebPwd = server->options().password;
        v.strWebPort = server->portText();
        // TLS is off because the test server is plain, which is why the clear-text notice for the
        // host is expected later.
        v.chkWebRequireTls = false; // a plain server
        v.strWebFTPDir = "before";
        v.strMediaFTPDir = "media-before";
        panel.setValues(v);
    }

    // A new browser for the web site each time, built from the panel's current login; the factory
    // hands it a fresh cFTP client whenever it asks for one.
    std::unique_ptr<FtpFolderBrowser> browser()
    {
        return std::make_unique<FtpFolderBrowser>(
            FtpSite::Web, FtpFolderBrowser::loginFor(panel.values(), FtpSite::Web),
            [] { return std::make_unique<cFTP>(); }, prompter, panel, globals);
    }

    // An invalid index comes back when no row has that caption, so callers check isValid before
    // using it.
    static QModelIndex child(QTreeView* tree, const QModelIndex& parent, const QString& caption)
    {
        for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
            const QModelIndex i = tree->model()->index(r, 0, parent);
            if (i.data().toString() == caption)
                return i;
        }
        return {};
    }

    static QStringList captions(QTreeView* tree, const QModelIndex& parent)
    {
        QStringList names;
        for (int r = 0; r < tree->model()->rowCount(parent); ++r)
            names.append(tree->model()->index(r, 0, parent).data().toString());
        return names;
    }

    // The row is clicked once before the double click, as a mouse would do it.
    static void doubleClick(QTreeView* tree, const QModelIndex& index)
    {
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(FtpDirDialogTest, ConnectOpenCloseAndOkFillTheWebFolderBox)
{
    auto logic = browser();
    FtpDirDialog dialog(*logic);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Upload Directory Browser");
    QTreeView* tree = dialog.tree();
    EXPECT_FALSE(dialog.newFolderButton()->isEnabled()) << "no folder to make one in before Connect";
    QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.connectButton()->isEnabled());
    EXPECT_TRUE(dialog.newFolderButton()->isEnabled());
    EXPECT_TRUE(globals.blnFtpConnected);

    // Connecting puts one top row, captioned with the server's host, and expands it.
    ASSERT_EQ(captions(tree, {}), QStringList{server->host()});
    const QModelIndex top = tree->model()->index(0, 0);
    EXPECT_TRUE(tree->isExpanded(top));
    // The order depends on the server's listing, so the names are sorted before comparing.
    QStringList folders = captions(tree, top); // in the server's listing order
    folders.sort();
    EXPECT_EQ(folders, (QStringList{"docs", "www"})); // readme.txt is no folder

    const QModelIndex docs = child(tree, top, "docs");
    doubleClick(tree, docs);
    EXPECT_EQ(captions(tree, docs), QStringList{"2004"});
    EXPECT_TRUE(tree->isExpanded(docs));
    EXPECT_EQ(dialog.pathBox()->text(), "/docs");
    doubleClick(tree, docs); // closes: the children go
    EXPECT_TRUE(captions(tree, docs).isEmpty());
    doubleClick(tree, docs); // and a third time lists it afresh
    const QModelIndex y2004 = child(tree, docs, "2004");
    ASSERT_TRUE(y2004.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(y2004).center());
    EXPECT_EQ(dialog.pathBox()->text(), "/docs/2004");

    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Only the web folder box takes the path; the media box keeps its value because the browser
    // was built for FtpSite::Web.
    EXPECT_EQ(panel.values().strWebFTPDir, "/docs/2004");
    EXPECT_EQ(panel.values().strMediaFTPDir, "media-before");
    EXPECT_FALSE(globals.blnFtpConnected);
    // The clear-text notice is the only message shown during the whole session.
    EXPECT_EQ(prompter.messages, QStringList{ftpClearTextNotice(server->host())});
}

TEST_F(FtpDirDialogTest, CancelAndTheCloseBoxLeaveTheBoxesAndEndTheSession)
{
    // Both ways of closing must leave the folder box unchanged, end the connection and empty the
    // tree.
    for (const char* how : {"cancel", "close box"}) {
        SCOPED_TRACE(how);
        auto logic = browser();
        FtpDirDialog dialog(*logic);
        dialog.show();
        QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
        ASSERT_TRUE(globals.blnFtpConnected);
        // Selecting the top row moves the dialog's path, but the panel must not take it without
        // OK.
        QTest::mouseClick(dialog.tree()->viewport(), Qt::LeftButton, {},
                          dialog.tree()->visualRect(dialog.tree()->model()->index(0, 0)).center());
        if (QByteArray(how) == "cancel")
            QTest::mouseClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        else
            dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(panel.values().strWebFTPDir, "before");
        EXPECT_FALSE(globals.blnFtpConnected);
        EXPECT_EQ(dialog.tree()->model()->rowCount(), 0);
    }
}

} // namespace
