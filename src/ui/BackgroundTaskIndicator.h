#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace kalvio {

class TaskRunner;

// Shows the work of a runner that goes on beside the author's own (the web-ready copy of the
// media) in the status bar: its title and line, a bar, and a stop button where the task can stop.
// Unlike the progress dialog it blocks nothing; it is hidden while the runner is idle.
class BackgroundTaskIndicator : public QWidget {
    Q_OBJECT
public:
    BackgroundTaskIndicator(TaskRunner& runner, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QProgressBar* progressBar() const { return m_bar; }
    QToolButton* stopButton() const { return m_stop; }

private:
    TaskRunner& m_runner;
    QString m_title;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QToolButton* m_stop = nullptr;
};

} // namespace kalvio
