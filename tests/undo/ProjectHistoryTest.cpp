// The history itself: steps only for edits that change something, nested edits as one step,
// typing merged per field, the modified state following the saved step, and a fresh start.
#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "undo/ProjectHistory.h"

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Appends one image item whose list number is its row, keeping slideList rows and colSlideSyn
// items in step; it opens no EditStep itself, so each caller decides what becomes a step.
void addItem(Project& project, const QString& topic)
{
    clsSlideSyn s;
    s.strSynTopic = topic;
    s.intPPTNum = KindImage;
    s.intListNum = static_cast<qint16>(project.slideList.count());
    project.slideList.appendRow(topic);
    project.colSlideSyn.Add(s);
}

} // namespace

TEST(ProjectHistory, OnlyTheOutermostEditThatChangedSomethingIsAStep)
{
    Project project;
    // The history is looked up per project, and the tests inspect its QUndoStack directly.
    QUndoStack& stack = ProjectHistory::of(project).stack();
    {
        // A step is judged when its EditStep leaves scope; this block changes nothing, so no step
        // is pushed.
        const EditStep nothing(project, QStringLiteral("Nothing"));
    }
    EXPECT_EQ(stack.count(), 0) << "an edit that changed nothing leaves no step";
    {
        const EditStep outer(project, QStringLiteral("Add Two"));
        addItem(project, QStringLiteral("one"));
        {
            // Nested inside "Add Two", this edit joins the outer step, so one undo removes both
            // rows and one redo brings both back.
            const EditStep inner(project, QStringLiteral("Add One"));
            addItem(project, QStringLiteral("two"));
        }
    }
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Add Two"));
    stack.undo();
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_TRUE(project.slideList.rows().isEmpty());
    stack.redo();
    EXPECT_EQ(project.slideList.rows(), (QStringList{"one", "two"}));
}

TEST(ProjectHistory, ItemsKeepTheirAddressesWhenTheirNumberIsUnchanged)
{
    Project project;
    addItem(project, QStringLiteral("one"));
    // Items are numbered from 1 here. The pointer is kept to prove that undo restores the same
    // object in place rather than putting a new one at that number.
    clsSlideSyn* item = project.colSlideSyn.Item(1);
    {
        const EditStep step(project, QStringLiteral("Rename"));
        item->strSynTopic = QStringLiteral("renamed");
    }
    ProjectHistory::of(project).stack().undo();
    EXPECT_EQ(project.colSlideSyn.Item(1), item);
    EXPECT_EQ(item->strSynTopic, QStringLiteral("one"));
}

TEST(ProjectHistory, TypingIntoOneFieldIsOneStepAndAnotherFieldStartsAnother)
{
    Project project;
    QUndoStack& stack = ProjectHistory::of(project).stack();
    const udtPresenterInfo initial = project.infoBoxes.values();
    for (const QString& text : {QStringLiteral("K"), QStringLiteral("Ke"), QStringLiteral("Key")})
        project.infoBoxes.typeInto(&udtPresenterInfo::strTitle, text);
    project.infoBoxes.typeInto(&udtPresenterInfo::strPresenter, QStringLiteral("Dana"));
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), QStringLiteral("Edit Title"));
    EXPECT_EQ(stack.text(1), QStringLiteral("Edit Presenter"));
    EXPECT_TRUE(project.blnModified());

    stack.undo();
    EXPECT_EQ(project.infoBoxes.values().strPresenter, initial.strPresenter);
    // Undoing the presenter step leaves the merged title at its last typed value.
    EXPECT_EQ(project.infoBoxes.values().strTitle, QStringLiteral("Key"));
    stack.undo();
    EXPECT_EQ(project.infoBoxes.values(), initial);
    // Two undos reach the state before any edit, which counts as unmodified.
    EXPECT_FALSE(project.blnModified());
    stack.redo();
    EXPECT_EQ(project.infoBoxes.values().strTitle, QStringLiteral("Key"));
}

TEST(ProjectHistory, TheModifiedStateFollowsTheSavedStep)
{
    Project project;
    QUndoStack& stack = ProjectHistory::of(project).stack();
    auto edit = [&project](const QString& topic) {
        const EditStep step(project, QStringLiteral("Add"));
        addItem(project, topic);
        // Each edit marks the project modified, as a real edit does, so the history can compare
        // that flag with the saved step.
        project.setModified(true);
    };
    edit(QStringLiteral("one"));
    edit(QStringLiteral("two"));
    project.setModified(false); // saved here
    edit(QStringLiteral("three"));
    EXPECT_TRUE(project.blnModified());
    stack.undo();
    EXPECT_FALSE(project.blnModified()) << "back at the saved step";
    stack.undo();
    EXPECT_TRUE(project.blnModified()) << "before the saved step";
    stack.redo();
    EXPECT_FALSE(project.blnModified());

    // A change that is no step (a recovered copy) leaves no step at which the file is as saved.
    project.setModified(true);
    stack.undo();
    stack.redo();
    EXPECT_TRUE(project.blnModified());
}

TEST(ProjectHistory, ANewProjectStartsWithoutSteps)
{
    Project project;
    {
        const EditStep step(project, QStringLiteral("Add"));
        addItem(project, QStringLiteral("one"));
    }
    ASSERT_TRUE(ProjectHistory::of(project).stack().canUndo());
    // Resetting with default services empties the history as well as the content and clears the
    // modified flag.
    ResetProject(project, {});
    EXPECT_FALSE(ProjectHistory::of(project).stack().canUndo());
    EXPECT_FALSE(project.blnModified());
}
