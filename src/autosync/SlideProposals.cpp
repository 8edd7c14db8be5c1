/*
 * Links the project's slide list to the slide finder. slidesOfProject collects the list's slides
 * in list order. proposeTimes reads their pictures, runs findSlides and writes a time, confidence
 * and tick into each proposal. applyProposals then places the ticked ones through the sync
 * commands.
 */
#include "autosync/SlideProposals.h"

#include "model/Project.h"
#include "timeline/SyncCommands.h"
#include "timeline/SyncListController.h"

#include <algorithm>
#include <cmath>

namespace kalvio {

QVector<SlideProposal> slidesOfProject(Project& project)
{
    QVector<SlideProposal> slides;
    for (const auto& item : project.colSlideSyn) {
        // Items with a negative list number are left out. The stable sort keeps the project's
        // order among equal numbers.
        if (item->isSlide() && item->intListNum >= 0)
            slides.append({item.get(), item->strSynTopic, item->strSynFile});
    }
    std::stable_sort(slides.begin(), slides.end(),
                     [](const SlideProposal& a, const SlideProposal& b) { return a.item->intListNum < b.item->intListNum; });
    return slides;
}

FinderResult proposeTimes(const QString& media, QVector<SlideProposal>& proposals, const FinderProgress& progress)
{
    std::vector<cv::Mat> pictures;
    // pictures stays index-aligned with proposals; an unreadable picture stays an empty slot and
    // is never placed.
    for (const SlideProposal& p : proposals)
        pictures.push_back(readSlidePicture(p.picture));
    const bool anyPicture = std::any_of(pictures.begin(), pictures.end(), [](const cv::Mat& m) { return !m.empty(); });
    if (!anyPicture && !proposals.isEmpty() && proposals.front().picture.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
        FinderResult pages;
        pages.error = QStringLiteral("The slides were converted as web pages, which have no pictures to look for: choose "
                                     "jpg, gif or png as the slide format in the options and convert the deck again.");
        return pages;
    }
    const FinderResult found = findSlides(media, pictures, {}, progress);
    for (qsizetype i = 0; i < proposals.size() && size_t(i) < found.slides.size(); ++i) {
        const FoundSlide& f = found.slides[size_t(i)];
        // After a failure or cancel every proposal gets -1, confidence 0 and no tick. Times are
        // rounded to milliseconds, so 12.3456 s becomes 12346.
        proposals[i].ms = found.ok() && f.seconds >= 0.0 ? qint32(std::llround(f.seconds * 1000.0)) : -1;
        proposals[i].confidence = found.ok() ? f.confidence : 0.0;
        proposals[i].accepted = proposals[i].ms >= 0;
    }
    return found;
}

int applyProposals(const QVector<SlideProposal>& proposals, SyncCommands& commands, SyncListController& syncList)
{
    int placed = 0;
    for (const SlideProposal& p : proposals) {
        if (!p.accepted || p.ms < 0 || !p.item)
            continue;
        commands.SyncAtTime(*p.item, p.ms);
        ++placed;
    }
    // Sorting once after all placements rather than after each one.
    if (placed > 0)
        syncList.SortSyncList();
    return placed;
}

} // namespace kalvio
