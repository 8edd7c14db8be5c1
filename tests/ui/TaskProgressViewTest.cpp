#include "ui/TaskProgressView.h"
#include "util/Task.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace kalvio;
using namespace std::chrono_literals;

namespace {

// A task that reports once and then runs until it is released or, when it can stop, cancelled;
// after Cancel it takes a moment to undo its work, as a real task does.
struct HeldTask {
    std::atomic<bool> release{false};
    std::shared_ptr<FunctionTask> task;

    explicit HeldTask(bool cancellable)
    {
        task = std::make_shared<FunctionTask>(
            QStringLiteral("PowerPoint Converting in Progress"),
            [this](TaskContext& c) {
                c.progress(40, QStringLiteral("Slide 2 of 5"));
                while (!release.load()) {
                    if (c.cancelRequested()) {
                        std::this_thread::sleep_for(300ms);
                        return TaskResult::cancel();
                    }
                    std::this_thread::sleep_for(5ms);
                }
                return TaskResult::success();
            },
            cancellable);
    }
};

class TaskProgressViewTest : public ::testing::Test {
protected:
    QWidget window;
    TaskRunner runner;
    TaskProgressView view{runner, &window};
    std::optional<TaskResult> result;

    void SetUp() override
    {
        window.show();
        QObject::connect(&runner, &TaskRunner::finished, &window, [this](const TaskResult& r) { result = r; });
    }
    QProgressDialog* shownDialog()
    {
        QProgressDialog* d = view.dialog();
        return d && d->isVisible() ? d : nullptr;
    }
    QPushButton* cancelButton() const
    {
        QPushButton* b = view.dialog()->findChild<QPushButton*>();
        return b && b->isVisible() ? b : nullptr;
    }
};

TEST_F(TaskProgressViewTest, CancelStopsTheTaskAndTheWindowStaysUntilItHasEnded)
{
    HeldTask held(true);
    ASSERT_TRUE(runner.start(held.task));
    QProgressDialog* d = shownDialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("PowerPoint Converting in Progress"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->value() == 40; }, 5000));
    EXPECT_EQ(d->labelText(), QStringLiteral("Slide 2 of 5"));

    ASSERT_TRUE(cancelButton());
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
    // The task is still undoing its work: the window stays, without a second Cancel.
    QTest::qWait(50);
    EXPECT_TRUE(shownDialog());
    EXPECT_FALSE(cancelButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(result->cancelled());
    EXPECT_FALSE(shownDialog());
}

TEST_F(TaskProgressViewTest, ATaskThatCannotStopKeepsItsWindowUntilItEnds)
{
    HeldTask held(false);
    ASSERT_TRUE(runner.start(held.task));
    ASSERT_TRUE(shownDialog());
    EXPECT_FALSE(cancelButton());
    // Escape closes a dialog; this one comes back while the task runs, and the task goes on.
    QTest::keyClick(view.dialog(), Qt::Key_Escape);
    QTest::qWait(100);
    EXPECT_TRUE(shownDialog());
    EXPECT_FALSE(result.has_value());

    held.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(result->succeeded());
    EXPECT_FALSE(shownDialog());

    // The next task gets the window again, from the start.
    HeldTask next(true);
    ASSERT_TRUE(runner.start(next.task));
    ASSERT_TRUE(shownDialog());
    EXPECT_TRUE(cancelButton());
    next.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.isRunning(); }, 5000));
}

} // namespace
