/*
 * Records a player-kind switch in the project's flag and the "objPlayer" setting, then calls the
 * optional callback; SetWM and SetReal differ only in the kind they pass to switchTo.
 */
#include "shell/SettingPlayerSwitcher.h"

#include "model/Project.h"
#include "util/SettingsStore.h"

namespace kalvio {

SettingPlayerSwitcher::SettingPlayerSwitcher(SettingsStore& settings, Project& project, std::function<void(bool)> onSwitched)
    : m_settings(settings)
    , m_project(project)
    , m_onSwitched(std::move(onSwitched))
{
}

bool SettingPlayerSwitcher::SetWM()
{
    return switchTo(true);
}

bool SettingPlayerSwitcher::SetReal()
{
    return switchTo(false);
}

bool SettingPlayerSwitcher::switchTo(bool windowsMedia)
{
    // Choosing the kind already set writes nothing and skips the callback, yet still reports
    // success.
    if (m_project.blnWindowsMedia == windowsMedia)
        return true;
    m_project.blnWindowsMedia = windowsMedia;
    m_settings.saveSetting(QStringLiteral("objPlayer"), windowsMedia ? QStringLiteral("MediaPlayer") : QStringLiteral("RealPlayer"));
    m_settings.sync();
    if (m_onSwitched)
        m_onSwitched(windowsMedia);
    return true;
}

} // namespace kalvio
