#pragma once

#include "autosync/SlideProposals.h"
#include "util/Task.h"

namespace kalvio {

// Finding the slides in the talk's video, as a task with progress and Cancel. It works on its own
// copy of the proposals (the slides' pictures; the items are only carried, never touched) and
// hands them back with their times once it has finished.
class AutosyncTask : public Task {
public:
    AutosyncTask(QString media, QVector<SlideProposal> proposals)
        : m_media(std::move(media)), m_proposals(std::move(proposals)) {}

    static QString caption();
    QString title() const override { return caption(); }
    TaskResult run(TaskContext& context) override;

    const QVector<SlideProposal>& proposals() const { return m_proposals; }
    int recognised() const;

private:
    QString m_media;
    QVector<SlideProposal> m_proposals;
};

} // namespace kalvio
