#include "ui/TaskProgressDialog.h"

#include "util/Task.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvio {

TaskProgressDialog::TaskProgressDialog(TaskRunner& runner, QWidget* parent)
    : QDialog(parent)
    , m_runner(runner)
{
    setObjectName(QStringLiteral("taskProgressDialog"));
    // Modal to its own window only: other windows of the desktop stay usable.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("taskProgressText"));
    m_text->setFixedWidth(360);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("taskProgressBar"));
    m_bar->setRange(0, 100);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("taskProgressCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &TaskProgressDialog::requestCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&m_runner, &TaskRunner::started, this, &TaskProgressDialog::onStarted);
    connect(&m_runner, &TaskRunner::progressChanged, this, &TaskProgressDialog::onProgress);
    connect(&m_runner, &TaskRunner::finished, this, &TaskProgressDialog::onFinished);
    if (Task* task = m_runner.currentTask())
        onStarted(task->title(), task->canCancel());
}

void TaskProgressDialog::onStarted(const QString& title, bool canCancel)
{
    m_canCancel = canCancel;
    // No close box for work that cannot stop; the flags are set while the dialog is hidden, since
    // changing them on a shown window makes a new one.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (canCancel)
        flags |= Qt::WindowCloseButtonHint;
    if (isVisible())
        hide();
    setWindowFlags(flags);
    setWindowTitle(title);
    m_text->clear();
    m_text->setToolTip(QString());
    m_bar->setValue(0);
    m_cancel->setVisible(canCancel);
    m_cancel->setEnabled(canCancel);
    show();
}

void TaskProgressDialog::onProgress(int percent, const QString& text)
{
    m_bar->setValue(percent);
    if (text.isEmpty())
        return;
    // A long line (a file path, most often) keeps its start and its end; all of it is in the tip.
    m_text->setText(m_text->fontMetrics().elidedText(text, Qt::ElideMiddle, m_text->width()));
    m_text->setToolTip(text);
}

void TaskProgressDialog::onFinished()
{
    // Straight to QDialog: reject() here means "cancel the task".
    QDialog::done(QDialog::Accepted);
}

void TaskProgressDialog::requestCancel()
{
    if (!m_canCancel || !m_runner.isRunning())
        return;
    // One request is enough; the task ends at its next check and the dialog closes then.
    m_cancel->setEnabled(false);
    m_runner.cancel();
}

void TaskProgressDialog::reject()
{
    if (!m_runner.isRunning()) {
        QDialog::reject();
        return;
    }
    requestCancel();
}

} // namespace kalvio
