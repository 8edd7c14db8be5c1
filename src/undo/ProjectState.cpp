/*
 * Copies everything an edit can change out of a Project into a ProjectState by value, and writes
 * such a state back. CaptureProjectState can share equal lists with an earlier capture, so a long
 * history keeps one copy of unchanged parts. RestoreProjectState compares each part with what the
 * project holds and rebuilds only parts that differ. Markers must be restored before the sync
 * rows.
 */
#include "undo/ProjectState.h"

#include "model/Project.h"

namespace kalvio {

namespace {

// Assigning an equal list changes no value; it only drops this copy's storage and shares other's.
template <typename List>
void share(List& list, const List& other)
{
    if (list == other)
        list = other;
}

} // namespace

ProjectState CaptureProjectState(const Project& project, const ProjectState* shareWith)
{
    ProjectState s;
    // Each item is copied by value, so later edits made through the collection's pointers do not
    // reach the snapshot.
    s.items.reserve(project.colSlideSyn.Count());
    for (const auto& item : project.colSlideSyn)
        s.items.append(*item);
    s.keptSyncRecords = project.keptSyncRecords;
    s.presenterInfo = project.infoBoxes.values();
    s.publishPanel = project.publishPanel.values();
    s.webPublish = project.udtWebPublish_;
    s.mediaPublish = project.udtMediaPublish_;
    s.projectPaths = project.udtProjectPaths_;
    s.templateInfo = project.udtTemplateInfo_;
    s.strMediaFile = project.strMediaFile;
    s.strCurTemplate = project.strCurTemplate;
    s.strConvertStamp = project.strConvertStamp;
    s.lngNodeKey = project.lngNodeKey;
    s.slideRows = project.slideList.rows();
    s.slideCurrent = project.slideList.currentRow();
    s.syncRows = project.syncList.rows();
    s.syncCurrent = project.syncList.currentRow();
    s.treeNodes = project.resourceTree.nodesInOrder();
    s.markers.reserve(project.markers.size() - 1);
    // Marker 0 is left out, so state index k-1 holds marker k, the mapping restoreMarkers relies
    // on.
    for (int k = 1; k < project.markers.size(); ++k) {
        TimelineMarker m = project.markers.at(k);
        // With the position zeroed, two captures that differ only in where a marker sits compare
        // equal under the defaulted ==.
        m.left = 0;
        s.markers.append(m);
    }
    // Sharing happens only after the full capture, so it never changes a value, only where it is
    // stored.
    if (shareWith) {
        share(s.items, shareWith->items);
        share(s.keptSyncRecords, shareWith->keptSyncRecords);
        share(s.slideRows, shareWith->slideRows);
        share(s.syncRows, shareWith->syncRows);
        share(s.treeNodes, shareWith->treeNodes);
        share(s.markers, shareWith->markers);
    }
    return s;
}

namespace {

void restoreItems(SlideSynCollection& items, const QVector<clsSlideSyn>& saved)
{
    if (items.Count() == saved.size()) {
        // Same number: written in place, so pointers the controllers hold (a drag's items, the
        // selected entry) keep pointing at the same entries.
        for (int i = 0; i < saved.size(); ++i) {
            // The collection counts from 1: Item(1) holds saved.at(0).
            clsSlideSyn* item = items.Item(i + 1);
            // Only entries that differ are assigned; equal ones are left untouched.
            if (!(*item == saved.at(i)))
                *item = saved.at(i);
        }
        return;
    }
    // A changed count rebuilds the collection from the saved items, in their saved order.
    items.Clear();
    for (const clsSlideSyn& item : saved)
        items.Add(item);
}

void restoreTree(ResourceTreeModel& tree, const QVector<TreeNodeInfo>& saved)
{
    // An unchanged tree skips the reset entirely.
    if (tree.nodesInOrder() == saved)
        return;
    tree.ResetResourceTree();
    // The root and the categories are built by the reset; the entries hang below the categories.
    for (const TreeNodeInfo& node : saved) {
        // Nodes with no parent, or whose parent is "R", come from the reset itself and are not
        // added again.
        if (!node.parent.isEmpty() && node.parent != QLatin1String("R"))
            tree.addEntry(node.parent, node.key, node.caption);
    }
}

void restoreSlideList(SlideListModel& list, const QStringList& rows, int current)
{
    // Rows are rebuilt only when their texts differ, but the current row is always set.
    if (list.rows() != rows) {
        list.clear();
        for (const QString& row : rows)
            list.appendRow(row);
    }
    list.setCurrentRow(current);
}

void restoreMarkers(TimelineMarkers& markers, const QVector<TimelineMarker>& saved)
{
    // Equal only when there is one more marker than saved entries (marker 0) and loaded, visible
    // and tooltip match; positions are not compared.
    bool same = markers.size() == saved.size() + 1;
    for (int k = 1; same && k < markers.size(); ++k) {
        const TimelineMarker m = markers.at(k);
        const TimelineMarker& s = saved.at(k - 1);
        same = m.loaded == s.loaded && m.visible == s.visible && m.toolTip == s.toolTip;
    }
    if (same)
        return;
    // Otherwise all markers are unloaded, and only the saved ones marked loaded are loaded again
    // at their own index k.
    markers.unloadAll();
    for (int k = 1; k <= saved.size(); ++k) {
        const TimelineMarker& s = saved.at(k - 1);
        if (!s.loaded)
            continue;
        markers.load(k);
        markers.setToolTip(k, s.toolTip);
        markers.setVisible(k, s.visible);
    }
}

} // namespace

void RestoreProjectState(Project& project, const ProjectState& state)
{
    restoreItems(project.colSlideSyn, state.items);
    project.keptSyncRecords = state.keptSyncRecords;
    project.udtWebPublish_ = state.webPublish;
    project.udtMediaPublish_ = state.mediaPublish;
    project.udtProjectPaths_ = state.projectPaths;
    project.udtTemplateInfo_ = state.templateInfo;
    project.strMediaFile = state.strMediaFile;
    project.strCurTemplate = state.strCurTemplate;
    project.strConvertStamp = state.strConvertStamp;
    project.lngNodeKey = state.lngNodeKey;
    // The boxes and udtPresenterInfo_ are both written, and only when the boxes show something
    // else.
    if (!(project.infoBoxes.values() == state.presenterInfo)) {
        project.infoBoxes.setValues(state.presenterInfo);
        project.udtPresenterInfo_ = state.presenterInfo;
    }
    if (!(project.publishPanel.values() == state.publishPanel))
        project.publishPanel.setValues(state.publishPanel);
    restoreTree(project.resourceTree, state.treeNodes);
    restoreSlideList(project.slideList, state.slideRows, state.slideCurrent);
    // The markers before the rows: the rows' reset places every marker at its item's time.
    restoreMarkers(project.markers, state.markers);
    project.syncList.setRows(state.syncRows);
    project.syncList.setCurrentRow(state.syncCurrent);
}

} // namespace kalvio
