#pragma once

#include "app/PreviewParts.h"
#include "platform/MpvPlayer.h"
#include "projectfile/LibraryTemplateSelection.h"
#include "projectfile/PasswordVault.h"
#include "shell/MainActions.h"
#include "templates/TemplateLibrary.h"
#include "timeline/TimelineSession.h"
#include "ui/SynchronizationUi.h"
#include "ui/WidgetPrompter.h"

#include <QString>
#include <memory>

namespace kalvio {

class ComponentVersionProbe;
class DeckConverter;
class ImportUi;
class MainWindow;
class PasswordVault;
class Project;
class ProjectCommands;
class PublishUi;
class RecoveryController;
class SettingsStore;
class ShellCommands;
class TaskProgressDialog;
class TaskRunner;

// What the main window runs on, built in the order the parts need each other: the template
// library, the player and the timeline session on it, the command table, the window and its
// synchronization widgets, the project commands, the handlers that tie the commands to them, the
// progress window of long work and the recovery copies of unsaved work. The backends that live
// longer (keyring, deck converter, task runner, component probe) come from the caller. Nothing is
// shown here.
class AppParts {
public:
    struct Backends {
        PasswordVault* keyring = nullptr;
        DeckConverter* deckConverter = nullptr;
        const ComponentVersionProbe* versions = nullptr;
        MpvPlayer::VideoOutput videoOutput = MpvPlayer::VideoOutput::Off;
        // Where recovery copies of unsaved work are kept; "" keeps none.
        QString recoveryFolder;
        // Runs the long work (deck conversion); its progress is shown over the window.
        TaskRunner* tasks = nullptr;
    };

    AppParts(Project& project, SettingsStore& settings, const QString& programDir, Backends backends);
    ~AppParts();

    WidgetPrompter prompter;
    TemplateLibrary templates;
    MpvPlayer player;
    TimelineSession session;
    MainActions actions;
    SynchronizationUi sync;
    std::unique_ptr<MainWindow> window;
    ProjectPasswords passwords;
    LibraryTemplateSelection templateSelection;
    std::unique_ptr<ProjectCommands> projectCommands;
    // Import, the resource tree, batch import and files dropped on the window.
    std::unique_ptr<ImportUi> import;
    std::unique_ptr<ShellCommands> shell;
    // Null when no recovery folder was given.
    std::unique_ptr<RecoveryController> recovery;
    // Null when no task runner was given.
    std::unique_ptr<TaskProgressDialog> taskProgress;
    // The "&Preview" tab and the playable copies of the media.
    std::unique_ptr<PreviewParts> preview;
    // The commands of the Publish tab.
    std::unique_ptr<PublishUi> publish;

private:
    PlayerSwitchHooks switchHooks();
};

} // namespace kalvio
