#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace kalvio {

// How a task ended. `message` says why it failed, in words the author can act on.
struct TaskResult {
    enum class Outcome { Succeeded, Failed, Cancelled };
    Outcome outcome = Outcome::Succeeded;
    QString message;

    bool succeeded() const { return outcome == Outcome::Succeeded; }
    bool cancelled() const { return outcome == Outcome::Cancelled; }
    bool failed() const { return outcome == Outcome::Failed; }

    static TaskResult success() { return {}; }
    static TaskResult failure(QString why) { return {Outcome::Failed, std::move(why)}; }
    static TaskResult cancel() { return {Outcome::Cancelled, QString()}; }
};

// What a running task sees of its runner. Safe to call from the task's own thread.
class TaskContext {
public:
    virtual ~TaskContext() = default;
    // Reports progress, 0..100, with a line of text; an empty text keeps the previous one.
    virtual void progress(int percent, const QString& text = QString()) = 0;
    // True once the author asked to stop. A task that can stop checks it between its steps and
    // then returns TaskResult::cancel() after undoing what it half did.
    virtual bool cancelRequested() const = 0;
};

// One piece of long work (deck conversion, media copy, publishing copy, upload). `run` executes off
// the user-interface thread: it must not touch widgets or the project's models; it works on the
// plain values it was given and hands its results back through its own members, which the
// caller reads once the task has finished.
class Task {
public:
    virtual ~Task() = default;
    // Caption of the progress window and the prefix of the command line's progress lines.
    virtual QString title() const = 0;
    // Whether Cancel is offered.
    virtual bool canCancel() const { return true; }
    virtual TaskResult run(TaskContext& context) = 0;
};

// A task made of a function, for small jobs.
class FunctionTask : public Task {
public:
    using Body = std::function<TaskResult(TaskContext&)>;
    FunctionTask(QString title, Body body, bool cancellable = true)
        : m_title(std::move(title)), m_body(std::move(body)), m_cancellable(cancellable) {}
    QString title() const override { return m_title; }
    bool canCancel() const override { return m_cancellable; }
    TaskResult run(TaskContext& context) override { return m_body(context); }

private:
    QString m_title;
    Body m_body;
    bool m_cancellable;
};

// Runs one task at a time on a worker thread and reports on the thread the runner lives in
// (the user-interface thread). While a task runs, start() refuses another one, so a second click
// cannot enter a command again; commands also disable their action while `busy`.
class TaskRunner : public QObject {
    Q_OBJECT
public:
    explicit TaskRunner(QObject* parent = nullptr);
    ~TaskRunner() override; // cancels a running task and waits for it

    bool isRunning() const { return m_running; }
    // The task that runs now (nullptr when idle).
    Task* currentTask() const { return m_task.get(); }

    // Starts the task; false (and the task is dropped) when another one is still running.
    bool start(std::shared_ptr<Task> task);
    // Starts the task and waits for its end while the event loop goes on (windows repaint and
    // Cancel can be pressed); returns its result. Refused with a failure while another runs.
    TaskResult runAndWait(std::shared_ptr<Task> task);
    // Asks the running task to stop; it ends at its next check. A task that finishes its work
    // anyway reports what it did: its own result is passed on unchanged.
    void cancel();

    // Runs a task on the calling thread without any event loop (command line); `onProgress` gets
    // every report.
    static TaskResult runHere(Task& task, const std::function<void(int, const QString&)>& onProgress = {});

signals:
    void started(const QString& title, bool canCancel);
    // `text` is the current line (the last non-empty text the task reported).
    void progressChanged(int percent, const QString& text);
    void finished(const kalvio::TaskResult& result);
    void busyChanged(bool busy);

private:
    class Context;
    void onWorkerDone(const TaskResult& result);

    std::shared_ptr<Task> m_task;
    std::shared_ptr<Context> m_context;
    bool m_running = false;
    // Workers whose thread function has not returned yet. A counter, not a flag: the next task
    // can start (from the finished signal) before the previous worker has quite left.
    std::atomic<int> m_liveWorkers{0};
};

} // namespace kalvio

Q_DECLARE_METATYPE(kalvio::TaskResult)
