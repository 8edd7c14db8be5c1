#include "timeline/TimelineSession.h"

#include "timeline/AutoTiming.h"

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
    connect(&cmdNext, &QAction::triggered, &commands, &SyncCommands::cmdNext_Click);
}

void TimelineSession::AutoTiming(qint32 lngTime, qint32 lngDefaultTime)
{
    kalvio::AutoTiming(m_project, commands, lngTime, lngDefaultTime);
}

} // namespace kalvio
