// The Publish tab in the running window: "&Publish" builds the publication as a task with the
// window's questions, is disabled while it runs, and the upload shows pb and lblUpload.
#include "app/AppParts.h"
#include "app/Application.h"
#include "model/Project.h"
#include "publish/FtpError.h"
#include "support/FtpServer.h"
#include "support/TempEnv.h"
#include "support/TestMedia.h"
#include "templates/TemplateDescriptor.h"
#include "ui/MainWindow.h"
#include "ui/PublishUi.h"
#include "util/Task.h"

#include "publish/PublishTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::publishtest;

namespace {

class PublishTabTest : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so the ScopedEnv variables already point into home
    // when the Application starts.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath("tmp")));
        ASSERT_TRUE(test::writeTextFile(home.filePath("config/Kalvio/Kalvio.conf"),
                                        "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
        app = std::make_unique<Application>(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
        ASSERT_TRUE(app->start());
        Project& p = app->project();
        // The default template from the build's template library becomes the project's template,
        // and its descriptor is read into udtTemplateInfo_.
        const QString templateDir = QStringLiteral(KALVIO_BINARY_DIR "/bin/TemplateLib/default");
        p.udtProjectPaths_.strTemplateDir = templateDir;
        p.strCurTemplate = templateDir;
        ReadTemplateDescriptor(templateDir, p.udtTemplateInfo_);
        media = home.filePath("talk.mp4");
        // The media file is 3 << 20 bytes of 'm', that is 3 × 1,048,576 = 3,145,728 bytes; the
        // publication copies it and its hash is compared afterwards.
        ASSERT_TRUE(test::writeTextFile(media, bytesOf(3 << 20, 'm')));
        p.strMediaFile = media;
        publishButton = app->mainWindow()->findChild<QPushButton*>("cmdPublish");
        ASSERT_NE(publishButton, nullptr);
        // Every message box is answered by its text; a box nobody expected is answered No.
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            // Every 20 ms the handler walks all top-level widgets and picks out the visible
            // message boxes.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->property("answered").toBool())
                    continue;
                // The property marks a box as handled, because the box stays visible until the
                // queued click runs and a later tick would otherwise answer it twice.
                box->setProperty("answered", true);
                questions.append(box->text());
                // Ok is the default; each listed text found in the message overrides it, with the
                // last match winning, and a box that lacks the chosen button gets No.
                QAbstractButton* button = box->button(QMessageBox::Ok);
                for (const auto& [text, answer] : answers)
                    if (box->text().contains(text))
                        button = box->button(answer);
                if (!button)
                    button = box->button(QMessageBox::No);
                // The click is queued so it runs after this handler returns, not while the
                // top-level widgets are being walked.
                QTimer::singleShot(0, button, &QAbstractButton::click);
            }
        });
        answerer.start(20);
    }

    void TearDown() override
    {
        // The timer is stopped and the app destroyed here, before the members go, so the
        // environment is still redirected and home still exists while the app shuts down.
        answerer.stop();
        app.reset();
    }

    void setPanel(const std::function<void(PublishPanelValues&)>& change)
    {
        // The whole set is read, changed and written back, so fields the change leaves alone keep
        // their values.
        PublishPanelValues v = app->project().publishPanel.values();
        change(v);
        app->project().publishPanel.setValues(v);
    }

    QTemporaryDir home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.filePath("config")};
    test::ScopedEnv machine{"KALVIO_MACHINE_SETTINGS", home.filePath("machine.conf")};
    test::ScopedEnv tmp{"TMPDIR", home.filePath("tmp")};
    std::unique_ptr<Application> app;
    QPushButton* publishButton = nullptr;
    QString media;
    QTimer answerer;
    QList<std::pair<QString, QMessageBox::StandardButton>> answers;
    QStringList questions;
};

TEST_F(PublishTabTest, PublishesLocallyWithTheButtonDisabledMeanwhile)
{
    const QString dest = home.filePath("Site");
    // The destination folder does not exist yet, which brings up the create question that is
    // answered Yes below.
    setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    answers = {{"Do you want to create it?", QMessageBox::Yes}, {"Do you want to preview", QMessageBox::No}};
    QList<bool> enabledWhileRunning;
    QStringList status;
    QLabel* statusPanel = app->mainWindow()->statusPanel(0);
    // Looked at as the work starts and then while the copy task runs; every status text is kept.
    PublishController& controller = app->parts()->publish->controller();
    QTimer sampler;
    // Samples the button every 5 ms while the run is on; the first sample is taken when
    // runningChanged reports the start.
    QObject::connect(&sampler, &QTimer::timeout, [&] { enabledWhileRunning.append(publishButton->isEnabled()); });
    QObject::connect(&controller, &PublishController::runningChanged, [&](bool running) {
        if (running) {
            enabledWhileRunning.append(publishButton->isEnabled());
            sampler.start(5);
        } else {
            sampler.stop();
        }
    });
    QObject::connect(&controller, &PublishController::statusTextChanged, [&] { status.append(statusPanel->text()); });
    // The checks below run after mouseClick returns, by which time the run and both questions are
    // over.
    QTest::mouseClick(publishButton, Qt::LeftButton);

    EXPECT_TRUE(publishButton->isEnabled());
    ASSERT_FALSE(enabledWhileRunning.isEmpty());
    // No sample, whether taken at the start or by the timer, found the button enabled.
    EXPECT_FALSE(enabledWhileRunning.contains(true));
    EXPECT_TRUE(status.contains("Publishing,please wait..."));
    // The status panel is empty again once publishing ends.
    EXPECT_EQ(statusPanel->text(), "");
    EXPECT_EQ(questions, (QStringList{"The specified destination folder does not exist. Do you want to create it?",
                                      "Publication finished! Do you want to preview the published presentation?"}));
    // The media lands under video with its bytes unchanged.
    EXPECT_EQ(hashOf(dest + "/video/talk.mp4"), hashOf(media));
    EXPECT_TRUE(QFile::exists(dest + "/web/kalvio.js"));
    EXPECT_TRUE(QFile::exists(dest + "/web/datatable.js"));
}

TEST_F(PublishTabTest, AnFtpUploadShowsTheFileItSendsUnderTheButton)
{
    QTemporaryDir remote;
    test::FtpServerOptions options;
    options.userRoot = remote.path();
    // The server's user root is the remote folder, so every upload can be read back from disk.
    test::FtpServer server(options);
    ASSERT_TRUE(server.start());
    setPanel([&](PublishPanelValues& v) {
        v.optWebFTP = true;
        v.strWebSite = server.host();
        v.strWebUserName = options.user;
        v.strWebPwd = options.password;
        v.strWebPort = server.portText();
        v.chkWebRequireTls = false; // a plain server
    });
    answers = {{"Do you want to upload now?", QMessageBox::Yes}};
    auto* bar = app->mainWindow()->findChild<QProgressBar*>("pb");
    auto* label = app->mainWindow()->findChild<QLabel*>("lblUpload");
    // Every line the label shows, read as each piece of progress has been put on screen.
    QStringList shown;
    // The label is the context object, so the lambda is dropped if the label goes. A text is kept
    // only while label and bar are both visible, and only when it differs from the last one kept.
    const auto watch = QObject::connect(&app->tasks(), &TaskRunner::progressChanged, label, [&] {
        if (!label->isHidden() && !bar->isHidden() && (shown.isEmpty() || shown.last() != label->text()))
            shown.append(label->text());
    });
    QTest::mouseClick(publishButton, Qt::LeftButton);
    // Disconnected right after the run, so nothing later is added to shown.
    QObject::disconnect(watch);

    EXPECT_EQ(questions.last(), "Publication finished!") << questions.join('|').toStdString();
    // An upload without TLS shows the clear-text notice for this host among the questions.
    EXPECT_TRUE(questions.contains(ftpClearTextNotice(server.host()))) << questions.join('|').toStdString();
    // Each file is named as it goes, the page first, and every file the server received was named.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "Uploading: index.htm");
    QStringList received;
    // Each received file, in any subfolder, contributes only its base name: video/talk.mp4 becomes
    // "Uploading: talk.mp4".
    for (QDirIterator it(remote.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        received.append("Uploading: " + QFileInfo(it.next()).fileName());
    received.sort();
    QStringList named = shown;
    named.sort();
    // Both lists are sorted, so the order is free, but the entries must match one for one: a file
    // named twice with another name between, or sent without being named, fails.
    EXPECT_EQ(named, received) << shown.join('|').toStdString();
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(hashOf(remote.filePath("video/talk.mp4")), hashOf(media));
    EXPECT_TRUE(QFile::exists(remote.filePath("index.htm")));
}

// The window tells what was not published instead of "Publication finished!", and a media file
// the player has not loaded yet still gets its length into the data script.
TEST_F(PublishTabTest, AnIncompletePublicationIsToldAndTheLengthComesFromTheFile)
{
    Project& p = app->project();
    media = home.filePath("clip.mp4");
    // The 2 passed here is the length the data script must report as g_Duration = 2.
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(media, 2));
    p.strMediaFile = media;
    clsSlideSyn gone;
    // This slide file is never created, so it cannot be published and the publication is
    // incomplete.
    gone.strSynFile = home.filePath("gone.png");
    gone.strSynTopic = "Gone";
    gone.lngSynTime = 0;
    gone.intPPTNum = -1;
    gone.nLevel = 1;
    p.colSlideSyn.Add(gone);
    const QString dest = home.filePath("Site");
    // The folder is made beforehand, so no create question comes up; no answers are listed, so
    // every box gets its default button.
    QDir().mkpath(dest);
    setPanel([&](PublishPanelValues& v) { v.strWebSavePath = dest; });
    QTest::mouseClick(publishButton, Qt::LeftButton);

    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.last().startsWith(PublishController::incompleteText())) << questions.join('|').toStdString();
    EXPECT_TRUE(questions.last().contains("gone.png"));
    // The incomplete message takes the place of the finished one.
    EXPECT_FALSE(questions.join('|').contains("Publication finished"));
    EXPECT_TRUE(test::readFile(dest + "/web/datatable.js").size() > 0);
    EXPECT_TRUE(test::readFile(dest + "/web/datatablea.js").contains("g_Duration = 2;"))
        << test::readFile(dest + "/web/datatablea.js").toStdString();
}

} // namespace

namespace {

TEST_F(PublishTabTest, TheProtocolBoxShowsTheKeyRowForSftpAndTakesItsPort)
{
    // Switches the panel to FTP publishing, which shows the protocol box with FTP selected.
    app->project().publishPanel.optWebFTP_Click();
    QWidget* window = app->mainWindow();
    auto* protocol = window->findChild<QComboBox*>("cboWebProtocol");
    auto* requireTls = window->findChild<QCheckBox*>("chkWebRequireTls");
    auto* keyFile = window->findChild<QLineEdit*>("strWebKeyFile");
    auto* keyBrowse = window->findChild<QPushButton*>("cmdWebKeyBrowse");
    auto* port = window->findChild<QLineEdit*>("strWebPort");
    auto* mediaProtocol = window->findChild<QComboBox*>("cboMediaProtocol");
    ASSERT_TRUE(protocol && requireTls && keyFile && keyBrowse && port && mediaProtocol);
    EXPECT_EQ(protocol->currentText(), QStringLiteral("FTP"));
    EXPECT_FALSE(requireTls->isHidden());
    EXPECT_TRUE(keyFile->isHidden());
    EXPECT_TRUE(keyBrowse->isHidden());

    protocol->setCurrentIndex(protocol->findText(QStringLiteral("SFTP")));
    // setCurrentIndex alone does not emit activated, which only a user's choice does, so the
    // signal is emitted by hand.
    emit protocol->activated(protocol->currentIndex());
    const PublishPanelValues& v = app->project().publishPanel.values();
    EXPECT_EQ(v.strWebProtocol, QStringLiteral("SFTP"));
    // Choosing SFTP puts its port 22 into the port box.
    EXPECT_EQ(port->text(), QStringLiteral("22"));
    EXPECT_TRUE(requireTls->isHidden());
    EXPECT_FALSE(keyFile->isHidden());
    EXPECT_FALSE(keyBrowse->isHidden());
    EXPECT_EQ(mediaProtocol->currentText(), QStringLiteral("FTP")) << "the media site keeps its own";

    // A project opened with SFTP shows it; the key file box (a login box, enabled once the site is
    // not anonymous) writes back.
    setPanel([](PublishPanelValues& p) { p.chkWebAnonymous = false; });
    // The key file box is enabled only once anonymous login is off.
    ASSERT_TRUE(keyFile->isEnabled());
    QTest::keyClicks(keyFile, QStringLiteral("/k/id"));
    EXPECT_EQ(app->project().publishPanel.values().strWebKeyFile, QStringLiteral("/k/id"));
    // A change made on the values, not in the box, is shown back in the combo box and in the rows.
    setPanel([](PublishPanelValues& p) { p.strWebProtocol = QStringLiteral("FTP"); });
    EXPECT_EQ(protocol->currentText(), QStringLiteral("FTP"));
    EXPECT_FALSE(requireTls->isHidden());
    EXPECT_TRUE(keyFile->isHidden());
}

} // namespace
