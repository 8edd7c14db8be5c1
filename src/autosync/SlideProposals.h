#pragma once

#include "autosync/SlideFinder.h"

#include <QString>
#include <QVector>

namespace kalvio {

class Project;
class SyncCommands;
class SyncListController;
class clsSlideSyn;

// One slide of the project's slide list and the time the video proposes for it.
struct SlideProposal {
    clsSlideSyn* item = nullptr;
    QString title;
    QString picture;         // the slide picture the conversion rendered
    qint32 ms = -1;          // first appearance; -1 when the slide was not seen
    double confidence = 0.0; // 0..1
    bool accepted = true;    // the author may untick it
};

// The slides of the slide list, in list order, with their pictures (no time yet).
QVector<SlideProposal> slidesOfProject(Project& project);

// Reads the slide pictures and finds the slides in the project's media. The proposals get their
// times (or keep -1); the result tells an error or a cancel.
FinderResult proposeTimes(const QString& media, QVector<SlideProposal>& proposals, const FinderProgress& progress = {});

// Places every accepted proposal with a time through the synchronization commands ("&Next" and
// the timeline use the same step), then sorts the synchronization list once. Returns how many
// slides were placed.
int applyProposals(const QVector<SlideProposal>& proposals, SyncCommands& commands, SyncListController& syncList);

} // namespace kalvio
