#pragma once

#include <QString>

namespace kalvio {

class PlayerSwitcher;
class Project;
class SettingsStore;

// What the options dialog shows; the dialog widget mirrors it.
struct OptionsForm {
    bool promptForProject = true;  // "Prompt for project(&P)"; false: "Create default project(&C)"
    QString format;                // "jpg", "gif", "png", "htm", or "" when no format option is set
    bool windowsMedia = true;      // "Windows Media"; false: "Real Media"
    bool popWin = false;
    bool autoStart = false;
    bool rehearseTiming = false;
    bool operator==(const OptionsForm&) const = default;
};

// The logic of the options dialog: what it loads, what a format click changes at once, what OK
// saves. Cancel saves nothing (a format clicked has already changed the project's export format).
class OptionsController {
public:
    OptionsController(SettingsStore& settings, Project& project, PlayerSwitcher& switcher);

    OptionsForm load();
    // A click on a format option: the export format changes for the rest of the run.
    void formatClicked(const QString& format);
    // OK: saves every setting; a cancelled player switch keeps the player but saves the rest.
    void accept(const OptionsForm& form);

private:
    SettingsStore& m_settings;
    Project& m_project;
    PlayerSwitcher& m_switcher;
};

} // namespace kalvio
