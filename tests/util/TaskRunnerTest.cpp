/*
 * Exercises TaskRunner with tasks built from the Task interface. It covers a background run whose
 * progress arrives in order on the application thread, one task at a time with cancel, failures
 * and exceptions returned as messages, cancel-and-wait on destruction, and the synchronous
 * runHere. SteppingTask reports 0 to 100 in steps of ten and records the thread it ran on, so each
 * test can tell where run happened.
 */
#include "util/Task.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

using namespace kalvio;

namespace {

// Steps through 0..100 in tens, checking for cancel between steps.
class SteppingTask : public Task {
public:
    // The step delay defaults to 1 ms; the busy test passes 50 so that its task lasts long enough
    // to be refused a rival and then cancelled.
    explicit SteppingTask(int stepMs = 1) : m_stepMs(stepMs) {}
    QString title() const override { return QStringLiteral("Stepping"); }
    TaskResult run(TaskContext& context) override
    {
        workerThread = QThread::currentThread();
        // Makes eleven reports, for 0, 10 and so on up to 100. Cancel is checked before each step,
        // so a cancel returns before the next report.
        for (int p = 0; p <= 100; p += 10) {
            if (context.cancelRequested())
                return TaskResult::cancel();
            context.progress(p, QStringLiteral("step %1").arg(p));
            QThread::msleep(m_stepMs);
        }
        return TaskResult::success();
    }
    QThread* workerThread = nullptr;

private:
    int m_stepMs;
};

} // namespace

TEST(TaskRunner, RunsOffTheCallingThreadAndReportsProgressInOrderOnIt)
{
    TaskRunner runner;
    auto task = std::make_shared<SteppingTask>();
    std::vector<int> seen;
    bool reportedOnCallerThread = true;
    // The lambda has no context object, so it runs in whichever thread emits; the flag therefore
    // checks that the runner emits on the application thread.
    QObject::connect(&runner, &TaskRunner::progressChanged, [&](int p, const QString&) {
        seen.push_back(p);
        reportedOnCallerThread = reportedOnCallerThread && QThread::currentThread() == qApp->thread();
    });
    // The checks below require that runAndWait returns only after the task ends and that every
    // progress report has already reached the lambda by then.
    const TaskResult r = runner.runAndWait(task);
    EXPECT_TRUE(r.succeeded());
    EXPECT_NE(task->workerThread, qApp->thread());
    EXPECT_TRUE(reportedOnCallerThread);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    EXPECT_FALSE(runner.isRunning());
}

TEST(TaskRunner, RefusesASecondTaskWhileOneRunsAndCancelStopsIt)
{
    TaskRunner runner;
    std::vector<bool> busy;
    QObject::connect(&runner, &TaskRunner::busyChanged, [&](bool b) { busy.push_back(b); });
    ASSERT_TRUE(runner.start(std::make_shared<SteppingTask>(50)));
    EXPECT_TRUE(runner.isRunning());
    // While one task runs, start returns false and runAndWait fails at once, instead of waiting
    // for its turn.
    EXPECT_FALSE(runner.start(std::make_shared<SteppingTask>()));
    EXPECT_TRUE(runner.runAndWait(std::make_shared<SteppingTask>()).failed());

    TaskResult result = TaskResult::failure(QStringLiteral("not finished"));
    QObject::connect(&runner, &TaskRunner::finished, [&](const TaskResult& r) { result = r; });
    // The cancel comes at 60 ms, a step or two into the 50 ms steps. The loop processes events so
    // that the timer and the finished signal can be delivered.
    QTimer::singleShot(60, &runner, [&] { runner.cancel(); });
    while (runner.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(result.cancelled());
    // busyChanged fires exactly once each way, even though two other tasks were refused during the
    // run.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST(TaskRunner, AFailureOrAThrownErrorComesBackAsAMessage)
{
    TaskRunner runner;
    const TaskResult failed = runner.runAndWait(std::make_shared<FunctionTask>(
        QStringLiteral("t"), [](TaskContext&) { return TaskResult::failure(QStringLiteral("disk full")); }));
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(failed.message, QStringLiteral("disk full"));

    const TaskResult thrown = runner.runAndWait(std::make_shared<FunctionTask>(
        QStringLiteral("t"), [](TaskContext&) -> TaskResult { throw std::runtime_error("bad deck"); }));
    EXPECT_TRUE(thrown.failed());
    EXPECT_EQ(thrown.message, QStringLiteral("bad deck"));
}

TEST(TaskRunner, DestroyingTheRunnerCancelsAndWaitsForTheWorker)
{
    std::atomic<bool> ended{false};
    {
        TaskRunner runner;
        // This task loops until cancel is asked. Leaving the block destroys the runner, and ended
        // being true afterwards shows that the destructor requested cancel and waited.
        runner.start(std::make_shared<FunctionTask>(QStringLiteral("t"), [&](TaskContext& c) {
            while (!c.cancelRequested())
                QThread::msleep(2);
            ended = true;
            return TaskResult::cancel();
        }));
        QThread::msleep(20);
    }
    EXPECT_TRUE(ended.load());
}

TEST(TaskRunner, RunHereReportsEachChangeOnceOnTheCallingThread)
{
    SteppingTask task;
    std::vector<std::pair<int, QString>> reports;
    // runHere runs on the caller's thread and hands each report straight to the callback, so all
    // eleven arrive once, in order.
    const TaskResult r = TaskRunner::runHere(task, [&](int p, const QString& t) { reports.emplace_back(p, t); });
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(task.workerThread, QThread::currentThread());
    ASSERT_EQ(reports.size(), 11u);
    EXPECT_EQ(reports.front(), std::make_pair(0, QStringLiteral("step 0")));
    EXPECT_EQ(reports.back(), std::make_pair(100, QStringLiteral("step 100")));
}

TEST(TaskRunner, BothRunnersReportTheCurrentLineWhenATaskSendsOnlyAPercentage)
{
    FunctionTask task(QStringLiteral("Publishing"), [](TaskContext& c) {
        c.progress(10, QStringLiteral("index.htm"));
        c.progress(20);
        c.progress(20, QStringLiteral("web/default.htm"));
        // A percentage alone repeats the last line, and 150 comes out as 100 in the expected
        // reports.
        c.progress(150);
        return TaskResult::success();
    });
    using Reports = std::vector<std::pair<int, QString>>;
    const Reports expected{{10, "index.htm"}, {20, "index.htm"}, {20, "web/default.htm"}, {100, "web/default.htm"}};

    Reports here;
    TaskRunner::runHere(task, [&](int p, const QString& t) { here.emplace_back(p, t); });
    EXPECT_EQ(here, expected);

    TaskRunner runner;
    Reports queued;
    QObject::connect(&runner, &TaskRunner::progressChanged, [&](int p, const QString& t) { queued.emplace_back(p, t); });
    // The no-op deleter lets the runner share the stack-allocated task without deleting it.
    runner.runAndWait(std::shared_ptr<Task>(&task, [](Task*) {}));
    EXPECT_EQ(queued, expected);
}

TEST(TaskRunner, WorkThatEndsDespiteACancelRequestReportsWhatItDid)
{
    TaskRunner runner;
    std::atomic<bool> asked{false};
    const TaskResult r = [&] {
        // The zero-delay timer fires once runAndWait processes events. The task spins until the
        // cancel is asked and then returns success, so the result must report success rather than
        // cancelled.
        QTimer::singleShot(0, &runner, [&] { runner.cancel(); asked = true; });
        return runner.runAndWait(std::make_shared<FunctionTask>(QStringLiteral("Copying"), [&](TaskContext&) {
            while (!asked.load())
                QThread::msleep(1);
            return TaskResult::success(); // all files were copied: the author must be told so
        }));
    }();
    EXPECT_TRUE(r.succeeded());
}
