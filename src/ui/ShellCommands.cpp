#include "ui/ShellCommands.h"

#include "projectfile/ProjectCommands.h"

#include "model/Project.h"
#include "shell/MainActions.h"
#include "shell/OptionsController.h"
#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/SynchronizationUi.h"
#include "timeline/TimelineSession.h"
#include "ui/TemplateTabPage.h"
#include "templates/TemplateLibrary.h"
#include "util/Prompter.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMainCommands, "kalvio.shell.commands")

namespace kalvio {

ShellCommands::ShellCommands(Project& project, SettingsStore& settings, Prompter& prompter, QString programDir)
    : m_project(project)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_programDir(std::move(programDir))
    , m_switcher(settings, project, [this](bool windowsMedia) {
        if (m_window) {
            m_window->actions().setPlayerKind(windowsMedia);
            // The picker offers the templates of the new player kind.
            m_window->templatePage()->library().UnLoadTemplate();
        }
    })
{
}

ShellCommands::~ShellCommands()
{
    delete m_help;
    delete m_about;
}

HelpWindow* ShellCommands::helpWindow() const
{
    return m_help;
}

AboutWindow* ShellCommands::aboutWindow() const
{
    return m_about;
}

void ShellCommands::waiting(const char* command) const
{
    qCInfo(lcMainCommands) << command << "is not connected to its controller yet";
}

void ShellCommands::newProject()
{
    if (m_projectCommands)
        m_projectCommands->New();
    else
        waiting("New");
}

void ShellCommands::openProject()
{
    if (m_projectCommands)
        m_projectCommands->Open();
    else
        waiting("Open");
}

void ShellCommands::saveProject()
{
    if (m_projectCommands)
        m_projectCommands->Save();
    else
        waiting("Save Project");
}

void ShellCommands::saveAs()
{
    if (m_projectCommands)
        m_projectCommands->SaveAs();
    else
        waiting("Save As");
}

void ShellCommands::openRecent(int, const QString& path)
{
    if (m_projectCommands)
        m_projectCommands->OpenRecent(path);
    else
        waiting("Open recent");
}

void ShellCommands::openProjectFile(const QString& path)
{
    if (m_projectCommands)
        m_projectCommands->openHandedOver(path);
    else
        waiting("Open project file");
}

void ShellCommands::importKind(ImportKind, bool)
{
    waiting("Import");
}

void ShellCommands::loadFiles()
{
    waiting("Load Files");
}

void ShellCommands::exitApp()
{
    // Exactly as the close box: the close guard may keep the window open.
    if (m_window)
        m_window->close();
}

void ShellCommands::zoomIn()
{
    if (m_sync)
        m_sync->session().timeline.ZoomTimelineIn();
    else
        waiting("Zoom Timeline In");
}

void ShellCommands::zoomOut()
{
    if (m_sync)
        m_sync->session().timeline.ZoomTimelineOut();
    else
        waiting("Zoom Timeline Out");
}

PlayerSwitcher& ShellCommands::playerSwitcher()
{
    if (m_sync)
        return m_sync->session().switcher;
    return m_switcher;
}

void ShellCommands::options()
{
    OptionsController controller(m_settings, m_project, playerSwitcher());
    OptionsDialog dialog(controller, m_window);
    dialog.exec();
}

void ShellCommands::batchImport()
{
    waiting("Batch Importing");
}

void ShellCommands::autoTiming()
{
    if (m_sync)
        m_sync->showAutoTiming(m_window);
    else
        waiting("Automatic Timing");
}

void ShellCommands::help(const QString& topic)
{
    if (!m_help)
        m_help = new HelpWindow(m_programDir + QStringLiteral("/shares/help"), m_window);
    m_help->showTopic(topic);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void ShellCommands::getMoreTemplates()
{
    if (m_window)
        m_window->templatePage()->getMoreTemplates();
}

void ShellCommands::about()
{
    if (!m_about)
        m_about = new AboutWindow(m_window);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void ShellCommands::switchToWM()
{
    playerSwitcher().SetWM();
}

void ShellCommands::switchToReal()
{
    playerSwitcher().SetReal();
}

void ShellCommands::deleteResource()
{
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
    m_project.setModified(true);
}

void ShellCommands::tabChanged(int previousTab, int newTab)
{
    // Stopping the player, repairing the outline levels and handing the media back to the player
    // belong to the synchronization part; the preview will join here.
    if (m_sync)
        m_sync->tabChanged(previousTab, newTab);
}

} // namespace kalvio
