/*
 * Keeps the synchronization list's rows and the project's slide-sync items in step, tying each row
 * to an item only through its time text: a row's time is parsed and the first item in collection
 * order with that time is taken. Outline levels 1 to 3 live on the items and show in each row's
 * contents as four spaces of indentation per level above 1. Promote, Demote, Edit and Delete each
 * open an undo step named after the action, and the edits that remove rows call NormalizeLevels
 * afterwards so the outline stays consistent. Removing slides also hides their timeline markers
 * and renumbers the list positions of later items.
 */
#include "timeline/SyncListController.h"

#include "model/Project.h"
#include "undo/ProjectHistory.h"
#include "model/TimeValues.h"

#include <QHash>
#include <vector>

namespace kalvio {

SyncListController::SyncListController(Project& project, QObject* parent)
    : QObject(parent)
    , m_project(project)
{
    cmdDemote.setText(QStringLiteral(">>"));
    cmdDemote.setToolTip(QStringLiteral("Demote"));
    cmdPromote.setText(QStringLiteral("<<"));
    cmdPromote.setToolTip(QStringLiteral("Promote"));
    cmdLvwEdit.setText(QStringLiteral("&Edit"));
    cmdLvwEdit.setToolTip(QStringLiteral("Edit"));
    cmdLvwDel.setToolTip(QStringLiteral("Delete"));
    connect(&cmdDemote, &QAction::triggered, this, &SyncListController::Demote);
    connect(&cmdPromote, &QAction::triggered, this, &SyncListController::Promote);
    connect(&cmdLvwEdit, &QAction::triggered, this, &SyncListController::Edit);
    connect(&cmdLvwDel, &QAction::triggered, this, &SyncListController::Delete);
    // The level buttons describe the current entry, whichever way it became current (a click, the
    // arrow keys, a tab change that gives the list the focus, rows moving around it).
    connect(&m_project.syncList, &SyncListModel::currentRowChanged, this, &SyncListController::UpdateLevelButtons);
}

// Any level other than 2 or 3, including 0 or 1, returns the topic unchanged; for example "Intro"
// at level 3 becomes eight spaces followed by "Intro".
QString SyncListController::captionFor(const QString& topic, int level)
{
    if (level == 2)
        return QStringLiteral("    ") + topic;
    if (level == 3)
        return QStringLiteral("        ") + topic;
    return topic;
}

void SyncListController::SortSyncList()
{
    m_project.syncList.sortByTime();
}

// Text that does not parse gives null, and when several items share a time only the first in
// collection order is ever found.
clsSlideSyn* SyncListController::FindSyncItemByTime(const QString& timeText) const
{
    const TimeParseResult parsed = ParseTime(timeText);
    if (!parsed.ok())
        return nullptr;
    return m_project.colSlideSyn.findBySynTime(parsed.ms);
}

// A linear scan that parses every row's time text, so each call costs one parse per row.
int SyncListController::rowOfItem(const clsSlideSyn& item) const
{
    const auto& rows = m_project.syncList.rows();
    for (int r = 0; r < rows.size(); ++r) {
        const TimeParseResult parsed = ParseTime(rows.at(r).time);
        if (parsed.ok() && parsed.ms == item.lngSynTime)
            return r;
    }
    return -1;
}

// Rebuilds the outline from the rows as they are now ordered: the first row is set to level 1, any
// level 0 becomes 1, and a level 3 directly after a level 1 drops to 2. Only rows whose level
// changed get new contents, and each item's nChild is then recomputed.
void SyncListController::NormalizeLevels()
{
    SyncListModel& list = m_project.syncList;
    const int n = list.count();
    // One lookup per distinct time: the first item in collection order wins, as for every row.
    QHash<qint32, clsSlideSyn*> firstAt;
    for (const auto& item : m_project.colSlideSyn) {
        if (item->lngSynTime >= 0 && !firstAt.contains(item->lngSynTime))
            firstAt.insert(item->lngSynTime, item.get());
    }
    // One entry per row, parallel to the list; it stays null when the row's time does not parse or
    // matches no item.
    std::vector<clsSlideSyn*> items(static_cast<size_t>(n), nullptr);
    for (int r = 0; r < n; ++r) {
        const TimeParseResult parsed = ParseTime(list.row(r).time);
        if (parsed.ok())
            items[r] = firstAt.value(parsed.ms, nullptr);
    }

    // The levels as they were before the rules run, so the rewrite loop can skip rows whose level
    // did not change.
    std::vector<qint16> before(static_cast<size_t>(n), 0);
    for (int r = 0; r < n; ++r)
        before[r] = items[r] ? items[r]->nLevel : 0;
    for (int r = 0; r < n; ++r) {
        clsSlideSyn* item = items[r];
        if (!item)
            continue;
        clsSlideSyn* next = r + 1 < n ? items[r + 1] : nullptr;
        if (r == 0)
            item->nLevel = 1;
        if (item->nLevel == 0)
            item->nLevel = 1;
        // Example: levels 1, 3, 3 become 1, 2, 3, because the row after the demoted one now
        // follows a level 2.
        if (item->nLevel == 1 && next && next->nLevel == 3)
            next->nLevel = 2;
    }
    for (int r = 0; r < n; ++r) {
        clsSlideSyn* item = items[r];
        if (!item || item->nLevel == before[r])
            continue;
        SyncRow row = list.row(r);
        // The contents are rebuilt from the item's topic, replacing whatever text the row held.
        row.contents = captionFor(item->strSynTopic, item->nLevel);
        list.setRow(r, row);
    }
    for (int r = 0; r < n; ++r) {
        clsSlideSyn* item = items[r];
        if (!item)
            continue;
        // The first and last rows never count as parents, and a level-2 row gets 1 only when the
        // next row is level 3; nChild on level-1 and level-3 rows is left as it was.
        if (r == 0 || r == n - 1)
            item->nChild = 0;
        else if (item->nLevel == 2)
            item->nChild = (items[r + 1] && items[r + 1]->nLevel == 3) ? 1 : 0;
    }
}

void SyncListController::UpdateLevelButtons()
{
    const SyncListModel& list = m_project.syncList;
    const int r = list.currentRow();
    // Without a current row, or when the row has no item, the buttons keep their previous state.
    if (r < 0)
        return;
    if (r == 0) {
        cmdDemote.setEnabled(false);
        cmdPromote.setEnabled(false);
        return;
    }
    const clsSlideSyn* item = FindSyncItemByTime(list.row(r).time);
    const clsSlideSyn* previous = FindSyncItemByTime(list.row(r - 1).time);
    if (!item)
        return;
    const int level = item->nLevel;
    const int previousLevel = previous ? previous->nLevel : 0;
    if (level == 1) {
        cmdDemote.setEnabled(true);
        cmdPromote.setEnabled(false);
    } else if (level == 2) {
        cmdPromote.setEnabled(true);
        // A previous row that has no item counts as level 0, so Demote stays enabled; a level 2
        // directly under a level 1 cannot become a level 3.
        cmdDemote.setEnabled(previousLevel != 1);
    } else if (level == 3) {
        cmdDemote.setEnabled(false);
        cmdPromote.setEnabled(true);
    }
}

void SyncListController::Promote()
{
    const EditStep step(m_project, QStringLiteral("Promote"));
    SyncListModel& list = m_project.syncList;
    const int r = list.currentRow();
    if (r < 0)
        return;
    clsSlideSyn* item = FindSyncItemByTime(list.row(r).time);
    if (item && item->nLevel >= 2) {
        --item->nLevel;
        SyncRow row = list.row(r);
        // Drops the four spaces that captionFor adds for each level, so the contents keep matching
        // the lowered level.
        row.contents = row.contents.mid(4);
        list.setRow(r, row);
        m_project.setModified(true);
    }
    UpdateLevelButtons();
    emit focusListRequested();
}

void SyncListController::Demote()
{
    const EditStep step(m_project, QStringLiteral("Demote"));
    SyncListModel& list = m_project.syncList;
    const int r = list.currentRow();
    if (r < 0)
        return;
    clsSlideSyn* item = FindSyncItemByTime(list.row(r).time);
    // Raises the level by one, so level 3 is the highest a row can reach.
    if (item && item->nLevel <= 2) {
        ++item->nLevel;
        SyncRow row = list.row(r);
        row.contents = QStringLiteral("    ") + row.contents;
        list.setRow(r, row);
        m_project.setModified(true);
    }
    UpdateLevelButtons();
    emit focusListRequested();
}

void SyncListController::Edit()
{
    const EditStep step(m_project, QStringLiteral("Edit Content"));
    const int r = m_project.syncList.currentRow();
    // The editor callback is optional, but NormalizeLevels runs in either case.
    if (r >= 0 && m_contentEditor)
        m_contentEditor(r);
    NormalizeLevels();
}

void SyncListController::hideMarkerOf(const clsSlideSyn& item)
{
    // An image index of 0 or below means the item has no marker.
    if (item.intImageIndex > 0)
        m_project.markers.setVisible(item.intImageIndex, false);
}

void SyncListController::Delete()
{
    const EditStep step(m_project, QStringLiteral("Delete Synchronization"));
    SyncListModel& list = m_project.syncList;
    const int r = list.currentRow();
    if (r < 0)
        return;
    if (clsSlideSyn* item = FindSyncItemByTime(list.row(r).time)) {
        item->blnSyn = false;
        // A time of -1 unlinks the item, so no row can match it in later lookups.
        item->lngSynTime = -1;
        hideMarkerOf(*item);
    }
    list.removeRowAt(r);
    NormalizeLevels();
    m_project.setModified(true);
}

void SyncListController::RemoveSlideListEntry(int n)
{
    SlideListModel& slides = m_project.slideList;
    // The item's sync row is removed first, while its time still identifies that row; -2 then
    // marks the item as off the list.
    if (clsSlideSyn* item = m_project.colSlideSyn.findByListNum(static_cast<qint16>(n)); item && n >= 0) {
        if (item->lngSynTime >= 0) {
            const int row = rowOfItem(*item);
            if (row >= 0)
                m_project.syncList.removeRowAt(row);
        }
        hideMarkerOf(*item);
        item->intListNum = -2;
        item->lngSynTime = -1;
        item->blnSyn = false;
    }
    // Removing the last of 5 rows (n = 4) selects row 3 and needs no renumbering; removing row 1
    // instead shifts list numbers 2 to 4 down to 1 to 3 and selects row 0.
    if (n + 1 == slides.count()) {
        slides.removeRowAt(n);
        slides.setCurrentRow(n - 1);
    } else {
        slides.removeRowAt(n);
        for (const auto& item : m_project.colSlideSyn) {
            if (item->intListNum >= n)
                --item->intListNum;
        }
        slides.setCurrentRow(n == 0 ? 0 : n - 1);
    }
    NormalizeLevels();
}

void SyncListController::RemoveAllSlides()
{
    SlideSynCollection& items = m_project.colSlideSyn;
    // The search runs again after every removal, because Remove changes the positions of the
    // remaining items.
    while (clsSlideSyn* slide = items.findFirst([](const clsSlideSyn& s) { return s.intPPTNum > 0; })) {
        if (slide->lngSynTime >= 0) {
            hideMarkerOf(*slide);
            const int row = rowOfItem(*slide);
            if (row >= 0)
                m_project.syncList.removeRowAt(row);
        }
        items.Remove(items.positionOf(slide));
    }
    SlideListModel& slides = m_project.slideList;
    slides.clear();
    // The slide list is rebuilt from the remaining items of the four kinds, and each item's list
    // number is set to its new row, in collection order.
    for (const auto& item : items) {
        const qint16 kind = item->intPPTNum;
        if (kind == KindImage || kind == KindHtml || kind == KindFlash || kind == KindUrl) {
            slides.appendRow(item->strSynTopic);
            item->intListNum = static_cast<qint16>(slides.count() - 1);
        }
    }
    if (slides.count() > 0)
        slides.setCurrentRow(0);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_SyncListController.cpp"
