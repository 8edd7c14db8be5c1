#pragma once

#include <QAction>
#include <QObject>

namespace kalvio {

class MediaPlayer;
class Project;
class SettingsStore;
class SyncListController;
class TimelineController;
class clsSlideSyn;

// The commands that tie slide-list items to moments of the media: "&Next", the slide list's
// double click (ListImgSyn), a drop on the timeline, and the one step they all share.
class SyncCommands : public QObject {
    Q_OBJECT
public:
    // The name of the undo step of every synchronization.
    static QString synchronizeStep() { return QStringLiteral("Synchronize"); }

    SyncCommands(Project& project, SettingsStore& settings, MediaPlayer& player, SyncListController& syncList,
                 TimelineController& timeline, QAction& cmdNext, QObject* parent = nullptr);

    // Gives the item the time t: moves its entry and marker when it is on the timeline already,
    // else gives it a new entry and a new marker. Does not sort the list.
    void SyncAtTime(clsSlideSyn& item, qint32 t);
    // The moment "now": the player's position while it plays, else the time under the playhead.
    qint32 currentMoment() const;
    void ListImgSyn();
    void AdvanceSlideSelection();
    void cmdNext_Click();
    // A release over the timeline at x (scale units); listDragging tells whether a slide-list
    // entry was being dragged. Ends every drag of the timeline either way.
    void dropOnTimeline(double x, bool listDragging);

    // "RehearseTiming" is on: read afresh at every use.
    bool rehearseTiming() const;

private:
    clsSlideSyn* selectedSlideItem() const;

    Project& m_project;
    SettingsStore& m_settings;
    MediaPlayer& m_player;
    SyncListController& m_syncList;
    TimelineController& m_timeline;
    QAction& m_cmdNext;
};

} // namespace kalvio
