#include "app/AppParts.h"

#include "model/Project.h"
#include "projectfile/ProjectCommands.h"
#include "projectfile/RecoveryController.h"
#include "ui/BrowserLaunch.h"
#include "ui/ImportUi.h"
#include "app/SampleInDocuments.h"
#include "platform/FfmpegTranscoder.h"
#include "platform/LibavWaveformDecoder.h"
#include "ui/MainWindow.h"
#include "ui/PublishUi.h"
#include "ui/ShellCommands.h"
#include "ui/TaskProgressDialog.h"
#include "util/SettingsStore.h"

namespace kalvio {

AppParts::AppParts(Project& project, SettingsStore& settings, const QString& programDir, Backends backends)
    : templates(project, prompter, programDir)
    , player(backends.videoOutput)
    , session(project, settings, prompter, player, switchHooks())
    , sync(project, prompter, programDir, player, session)
    , window(std::make_unique<MainWindow>(project, settings, programDir, actions, templates))
    , passwords(backends.keyring, &prompter)
    , templateSelection(templates)
{
    prompter.setOwner(window.get());
    // The waveform under the markers: peaks decoded once, kept beside the playable copies.
    session.timeline.waveform().setDecoder(LibavWaveformDecoder());
    session.timeline.waveform().setCacheFolder(DefaultPlayableCacheFolder() + QStringLiteral("/waveforms"));
    window->hostSynchronization(sync);
    QObject::connect(window.get(), &MainWindow::tabChanged, &sync, &SynchronizationUi::tabChanged);
    preview = std::make_unique<PreviewParts>(PreviewParts::Setup{&project, &settings, &prompter, &session.bridge,
                                                                 programDir, backends.tasks != nullptr, window.get()});

    ProjectFileServices files;
    files.prompter = &prompter;
    files.player = &session.bridge;
    files.deckConverter = backends.deckConverter;
    files.passwords = &passwords;
    files.templates = &templateSelection;
    // Markers of an opened project stand where the timeline shows their times.
    files.markerLeft = [this](qint32 ms) { return session.timeline.markerLeftFor(ms); };
    // The playable copy of an opened project's media is made once the opening is over.
    files.mediaOpened = [this](const QString& media) {
        QMetaObject::invokeMethod(&preview->controller, [this, media] { preview->controller.mediaChanged(media); },
                                  Qt::QueuedConnection);
    };
    const QString codePage = settings.setting(QStringLiteral("ProjectCodePage"));
    if (!codePage.isEmpty())
        files.codePage = codePage;
    projectCommands = std::make_unique<ProjectCommands>(project, settings, prompter, files,
                                                        ResetServices{&session.bridge, window.get(), programDir});
    window->setCloseGuard([this] { return projectCommands->closeRequested(); });

    import = std::make_unique<ImportUi>(project, prompter, session, sync, backends.deckConverter, programDir, *window,
                                        actions);
    // Images, pages, Flash files and addresses are added through "Synchronize Content"; the slide
    // list's Edit opens it on the selected entry.
    import->setContentDialog([this](qint16 mode, const QString& path, bool) {
        sync.showContentDialog(ContentRequest{mode, -1, path}, window.get());
    });
    sync.slideList().setContentEditor([this](int row) { sync.editSlideEntry(row, window.get()); });
    // Imported media gets its playable copy, as an opened project's does.
    QObject::connect(&import->controller(), &ImportController::mediaImported, &preview->controller,
                     &PreviewController::mediaChanged, Qt::QueuedConnection);

    ShellCommands::Parts parts;
    parts.import = import.get();
    parts.window = window.get();
    parts.projectCommands = projectCommands.get();
    parts.session = &session;
    parts.sync = &sync;
    parts.versions = backends.versions;
    parts.tasks = backends.tasks;
    if (TaskRunner* tasks = backends.tasks) {
        // The sample is made by the program itself (`kalvio sample`), beside the window.
        parts.makeSample = [tasks, executable = programDir + QStringLiteral("/kalvio")](QString* error) {
            const SampleMade made = MakeSampleInDocuments(executable, *tasks);
            *error = made.error;
            return made.project;
        };
    }
    shell = std::make_unique<ShellCommands>(project, settings, prompter, programDir, parts);
    shell->bind(actions);
    QObject::connect(projectCommands.get(), &ProjectCommands::exitRequested, shell.get(), [this] { shell->exitApp(); });
    // A project just saved is offered by the File menu at once, not only from the next start.
    QObject::connect(projectCommands.get(), &ProjectCommands::saved, window.get(), [this] { window->fillRecentMenu(); });

    if (backends.tasks)
        taskProgress = std::make_unique<TaskProgressDialog>(*backends.tasks, window.get());

    PublishUi::Parts publishParts;
    publishParts.project = &project;
    publishParts.settings = &settings;
    publishParts.programDir = programDir;
    publishParts.prompter = &prompter;
    publishParts.window = window.get();
    publishParts.tasks = backends.tasks;
    publishParts.player = &session.bridge;
    publishParts.playableCopy = [](const QString& media) { return PlayableMediaCopies().playableFile(media); };
    publishParts.copyPending = [this](const QString& media) { return preview && preview->controller.copyPending(media); };
    // "Yes, preview the published presentation" tells the author when no browser starts.
    publishParts.openInBrowser = [owner = window.get()](const QUrl& url) { OpenInBrowser(url, owner); };
    publish = std::make_unique<PublishUi>(std::move(publishParts));

    // Recovery copies of unsaved work; one left by a run that crashed is offered when the window
    // shows, and a clean end removes the copy.
    if (!backends.recoveryFolder.isEmpty()) {
        recovery = std::make_unique<RecoveryController>(project, backends.recoveryFolder);
        QObject::connect(projectCommands.get(), &ProjectCommands::unloading, recovery.get(),
                         [this] { recovery->cleanExit(); });
    }
}

AppParts::~AppParts()
{
    preview.reset();
    recovery.reset();
    publish.reset();
    taskProgress.reset();
    shell.reset();
    import.reset();
    projectCommands.reset();
    // The window's widgets show the player and the session: they go first.
    window.reset();
}

PlayerSwitchHooks AppParts::switchHooks()
{
    PlayerSwitchHooks hooks;
    hooks.saveAndInit = [this] { return projectCommands && projectCommands->SaveAndInit(); };
    // The picker offers the templates of the new player kind.
    hooks.rebuildTemplates = [this] { templates.UnLoadTemplate(); };
    hooks.loadPage = [this](bool) { session.bridge.loadPage(); };
    return hooks;
}

} // namespace kalvio
