#pragma once

#include <QObject>
#include <QPointer>

class QProgressBar;
#include <QProgressDialog>
class QWidget;

namespace kalvio {

class TaskRunner;

// Shows the task the runner is running in a modal progress window over `window`: the task's title
// as caption, its progress text and bar, and Cancel where the task can stop. The window stays up
// until the task has ended, so nothing else can be started meanwhile.
class TaskProgressView : public QObject {
    Q_OBJECT
public:
    TaskProgressView(TaskRunner& runner, QWidget* window, QObject* parent = nullptr);
    ~TaskProgressView() override;

    // The progress window while a task runs; nullptr before the first task.
    QProgressDialog* dialog() const { return m_dialog; }

private:
    void onStarted(const QString& title, bool canCancel);
    void onProgress(int percent, const QString& text);
    void onFinished();
    void onCancelAsked();

    TaskRunner& m_runner;
    QPointer<QWidget> m_window;
    QPointer<QProgressDialog> m_dialog;
    QPointer<QProgressBar> m_bar;
    bool m_running = false;
};

} // namespace kalvio
