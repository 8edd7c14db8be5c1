#pragma once

#include "timeline/MediaPlayerSwitcher.h"
#include "ui/SyncListBinding.h"

#include <QObject>

class QAbstractButton;
class QAbstractItemView;
class QAction;
#include <QPointer>
#include <memory>

namespace kalvio {

class MpvPlayer;
class PlayerHostWidget;
class Project;
class Prompter;
class SettingsStore;
class TimelinePicture;
class TimelineSession;

// The timeline and synchronization part of the main window: the libmpv player, the session of
// controllers on it, and the widgets that show them (player host, timeline strip, automatic timing
// dialog) or bind the window's own controls to them (synchronization list, "&Next", zoom buttons).
// The window places the widgets; the application connects the hooks of the player switch.
class SynchronizationUi : public QObject {
    Q_OBJECT
public:
    SynchronizationUi(Project& project, SettingsStore& settings, Prompter& prompter, QString programDir,
                      PlayerSwitchHooks switchHooks, QObject* parent = nullptr);
    ~SynchronizationUi() override;

    MpvPlayer& player() { return *m_player; }
    TimelineSession& session() { return *m_session; }

    // The widgets, made once each; the caller's parent takes ownership.
    PlayerHostWidget* playerHost(QWidget* parent);
    // Picture1; the window has the zoom tool bar Toolbar2 and the list LvwContent of its own.
    TimelinePicture* timelinePicture(QWidget* parent);

    // Ties controls the window made itself to the commands: the synchronization list and its
    // buttons, the "&Next" button, and the zoom buttons of Toolbar2 (which follow the enabled
    // state of the zoom commands; their clicks reach ZoomTimelineIn/Out through the window's
    // commands).
    void bindSyncList(QAbstractItemView* view, SyncListBinding::Buttons buttons);
    void bindNextButton(QAbstractButton* button);
    void bindZoomButtons(QAction* zoomIn, QAction* zoomOut);

    // Start-up: the page of the stored kind and the tool-bar buttons.
    void loadPlayer(bool windowsMedia);
    // The picture shown while the project has no media.
    QString backgroundPicture() const;
    // The tab change as it concerns the player and the outline: leaving the synchronize tab (1)
    // while playing stops the player; entering it hands the media over again.
    void tabChanged(int previous, int current);
    // Opens frmAutotiming modally.
    void showAutoTiming(QWidget* parent);

private:
    Project& m_project;
    Prompter& m_prompter;
    QString m_programDir;
    std::unique_ptr<MpvPlayer> m_player;
    std::unique_ptr<TimelineSession> m_session;
    QPointer<PlayerHostWidget> m_host;
    QPointer<TimelinePicture> m_picture;
};

} // namespace kalvio
