/*
 * Runs proposeTimes on the task's own copy of the proposals. Its progress fractions become whole
 * percents, and a cancel request becomes a false return from the callback.
 */
#include "autosync/AutosyncTask.h"

#include <algorithm>
#include <cmath>

namespace kalvio {

QString AutosyncTask::caption()
{
    return QStringLiteral("Synchronizing from Video");
}

int AutosyncTask::recognised() const
{
    return int(std::count_if(m_proposals.begin(), m_proposals.end(), [](const SlideProposal& p) { return p.ms >= 0; }));
}

TaskResult AutosyncTask::run(TaskContext& context)
{
    context.progress(0, QStringLiteral("Reading the video"));
    int shown = -1;
    // The fraction is floored and reported only when it changes: 0.374 and 0.379 both give 37,
    // which is sent once.
    const FinderResult found = proposeTimes(m_media, m_proposals, [&context, &shown](double fraction) {
        const int percent = int(std::floor(fraction * 100.0));
        if (percent != shown) {
            shown = percent;
            context.progress(percent, QStringLiteral("Looking for the slides in the video"));
        }
        return !context.cancelRequested();
    });
    if (found.cancelled)
        return TaskResult::cancel();
    if (!found.error.isEmpty())
        return TaskResult::failure(found.error);
    // For example, "4 of 5 slides found" when four proposals have a time of zero or more.
    context.progress(100, QStringLiteral("%1 of %2 slides found").arg(recognised()).arg(m_proposals.size()));
    return TaskResult::success();
}

} // namespace kalvio
