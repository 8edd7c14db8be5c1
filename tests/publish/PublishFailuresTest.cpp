// Failures told as failures: a file that could not be published is named at the end and the
// publication is not called finished; the FTP route uploads nothing it could not build whole, and
// its work folder goes once it is done with.
#include "publish/PublishController.h"

#include "FakeFtpSession.h"
#include "PublishTestKit.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace kalvio;
using namespace kalvio::publishtest;
using kalvio::test::FakeFtpNetwork;

namespace {

// A small file system of the test's own, so that a disk really fills up. Needs root.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& dir, const QString& size) : m_dir(dir)
    {
        QDir().mkpath(dir);
        m_mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir}) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_dir});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

QStringList scratchLeftBelow(const QString& folder)
{
    QStringList left;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        if (name.contains("/.kalvio-publishing-") || name.contains("/.kalvio-copy-"))
            left.append(name);
    }
    return left;
}

struct Route {
    const char* what;
    bool ftp;
};
const Route kRoutes[] = {{"local folder", false}, {"FTP", true}};

// Sets the fixture up for the route; the FTP route goes to a fake server that counts its sessions.
PublishServices servicesFor(PublishFixture& f, const Route& route, FakeFtpNetwork& network, const QString& dest)
{
    network.add("ftp.example.com");
    f.setPanel([&](PublishPanelValues& v) {
        v.optWebFTP = route.ftp;
        v.strWebSavePath = dest;
        v.strWebSite = "ftp.example.com";
        v.strWebPwd = "pw";
    });
    PublishServices s = f.services();
    s.ftp = network.factory();
    return s;
}

void expectToldNotFinished(const PublishFixture& f, const char* name)
{
    const QString all = f.prompter.messages.join('|');
    EXPECT_FALSE(all.contains("Publication finished")) << all.toStdString();
    ASSERT_FALSE(f.prompter.messages.isEmpty());
    const QString end = f.prompter.messages.last();
    EXPECT_TRUE(end.contains(name)) << end.toStdString();
}

// A content file that is gone cannot be copied: the author is told which, at the end.
TEST(PublishFailures, AnItemThatCannotBeCopiedIsNamedAndNothingIncompleteIsUploaded)
{
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.what);
        PublishFixture f;
        QFile::remove(f.imageB);
        FakeFtpNetwork network;
        const QString dest = f.path("out");
        QDir().mkpath(dest);
        PublishController controller(f.project, servicesFor(f, route, network, dest));
        const PublishOutcome outcome = controller.cmdPublish_Click();
        expectToldNotFinished(f, "b.png");
        if (route.ftp) {
            EXPECT_EQ(outcome, PublishOutcome::Failed);
            EXPECT_TRUE(f.prompter.messages.last().startsWith("The presentation could not be built completely, so "
                                                              "nothing was uploaded."));
            EXPECT_EQ(network.sessionsMade, 0);
            EXPECT_FALSE(QFileInfo::exists(controller.lastFolder()));
        } else {
            EXPECT_EQ(outcome, PublishOutcome::PublishedWithProblems);
            EXPECT_TRUE(f.prompter.messages.last().startsWith(PublishController::incompleteText()));
            EXPECT_EQ(hashOf(dest + "/web/slide-a.jpg"), hashOf(f.imageA));
        }
    }
}

// A full disk stops the copy of the media: told, the rest of the publication is there, and
// nothing says it finished.
TEST(PublishFailures, AFullDiskIsToldAndNothingIsReportedAsFinished)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: mounts a small tmpfs that the publication fills up";
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.what);
        PublishFixture f;
        SmallFileSystem fs(f.path("small"), "300k"); // the media alone is 700 KB
        ASSERT_TRUE(fs.mounted());
        FakeFtpNetwork network;
        const QString dest = f.path("small/site");
        QDir().mkpath(dest);
        if (route.ftp) {
            f.project.strWorkRoot = f.path("small/Kalvio");
            QDir().mkpath(f.project.strWorkRoot + "/previewdir");
            QDir().mkpath(f.project.strWorkRoot + "/tempdata");
        }
        PublishController controller(f.project, servicesFor(f, route, network, dest));
        const PublishOutcome outcome = controller.cmdPublish_Click();
        expectToldNotFinished(f, "talk.wmv");
        EXPECT_TRUE(f.prompter.messages.join('|').contains("No space left on device"))
            << f.prompter.messages.join('|').toStdString();
        EXPECT_TRUE(scratchLeftBelow(f.path("small")).isEmpty()) << scratchLeftBelow(f.path("small")).join(' ').toStdString();
        if (route.ftp) {
            EXPECT_EQ(outcome, PublishOutcome::Failed);
            EXPECT_EQ(network.sessionsMade, 0);
            EXPECT_FALSE(QFileInfo::exists(controller.lastFolder()));
        } else {
            EXPECT_EQ(outcome, PublishOutcome::PublishedWithProblems);
            EXPECT_TRUE(f.prompter.messages.last().startsWith(PublishController::incompleteText()));
            EXPECT_FALSE(QFileInfo::exists(dest + "/video/talk.wmv"));
            EXPECT_TRUE(QFileInfo(dest + "/web/datatable.js").isFile());
        }
    }
}

// Once uploaded, however the upload ended, the work folder with its copy of the media is gone.
TEST(PublishFailures, TheWorkFolderGoesWhenTheUploadEnds)
{
    const struct {
        const char* what;
        const char* password;
        PublishOutcome outcome;
    } cases[] = {{"uploaded", "pw", PublishOutcome::Published},
                 {"login refused", "wrong", PublishOutcome::PublishedWithProblems}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PublishFixture f;
        FakeFtpNetwork network;
        PublishServices s = servicesFor(f, Route{"FTP", true}, network, QString());
        f.setPanel([&](PublishPanelValues& v) { v.strWebPwd = c.password; });
        f.prompter.answers = {PromptAnswer::Yes}; // upload now
        PublishController controller(f.project, std::move(s));
        EXPECT_EQ(controller.cmdPublish_Click(), c.outcome) << f.prompter.messages.join('|').toStdString();
        EXPECT_EQ(network.sessionsMade, 1);
        ASSERT_FALSE(controller.lastFolder().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(controller.lastFolder()));
        EXPECT_TRUE(QDir(f.project.strWorkRoot + "/workdir").isEmpty());
        if (c.outcome != PublishOutcome::Published) {
            EXPECT_TRUE(f.prompter.messages.last().startsWith(PublishController::incompleteText()));
            EXPECT_TRUE(f.prompter.messages.last().contains("Nothing reached ftp.example.com"));
        } else {
            EXPECT_EQ(f.prompter.messages.last(), "Publication finished!");
            EXPECT_EQ(network.servers["ftp.example.com"]->files.value("/video/talk.wmv").size(), 700000);
        }
    }
}

} // namespace
