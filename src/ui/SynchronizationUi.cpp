#include "ui/SynchronizationUi.h"

#include "model/Project.h"
#include "platform/MpvPlayer.h"
#include "timeline/TimelineSession.h"
#include "ui/AutotimingDialog.h"
#include "ui/PlayerHostWidget.h"
#include "ui/TimelineStripWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>

namespace kalvio {

namespace {

MpvPlayer::VideoOutput chooseOutput()
{
    // Without a screen (offscreen runs, tests) there is nothing to render into.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        || qEnvironmentVariable("KALVIO_MPV_VO") == QLatin1String("null"))
        return MpvPlayer::VideoOutput::Off;
    return MpvPlayer::VideoOutput::Render;
}

} // namespace

SynchronizationUi::SynchronizationUi(Project& project, SettingsStore& settings, Prompter& prompter, QString programDir,
                                     PlayerSwitchHooks switchHooks, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_prompter(prompter)
    , m_programDir(std::move(programDir))
    , m_player(std::make_unique<MpvPlayer>(chooseOutput()))
{
    if (!switchHooks.loadPage)
        switchHooks.loadPage = [this](bool) { m_session->bridge.loadPage(); };
    m_session = std::make_unique<TimelineSession>(project, settings, prompter, *m_player, std::move(switchHooks));
}

SynchronizationUi::~SynchronizationUi()
{
    // Widgets showing the player go first (the video widget holds a render context on it).
    delete m_host;
    delete m_picture;
}

PlayerHostWidget* SynchronizationUi::playerHost(QWidget* parent)
{
    if (!m_host)
        m_host = new PlayerHostWidget(*m_player, parent);
    return m_host;
}

TimelinePicture* SynchronizationUi::timelinePicture(QWidget* parent)
{
    if (!m_picture)
        m_picture = new TimelinePicture(m_project, m_session->timeline, m_session->commands, parent);
    return m_picture;
}

void SynchronizationUi::bindSyncList(QAbstractItemView* view, SyncListBinding::Buttons buttons)
{
    new SyncListBinding(m_project, m_session->syncList, view, buttons, this);
}

void SynchronizationUi::bindNextButton(QAbstractButton* button)
{
    if (!button)
        return;
    QAction& next = m_session->cmdNext;
    button->setEnabled(next.isEnabled());
    connect(button, &QAbstractButton::clicked, &next, &QAction::trigger);
    connect(&next, &QAction::changed, button, [button, &next] { button->setEnabled(next.isEnabled()); });
}

void SynchronizationUi::bindZoomButtons(QAction* zoomIn, QAction* zoomOut)
{
    const std::pair<QAction*, QAction*> pairs[] = {{&m_session->timeline.zoomInAction, zoomIn},
                                                   {&m_session->timeline.zoomOutAction, zoomOut}};
    for (const auto& [own, shown] : pairs) {
        if (!shown)
            continue;
        shown->setEnabled(own->isEnabled());
        connect(own, &QAction::changed, shown, [own, shown] { shown->setEnabled(own->isEnabled()); });
    }
}

QString SynchronizationUi::backgroundPicture() const
{
    return m_programDir + QStringLiteral("/shares/bg.jpg");
}

void SynchronizationUi::loadPlayer(bool windowsMedia)
{
    m_project.blnWindowsMedia = windowsMedia;
    m_session->bridge.loadPage();
    m_session->switcher.updateButtons();
    m_session->bridge.SetMPFile(m_project.strMediaFile.isEmpty() ? backgroundPicture() : m_project.strMediaFile);
}

void SynchronizationUi::tabChanged(int previous, int current)
{
    constexpr int synchronizeTab = 1;
    if (previous == synchronizeTab && current != synchronizeTab && m_session->bridge.blnPlayerReady()
        && m_session->bridge.isPlaying())
        m_session->bridge.StopPlayer();
    m_session->syncList.NormalizeLevels();
    if (current == synchronizeTab)
        m_session->bridge.SetMPFile(m_project.strMediaFile.isEmpty() ? backgroundPicture() : m_project.strMediaFile);
}

void SynchronizationUi::showAutoTiming(QWidget* parent)
{
    AutotimingDialog dialog(m_prompter, [this](qint32 start, qint32 duration) { m_session->AutoTiming(start, duration); },
                            parent);
    dialog.exec();
}

} // namespace kalvio
