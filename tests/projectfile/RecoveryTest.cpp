#include "ProjectTestKit.h"

#include "projectfile/RecoveryController.h"
#include "projectfile/XmlProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

class RecoveryTest : public ProjectFileTest {
protected:
    QString folder() const { return path(QStringLiteral("state/Kalvio/recovery")); }
    QString copy() const { return folder() + QStringLiteral("/recovery.nct"); }
    bool copyExists() const { return QFileInfo::exists(copy()); }
    // Files in the folder other than the copy, its note and the lock: scratch files of a write.
    QStringList strays() const
    {
        QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("recovery.nct"));
        names.removeAll(QStringLiteral("recovery.json"));
        names.removeAll(QStringLiteral("lock"));
        return names;
    }
};

TEST_F(RecoveryTest, ACopyIsKeptOnlyWhileThereAreUnsavedChanges)
{
    RecoveryController recovery(project, folder(), 20);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QTest::qWait(100);
    EXPECT_FALSE(copyExists()); // nothing unsaved, nothing written

    addMaterial(project, KindImage, QStringLiteral("First"), QStringLiteral("/m/a.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copyExists(); }, 5000));
    addMaterial(project, KindImage, QStringLiteral("Second"), QStringLiteral("/m/b.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(copy()).contains("Second"); }, 5000));
    EXPECT_EQ(strays(), QStringList());

    // A save ends the unsaved changes: the copy goes.
    ASSERT_TRUE(SaveProjectXml(project, path(QStringLiteral("p.nct")), services).ok);
    project.setModified(false);
    EXPECT_FALSE(copyExists());
    QTest::qWait(100);
    EXPECT_FALSE(copyExists());

    // New changes write it again; a clean exit removes it.
    project.infoBoxes.typeInto(&udtPresenterInfo::strTitle, QStringLiteral("Typed"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return copyExists(); }, 5000));
    recovery.cleanExit();
    EXPECT_FALSE(copyExists());
}

// The child process: a project with unsaved changes whose copy has been written, then killed.
[[noreturn]] void runUntilKilled(Project& project, const QString& folder, const QString& projectFile)
{
    RecoveryController recovery(project, folder, 20);
    project.strProjectFile = projectFile;
    addMaterial(project, KindImage, QStringLiteral("Unsaved work"), QStringLiteral("/m/w.jpg"));
    project.infoBoxes.typeInto(&udtPresenterInfo::strTitle, QStringLiteral("Talk"));
    if (QTest::qWaitFor([&] { return readAll(folder + QStringLiteral("/recovery.nct")).contains("Talk"); }, 5000))
        std::raise(SIGKILL);
    std::abort(); // no copy was written: the death test fails on the signal
}

TEST_F(RecoveryTest, AfterAKillTheNextStartOffersTheWorkBack)
{
    // The child is a fork of this test: it shares the fixture's folders.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString file = path(QStringLiteral("talk.nct"));
    EXPECT_EXIT(runUntilKilled(project, folder(), file), ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(copyExists());

    // The next start: the window's load resets the project before the offer; the copy stays.
    Project next;
    RecoveryController recovery(next, folder(), 20);
    EXPECT_TRUE(recovery.hasLeftover());
    resetHeadless(next);
    next.setModified(true);
    next.setModified(false);
    EXPECT_TRUE(copyExists());

    prompter.answers = {PromptAnswer::Yes};
    EXPECT_TRUE(recovery.offerRestore(prompter, services));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].startsWith(RecoveryController::restoreQuestion().section(QLatin1Char('%'), 0, 0)));
    EXPECT_TRUE(prompter.messages[0].contains(file));
    EXPECT_EQ(next.colSlideSyn.Count(), 1);
    EXPECT_EQ(next.infoBoxes.values().strTitle, QStringLiteral("Talk"));
    EXPECT_EQ(next.strProjectFile, file);
    EXPECT_EQ(next.caption(), QStringLiteral("talk.nct-Kalvio"));
    EXPECT_TRUE(next.blnModified());
    // It is the author's unsaved work again, so it is kept again until saved.
    EXPECT_TRUE(copyExists());
    recovery.cleanExit();
    EXPECT_FALSE(copyExists());
}

TEST_F(RecoveryTest, DecliningTheOfferDiscardsTheCopy)
{
    {
        RecoveryController first(project, folder(), 60000);
        addMaterial(project, KindImage, QStringLiteral("Work"), QStringLiteral("/m/w.jpg"));
        ASSERT_TRUE(first.writeCopy());
    } // ended without a clean exit
    Project next;
    resetHeadless(next);
    RecoveryController recovery(next, folder(), 60000);
    prompter.answers = {PromptAnswer::No};
    EXPECT_FALSE(recovery.offerRestore(prompter, services));
    EXPECT_FALSE(copyExists());
    EXPECT_EQ(next.colSlideSyn.Count(), 0);
    EXPECT_EQ(next.strProjectFile, Project::untitledFile());
    EXPECT_FALSE(recovery.offerRestore(prompter, services)); // asked once
}

TEST_F(RecoveryTest, ARunningCopyKeepsItsCopyToItself)
{
    RecoveryController running(project, folder(), 60000);
    addMaterial(project, KindImage, QStringLiteral("Work"), QStringLiteral("/m/w.jpg"));
    ASSERT_TRUE(running.writeCopy());

    Project other;
    resetHeadless(other);
    RecoveryController second(other, folder(), 60000);
    EXPECT_FALSE(second.hasLeftover());
    EXPECT_FALSE(second.offerRestore(prompter, services));
    other.setModified(true);
    other.setModified(false);
    EXPECT_TRUE(copyExists());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace
