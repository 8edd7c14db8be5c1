#include "timeline/TimelineSession.h"

#include "timeline/AutoTiming.h"
#include "timeline/PlayerPage.h"
#include "model/Project.h"
#include "undo/ProjectHistory.h"

namespace kalvio {

TimelineSession::TimelineSession(Project& project, SettingsStore& settings, Prompter& prompter, PlayerPage& page,
                                 PlayerSwitchHooks switchHooks, QObject* parent)
    : QObject(parent)
    , bridge(project, page, &prompter)
    , syncList(project)
    , timeline(project, bridge, syncList, bridge.ImgIndTimer, cmdNext)
    , commands(project, settings, bridge, syncList, timeline, cmdNext)
    , switcher(project, settings, prompter, std::move(switchHooks))
    , contentAdd(project, syncList, commands, prompter)
    , m_project(project)
{
    cmdNext.setObjectName(QStringLiteral("cmdNext"));
    cmdNext.setText(QStringLiteral("&Next"));
    cmdNext.setToolTip(QStringLiteral("Add to Timeline"));
    bridge.setNextAction(&cmdNext);
    // The timeline scrolls as far as the media reaches, which is known only once it is loaded.
    connect(&page, &PlayerPage::lengthChanged, &timeline, &TimelineController::mediaLengthChanged);
    connect(&page, &PlayerPage::restingPositionChanged, &timeline, &TimelineController::playerRested);
    // The follow timer stops with the player: the playhead takes the moment it stopped at.
    connect(&bridge, &PlayerBridge::playStateChanged, &timeline, [this](const QString& state) {
        if (state != QLatin1String("Playing"))
            timeline.FollowPlayer();
    });
    connect(&cmdNext, &QAction::triggered, &commands, &SyncCommands::cmdNext_Click);
    // An undone or redone step may bring back another media file (or none): the player plays
    // what the project holds.
    connect(&ProjectHistory::of(project), &ProjectHistory::restored, this,
            [this](const ProjectState& from, const ProjectState& to) {
                if (from.strMediaFile == to.strMediaFile)
                    return;
                if (!to.strMediaFile.isEmpty())
                    bridge.SetMPFile(to.strMediaFile);
                else if (!m_backgroundPicture.isEmpty())
                    bridge.SetMPFile(m_backgroundPicture);
            });
}

void TimelineSession::AutoTiming(qint32 lngTime, qint32 lngDefaultTime)
{
    const EditStep step(m_project, QStringLiteral("Automatic Timing"));
    kalvio::AutoTiming(m_project, commands, lngTime, lngDefaultTime);
}

void TimelineSession::tabChanged(int previous, int current, const QString& backgroundPicture)
{
    constexpr int synchronizeTab = 1;
    if (previous == synchronizeTab && current != synchronizeTab && bridge.blnPlayerReady()
        && bridge.strPlayState() == QLatin1String("Playing"))
        bridge.StopPlayer();
    syncList.NormalizeLevels();
    m_backgroundPicture = backgroundPicture;
    if (current == synchronizeTab && previous != synchronizeTab)
        bridge.SetMPFile(m_project.strMediaFile.isEmpty() ? backgroundPicture : m_project.strMediaFile);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_TimelineSession.cpp"
