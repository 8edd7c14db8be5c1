/*
 * Maps the main window's named actions to handlers, each of which hands its command to the part
 * that carries it out. These parts are the project file commands, importing, the timeline session,
 * synchronization, and the help, about and options windows. A part in Parts may be missing; a
 * handler that needs it then only logs under the kalvio.shell.commands category. bind also keeps
 * action states in step with the model: Undo and Redo follow the project's undo stack, Synchronize
 * from Video follows whether the project allows it, and zoom and player kind follow the timeline
 * session.
 */
#include "ui/ShellCommands.h"

#include "generate/CaptionsFile.h"
#include "model/Project.h"
#include "projectfile/ProjectCommands.h"
#include "shell/MainActions.h"
#include "shell/OptionsController.h"
#include "timeline/TimelineSession.h"
#include "undo/ProjectHistory.h"
#include "autosync/VideoSync.h"
#include "ui/AutosyncDialog.h"
#include "util/Task.h"
#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "ui/ImportUi.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/SynchronizationUi.h"
#include "ui/TemplateTabPage.h"
#include "util/Prompter.h"

#include <QAction>
#include <QMenu>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShellCommands, "kalvio.shell.commands")

namespace kalvio {

// Parts is copied, while the project, settings and prompter are held by reference and must outlive
// this object.
ShellCommands::ShellCommands(Project& project, SettingsStore& settings, Prompter& prompter, QString programDir,
                             Parts parts, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_programDir(std::move(programDir))
    , m_parts(parts)
{
}

ShellCommands::~ShellCommands()
{
    delete m_help;
    delete m_about;
}

void ShellCommands::bind(MainActions& actions)
{
    using Handler = void (ShellCommands::*)();
    // Each name is an action's object name, paired with a member handler that takes no arguments.
    const std::pair<const char*, Handler> handlers[] = {
        {"mnuNew", &ShellCommands::newProject},
        {"mnuOpen", &ShellCommands::openProject},
        {"mnuSave", &ShellCommands::saveProject},
        {"mnuSaveAS", &ShellCommands::saveAs},
        {"mnuExit", &ShellCommands::exitApp},
        {"mnuZoomIn", &ShellCommands::zoomIn},
        {"mnuZoomOut", &ShellCommands::zoomOut},
        {"mnuZoomFit", &ShellCommands::zoomToFit},
        {"mnuUndo", &ShellCommands::undo},
        {"mnuRedo", &ShellCommands::redo},
        {"mnuOptions", &ShellCommands::options},
        {"mnuBatchImport", &ShellCommands::batchImport},
        {"mnuAutoTiming", &ShellCommands::autoTiming},
        {"mnuSyncFromVideo", &ShellCommands::synchronizeFromVideo},
        {"mnuGetTemplates", &ShellCommands::getMoreTemplates},
        {"mnuAbout", &ShellCommands::about},
        {"mnuOpenSample", &ShellCommands::openSample},
        {"mnuDelete", &ShellCommands::deleteResource},
        {"cmdLoadFile", &ShellCommands::loadFiles},
        {"SetWM", &ShellCommands::switchToWM},
        {"SetReal", &ShellCommands::switchToReal},
        {"cmdLogoBrowse", &ShellCommands::browseLogo},
        {"cmdCaptionsBrowse", &ShellCommands::browseCaptions},
    };
    for (const auto& [name, handler] : handlers)
        actions.handle(QString::fromLatin1(name), this, [this, handler = handler] { (this->*handler)(); });

    // These three actions open the help window at a fixed topic instead of running a handler.
    const std::pair<const char*, QString> topics[] = {
        {"mnuHelpContents", HelpTopic::introduction()},
        {"imgHelp", HelpTopic::synchronize()},
        {"ImgVideoURLHelp", HelpTopic::publish()},
    };
    for (const auto& [name, topic] : topics)
        actions.handle(QString::fromLatin1(name), this, [this, topic = topic] { help(topic); });

    const std::pair<const char*, ImportKind> imports[] = {
        {"AVFile", ImportKind::AVFile}, {"PptFile", ImportKind::PowerPoint}, {"ImgFile", ImportKind::Image},
        {"HTML", ImportKind::HTML},     {"Flash", ImportKind::Flash},        {"URL", ImportKind::URL},
    };
    // menuEntries runs parallel to imports: index i in both arrays names the same kind, so they
    // must keep the same order and length. Example: i = 3 binds mnuWWW and InputMenu.HTML to
    // ImportKind::HTML.
    const char* menuEntries[] = {"mnuVideo", "mnuPowerpoint", "mnuImage", "mnuWWW", "mnuFlash", "mnuURL"};
    for (size_t i = 0; i < std::size(imports); ++i) {
        const ImportKind kind = imports[i].second;
        // The menu entry passes false; the tool bar drop-down entry passes true.
        actions.handle(QString::fromLatin1(menuEntries[i]), this, [this, kind] { importKind(kind, false); });
        actions.handle(QStringLiteral("InputMenu.") + QLatin1String(imports[i].first), this,
                       [this, kind] { importKind(kind, true); });
    }

    // A recent entry opens the path it shows.
    for (int i = 1; i <= MainActions::RecentEntries; ++i) {
        // The path is read from the action's data on each click, not at bind time, so refilling
        // the recent menu needs no rebinding.
        QAction* entry = actions.action(QStringLiteral("mnuRecent%1").arg(i));
        actions.handle(entry->objectName(), this, [this, entry] { openRecent(entry->data().toString()); });
    }

    // Undo and Redo follow the project's history: enabled when there is a step, named after it.
    QUndoStack& stack = ProjectHistory::of(m_project).stack();
    // actions and the history's stack are captured by reference, so both must outlive the
    // connections, which end with this object.
    auto undoState = [&actions, &stack] {
        actions.setUndoState(stack.canUndo(), stack.undoText(), stack.canRedo(), stack.redoText());
    };
    connect(&stack, &QUndoStack::indexChanged, this, undoState);
    connect(&stack, &QUndoStack::canUndoChanged, this, undoState);
    connect(&stack, &QUndoStack::canRedoChanged, this, undoState);
    // Called once now, so the actions are correct before the first change on the stack.
    undoState();

    // Synchronizing from the video needs the talk's video and the deck's slides; the Tools menu
    // tells whether the project has them each time it opens.
    QAction* fromVideo = actions.action(QStringLiteral("mnuSyncFromVideo"));
    // whyNot returns empty text when the project has what the search needs; any reason text
    // disables the entry.
    auto videoState = [this, fromVideo] { fromVideo->setEnabled(VideoSyncController::whyNot(m_project).isEmpty()); };
    connect(&stack, &QUndoStack::indexChanged, this, videoState);
    connect(&m_project, &Project::captionChanged, this, videoState); // a project opened or begun
    if (m_parts.window) {
        if (auto* tools = m_parts.window->findChild<QMenu*>(QStringLiteral("mnuTools")))
            connect(tools, &QMenu::aboutToShow, this, videoState);
    }
    // Called once now, so the entry starts in the right state.
    videoState();

    // Without a session, the zoom and player kind actions are never updated.
    if (TimelineSession* session = m_parts.session) {
        auto zoomState = [&actions, session] {
            actions.setZoomState(session->timeline.canZoomIn(), session->timeline.canZoomOut());
        };
        connect(&session->timeline, &TimelineController::zoomStateChanged, this, zoomState);
        zoomState();
        connect(&session->switcher, &MediaPlayerSwitcher::playerKindChanged, this,
                [&actions](bool windowsMedia) { actions.setPlayerKind(windowsMedia); });
    }
}

HelpWindow* ShellCommands::helpWindow() const
{
    return m_help;
}

AboutWindow* ShellCommands::aboutWindow() const
{
    return m_about;
}

// The fallback for a command whose part was not given: it only logs an info message and changes
// nothing.
void ShellCommands::waiting(const char* command) const
{
    qCInfo(lcShellCommands) << command << "is not connected to its controller yet";
}

void ShellCommands::newProject()
{
    if (m_parts.projectCommands)
        m_parts.projectCommands->New();
    else
        waiting("New");
}

void ShellCommands::openProject()
{
    if (m_parts.projectCommands)
        m_parts.projectCommands->Open();
    else
        waiting("Open");
}

void ShellCommands::saveProject()
{
    if (m_parts.projectCommands)
        m_parts.projectCommands->Save();
    else
        waiting("Save Project");
}

void ShellCommands::saveAs()
{
    if (m_parts.projectCommands)
        m_parts.projectCommands->SaveAs();
    else
        waiting("Save As");
}

void ShellCommands::openRecent(const QString& path)
{
    if (m_parts.projectCommands)
        m_parts.projectCommands->OpenRecent(path);
    else
        waiting("Open recent");
}

void ShellCommands::openProjectFile(const QString& path)
{
    if (m_parts.projectCommands)
        m_parts.projectCommands->openHandedOver(path);
    else
        waiting("Open project file");
}

void ShellCommands::importKind(ImportKind kind, bool fromToolbarMenu)
{
    if (m_parts.import)
        m_parts.import->importKind(kind, fromToolbarMenu);
    else
        waiting("Import");
}

void ShellCommands::loadFiles()
{
    if (m_parts.import)
        m_parts.import->loadFiles();
    else
        waiting("Load Files");
}

void ShellCommands::exitApp()
{
    // Exactly as the close box: the close guard may keep the window open.
    if (m_parts.window)
        m_parts.window->close();
}

void ShellCommands::zoomIn()
{
    if (m_parts.session)
        m_parts.session->timeline.ZoomTimelineIn();
    else
        waiting("Zoom Timeline In");
}

void ShellCommands::zoomOut()
{
    if (m_parts.session)
        m_parts.session->timeline.ZoomTimelineOut();
    else
        waiting("Zoom Timeline Out");
}

void ShellCommands::zoomToFit()
{
    if (m_parts.session)
        m_parts.session->timeline.zoomToFit();
    else
        waiting("Fit Timeline");
}

void ShellCommands::undo()
{
    // While an edit is in progress, undo is ignored silently.
    if (!inTheMiddleOfAnEdit())
        ProjectHistory::of(m_project).stack().undo();
}

void ShellCommands::redo()
{
    if (!inTheMiddleOfAnEdit())
        ProjectHistory::of(m_project).stack().redo();
}

// Undo or redo in the middle of an edit would move the stack while a step is still being built.
// Both commands check this first.
bool ShellCommands::inTheMiddleOfAnEdit() const
{
    // A marker or the playhead held by the mouse: the step of the drag is not recorded yet.
    if (m_parts.session && m_parts.session->timeline.dragState() != TimelineController::Drag::None)
        return true;
    // With no drag under way, the history's own editing flag decides.
    return ProjectHistory::of(m_project).editing();
}

void ShellCommands::synchronizeFromVideo()
{
    if (!m_parts.session) {
        waiting("Synchronize from Video");
        return;
    }
    TimelineSession& session = *m_parts.session;
    // The controller exists only for this one command.
    VideoSyncController controller(m_project, session.commands, session.syncList, m_prompter);
    TaskRunner own;
    // When the window gives no runner, a local runner serves this search and is destroyed when the
    // method returns.
    TaskRunner& runner = m_parts.tasks ? *m_parts.tasks : own;
    // An empty result from find ends the command with nothing shown.
    const auto found = controller.find([&runner](const std::shared_ptr<Task>& task) { return runner.runAndWait(task); });
    if (!found)
        return;
    AutosyncDialog review(*found, m_parts.window);
    // Proposals are applied only when the review closes with Accepted; otherwise the project is
    // left unchanged.
    if (review.exec() != QDialog::Accepted)
        return;
    controller.accept(review.proposals());
}

void ShellCommands::options()
{
    if (!m_parts.session) {
        waiting("Options");
        return;
    }
    // The controller and the dialog exist only while the modal dialog runs.
    OptionsController controller(m_settings, m_project, m_parts.session->switcher);
    OptionsDialog dialog(controller, m_parts.window);
    dialog.exec();
}

void ShellCommands::batchImport()
{
    if (m_parts.import)
        m_parts.import->batchImport();
    else
        waiting("Batch Importing");
}

void ShellCommands::autoTiming()
{
    if (m_parts.sync)
        m_parts.sync->showAutoTiming(m_parts.window);
    else
        waiting("Automatic Timing");
}

void ShellCommands::help(const QString& topic)
{
    // The help window is created on first use and kept; later calls reuse it and only switch the
    // topic before raising it.
    if (!m_help)
        m_help = new HelpWindow(m_programDir + QStringLiteral("/shares/help"), m_parts.window);
    m_help->showTopic(topic);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void ShellCommands::getMoreTemplates()
{
    if (m_parts.window)
        m_parts.window->templatePage()->getMoreTemplates();
    else
        waiting("Get more templates");
}

void ShellCommands::about()
{
    if (!m_parts.versions) {
        waiting("About");
        return;
    }
    // Like help, the about window is created once and brought to the front on each call.
    if (!m_about)
        m_about = new AboutWindow(*m_parts.versions, m_parts.window);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void ShellCommands::openSample()
{
    if (!m_parts.makeSample || !m_parts.projectCommands) {
        waiting("Open Sample Presentation");
        return;
    }
    // A false answer stops the command before makeSample runs, so no sample is written.
    if (!m_parts.projectCommands->AskToSave())
        return;
    QString error;
    const QString sample = m_parts.makeSample(&error);
    // An empty path with an empty error ends silently; only a non-empty error is shown as a
    // warning.
    if (sample.isEmpty()) {
        if (!error.isEmpty())
            m_prompter.message(error, PromptButtons::Ok, PromptIcon::Warning, m_project.caption());
        return;
    }
    // The author has answered for the work in hand: the opening does not ask again.
    m_project.setModified(false);
    m_parts.projectCommands->OpenRecent(sample);
    // The sample was written by another run of the program: it joins the recent projects here.
    if (m_project.strProjectFile == sample) {
        m_parts.projectCommands->recent().AddRecentProject(sample);
        if (m_parts.window)
            m_parts.window->fillRecentMenu();
    }
}

void ShellCommands::switchToWM()
{
    if (m_parts.session)
        m_parts.session->switcher.SetWM();
    else
        waiting("Windows Media");
}

void ShellCommands::switchToReal()
{
    if (m_parts.session)
        m_parts.session->switcher.SetReal();
    else
        waiting("Real Media");
}

void ShellCommands::deleteResource()
{
    if (m_parts.import)
        m_parts.import->deleteResource();
    else
        waiting("Delete resource");
}

void ShellCommands::browseLogo()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select your Banner Image");
    request.filter = QStringLiteral("Image Files(*.jpg,*.gif,*.png) (*.gif *.jpg *.png)");
    request.filterIndex = 0;
    request.confirmOverwrite = true;
    // A cancelled dialog empties the logo box.
    m_project.infoBoxes.setLogoPath(m_prompter.openFile(request).path);
    // The project is marked modified even after a cancelled dialog, because the box was emptied.
    m_project.setModified(true);
}

void ShellCommands::browseCaptions()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select the Captions File");
    request.filter = QStringLiteral("Captions Files (*.vtt *.srt);;All Files (*)");
    request.filterIndex = 0;
    const QString path = m_prompter.openFile(request).path;
    // Unlike the logo, a cancelled captions dialog leaves both the box and the modified flag as
    // they were.
    if (path.isEmpty())
        return;
    // A file the page could not show is refused now, with the line where it fails; the box keeps
    // what it held.
    const CaptionsText captions = ReadCaptionsFile(path);
    if (!captions.ok()) {
        m_prompter.message(captions.error, PromptButtons::Ok, PromptIcon::Warning, Project::applicationTitle());
        return;
    }
    // The path is stored only once the file has been read without error.
    m_project.infoBoxes.setCaptionsPath(path);
    m_project.setModified(true);
}

} // namespace kalvio
