#pragma once

#include "resources/SlideListController.h"
#include "timeline/ContentAddController.h"
#include "timeline/MediaPlayerSwitcher.h"
#include "ui/SlideListBinding.h"
#include "ui/SyncListBinding.h"

#include <QObject>

#include <QPointer>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QLabel;

namespace kalvio {

class MpvPlayer;
class PlayerHostWidget;
class Project;
class Prompter;
class SettingsStore;
class SlidePageViewer;
class SlideView;
class SlideViewWidgets;
class TimelinePicture;
class TimelineSession;

// The timeline and synchronization part of the main window: the widgets that show the libmpv
// player and the session of controllers on it (player host, timeline strip, automatic timing
// dialog) or bind the window's own controls to them (synchronization list, "&Next"). The
// application makes the player and the session; the window places the widgets.
class SynchronizationUi : public QObject {
    Q_OBJECT
public:
    SynchronizationUi(Project& project, Prompter& prompter, QString programDir, MpvPlayer& player,
                      TimelineSession& session, QObject* parent = nullptr);
    ~SynchronizationUi() override;

    MpvPlayer& player() { return m_player; }
    TimelineSession& session() { return m_session; }

    // The widgets, made once each; the caller's parent takes ownership.
    PlayerHostWidget* playerHost(QWidget* parent);
    // Picture1; the window has the zoom tool bar Toolbar2 and the list LvwContent of its own.
    TimelinePicture* timelinePicture(QWidget* parent);

    // WBHtml, the slide view's page viewer.
    SlidePageViewer* pageViewer(QWidget* parent);
    // Where the slide view puts its page viewer when it first needs it (the window's WBHtml).
    void setPageViewerPlacement(std::function<void(QWidget*)> place) { m_placeViewer = std::move(place); }
    // The slide list List1 and its buttons, and the slide view on the picture ImgPPT and the page
    // viewer.
    void bindSlideList(QAbstractItemView* list, SlideListBinding::Buttons buttons, QLabel* picture);
    SlideListController& slideList() { return m_slideList; }
    // The slide view once bindSlideList has made it; null before.
    SlideView* slideView() const;

    // Ties controls the window made itself to the commands: the synchronization list and its
    // buttons, and the "&Next" button.
    void bindSyncList(QAbstractItemView* view, SyncListBinding::Buttons buttons);
    void bindNextButton(QAbstractButton* button);

    // Start-up: the page of the stored kind and the tool-bar buttons.
    void loadPlayer(bool windowsMedia);
    // The picture shown while the project has no media.
    QString backgroundPicture() const;
    // The tab change as it concerns the player and the outline: leaving the synchronize tab (1)
    // while playing stops the player; entering it hands the media over again.
    void tabChanged(int previous, int current);
    // Opens frmAutotiming modally.
    void showAutoTiming(QWidget* parent);
    // Opens "Synchronize Content" modally in the request's mode; true when OK changed the project.
    bool showContentDialog(const ContentRequest& request, QWidget* parent);
    // The slide list's "&Edit": the dialog for the entry at a slide-list row (mode 1).
    bool editSlideEntry(int row, QWidget* parent);

private:
    Project& m_project;
    Prompter& m_prompter;
    QString m_programDir;
    MpvPlayer& m_player;
    TimelineSession& m_session;
    QPointer<PlayerHostWidget> m_host;
    QPointer<TimelinePicture> m_picture;
    QPointer<SlidePageViewer> m_viewer;
    std::function<void(QWidget*)> m_placeViewer;
    SlideListController m_slideList;
    QPointer<SlideViewWidgets> m_slideView;
};

} // namespace kalvio
