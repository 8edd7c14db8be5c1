#pragma once

#include "model/PublishPanelState.h"
#include "model/Records.h"
#include "model/ResourceTreeModel.h"
#include "model/SlideSyn.h"
#include "model/SyncListModel.h"
#include "model/TimelineMarkers.h"

#include <QStringList>
#include <QVector>

namespace kalvio {

class Project;

// Everything of the project an edit can change, copied by value: the items, the records, the
// texts of its lists and boxes and its markers. An undo step keeps the state before and after the
// edit and puts one of them back. Strings are shared on copy, so a copy of thousands of items
// costs little more than their count.
struct ProjectState {
    QVector<clsSlideSyn> items;
    QVector<KeptSyncRecord> keptSyncRecords;
    udtPresenterInfo presenterInfo; // as the boxes show it (the master copy)
    PublishPanelValues publishPanel;
    udtWebPublish webPublish;
    udtMediaPublish mediaPublish;
    udtProjectPaths projectPaths;
    udtTemplateInfo templateInfo;
    QString strMediaFile;
    QString strCurTemplate;
    QString strConvertStamp;
    qint32 lngNodeKey = 0;
    QStringList slideRows;
    int slideCurrent = -1;
    QVector<SyncRow> syncRows;
    int syncCurrent = -1;
    QVector<TreeNodeInfo> treeNodes;
    // Index 1 on; their positions are left at 0: they follow the items' times at the strip's zoom,
    // which an undo does not change, and are placed again when the state is put back.
    QVector<TimelineMarker> markers;

    bool operator==(const ProjectState&) const = default;
};

// With `shareWith`, every list equal to its list there is shared with it rather than kept twice:
// the steps of a long history then hold mostly the parts their own edits changed.
ProjectState CaptureProjectState(const Project& project, const ProjectState* shareWith = nullptr);

// Puts the state back into the project and refreshes every view of it. Items are written in
// place when their number is unchanged, so addresses held by the controllers stay valid.
void RestoreProjectState(Project& project, const ProjectState& state);

} // namespace kalvio
