#include "util/Task.h"

#include <QEventLoop>
#include <QMutex>
#include <QThread>

#include <algorithm>

namespace kalvio {

// The runner's side of one run: the cancel flag and the progress relay to the runner's thread.
class TaskRunner::Context : public TaskContext {
public:
    explicit Context(TaskRunner* runner) : m_runner(runner) {}

    void progress(int percent, const QString& text) override
    {
        percent = std::clamp(percent, 0, 100);
        QString line;
        {
            // Reports that change nothing are not sent: a task may report in a tight loop.
            QMutexLocker lock(&m_mutex);
            if (percent == m_percent && (text.isEmpty() || text == m_text))
                return;
            m_percent = percent;
            if (!text.isEmpty())
                m_text = text;
            line = m_text;
        }
        // The runner outlives the worker (its destructor waits), so the pointer is valid here;
        // events still queued when it goes are dropped with it.
        TaskRunner* runner = m_runner;
        QMetaObject::invokeMethod(
            runner, [runner, percent, line] { runner->progressChanged(percent, line); }, Qt::QueuedConnection);
    }

    bool cancelRequested() const override { return m_cancel.load(); }
    void requestCancel() { m_cancel.store(true); }

private:
    TaskRunner* m_runner;
    std::atomic<bool> m_cancel{false};
    QMutex m_mutex;
    int m_percent = -1;
    QString m_text;
};

namespace {

// Progress for the command line: reports straight to a function, no thread hop.
class DirectContext : public TaskContext {
public:
    explicit DirectContext(const std::function<void(int, const QString&)>& sink) : m_sink(sink) {}
    void progress(int percent, const QString& text) override
    {
        percent = std::clamp(percent, 0, 100);
        if (percent == m_percent && (text.isEmpty() || text == m_text))
            return;
        m_percent = percent;
        if (!text.isEmpty())
            m_text = text;
        if (m_sink)
            m_sink(percent, m_text);
    }
    bool cancelRequested() const override { return false; }

private:
    const std::function<void(int, const QString&)>& m_sink;
    int m_percent = -1;
    QString m_text;
};

} // namespace

TaskRunner::TaskRunner(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<kalvio::TaskResult>();
}

TaskRunner::~TaskRunner()
{
    if (m_context)
        m_context->requestCancel();
    // The worker thread is owned by its own finished() connection; wait for it by polling the
    // count it lowers, without running events of a half-destroyed object.
    while (m_liveWorkers.load() > 0)
        QThread::msleep(5);
}

bool TaskRunner::start(std::shared_ptr<Task> task)
{
    if (m_running || !task)
        return false;
    m_task = std::move(task);
    m_context = std::make_shared<Context>(this);
    m_running = true;
    emit busyChanged(true);
    emit started(m_task->title(), m_task->canCancel());

    std::shared_ptr<Task> job = m_task;
    std::shared_ptr<Context> context = m_context;
    m_liveWorkers.fetch_add(1);
    QThread* worker = QThread::create([this, job, context] {
        TaskResult result;
        try {
            result = job->run(*context);
        } catch (const std::exception& e) {
            result = TaskResult::failure(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            result = TaskResult::failure(QStringLiteral("The work stopped with an unexpected error."));
        }
        QMetaObject::invokeMethod(this, [this, result] { onWorkerDone(result); }, Qt::QueuedConnection);
        m_liveWorkers.fetch_sub(1);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

void TaskRunner::onWorkerDone(const TaskResult& result)
{
    m_running = false;
    m_context.reset();
    std::shared_ptr<Task> done = std::move(m_task);
    emit finished(result);
    emit busyChanged(false);
}

TaskResult TaskRunner::runAndWait(std::shared_ptr<Task> task)
{
    if (m_running)
        return TaskResult::failure(QStringLiteral("Another operation is still running."));
    TaskResult outcome = TaskResult::failure(QStringLiteral("The operation did not start."));
    QEventLoop loop;
    const QMetaObject::Connection c = connect(this, &TaskRunner::finished, &loop, [&](const TaskResult& r) {
        outcome = r;
        loop.quit();
    });
    if (start(std::move(task)))
        loop.exec();
    disconnect(c);
    return outcome;
}

void TaskRunner::cancel()
{
    if (m_context)
        m_context->requestCancel();
}

TaskResult TaskRunner::runHere(Task& task, const std::function<void(int, const QString&)>& onProgress)
{
    DirectContext context(onProgress);
    try {
        return task.run(context);
    } catch (const std::exception& e) {
        return TaskResult::failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return TaskResult::failure(QStringLiteral("The work stopped with an unexpected error."));
    }
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_Task.cpp"
