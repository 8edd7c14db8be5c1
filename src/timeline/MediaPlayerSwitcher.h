#pragma once

#include "timeline/PlayerSwitcher.h"

#include <QAction>
#include <QObject>
#include <functional>

namespace kalvio {

class Project;
class Prompter;
class SettingsStore;

// What a switch of the player kind reaches besides the project and the settings.
struct PlayerSwitchHooks {
    // Saves the project (as the Save command does); false when it was not saved (cancelled or
    // failed), which stops the switch so that nothing unsaved is thrown away. Missing: the
    // answer Yes cannot be carried out and the switch stops.
    std::function<bool()> saveProject;
    // Empties the project (ResetProject with the window's player and slide view).
    std::function<void()> resetProject;
    // Rebuilds the template picker for the new kind.
    std::function<void()> rebuildTemplates;
    // Loads the player page of the kind (true: Windows Media).
    std::function<void(bool windowsMedia)> loadPage;
};

// SetWM / SetReal: switches between the Windows Media and the Real Media player, asking first
// whether to save and start a new project. Holds the tool-bar buttons "Media" and "Real".
class MediaPlayerSwitcher : public QObject, public PlayerSwitcher {
    Q_OBJECT
public:
    MediaPlayerSwitcher(Project& project, SettingsStore& settings, Prompter& prompter, PlayerSwitchHooks hooks,
                        QObject* parent = nullptr);

    bool SetWM() override;
    bool SetReal() override;
    // Save then reset, as the Yes answer does; false when the save did not happen.
    bool SaveAndInit();

    // Enables the button of the other kind only (start-up and after a switch).
    void updateButtons();

    QAction mediaAction; // "Media"
    QAction realAction;  // "Real"

private:
    bool switchTo(bool windowsMedia);

    Project& m_project;
    SettingsStore& m_settings;
    Prompter& m_prompter;
    PlayerSwitchHooks m_hooks;
};

} // namespace kalvio
