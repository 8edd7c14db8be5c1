/*
 * Checks that TaskProgressDialog follows a TaskRunner: it appears when a task starts, or at
 * construction if one already runs, is modal to its parent, shows the task's title, percent and
 * line, offers Cancel only to tasks that can stop, and hides when the task ends. HeldTask reports
 * once and then loops on an atomic flag the test sets, so each test can inspect the dialog
 * mid-run. The Window helper sends clicks through the window system, so the modality rules filter
 * them as they would for a user.
 */
#include "ui/TaskProgressDialog.h"
#include "util/Task.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>

using namespace kalvio;

namespace {

// Reports "slide 9 of 20" at 45 % and then holds until released (or, when it can stop, cancelled).
class HeldTask : public Task {
public:
    explicit HeldTask(bool cancellable) : m_cancellable(cancellable) {}
    QString title() const override { return QStringLiteral("Converting deck"); }
    bool canCancel() const override { return m_cancellable; }
    TaskResult run(TaskContext& context) override
    {
        context.progress(45, QStringLiteral("slide 9 of 20"));
        // Polls every 2 ms; release is atomic because the test body sets it while run loops.
        while (!release.load()) {
            // Only a cancellable task honours the request; the other keeps looping, which is how
            // the first test shows Escape does not stop it.
            if (m_cancellable && context.cancelRequested())
                return TaskResult::cancel();
            QThread::msleep(2);
        }
        // Reporting 100 before success makes the bar's final value 100, which the first test
        // checks after the dialog hides.
        context.progress(100);
        return TaskResult::success();
    }
    std::atomic<bool> release{false};

private:
    bool m_cancellable;
};

// A window with one command button, as the main window has many.
struct Window {
    QWidget widget;
    // Parented to widget, so the widget owns and deletes it.
    QPushButton* command = new QPushButton(QStringLiteral("Import"), &widget);
    int commandClicks = 0;
    Window()
    {
        (new QVBoxLayout(&widget))->addWidget(command);
        QObject::connect(command, &QPushButton::clicked, [this] { ++commandClicks; });
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // A click as the window system delivers it, so that it meets the modality rules on its way.
    void clickCommand()
    {
        // Point in the top-level widget's coordinates, because the click goes to the window handle
        // rather than straight to the button.
        const QPoint at = command->mapTo(&widget, command->rect().center());
        QTest::mouseClick(widget.windowHandle(), Qt::LeftButton, {}, at);
        // Delivers the queued click before the caller reads commandClicks.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(TaskProgressDialog, ShowsTheTaskModalToItsWindowAndClosesWhenItEnds)
{
    Window window;
    TaskRunner runner;
    TaskProgressDialog dialog(runner, &window.widget);
    // No task yet, so the dialog stays hidden.
    EXPECT_FALSE(dialog.isVisible());

    auto task = std::make_shared<HeldTask>(false);
    ASSERT_TRUE(runner.start(task));
    // Waiting on the bar value rather than visibility guarantees the first progress report has
    // reached the dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progressBar()->value() == 45; }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Converting deck"));
    EXPECT_EQ(dialog.textLabel()->text(), QStringLiteral("slide 9 of 20"));
    // HeldTask(false) reports canCancel false, so the Cancel button stays hidden.
    EXPECT_FALSE(dialog.cancelButton()->isVisible()) << "no Cancel for work that cannot stop";
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);

    // The window takes no clicks while the work runs, and Escape does not stop work that cannot stop.
    window.clickCommand();
    // Modality swallows the click, so the counter stays at zero.
    EXPECT_EQ(window.commandClicks, 0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(runner.isRunning());

    task->release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.progressBar()->value(), 100);
    EXPECT_FALSE(runner.isRunning());
    window.clickCommand();
    // After the task ends the same click path now reaches the button.
    EXPECT_EQ(window.commandClicks, 1) << "the window takes clicks again";
}

TEST(TaskProgressDialog, CancelStopsATaskThatCanStop)
{
    struct Case {
        const char* how;
        std::function<void(TaskProgressDialog&)> cancel;
    };
    const Case cases[] = {
        {"Cancel button", [](TaskProgressDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
        {"Escape", [](TaskProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    Window window;
    TaskRunner runner;
    TaskProgressDialog dialog(runner, &window.widget);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each run starts from an empty line and bar, whatever the run before showed.
        auto task = std::make_shared<HeldTask>(true);
        // Preset to a failure so a run whose finished signal never arrives cannot pass as
        // cancelled.
        TaskResult result = TaskResult::failure(QStringLiteral("not finished"));
        // One connection per case, disconnected below, so the lambda never writes into a later
        // iteration's result.
        const auto connection = QObject::connect(&runner, &TaskRunner::finished, [&](const TaskResult& r) { result = r; });
        ASSERT_TRUE(runner.start(task));
        // Read straight after start, before the worker reports, to show the previous case's 45 and
        // text were reset.
        EXPECT_EQ(dialog.progressBar()->value(), 0);
        EXPECT_EQ(dialog.textLabel()->text(), QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progressBar()->value() == 45; }));
        ASSERT_TRUE(dialog.cancelButton()->isVisible());
        ASSERT_TRUE(dialog.cancelButton()->isEnabled());

        c.cancel(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.isRunning(); })) << "the task did not stop";
        QObject::disconnect(connection);
        EXPECT_TRUE(result.cancelled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    }
}

TEST(TaskProgressDialog, ShowsATaskThatWasAlreadyRunning)
{
    Window window;
    TaskRunner runner;
    auto task = std::make_shared<HeldTask>(true);
    ASSERT_TRUE(runner.start(task));
    // Built after the task started, so the dialog must pick up the running task at construction.
    TaskProgressDialog dialog(runner, &window.widget);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Converting deck"));
    task->release = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
}

TEST(TaskProgressDialog, ALongLineKeepsItsStartAndItsEnd)
{
    Window window;
    TaskRunner runner;
    TaskProgressDialog dialog(runner, &window.widget);
    // 300 x's make the path far wider than the label, forcing the label to shorten it.
    const QString path = QStringLiteral("/home/ann/talks/") + QString(300, QLatin1Char('x')) + QStringLiteral("/slide0009.jpg");
    // runAndWait returns only after the task ends, so the label already holds the last line.
    runner.runAndWait(std::make_shared<FunctionTask>(QStringLiteral("Copying"), [&](TaskContext& c) {
        c.progress(50, path);
        return TaskResult::success();
    }));
    const QString shown = dialog.textLabel()->text();
    // The middle is elided: both ends survive, the text fits the label's width, and the tooltip
    // keeps the full path.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/ann/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("slide0009.jpg"))) << shown.toStdString();
    EXPECT_LE(dialog.textLabel()->fontMetrics().horizontalAdvance(shown), dialog.textLabel()->width());
    EXPECT_EQ(dialog.textLabel()->toolTip(), path);
}
