#pragma once

#include "shell/WorkFolders.h"

#include <QString>
#include <optional>

namespace kalvio {

class Project;
class SettingsStore;

// "V 2.6.5": the version label of the splash.
QString VersionLabel();

// Window placement in twips, as kept in the settings "Left", "Top", "Width", "Height".
struct TwipsPlacement {
    std::optional<float> left, top, width, height; // a coordinate that is missing stays as it is
};

// What the splash sequence asks of the windows around it.
class SplashHost {
public:
    virtual ~SplashHost() = default;
    // True when another copy runs; it has been brought forward and this one must end.
    virtual bool ActivatePrevInstance() = 0;
    virtual void showSplash(const QString& versionLabel) = 0;
    virtual void loadMainWindow() = 0;
    virtual void pause(int milliseconds) = 0;
    virtual void hideSplashAndShowMain() = 0;
    virtual void showWelcomeDialog() = 0;
    virtual void unloadSplash() = 0;
};

// The steps of the main window's load handler that belong to other parts of the window.
class MainWindowParts {
public:
    virtual ~MainWindowParts() = default;
    virtual void clearSecondStatusPanel() = 0;
    virtual void buildResourceTree() = 0;
    virtual void setupTimeline() = 0;
    virtual void fillRecentMenu() = 0;
    virtual void selectFirstTab() = 0;
    virtual void loadTemplateLibrary() = 0;
    // Loads the player of the given kind and disables the tool-bar button of that kind.
    virtual void loadPlayer(bool windowsMedia) = 0;
    virtual void blankPageViewer() = 0;
    virtual TwipsPlacement currentPlacement() const = 0;
    virtual void applyPlacement(const TwipsPlacement& placement) = 0;
    virtual void applyLayout() = 0;
};

// Writes the first-run defaults and applies the machine-wide fresh-installation reset
// (steps that run before the splash is shown). The machine-wide file is often one the user cannot
// write, so "Installs" cannot be set back to 0: the user's settings remember which reset they
// took ("InstallsApplied", the time and size of the machine-wide file), and each one is applied
// once per user.
void ApplyInstallResetAndDefaults(SettingsStore& settings);

// The splash load handler: activates a running copy or runs the whole start-up.
// Returns false when this copy must end because another copy was activated.
bool RunSplashLoad(SettingsStore& settings, Project& project, SplashHost& host);

// The main window load handler. Every step goes on when one fails.
WorkFolders LoadMainWindow(SettingsStore& settings, Project& project, MainWindowParts& parts,
                           const QString& tempDir);

// Parses a placement setting; nothing when it is not a number.
std::optional<float> parseTwips(const QString& text);

} // namespace kalvio
