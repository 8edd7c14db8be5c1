#pragma once

#include "timeline/ContentAddController.h"
#include "timeline/MediaPlayerSwitcher.h"
#include "timeline/PlayerBridge.h"
#include "timeline/SyncCommands.h"
#include "timeline/SyncListController.h"
#include "timeline/TimelineController.h"

#include <QAction>
#include <QObject>

namespace kalvio {

class PlayerPage;
class Project;
class Prompter;
class SettingsStore;

// Everything of the timeline and synchronization work for one main window, wired together:
// the player bridge, the synchronization list, the timeline strip, the synchronization commands
// and the player switch. The window's widgets show these and forward input to them.
class TimelineSession : public QObject {
    Q_OBJECT
public:
    TimelineSession(Project& project, SettingsStore& settings, Prompter& prompter, PlayerPage& page,
                    PlayerSwitchHooks switchHooks, QObject* parent = nullptr);

    QAction cmdNext; // "&Next", tooltip "Add to Timeline"
    PlayerBridge bridge;
    SyncListController syncList;
    TimelineController timeline;
    SyncCommands commands;
    MediaPlayerSwitcher switcher;
    // The "Synchronize Content" dialog's logic; also adds items for callers without a window.
    ContentAddController contentAdd;

    // Runs automatic timing with the dialog's values.
    void AutoTiming(qint32 lngTime, qint32 lngDefaultTime);

    // The tab change as it concerns the player and the outline (tabs 0..4, 1 is "Import /
    // &Synchonize"): leaving tab 1 while the player reports "Playing" stops it; the outline levels
    // are repaired on every change; entering tab 1 hands the player the media again, or
    // `backgroundPicture` while the project has none.
    void tabChanged(int previous, int current, const QString& backgroundPicture);

private:
    Project& m_project;
    QString m_backgroundPicture; // what the player shows without media, as the window last said
};

} // namespace kalvio
