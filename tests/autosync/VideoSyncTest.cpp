// The window's "Synchronize from Video..." without the window: what it refuses, what a failed or
// cancelled search leaves, and that accepting places only the ticked slides as one undo step.
#include "autosync/VideoSync.h"
#include "support/TimelineFakes.h"
#include "undo/ProjectHistory.h"

#include <QUndoStack>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

struct VideoSyncRig : TimelineRig {
    VideoSyncController controller{project, session->commands, session->syncList, prompter};
    int searches = 0;

    // A search that never runs the task: it answers as a task that ended this way would.
    VideoSyncController::RunTask ending(TaskResult result)
    {
        return [this, result](const std::shared_ptr<Task>&) {
            ++searches;
            return result;
        };
    }
};

} // namespace

TEST(VideoSync, RefusesWhatHasNoPictureOrNoSlidesWithoutSearching)
{
    struct Case {
        const char* media;
        bool slides;
        const char* says;
    };
    const Case cases[] = {
        {"", true, "Import the video of the talk first"},
        {"/talks/talk.mp3", true, "audio only"},
        {"/talks/talk.WAV", true, "audio only"},
        {"/talks/talk.mp4", false, "Import the deck of the talk first"},
    };
    for (const Case& c : cases) {
        VideoSyncRig rig;
        rig.project.strMediaFile = QString::fromUtf8(c.media);
        if (c.slides)
            rig.addSlide(QStringLiteral("One"));
        EXPECT_FALSE(rig.controller.find(rig.ending(TaskResult::success()))) << c.media;
        EXPECT_EQ(rig.searches, 0) << c.media;
        ASSERT_EQ(rig.prompter.messages.size(), 1) << c.media;
        EXPECT_TRUE(rig.prompter.messages.first().contains(QString::fromUtf8(c.says))) << rig.prompter.messages.first().toStdString();
        EXPECT_FALSE(VideoSyncController::whyNot(rig.project).isEmpty());
    }
    VideoSyncRig ready;
    ready.project.strMediaFile = QStringLiteral("/talks/talk.mp4");
    ready.addSlide(QStringLiteral("One"));
    EXPECT_EQ(VideoSyncController::whyNot(ready.project), QString());
}

TEST(VideoSync, AFailedSearchSaysWhyACancelSaysNothingAndNeitherChangesTheProject)
{
    VideoSyncRig rig;
    rig.project.strMediaFile = QStringLiteral("/talks/talk.mp4");
    rig.addSlide(QStringLiteral("One"));
    rig.addSlide(QStringLiteral("Two"));
    const QStringList before = rig.times();

    EXPECT_FALSE(rig.controller.find(rig.ending(TaskResult::failure(QStringLiteral("The video cannot be decoded: x")))));
    EXPECT_EQ(rig.prompter.messages, QStringList{QStringLiteral("The video cannot be decoded: x")});
    EXPECT_FALSE(rig.controller.find(rig.ending(TaskResult::cancel())));
    EXPECT_EQ(rig.prompter.messages.size(), 1);
    EXPECT_EQ(rig.searches, 2);
    EXPECT_EQ(rig.times(), before);
    EXPECT_FALSE(rig.project.blnModified());
    EXPECT_EQ(ProjectHistory::of(rig.project).stack().count(), 0);
}

TEST(VideoSync, AcceptingPlacesTheTickedSlidesAsOneStepThatUndoes)
{
    VideoSyncRig rig;
    rig.project.strMediaFile = QStringLiteral("/talks/talk.mp4");
    rig.addSlide(QStringLiteral("One"));
    rig.addSlide(QStringLiteral("Two"));
    rig.addSlide(QStringLiteral("Three"));
    rig.addSlide(QStringLiteral("Four"));
    // The search hands back the slides in list order; here it is told what it found.
    auto found = rig.controller.find(rig.ending(TaskResult::success()));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 4);
    EXPECT_EQ(found->at(2).title, QStringLiteral("Three"));
    (*found)[0].ms = 0;
    (*found)[1].ms = 12000;
    (*found)[2].ms = 30500;
    (*found)[2].accepted = false; // unticked by the author
    (*found)[3].ms = -1;          // never seen

    EXPECT_EQ(rig.controller.accept(*found), 2);
    EXPECT_EQ(rig.times(), (QStringList{QStringLiteral("00:00:00.000"), QStringLiteral("00:00:12.000")}));
    EXPECT_EQ(rig.contents(), (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    QUndoStack& stack = ProjectHistory::of(rig.project).stack();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), VideoSyncController::stepName());
    stack.undo();
    EXPECT_TRUE(rig.times().isEmpty());
    EXPECT_FALSE(rig.project.blnModified());
    stack.redo();
    EXPECT_EQ(rig.times().size(), 2);
}
