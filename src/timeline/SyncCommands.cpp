/*
 * Ties slide-list items to media moments. ListImgSyn, cmdNext_Click and dropOnTimeline take the
 * selected slide item and give it a time through SyncAtTime, which either moves the item's
 * existing marker and synchronization-list row or creates a new marker and row; the callers sort
 * the list afterwards. Every entry point opens an EditStep named "Synchronize" before it changes
 * anything.
 */
#include "timeline/SyncCommands.h"

#include "model/Project.h"
#include "model/TimeValues.h"
#include "util/SettingsStore.h"
#include "timeline/MediaPlayer.h"
#include "timeline/SyncListController.h"
#include "timeline/TimelineController.h"
#include "undo/ProjectHistory.h"

namespace kalvio {

SyncCommands::SyncCommands(Project& project, SettingsStore& settings, MediaPlayer& player,
                           SyncListController& syncList, TimelineController& timeline, QAction& cmdNext,
                           QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_settings(settings)
    , m_player(player)
    , m_syncList(syncList)
    , m_timeline(timeline)
    , m_cmdNext(cmdNext)
{
}

bool SyncCommands::rehearseTiming() const
{
    // Only the exact text "1" turns rehearsal on; the setting is read at every call, so a change
    // applies to the next command.
    return m_settings.setting(QStringLiteral("RehearseTiming")) == QLatin1String("1");
}

void SyncCommands::SyncAtTime(clsSlideSyn& item, qint32 t)
{
    const EditStep step(m_project, synchronizeStep());
    if (item.blnSyn) {
        m_timeline.placeMarker(item.intImageIndex, t);
        // When the item has no row in the list, only its marker and lngSynTime change.
        const int row = m_syncList.rowOfItem(item);
        if (row >= 0) {
            SyncRow r = m_project.syncList.row(row);
            r.time = FormatMs(t);
            m_project.syncList.setRow(row, r);
        }
        item.lngSynTime = t;
    } else {
        TimelineMarkers& markers = m_project.markers;
        // The new marker takes the next free index: with 3 markers the item gets index 3.
        const int k = markers.size();
        item.blnSyn = true;
        item.intImageIndex = static_cast<qint16>(k);
        item.lngSynTime = t;
        m_project.syncList.addRow({SyncListController::captionFor(item.strSynTopic, item.nLevel), FormatMs(t),
                                   item.strSynTopic});
        markers.load(k);
        m_timeline.placeMarker(k, t);
        markers.setToolTip(k, item.strSynTopic);
        markers.setVisible(k, true);
    }
    m_project.setModified(true);
}

qint32 SyncCommands::currentMoment() const
{
    if (m_player.isPlaying()) {
        // Rounds half to even (1234.5 gives 1234, 1235.5 gives 1236); 0 or less gives 0, and the
        // result is capped at the qint32 maximum.
        const double p = roundHalfEven(m_player.GetPlayerPosition());
        return p > 0 ? static_cast<qint32>(qMin(p, 2147483647.0)) : 0;
    }
    return m_timeline.playheadTime();
}

clsSlideSyn* SyncCommands::selectedSlideItem() const
{
    const int row = m_project.slideList.currentRow();
    if (row < 0)
        return nullptr;
    // Null when no slide row is selected or no item has that list number.
    return m_project.colSlideSyn.findByListNum(static_cast<qint16>(row));
}

void SyncCommands::ListImgSyn()
{
    const EditStep step(m_project, synchronizeStep());
    // A playhead left of the start is put back at 0 before the moment is read.
    if (m_timeline.playheadCentre() < 0)
        m_timeline.centrePlayheadAt(0);
    if (clsSlideSyn* item = selectedSlideItem()) {
        SyncAtTime(*item, currentMoment());
        // When stopped, the playhead moves one second on, so the next synchronization lands a
        // second later.
        if (!m_player.isPlaying())
            m_timeline.centrePlayheadAt(m_timeline.playheadCentre() + m_timeline.geometry().secondWidth());
    }
    // The sort runs even when no slide was selected.
    m_syncList.SortSyncList();
}

void SyncCommands::AdvanceSlideSelection()
{
    SlideListModel& slides = m_project.slideList;
    // At the last slide the selection stays and "&Next" is switched off instead.
    if (slides.currentRow() + 1 < slides.count())
        slides.setCurrentRow(slides.currentRow() + 1);
    else
        m_cmdNext.setEnabled(false);
}

void SyncCommands::cmdNext_Click()
{
    const EditStep step(m_project, synchronizeStep());
    SlideListModel& slides = m_project.slideList;
    if (slides.count() == 0) {
        m_cmdNext.setEnabled(false);
        return;
    }
    // Rehearsal selects first and then synchronizes the newly selected slide (the first one when
    // none was selected); otherwise the current slide is synchronized and then the selection moves
    // on.
    if (rehearseTiming()) {
        if (slides.currentRow() < 0) {
            slides.setCurrentRow(0);
            ListImgSyn();
        } else {
            AdvanceSlideSelection();
            ListImgSyn();
            if (slides.currentRow() == slides.count() - 1)
                m_cmdNext.setEnabled(false);
        }
    } else {
        ListImgSyn();
        AdvanceSlideSelection();
    }
    m_project.setModified(true);
}

void SyncCommands::dropOnTimeline(double x, bool listDragging)
{
    // A release without a slide-list drag changes nothing but still ends the drags.
    if (listDragging) {
        const EditStep step(m_project, synchronizeStep());
        if (clsSlideSyn* item = selectedSlideItem()) {
            SyncAtTime(*item, m_timeline.geometry().XToTime(x));
            m_syncList.SortSyncList();
        }
    }
    m_timeline.endDrags();
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_SyncCommands.cpp"
