/*
 * Tests the project commands New, Open, Open Recent, Save, Save As, Exit and the save-first
 * SaveAndInit, and the recent list and welcome controller built on the same settings store. The
 * fixture gives ProjectCommands the project, the temporary settings store, a prompter and a fake
 * deck converter. The prompter answers questions and file dialogs from queues and records every
 * request. Each test queues answers and runs a command. It then checks the project's items,
 * modified mark, file name and caption, the bytes on disk, the recent keys, and which questions
 * and dialogs appeared.
 */
#include "ProjectTestKit.h"

#include "projectfile/ProjectCommands.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/WelcomeController.h"
#include "projectfile/XmlProjectFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHeadless(project);
        ProjectFileServices files;
        files.deckConverter = &deck;
        // commands is declared last, so it is destroyed before the project, store, prompter and
        // deck it was given.
        commands = std::make_unique<ProjectCommands>(project, *settings.store, prompter, files, ResetServices{});
    }
    QString path(const QString& name) const { return settings.path(name); }
    // Reads entry i of the Recent Files section, where entry 1 is the newest.
    QString recentKey(int i) const { return settings.store->value(QStringLiteral("Recent Files"), QStringLiteral("File%1").arg(i)); }
    void makeChange() { addMaterial(project, KindImage, QStringLiteral("Pic"), QStringLiteral("/m/p.jpg")); }
    // A saved project with one entry, on disk at `file`.
    void writeProject(const QString& file)
    {
        Project p;
        resetHeadless(p);
        addMaterial(p, KindImage, QStringLiteral("Saved"), QStringLiteral("/m/s.jpg"));
        ProjectFileServices none;
        // The file is saved with empty services, so this helper never touches the fixture's deck
        // or prompter.
        ASSERT_TRUE(SaveProjectXml(p, file, none).ok);
    }

    Project project;
    TempSettings settings;
    AnswerQueuePrompter prompter;
    FakeDeck deck;
    std::unique_ptr<ProjectCommands> commands;
};

TEST_F(ProjectCommandsTest, CancelledQuestionsAndDialogsChangeNothing)
{
    makeChange();
    // The three Cancels answer the ask-to-save question raised by New, by Open and by the close
    // request, in that order. None of them reaches a dialog.
    prompter.answers = {PromptAnswer::Cancel, PromptAnswer::Cancel, PromptAnswer::Cancel};
    commands->New();
    commands->Open();
    EXPECT_FALSE(commands->closeRequested());
    EXPECT_EQ(project.colSlideSyn.Count(), 1);
    EXPECT_TRUE(project.blnModified());
    EXPECT_EQ(prompter.messages, QStringList(3, ProjectCommands::askToSaveText()));
    EXPECT_TRUE(prompter.requests.isEmpty());

    // No to the question, then Cancel in the open dialog: the project stays.
    prompter.answers = {PromptAnswer::No};
    prompter.fileAnswers = {QString()};
    commands->Open();
    EXPECT_EQ(project.colSlideSyn.Count(), 1);
    ASSERT_EQ(prompter.requests.size(), 1);
    // The open dialog gets the project filter but no title and no initial name.
    EXPECT_EQ(prompter.requests[0].filter, ProjectCommands::fileFilter());
    EXPECT_EQ(prompter.requests[0].title, QString());
    EXPECT_EQ(prompter.requests[0].initialName, QString());

    // New with No: the reset runs.
    prompter.answers = {PromptAnswer::No};
    commands->New();
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_FALSE(project.blnModified());
}

TEST_F(ProjectCommandsTest, SaveAsksForANameOnceThenWritesInPlace)
{
    makeChange();
    // Save on an untitled project falls through to the save dialog, which is seeded with
    // Untitled.nct and asks before overwriting.
    prompter.fileAnswers = {path(QStringLiteral("a.nct"))};
    EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Saved);
    ASSERT_EQ(prompter.requests.size(), 1);
    EXPECT_EQ(prompter.requestKinds[0], QStringLiteral("save"));
    EXPECT_EQ(prompter.requests[0].title, QStringLiteral("Save project"));
    EXPECT_EQ(prompter.requests[0].initialName, QStringLiteral("Untitled.nct"));
    EXPECT_TRUE(prompter.requests[0].confirmOverwrite);
    EXPECT_EQ(project.strProjectFile, path(QStringLiteral("a.nct")));
    EXPECT_EQ(project.caption(), QStringLiteral("a.nct-Kalvio"));
    EXPECT_FALSE(project.blnModified());
    // A successful save puts the file first in the recent list.
    EXPECT_EQ(recentKey(1), path(QStringLiteral("a.nct")));

    // The opened/saved project is written again without a dialog.
    makeChange();
    EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Saved);
    EXPECT_EQ(prompter.requests.size(), 1);
    EXPECT_TRUE(readAll(path(QStringLiteral("a.nct"))).contains("Pic"));
}

TEST_F(ProjectCommandsTest, SaveAsUsesTheNameAsTyped)
{
    makeChange();
    // The first dialog is cancelled. The second returns a name without an extension, which must be
    // used without .nct being added.
    prompter.fileAnswers = {QString(), path(QStringLiteral("demo"))};
    EXPECT_EQ(commands->SaveAs(), ProjectCommands::SaveOutcome::Cancelled);
    EXPECT_TRUE(project.blnModified());
    EXPECT_EQ(commands->SaveAs(), ProjectCommands::SaveOutcome::Saved);
    EXPECT_EQ(prompter.requests[1].initialName, QStringLiteral("Untitled"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("demo"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("demo.nct"))));
    EXPECT_EQ(project.caption(), QStringLiteral("demo-Kalvio"));
}

TEST_F(ProjectCommandsTest, YesThenCancelledSaveDialogDiscardsTheChanges)
{
    makeChange();
    // Yes followed by a cancelled save dialog still lets New go on, so the unsaved item is
    // dropped.
    prompter.answers = {PromptAnswer::Yes};
    prompter.fileAnswers = {QString()};
    commands->New();
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
}

TEST_F(ProjectCommandsTest, CloseWithNoWritesNothingAndReleasesTheItems)
{
    const QString file = path(QStringLiteral("c.nct"));
    writeProject(file);
    commands->OpenRecent(file);
    const QByteArray before = readAll(file);
    makeChange();
    prompter.answers = {PromptAnswer::No};
    // With No, closeRequested reports that closing may go on, writes nothing, and releases the
    // items.
    EXPECT_TRUE(commands->closeRequested());
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
}

TEST_F(ProjectCommandsTest, OpenRecentOfAMissingFileLeavesAnEmptyProject)
{
    makeChange();
    prompter.answers = {PromptAnswer::No};
    // No answers the ask-to-save question first. Then the missing file is reported and the project
    // ends up reset and untitled.
    commands->OpenRecent(path(QStringLiteral("gone.nct")));
    EXPECT_EQ(prompter.messages.last(), projectMissingMessage());
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_EQ(project.strProjectFile, QStringLiteral("Untitled.nct"));
}

TEST_F(ProjectCommandsTest, AnUnreadableFileIsNeverOverwrittenByTheNextSave)
{
    const QString folder = path(QStringLiteral("folder.nct"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder named like a project is refused and the project stays untitled, so the next Save
    // asks for a name instead of writing over the folder.
    commands->OpenRecent(folder);
    EXPECT_EQ(prompter.messages.last(), projectUnreadableMessage().arg(folder, QStringLiteral("it is a folder")));
    EXPECT_EQ(project.caption(), QStringLiteral("Untitled-Kalvio"));
    makeChange();
    prompter.fileAnswers = {QString()};
    EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Cancelled);
    ASSERT_EQ(prompter.requestKinds, QStringList{QStringLiteral("save")});
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ProjectCommandsTest, SaveAsksBeforeReplacingAFileThatHeldNoProject)
{
    const QString notes = path(QStringLiteral("notes.nct"));
    writeAll(notes, "Shopping list\n");
    commands->OpenRecent(notes);
    EXPECT_EQ(prompter.messages.last(), projectUnrecognisedMessage().arg(notes));
    makeChange();
    // This is the question Save raises before writing over a file that was opened as unrecognised.
    const QString question = ProjectCommands::replaceUnrecognisedText().arg(notes);

    // No: nothing is written, and a command that asked to save first stops.
    prompter.answers = {PromptAnswer::No};
    EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Declined);
    EXPECT_EQ(readAll(notes), QByteArray("Shopping list\n"));
    EXPECT_TRUE(project.blnModified());
    // Yes to saving before New, then No to the replace question: the save is declined, New stops
    // and the item stays.
    prompter.answers = {PromptAnswer::Yes, PromptAnswer::No};
    commands->New();
    EXPECT_EQ(project.colSlideSyn.Count(), 1);
    // The player switch saves first: declined, the project stays as it is.
    prompter.answers = {PromptAnswer::No};
    EXPECT_FALSE(commands->SaveAndInit());
    EXPECT_EQ(project.colSlideSyn.Count(), 1);

    // Yes: written, and the file is a project from then on.
    prompter.messages.clear();
    prompter.answers = {PromptAnswer::Yes};
    EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Saved);
    // Only the replace question appeared. After this save the file is a project, so the next Save
    // asks nothing.
    EXPECT_EQ(prompter.messages, QStringList{question});
    EXPECT_TRUE(readAll(notes).startsWith("<KalvioPrj>"));
    makeChange();
    EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Saved);
    EXPECT_EQ(prompter.messages.size(), 1);
}

TEST_F(ProjectCommandsTest, ExitAsksTheWindowToClose)
{
    int asked = 0;
    QObject::connect(commands.get(), &ProjectCommands::exitRequested, [&] { ++asked; });
    commands->Exit();
    EXPECT_EQ(asked, 1);
}

TEST_F(ProjectCommandsTest, AFailedSaveKeepsTheOldFileAndTheUnsavedMark)
{
    // Mounting a tmpfs needs root, so the test is skipped for any other user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: mounts a small tmpfs that is then filled up or made read-only (CI runs the tests as root)";
    struct Case {
        const char* name;
        bool fullDisk;
        const char* reason;
    };
    for (const Case& c : {Case{"read-only", false, "Read-only file system"}, Case{"full", true, "No space left on device"}}) {
        SCOPED_TRACE(c.name);
        const QString dir = path(QString::fromLatin1(c.name));
        ScopedTmpfs fs(dir, QStringLiteral("256k"));
        ASSERT_TRUE(fs.mounted());
        const QString file = dir + QStringLiteral("/p.nct");
        writeProject(file);
        Project& p = project;
        resetHeadless(p);
        commands->OpenRecent(file);
        const QByteArray before = readAll(file);
        const QString recentBefore = recentKey(1);
        // Enough text to overflow what is left of the disk.
        addMaterial(p, KindImage, QString(200 * 1024, QLatin1Char('x')), QStringLiteral("/m/big.jpg"));
        if (c.fullDisk) {
            QFile filler(dir + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            // Writes 4096-byte blocks until a write or flush comes up short, which leaves the disk
            // full.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else {
            ASSERT_TRUE(fs.remountReadOnly());
        }
        prompter.messages.clear();
        EXPECT_EQ(commands->Save(), ProjectCommands::SaveOutcome::Failed);
        EXPECT_EQ(readAll(file), before);
        EXPECT_TRUE(p.blnModified());
        EXPECT_EQ(p.strProjectFile, file);
        EXPECT_EQ(p.caption(), QStringLiteral("p.nct-Kalvio"));
        EXPECT_EQ(recentKey(1), recentBefore);
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_TRUE(prompter.messages[0].contains(QString::fromLatin1(c.reason))) << prompter.messages[0].toStdString();
        // Hidden files are listed too, and filter matches any name containing p.nct, so a leftover
        // copy carrying that name would raise the count above one.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("p.nct")).size(), 1) << "no scratch file left";

        // Asked before New: a failed save stops the command instead of dropping the work.
        prompter.answers = {PromptAnswer::Yes};
        commands->New();
        EXPECT_EQ(p.colSlideSyn.Count(), 2);
        // SaveAndInit returns false when its save fails, and it leaves the items as they are.
        EXPECT_FALSE(commands->SaveAndInit());
        EXPECT_EQ(p.colSlideSyn.Count(), 2);
    }
}

TEST_F(ProjectCommandsTest, RecentListKeepsFiveAndDoesNotMoveKnownPaths)
{
    RecentProjects& recent = commands->recent();
    // Adding A again leaves it third, because a path already in the list is not moved to the
    // front.
    for (const char* name : {"A", "B", "C", "A"})
        recent.AddRecentProject(path(QString::fromLatin1(name)));
    EXPECT_EQ(recentKey(1), path(QStringLiteral("C")));
    EXPECT_EQ(recentKey(2), path(QStringLiteral("B")));
    EXPECT_EQ(recentKey(3), path(QStringLiteral("A")));
    // Paths are compared exactly, so lower-case a does not match A.
    EXPECT_FALSE(recent.IsRecentProject(path(QStringLiteral("a"))));
    // Three more names make six. The oldest, A, falls off and B becomes fifth.
    for (const char* name : {"D", "E", "F"})
        recent.AddRecentProject(path(QString::fromLatin1(name)));
    EXPECT_EQ(recentKey(1), path(QStringLiteral("F")));
    EXPECT_EQ(recentKey(5), path(QStringLiteral("B")));
    EXPECT_FALSE(recent.IsRecentProject(path(QStringLiteral("A"))));
}

TEST_F(ProjectCommandsTest, ADeletedFileLeavesAGapInTheMenuAndTheWelcomeList)
{
    for (const char* name : {"one.nct", "two.nct", "three.nct"})
        writeProject(path(QString::fromLatin1(name)));
    RecentProjects& recent = commands->recent();
    // The names are added in reverse, so one.nct is entry 1 and three.nct is entry 3.
    for (const char* name : {"three.nct", "two.nct", "one.nct"})
        recent.AddRecentProject(path(QString::fromLatin1(name)));
    QFile::remove(path(QStringLiteral("two.nct")));
    // existingEntries skips the deleted file but keeps each remaining file's original number,
    // which leaves a gap at 2.
    const QVector<RecentEntry> entries = recent.existingEntries();
    EXPECT_EQ(entries, (QVector<RecentEntry>{{1, path(QStringLiteral("one.nct"))}, {3, path(QStringLiteral("three.nct"))}}));

    // Choosing the entry opens its path.
    commands->OpenRecent(entries[1].path);
    EXPECT_EQ(project.strProjectFile, path(QStringLiteral("three.nct")));

    Project fresh;
    resetHeadless(fresh);
    ProjectFileServices files;
    // The welcome controller reads the same store. Its rows are the existing entries, each split
    // into a file name and a folder ending in a slash.
    WelcomeController welcome(fresh, *settings.store, files);
    ASSERT_EQ(welcome.rows().size(), 2);
    EXPECT_EQ(welcome.rows()[1], (WelcomeController::Row{QStringLiteral("three.nct"), settings.dir.path() + QLatin1Char('/')}));
    // Row index 1 is three.nct, and doubleClick on an existing row opens it and reports success.
    EXPECT_TRUE(welcome.doubleClick(WelcomeController::Choice::Existing, 1));
    EXPECT_EQ(fresh.caption(), QStringLiteral("three.nct-Kalvio"));
    EXPECT_EQ(fresh.colSlideSyn.Count(), 1);
}

TEST_F(ProjectCommandsTest, WelcomeOkAndTheStartUpBox)
{
    ProjectFileServices files;
    {
        WelcomeController empty(project, *settings.store, files);
        // With no recent entries, OK on an existing row does nothing, returns false and writes no
        // start-up setting.
        EXPECT_FALSE(empty.ok(WelcomeController::Choice::Existing, 0, false));
        EXPECT_EQ(project.caption(), QStringLiteral("Untitled-Kalvio"));
        EXPECT_EQ(settings.store->setting(QStringLiteral("StartWithLoadProWin")), QString());
    }
    writeProject(path(QStringLiteral("w.nct")));
    commands->recent().AddRecentProject(path(QStringLiteral("w.nct")));
    WelcomeController welcome(project, *settings.store, files);
    // Double-clicking Blank reports false and leaves the project empty.
    EXPECT_FALSE(welcome.doubleClick(WelcomeController::Choice::Blank, 0));
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    // A true last argument stores "0" under StartWithLoadProWin.
    EXPECT_TRUE(welcome.ok(WelcomeController::Choice::Existing, 0, true));
    EXPECT_EQ(project.colSlideSyn.Count(), 1);
    EXPECT_EQ(settings.store->setting(QStringLiteral("StartWithLoadProWin")), QStringLiteral("0"));
}

} // namespace
