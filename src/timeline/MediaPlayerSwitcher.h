#pragma once

#include "timeline/PlayerSwitcher.h"

#include <QObject>
#include <functional>

namespace kalvio {

class Project;
class Prompter;
class SettingsStore;

// What a switch of the player kind reaches besides the project and the settings.
struct PlayerSwitchHooks {
    // SaveAndInit of the project commands: saves the project, then empties it. False when it was
    // not saved (cancelled or failed), which stops the switch so that nothing unsaved is thrown
    // away. Missing: the answer Yes cannot be carried out and the switch stops.
    std::function<bool()> saveAndInit;
    // Rebuilds the template picker for the new kind.
    std::function<void()> rebuildTemplates;
    // Loads the player page of the kind (true: Windows Media).
    std::function<void(bool windowsMedia)> loadPage;
};

// SetWM / SetReal: switches between the Windows Media and the Real Media player, asking first
// whether to save and start a new project. The tool-bar buttons "Media" and "Real" follow
// playerKindChanged().
class MediaPlayerSwitcher : public QObject, public PlayerSwitcher {
    Q_OBJECT
public:
    MediaPlayerSwitcher(Project& project, SettingsStore& settings, Prompter& prompter, PlayerSwitchHooks hooks,
                        QObject* parent = nullptr);

    bool SetWM() override;
    bool SetReal() override;

    // Tells the buttons the kind in use (start-up and after a switch): the button of the other
    // kind is the one enabled.
    void updateButtons();

signals:
    void playerKindChanged(bool windowsMedia);

private:
    bool switchTo(bool windowsMedia);

    Project& m_project;
    SettingsStore& m_settings;
    Prompter& m_prompter;
    PlayerSwitchHooks m_hooks;
};

} // namespace kalvio
