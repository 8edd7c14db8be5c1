#include "ui/TaskProgressView.h"

#include "util/Task.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

namespace kalvio {

TaskProgressView::TaskProgressView(TaskRunner& runner, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_runner(runner)
    , m_window(window)
{
    connect(&runner, &TaskRunner::started, this, &TaskProgressView::onStarted);
    connect(&runner, &TaskRunner::progressChanged, this, &TaskProgressView::onProgress);
    connect(&runner, &TaskRunner::finished, this, [this] { onFinished(); });
}

TaskProgressView::~TaskProgressView()
{
    delete m_dialog;
}

void TaskProgressView::onStarted(const QString& title, bool canCancel)
{
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_window);
        m_dialog->setObjectName(QStringLiteral("frmPptProgress"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        // The bar is set directly: the dialog's own setValue() runs the event loop of a modal
        // window, and nothing here may depend on that.
        m_bar = new QProgressBar(m_dialog);
        m_bar->setRange(0, 100);
        m_dialog->setBar(m_bar);
        // Cancel asks the task to stop; the window stays until the task has ended.
        disconnect(m_dialog, &QProgressDialog::canceled, m_dialog, &QProgressDialog::cancel);
        connect(m_dialog, &QProgressDialog::canceled, this, &TaskProgressView::onCancelAsked);
        // Shown and hidden by the task alone: this also stops the dialog's timer that would show
        // it on its own some seconds after it was made.
        m_dialog->reset();
    }
    m_running = true;
    m_dialog->setWindowTitle(title);
    m_dialog->setLabelText(title);
    m_dialog->setCancelButtonText(canCancel ? QStringLiteral("Cancel") : QString());
    m_bar->setValue(0);
    m_dialog->show();
}

void TaskProgressView::onProgress(int percent, const QString& text)
{
    if (!m_dialog)
        return;
    m_bar->setValue(percent);
    if (!text.isEmpty())
        m_dialog->setLabelText(text);
}

void TaskProgressView::onFinished()
{
    m_running = false;
    if (m_dialog)
        m_dialog->hide();
}

void TaskProgressView::onCancelAsked()
{
    if (!m_running)
        return;
    const Task* task = m_runner.currentTask();
    if (task && task->canCancel()) {
        m_runner.cancel();
        // Asked once: the task ends at its next check.
        m_dialog->setCancelButtonText(QString());
    }
    // Escape or the window's close button closed it: it comes back while the task runs.
    QTimer::singleShot(0, this, [this] {
        if (m_running && m_dialog && !m_dialog->isVisible())
            m_dialog->show();
    });
}

} // namespace kalvio
