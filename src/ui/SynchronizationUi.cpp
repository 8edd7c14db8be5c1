/*
 * Gathers the synchronization part over a project, a player and a timeline session that are owned
 * elsewhere. Widgets are made lazily, once each, and tracked through QPointer, so a widget its
 * parent has deleted reads as null. The bind calls tie the window's own list and buttons to the
 * session's controllers. Content editing from both lists goes through showContentDialog.
 */
#include "ui/SynchronizationUi.h"

#include "model/Project.h"
#include "platform/MpvPlayer.h"
#include "platform/SlidePageViewer.h"
#include "timeline/TimelineSession.h"
#include "ui/AutotimingDialog.h"
#include "ui/ContentAddDialog.h"
#include "ui/PlayerHostWidget.h"
#include "ui/SlideViewWidgets.h"
#include "ui/TimelineStripWidget.h"

#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>

namespace kalvio {

// The slide-list controller is built from m_programDir, not from the moved-from parameter;
// m_programDir is declared before m_slideList, so it is already filled.
SynchronizationUi::SynchronizationUi(Project& project, Prompter& prompter, QString programDir, MpvPlayer& player,
                                     TimelineSession& session, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_prompter(prompter)
    , m_programDir(std::move(programDir))
    , m_player(player)
    , m_session(session)
    , m_slideList(project, prompter, session, m_programDir)
{
}

SynchronizationUi::~SynchronizationUi()
{
    // Widgets showing the player go first (the video widget holds a render context on it).
    delete m_host;
    delete m_picture;
    // The controller is told to drop its slide view before this object's members and children are
    // torn down, so it holds no pointer to a widget that is going away.
    m_slideList.setSlideView(nullptr);
}

PlayerHostWidget* SynchronizationUi::playerHost(QWidget* parent)
{
    // The parent counts only on the first call; later calls return the same widget. If the widget
    // was deleted meanwhile, the QPointer is null and a new one is made.
    if (!m_host)
        m_host = new PlayerHostWidget(m_player, parent);
    return m_host;
}

TimelinePicture* SynchronizationUi::timelinePicture(QWidget* parent)
{
    if (!m_picture)
        m_picture = new TimelinePicture(m_project, m_session.timeline, m_session.commands, parent);
    return m_picture;
}

SlidePageViewer* SynchronizationUi::pageViewer(QWidget* parent)
{
    if (!m_viewer)
        m_viewer = new SlidePageViewer(m_programDir, parent);
    return m_viewer;
}

void SynchronizationUi::bindSlideList(QAbstractItemView* list, SlideListBinding::Buttons buttons, QLabel* picture)
{
    // The page viewer is made, and put in its place, when a page is first shown.
    m_slideView = new SlideViewWidgets(picture, [this] {
        // The viewer is made without a parent; it gets one only from the placement function, if
        // one was set.
        SlidePageViewer* viewer = pageViewer(nullptr);
        if (m_placeViewer)
            std::exchange(m_placeViewer, nullptr)(viewer);
        return viewer;
    }, this);
    m_slideList.setSlideView(m_slideView);
    // Double clicks on the slide view reach the slide-list controller.
    connect(m_slideView, &SlideViewWidgets::doubleClicked, &m_slideList, &SlideListController::viewDoubleClicked);
    new SlideListBinding(m_project, m_slideList, list, buttons, this);
}

SlideView* SynchronizationUi::slideView() const
{
    return m_slideView;
}

void SynchronizationUi::bindSyncList(QAbstractItemView* view, SyncListBinding::Buttons buttons)
{
    new SyncListBinding(m_project, m_session.syncList, view, buttons, this);
    // "&Edit" (and a double click on an entry) edits the entry in the content dialog.
    QPointer<QAbstractItemView> owner(view);
    m_session.syncList.setContentEditor([this, owner](int row) {
        showContentDialog({ContentEditSync, row, QString()}, owner ? owner->window() : nullptr);
    });
}

void SynchronizationUi::bindNextButton(QAbstractButton* button)
{
    // A null button is ignored.
    if (!button)
        return;
    QAction& next = m_session.cmdNext;
    // The button starts in cmdNext's current enabled state and follows each QAction::changed after
    // that; a click triggers the action.
    button->setEnabled(next.isEnabled());
    connect(button, &QAbstractButton::clicked, &next, &QAction::trigger);
    connect(&next, &QAction::changed, button, [button, &next] { button->setEnabled(next.isEnabled()); });
}

QString SynchronizationUi::backgroundPicture() const
{
    // The path is fixed under the program directory; for example "/opt/app" gives
    // "/opt/app/shares/bg.jpg".
    return m_programDir + QStringLiteral("/shares/bg.jpg");
}

void SynchronizationUi::loadPlayer(bool windowsMedia)
{
    // The kind is stored first, so loadPage and updateButtons see it. The media file goes last, or
    // the background picture when the project has none.
    m_project.blnWindowsMedia = windowsMedia;
    m_session.bridge.loadPage();
    m_session.switcher.updateButtons();
    m_session.bridge.SetMPFile(m_project.strMediaFile.isEmpty() ? backgroundPicture() : m_project.strMediaFile);
}

void SynchronizationUi::tabChanged(int previous, int current)
{
    m_session.tabChanged(previous, current, backgroundPicture());
}

void SynchronizationUi::showAutoTiming(QWidget* parent)
{
    // The dialog hands the start and duration it collects to the session's AutoTiming; exec blocks
    // until the dialog closes.
    AutotimingDialog dialog(m_prompter, [this](qint32 start, qint32 duration) { m_session.AutoTiming(start, duration); },
                            parent);
    dialog.exec();
}

} // namespace kalvio

namespace kalvio {

bool SynchronizationUi::showContentDialog(const ContentRequest& request, QWidget* parent)
{
    return ContentAddDialog::run(m_session.contentAdd, request, parent);
}

bool SynchronizationUi::editSlideEntry(int row, QWidget* parent)
{
    // The same dialog, in slide-edit mode, for the given slide-list row.
    return showContentDialog({ContentEditSlide, row, QString()}, parent);
}

} // namespace kalvio
