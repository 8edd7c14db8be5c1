/*
 * Builds a status-bar row with a label, a bar from 0 to 100 and a stop button, and drives it
 * entirely from TaskRunner signals. The started signal resets the row and shows it.
 * progressChanged updates the bar and the text. busyChanged(false) hides the row. The stop button
 * disables itself and asks the runner to cancel.
 */
#include "ui/BackgroundTaskIndicator.h"

#include "util/Task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace kalvio {

BackgroundTaskIndicator::BackgroundTaskIndicator(TaskRunner& runner, QWidget* parent)
    : QWidget(parent)
    , m_runner(runner)
{
    setObjectName(QStringLiteral("backgroundTask"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setMaximumWidth(160);
    m_bar->setTextVisible(false);
    m_stop = new QToolButton(this);
    m_stop->setText(tr("Stop"));
    m_stop->setToolTip(tr("Stop this work; it is tried again when it is needed"));
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_stop);
    hide();

    connect(&runner, &TaskRunner::started, this, [this](const QString& title, bool canCancel) {
        m_title = title;
        m_text->setText(title);
        m_text->setToolTip(QString());
        m_bar->setValue(0);
        // The stop button appears only for tasks that can be cancelled. It is enabled again on
        // each start after an earlier stop disabled it.
        m_stop->setVisible(canCancel);
        m_stop->setEnabled(canCancel);
        show();
    });
    connect(&runner, &TaskRunner::progressChanged, this, [this](int percent, const QString& line) {
        m_bar->setValue(percent);
        if (!line.isEmpty()) {
            const QString full = m_title + QStringLiteral(": ") + line;
            // The title and line are elided in the middle to 360 pixels, and the tooltip keeps the
            // full text. An empty line leaves the previous text in place.
            m_text->setText(fontMetrics().elidedText(full, Qt::ElideMiddle, 360));
            m_text->setToolTip(full);
        }
    });
    connect(&runner, &TaskRunner::busyChanged, this, [this](bool busy) {
        if (!busy)
            hide();
    });
    connect(m_stop, &QToolButton::clicked, this, [this] {
        m_stop->setEnabled(false);
        m_runner.cancel();
    });
}

} // namespace kalvio
