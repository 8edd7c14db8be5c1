#pragma once

#include "timeline/PlayerSwitcher.h"

#include <functional>

namespace kalvio {

class Project;
class SettingsStore;

// Records the player kind: the setting "objPlayer" and the project's flag, and tells the window
// so it can update its tool-bar buttons.
class SettingPlayerSwitcher : public PlayerSwitcher {
public:
    SettingPlayerSwitcher(SettingsStore& settings, Project& project, std::function<void(bool)> onSwitched = {});
    bool SetWM() override;
    bool SetReal() override;

private:
    bool switchTo(bool windowsMedia);
    SettingsStore& m_settings;
    Project& m_project;
    std::function<void(bool)> m_onSwitched;
};

} // namespace kalvio
