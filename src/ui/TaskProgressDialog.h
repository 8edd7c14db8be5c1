#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kalvio {

class TaskRunner;
struct TaskResult;

// Shows whatever task the runner runs: the task's title as the caption, a bar from 0 to 100, the
// task's current line and, only for a task that can stop, Cancel. It opens when a task starts and
// closes when it ends. While it is open it is modal to its window, so the window takes no clicks
// or keys: a command cannot be entered a second time while its work runs.
class TaskProgressDialog : public QDialog {
    Q_OBJECT
public:
    // Follows `runner` for as long as both exist; a task already running is shown at once.
    TaskProgressDialog(TaskRunner& runner, QWidget* parent);

    QProgressBar* progressBar() const { return m_bar; }
    QLabel* textLabel() const { return m_text; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    // Escape and the close box cancel a task that can stop; any other task goes on.
    void reject() override;

private:
    void onStarted(const QString& title, bool canCancel);
    void onProgress(int percent, const QString& text);
    void onFinished();
    void requestCancel();

    TaskRunner& m_runner;
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_canCancel = false;
};

} // namespace kalvio
